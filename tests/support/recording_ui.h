#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/ui/ui.h"

namespace test {

/// A user interface that records what the core asks of it: installed for its lifetime.
/// Message boxes answer `answer`; file choosers give `chosenFiles` (open) or `chosenSaveFile`
/// (save), folder choosers `chosenFolder`; every request is recorded. Timers are recorded and
/// fire only when the test calls FireTimer. Posted tasks (from any thread) are queued until
/// the test runs them (RunPending, RunUntil) or the code under test pumps (PumpEvents);
/// ForwardTasksTo hands them and the pumps to a real interface instead.
class RecordingUi : public ui::UserInterface {
public:
    struct Box {
        std::string text;
        std::string caption;
        unsigned style;
    };
    struct Posted {
        unsigned message;
        std::uintptr_t wParam;
        std::intptr_t lParam;
        friend bool operator==(const Posted&, const Posted&) = default;
    };

    RecordingUi() { ui::Install(this); }
    ~RecordingUi() override { ui::Install(nullptr); }
    RecordingUi(const RecordingUi&) = delete;
    RecordingUi& operator=(const RecordingUi&) = delete;

    int MessageBox(const std::string& text, const std::string& caption, unsigned style) override {
        boxes.push_back({text, caption, style});
        return answer;
    }
    void PostMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override {
        posted.push_back({message, wParam, lParam});
    }
    std::vector<std::string> ChooseFilesToOpen(const ui::OpenFilesRequest& request) override {
        requests.push_back(request);
        return chosenFiles;
    }
    std::string ChooseFileToSave(const ui::SaveFileRequest& request) override {
        saveRequests.push_back(request);
        return chosenSaveFile;
    }
    std::string ChooseFolder(const ui::ChooseFolderRequest& request) override {
        folderRequests.push_back(request);
        return chosenFolder;
    }
    void SetTimer(int id, int milliseconds, std::function<void()> callback) override {
        armed.push_back({id, milliseconds});
        timers[id] = std::move(callback);
    }
    void KillTimer(int id) override { timers.erase(id); }
    void PostTask(std::function<void()> task) override {
        if (m_forward) return m_forward->PostTask(std::move(task));
        std::lock_guard lock(m_taskMutex);
        m_tasks.push_back(std::move(task));
    }
    /// Counts the pump, calls `onPump`, then runs the queued tasks unless `pumpsRunTasks` is
    /// cleared (or pumps the real interface tasks are forwarded to).
    void PumpEvents() override {
        ++pumps;
        if (onPump) onPump();
        if (m_forward)
            m_forward->PumpEvents();
        else if (pumpsRunTasks)
            RunPending();
    }

    /// Tasks and pumps go to `real` from now on (set it before anything posts; null: queued
    /// here again).
    void ForwardTasksTo(ui::UserInterface* real) { m_forward = real; }

    /// Runs the tasks queued so far (and those they queue) on the calling thread; the
    /// number run.
    int RunPending() {
        int run = 0;
        for (;;) {
            std::function<void()> task;
            {
                std::lock_guard lock(m_taskMutex);
                if (m_tasks.empty()) return run;
                task = std::move(m_tasks.front());
                m_tasks.pop_front();
            }
            task();
            ++run;
        }
    }
    std::size_t PendingTasks() const {
        std::lock_guard lock(m_taskMutex);
        return m_tasks.size();
    }
    /// Runs posted tasks until `done` holds; false after two minutes, a bound only so that a
    /// test fails instead of hanging (a real export on a loaded machine under the sanitizers
    /// takes well over five seconds).
    bool RunUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            if (RunPending() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    /// Runs an armed timer's callback once, as its interval ending would; false when the
    /// timer is not armed.
    bool FireTimer(int id) {
        const auto it = timers.find(id);
        if (it == timers.end()) return false;
        const std::function<void()> callback = it->second;
        callback();
        return true;
    }
    bool IsTimerArmed(int id) const { return timers.count(id) != 0; }

    struct Armed {
        int id;
        int milliseconds;
        friend bool operator==(const Armed&, const Armed&) = default;
    };

    int answer = ui::kResultOk;
    std::vector<std::string> chosenFiles;
    std::vector<Box> boxes;
    std::vector<Posted> posted;
    std::vector<ui::OpenFilesRequest> requests;
    std::string chosenSaveFile;
    std::vector<ui::SaveFileRequest> saveRequests;
    std::string chosenFolder;
    std::vector<ui::ChooseFolderRequest> folderRequests;
    std::vector<Armed> armed;                     ///< every SetTimer, in order
    std::map<int, std::function<void()>> timers;  ///< the armed timers
    int pumps = 0;                                ///< PumpEvents calls
    std::function<void()> onPump;                 ///< called at each PumpEvents
    bool pumpsRunTasks = true;                    ///< PumpEvents runs the queued tasks

private:
    ui::UserInterface* m_forward = nullptr;
    mutable std::mutex m_taskMutex;
    std::deque<std::function<void()>> m_tasks;
};

}  // namespace test
