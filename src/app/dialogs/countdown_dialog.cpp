/*
 * Shows a question that answers itself: a wxTimer drives Tick, m_countdown keeps the count, and
 * the label of the OK button displays it. The timer starts last in the constructor, when the
 * button that Tick relabels exists.
 */
#include "app/dialogs/countdown_dialog.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "controls/wx_text.h"

CountdownDialog::CountdownDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, ShutdownCountdown::kCaption, wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, ToWx(ShutdownCountdown::kText)), 0, wxALL, 16);
    auto* buttons = new wxStdDialogButtonSizer();
    m_ok = new wxButton(this, wxID_OK);
    buttons->AddButton(m_ok);
    buttons->AddButton(new wxButton(this, wxID_CANCEL));
    buttons->Realize();
    sizer->Add(buttons, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 12);
    SetSizerAndFit(sizer);
    m_ok->SetDefault();
    m_ok->SetFocus();
    // Labels the button at once, since the first tick comes a second later.
    ShowSecondsLeft();
    CentreOnParent();

    m_timer.SetOwner(this);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Tick(); });
    m_timer.Start(1000);
}

void CountdownDialog::Tick() {
    const bool up = m_countdown.Tick();
    ShowSecondsLeft();
    if (up) {
        // The timer stops in either case, but EndModal is valid only while ShowModal runs.
        m_timer.Stop();
        if (IsModal()) EndModal(wxID_OK);
    }
}

void CountdownDialog::ShowSecondsLeft() {
    m_ok->SetLabel(wxString::Format("OK (%d)", m_countdown.SecondsLeft()));
}
