#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/text/log_font.h"

namespace ui {

/// Buttons and icon of a message box; combine one button set with one icon.
enum MessageBoxStyle : unsigned {
    kOk = 0x0,
    kOkCancel = 0x1,
    kYesNoCancel = 0x3,
    kYesNo = 0x4,
    kIconError = 0x10,
    kIconQuestion = 0x20,
    kIconWarning = 0x30,
    kIconInformation = 0x40,
};

/// What the user answered.
enum MessageBoxResult : int { kResultOk = 1, kResultCancel = 2, kResultYes = 6, kResultNo = 7 };

/// A file chooser in open mode.
struct OpenFilesRequest {
    /// "description|patterns|...||", patterns separated by ';' ("*.mp3;*.wav").
    std::string filter;
    /// The folder the chooser opens in; empty for the chooser's own choice.
    std::string initialFolder;
    /// The name the chooser starts with; empty for none.
    std::string initialFile;
    /// Several files may be picked at once.
    bool multiSelect = true;
    /// The window that owns the chooser, as the implementation knows its windows (over wx, a
    /// wxWindow*); null for the main window.
    void* owner = nullptr;
};

/// A file chooser in save mode.
struct SaveFileRequest {
    /// As in OpenFilesRequest.
    std::string filter;
    std::string initialFolder;
    std::string initialFile;
    /// The chooser asks before a picked file that exists is replaced.
    bool confirmOverwrite = false;
    void* owner = nullptr;
};

/// A folder chooser.
struct ChooseFolderRequest {
    /// The line that tells the user what to pick.
    std::string title;
    /// The folder the chooser opens on; empty for the chooser's own choice.
    std::string initialFolder;
    /// The chooser offers to make a new folder.
    bool allowNewFolder = true;
    /// As in OpenFilesRequest.
    void* owner = nullptr;
};

/// A font chooser.
struct ChooseFontRequest {
    /// The font the chooser starts with (a negative height is the character height in pixels
    /// at 96 dots per inch, a positive one the cell height).
    text::LogFont initial;
    /// Only fonts the screen can show are offered.
    bool screenFontsOnly = true;
    /// As in OpenFilesRequest.
    void* owner = nullptr;
};

/// A colour chooser.
struct ChooseColourRequest {
    /// The colour the chooser starts with, 0x00BBGGRR.
    std::uint32_t initial = 0;
    /// As in OpenFilesRequest.
    void* owner = nullptr;
};

/// What the wx-free core asks of the user interface. The application installs its wx
/// implementation once at start-up; tests install recording fakes. Called on the
/// user-interface thread only, except PostMessage and PostTask. This is the one way code
/// without wx, and every worker thread, reaches the user-interface thread.
///
/// Timer ids are the program's own (timer_ids.h).
class UserInterface {
public:
    virtual ~UserInterface() = default;
    virtual int MessageBox(const std::string& text, const std::string& caption, unsigned style) = 0;

    /// Queues one of the program's window messages (messages.h) for the main window, which
    /// handles it or hands it to the page it concerns. Safe from any thread; never waits
    /// for the message to be handled. The default drops it.
    virtual void PostMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam);

    /// Queues `task` to run later on the user-interface thread, after the events already
    /// waiting; tasks run in the order they were posted. Safe from any thread; never waits
    /// and never runs the task at once. A task still queued when the implementation goes is
    /// dropped, so what a task reaches must guard itself (a run id, a weak token). The
    /// default drops it.
    virtual void PostTask(std::function<void()> task);

    /// Handles the window events and posted tasks waiting now, and returns: a wait on the
    /// user-interface thread calls it in its loop so that the windows stay alive. Does nothing
    /// when called from inside another pump, and on any other thread than the user
    /// interface's. The default does nothing.
    virtual void PumpEvents();

    /// Runs a modal file chooser and gives the picked paths in the chooser's order; empty
    /// when the user cancels. The default cancels.
    virtual std::vector<std::string> ChooseFilesToOpen(const OpenFilesRequest& request);

    /// Runs a modal file chooser in save mode and gives the picked path; empty when the user
    /// cancels. The default cancels.
    virtual std::string ChooseFileToSave(const SaveFileRequest& request);

    /// Runs a modal folder chooser and gives the picked folder's path (any length); empty
    /// when the user cancels or picks nothing the file system can open. The default cancels.
    virtual std::string ChooseFolder(const ChooseFolderRequest& request);
    /// Runs a modal font chooser and gives the confirmed font: face, weight, italic,
    /// underline and strike-out as chosen, the height negative (the character height in pixels
    /// at 96 dots per inch), the other fields as in the request's font. Nothing when the user
    /// cancels. The default cancels.
    virtual std::optional<text::LogFont> ChooseFont(const ChooseFontRequest& request);
    /// Runs a modal colour chooser and gives the confirmed colour as 0x00BBGGRR; nothing when
    /// the user cancels. The default cancels.
    virtual std::optional<std::uint32_t> ChooseColour(const ChooseColourRequest& request);
    /// Arms a repeating timer of the main window: `callback` runs on the user-interface
    /// thread every `milliseconds` (at least 1) until KillTimer with the same id. Arming an
    /// armed id again replaces its interval and callback, also from inside its own callback.
    /// The default never fires.
    virtual void SetTimer(int id, int milliseconds, std::function<void()> callback);
    /// Disarms a timer; nothing for an id that is not armed.
    virtual void KillTimer(int id);
};

/// Installs the implementation (not owned; null restores the default, which answers
/// every box with its first button and writes the text to standard error).
void Install(UserInterface* implementation);

/// The installed implementation.
UserInterface& Get();

/// Shows a modal message box and returns the button pressed.
inline int MessageBox(const std::string& text, const std::string& caption = "", unsigned style = kOk) {
    return Get().MessageBox(text, caption, style);
}

/// Posts a window message to the main window (see UserInterface::PostMessage).
inline void PostMessage(unsigned message, std::uintptr_t wParam = 0, std::intptr_t lParam = 0) {
    Get().PostMessage(message, wParam, lParam);
}

/// Runs a task later on the user-interface thread (see UserInterface::PostTask).
inline void PostTask(std::function<void()> task) {
    Get().PostTask(std::move(task));
}

/// Handles the waiting window events during a wait (see UserInterface::PumpEvents).
inline void PumpEvents() {
    Get().PumpEvents();
}

/// Lets the user pick files to open; empty on cancel.
inline std::vector<std::string> ChooseFilesToOpen(const OpenFilesRequest& request) {
    return Get().ChooseFilesToOpen(request);
}

/// Lets the user pick a file to save to; empty on cancel.
inline std::string ChooseFileToSave(const SaveFileRequest& request) {
    return Get().ChooseFileToSave(request);
}

/// Lets the user pick a folder; empty on cancel.
inline std::string ChooseFolder(const ChooseFolderRequest& request) {
    return Get().ChooseFolder(request);
}

/// Lets the user pick a font; nothing on cancel.
inline std::optional<text::LogFont> ChooseFont(const ChooseFontRequest& request) {
    return Get().ChooseFont(request);
}

/// Lets the user pick a colour (0x00BBGGRR); nothing on cancel.
inline std::optional<std::uint32_t> ChooseColour(const ChooseColourRequest& request) {
    return Get().ChooseColour(request);
}

/// Arms a repeating timer of the main window (see UserInterface::SetTimer).
inline void SetTimer(int id, int milliseconds, std::function<void()> callback) {
    Get().SetTimer(id, milliseconds, std::move(callback));
}

inline void KillTimer(int id) {
    Get().KillTimer(id);
}

}  // namespace ui
