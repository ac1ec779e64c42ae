#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/utils.h>

// What the tests of modal dialogs share: acting on a dialog from inside its own loop.

namespace modal {

/// Runs `act` on the modal dialog once one is up, from inside its loop (for at most about
/// four seconds; when none comes, nothing is run and the test fails on what it finds).
inline void WhenModal(std::function<void(wxDialog&)> act) {
    auto tries = std::make_shared<int>(0);
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [act = std::move(act), tries, weak = std::weak_ptr<std::function<void()>>(poll)] {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->IsModal()) {
                act(*dialog);
                return;
            }
        if (++*tries > 2000) return;
        wxMilliSleep(2);
        if (auto next = weak.lock()) wxTheApp->CallAfter(*next);
    };
    static std::vector<std::shared_ptr<std::function<void()>>> keep;  // alive while the loops run
    keep.push_back(poll);
    wxTheApp->CallAfter(*poll);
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
