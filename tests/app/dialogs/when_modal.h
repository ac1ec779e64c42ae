#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/timer.h>

// What the tests of modal dialogs share: acting on a dialog from inside its own loop.

namespace modal {

/// Runs `act` on the modal dialog once one is up, from inside its loop (for at most about
/// ten seconds; when none comes, nothing is run and the test fails on what it finds).
/// Setting the flag it gives stops the waiting. A timer looks, so that a dialog shown while
/// queued events are handled is found too.
/// `Dialog` narrows the search to windows of that class (a frame counts once it is shown).
template <class Dialog = wxDialog>
std::shared_ptr<bool> WhenModal(std::function<void(Dialog&)> act) {
    class Poll final : public wxTimer {
    public:
        Poll(std::function<void(Dialog&)> act, std::shared_ptr<bool> stop)
            : m_act(std::move(act)), m_stop(std::move(stop)) {}
        void Notify() override {
            if (*m_stop || ++m_tries > 1000) {
                Stop();
                return;
            }
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* dialog = dynamic_cast<Dialog*>(window); dialog && IsUp(*dialog)) {
                    Stop();
                    *m_stop = true;
                    m_act(*dialog);
                    return;
                }
        }

    private:
        static bool IsUp(Dialog& window) {
            if constexpr (std::is_base_of_v<wxDialog, Dialog>) {
                return window.IsModal();
            } else {
                return window.IsShown();  // a frame that holds the input, as a modal help window does
            }
        }
        std::function<void(Dialog&)> m_act;
        std::shared_ptr<bool> m_stop;
        int m_tries = 0;
    };
    auto stop = std::make_shared<bool>(false);
    static std::vector<std::unique_ptr<wxTimer>> polls;  // alive until the test's process ends
    polls.push_back(std::make_unique<Poll>(std::move(act), stop));
    polls.back()->Start(10);
    return stop;
}

/// A click of the dialog's button `id`.
inline void PressButton(wxDialog& dialog, int id) {
    wxWindow* button = dialog.FindWindow(id);
    if (!button) return;
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->HandleWindowEvent(click);
}

}  // namespace modal
