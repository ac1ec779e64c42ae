#pragma once

#include <wx/msgdlg.h>  // before the generic box, which it declares on

#include <wx/generic/msgdlgg.h>

namespace ui {

/// The program's message box: the toolkit's generic box, made at least as wide as its caption
/// needs in the window manager's title bar beside its buttons, so that a short text ("STOPED!")
/// never leaves the caption cut to its first letters.
class MessageBoxDialog final : public wxGenericMessageDialog {
public:
    MessageBoxDialog(wxWindow* parent, const wxString& text, const wxString& caption, long style);

    /// The outer width a caption needs: its text in the bold title font and the title bar's
    /// buttons beside it.
    static int WidthForCaption(const wxString& caption);

protected:
    void AddMessageDialogDetails(wxSizer* sizer) override;
};

}  // namespace ui
