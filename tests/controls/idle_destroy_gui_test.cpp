// An in-place edit closed from inside its own kill-focus, while that handler pumps events as
// a stopped preview does: the edit is hidden at once and lives until the handler has
// returned and GTK has let go of it; it goes from a later idle turn.

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include "controls/idle_destroy.h"
#include "support/gui/gui_support.h"

namespace {

using IdleDestroy = gui::FrameTest;

TEST_F(IdleDestroy, AnEditClosedInItsOwnKillFocusOutlivesTheHandlerThatPumpsAndThenGoes) {
    auto* other = new wxButton(frame, wxID_ANY, "other", wxPoint(10, 60));
    auto* edit = new wxTextCtrl(frame, wxID_ANY, "5", wxPoint(10, 10));
    wxWeakRef<wxTextCtrl> weak(edit);
    bool aliveAfterPump = false, shownAfterClose = true;
    edit->Bind(wxEVT_KILL_FOCUS, [&](wxFocusEvent& event) {
        event.Skip();
        controls::DestroyWhenIdle(edit);
        shownAfterClose = edit->IsShown();
        // The pump runs idle time, as the wait for a stopping preview does.
        wxTheApp->Yield(true);
        aliveAfterPump = weak && controls::IsWaitingForDestruction(edit);
        edit->GetValue();  // still the edit's own handler
    });
    edit->SetFocus();
    gui::PumpUntilIdle();
    other->SetFocus();
    EXPECT_FALSE(shownAfterClose) << "hidden at once";
    EXPECT_TRUE(aliveAfterPump) << "not destroyed inside its own handler";
    gui::PumpUntilIdle();
    EXPECT_FALSE(weak) << "gone from a later idle turn";
}

TEST_F(IdleDestroy, WorkAskedForFromAHandlerWaitsForItsReadinessAndDoesNothingOnceTheOwnerHasGone) {
    auto* owner = new wxButton(frame, wxID_ANY, "owner");
    int runs = 0;
    bool ready = false;
    controls::RunWhenIdle(
        owner, [&] { ++runs; }, [&] { return ready; });
    gui::PumpUntilIdle();
    EXPECT_EQ(runs, 0);
    ready = true;
    gui::Pump(20);
    EXPECT_EQ(runs, 1);

    controls::RunWhenIdle(owner, [&] { ++runs; });
    owner->Destroy();
    gui::PumpUntilIdle();
    EXPECT_EQ(runs, 1);
}

}  // namespace
