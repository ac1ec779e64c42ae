/*
 * Lets a page swallow Enter and Esc by leaving the key event unskipped, and answers focus
 * questions by a dynamic_cast, which gives false when no window has the focus.
 */
#include "app/pages/page_keys.h"

#include <wx/event.h>
#include <wx/textctrl.h>

#include "controls/image_button.h"

void HandlePageEnterEsc(wxKeyEvent& event, bool editorOpen) {
    const int key = event.GetKeyCode();
    if (key != WXK_RETURN && key != WXK_NUMPAD_ENTER && key != WXK_ESCAPE) {
        event.Skip();
        return;
    }
    if (editorOpen || (key != WXK_ESCAPE && dynamic_cast<const CImageButton*>(wxWindow::FindFocus())))
        event.Skip();
}

bool IsTextControlFocused() {
    return dynamic_cast<const wxTextCtrl*>(wxWindow::FindFocus()) != nullptr;
}
