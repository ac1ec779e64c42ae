#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/ui/ui.h"

namespace test {

/// A user interface that records what the core asks of it: installed for its lifetime.
/// Message boxes answer `answer`; file choosers give `chosenFiles` (open) or `chosenSaveFile`
/// (save), folder choosers `chosenFolder`; every request is recorded. Timers are recorded and
/// fire only when the test calls FireTimer.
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
};

}  // namespace test
