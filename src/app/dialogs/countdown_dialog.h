#pragma once

#include <wx/dialog.h>
#include <wx/timer.h>

#include "app/export/shutdown_countdown.h"

class wxButton;

/// The box before the computer is powered off after an export: its text, OK and Cancel, and
/// a countdown of a tick a second after which OK presses itself. ShowModal gives wxID_OK or
/// wxID_CANCEL.
class CountdownDialog : public wxDialog {
public:
    explicit CountdownDialog(wxWindow* parent);

    /// One second has passed (the timer's step, callable by tests): the OK button shows the
    /// seconds left, and at the last one the dialog ends with wxID_OK.
    void Tick();
    int SecondsLeft() const { return m_countdown.SecondsLeft(); }

private:
    void ShowSecondsLeft();

    ShutdownCountdown m_countdown;
    wxButton* m_ok = nullptr;
    wxTimer m_timer;
};
