#include "controls/idle_destroy.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/weakref.h>
#include <wx/window.h>

namespace controls {

namespace {

struct IdleTask {
    wxWeakRef<wxWindow> owner;
    wxEventLoopBase* loop;
    std::function<void()> task;
    std::function<bool()> ready;
    const wxWindow* destroyed;  // the window DestroyWhenIdle takes, else null
};

/// The tasks waiting, served by one handler of the application's idle event.
class IdleTasks {
public:
    static IdleTasks& Get() {
        static IdleTasks tasks;
        return tasks;
    }

    void Add(IdleTask task) {
        if (wxTheApp && m_boundTo != wxTheApp) {
            wxTheApp->Bind(wxEVT_IDLE, &IdleTasks::OnIdle, this);
            m_boundTo = wxTheApp;
        }
        m_tasks.push_back(std::move(task));
        wxWakeUpIdle();
    }

    bool IsWaiting(const wxWindow* window) const {
        return std::any_of(m_tasks.begin(), m_tasks.end(),
                           [&](const IdleTask& task) { return task.destroyed == window && task.owner; });
    }

private:
    void OnIdle(wxIdleEvent& event) {
        event.Skip();
        wxEventLoopBase* const active = wxEventLoopBase::GetActive();
        // A yield runs idle time from inside the handler that pumped.
        if (active && active->IsYielding()) return;
        std::vector<IdleTask> due;
        bool more = false;
        for (auto it = m_tasks.begin(); it != m_tasks.end();) {
            if (!it->owner) {
                it = m_tasks.erase(it);
            } else if (it->loop != active && !(active && active == wxTheApp->GetMainLoop())) {
                // A nested loop runs now: its turn comes when that loop has ended. The main
                // loop runs every task whose loop (a box's, a dialog's) ended before idle time.
                ++it;
            } else if (it->ready && !it->ready()) {
                more = true;
                ++it;
            } else {
                due.push_back(std::move(*it));
                it = m_tasks.erase(it);
            }
        }
        // A task may add tasks: the list is settled before any runs.
        for (IdleTask& task : due)
            if (task.owner) task.task();
        if (more) event.RequestMore();
    }

    std::vector<IdleTask> m_tasks;
    wxAppConsole* m_boundTo = nullptr;
};

bool HoldsFocus(const wxWindow* window) {
    const wxWindow* focus = wxWindow::FindFocus();
    return focus && (focus == window || window->IsDescendant(const_cast<wxWindow*>(focus)));
}

}  // namespace

void RunWhenIdle(wxWindow* owner, std::function<void()> task, std::function<bool()> ready) {
    if (!owner || !task) return;
    IdleTasks::Get().Add(
        IdleTask{owner, wxEventLoopBase::GetActive(), std::move(task), std::move(ready), nullptr});
}

void DestroyWhenIdle(wxWindow* window) {
    if (!window || IsWaitingForDestruction(window)) return;
    window->Hide();
    wxWeakRef<wxWindow> weak(window);
    IdleTasks::Get().Add(IdleTask{window, wxEventLoopBase::GetActive(),
                                  [weak] {
                                      if (weak) weak->Destroy();
                                  },
                                  [weak] {
                                      if (!weak || !HoldsFocus(weak.get())) return true;
                                      // Hidden, it should have let go; the parent takes the focus so it can
                                      // go.
                                      if (wxWindow* parent = weak->GetParent()) parent->SetFocus();
                                      return false;
                                  },
                                  window});
}

bool IsWaitingForDestruction(const wxWindow* window) {
    return window && IdleTasks::Get().IsWaiting(window);
}

}  // namespace controls
