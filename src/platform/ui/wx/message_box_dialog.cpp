#include "platform/ui/wx/message_box_dialog.h"

#include <wx/dcscreen.h>
#include <wx/settings.h>
#include <wx/sizer.h>

namespace ui {

namespace {

// A title bar's close, maximise and minimise buttons and the margins around its text: what
// the window managers we met draw in about 110 pixels.
constexpr int kTitleBarRoom = 120;

}  // namespace

MessageBoxDialog::MessageBoxDialog(wxWindow* parent, const wxString& text, const wxString& caption,
                                   long style)
    : wxGenericMessageDialog(parent, text, caption, style | wxCENTRE) {
    // A box asks before anything goes on: it takes the keyboard once it is up, as the
    // desktop's own boxes do, also where no window manager hands the focus over.
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        event.Skip();
        if (event.IsShown()) CallAfter([this] { Raise(); });
    });
}

int MessageBoxDialog::WidthForCaption(const wxString& caption) {
    wxScreenDC dc;
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).Bold());
    return dc.GetTextExtent(caption).GetWidth() + kTitleBarRoom;
}

void MessageBoxDialog::AddMessageDialogDetails(wxSizer* sizer) {
    // The frame lies outside the client area the sizer fills; its borders are a few pixels.
    sizer->Add(WidthForCaption(GetTitle()), 0);
}

}  // namespace ui
