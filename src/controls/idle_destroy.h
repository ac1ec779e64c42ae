#pragma once

#include <functional>

class wxWindow;

// Windows that go in answer to one of their own events (an in-place edit closed by its own
// kill-focus or key) and work that must wait until such a handler has returned.

namespace controls {

/// Runs `task` from a later idle turn of the event loop running now: never inside a yield
/// (a stopped preview pumps events) nor in a loop nested in it (a modal box), where the
/// handler that asked may still be on the stack. While `ready` says no, it waits for the next
/// turn. Nothing runs once `owner` has gone. User-interface thread only.
void RunWhenIdle(wxWindow* owner, std::function<void()> task, std::function<bool()> ready = {});

/// An in-place edit closed from inside one of its own events: hidden at once, destroyed
/// from a later idle turn (as RunWhenIdle) once it no longer holds the keyboard focus (its
/// parent takes it when it still does). A window its parent destroys first is left alone.
void DestroyWhenIdle(wxWindow* window);

/// Whether `window` is waiting for DestroyWhenIdle.
bool IsWaitingForDestruction(const wxWindow* window);

}  // namespace controls
