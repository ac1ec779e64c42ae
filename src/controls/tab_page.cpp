/*
 * Creates a hidden panel, takes Enter and Esc for itself and decides which unhandled events go on
 * to its parent. Keys meet OnCharHook first; what it skips reaches TryAfter, which lets key hooks
 * through and asks the switches about the rest. The key handling is bound only once Create has
 * made the window.
 */
#include "controls/tab_page.h"

#include <wx/anybutton.h>
#include <wx/textctrl.h>

CTabPage::CTabPage() = default;

CTabPage::CTabPage(int templateId, wxWindow* parent) {
    Create(parent, templateId);
}

bool CTabPage::Create(wxWindow* parent, int templateId) {
    m_templateId = templateId;
    // Hidden before the window exists, so it comes up hidden instead of flashing.
    Hide();
    SetExtraStyle(GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);
    if (!wxPanel::Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL)) return false;
    Bind(wxEVT_CHAR_HOOK, &CTabPage::OnCharHook, this);
    return true;
}

void CTabPage::OnCharHook(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    if (key == WXK_ESCAPE) {
        OnCancel();
        return;
    }
    if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER) {
        // Enter keeps its meaning inside the control that has the focus (a button presses, a
        // text of several lines breaks the line); only the dialog's default action is stopped.
        wxWindow* focus = wxWindow::FindFocus();
        auto* text = dynamic_cast<wxTextCtrl*>(focus);
        if (dynamic_cast<wxAnyButton*>(focus) || (text && text->IsMultiLine())) {
            event.Skip();
            return;
        }
        OnOK();
        return;
    }
    event.Skip();
}

bool CTabPage::TryAfter(wxEvent& event) {
    if (event.ShouldPropagate()) {
        bool pass = m_eventSwitch;
        // A wxNotifyEvent is a command event too, so only the cast tells the two switches apart.
        if (event.IsCommandEvent())
            pass = dynamic_cast<wxNotifyEvent*>(&event) ? m_notificationSwitch : m_commandSwitch;
        else if (event.GetEventType() == wxEVT_CHAR_HOOK)
            pass = true;
        wxWindow* parent = GetParent();
        if (pass && parent && !parent->IsBeingDeleted()) {
            wxPropagateOnce propagateOnce(event, this);
            return parent->GetEventHandler()->ProcessEvent(event);
        }
    }
    // Calls wxEvtHandler's version and not wxPanel's, so that passing to the parent is decided
    // only above.
    return wxEvtHandler::TryAfter(event);
}
