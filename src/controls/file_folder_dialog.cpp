/*
 * Wraps the ui choosers for opening files, saving a file and picking a folder, and keeps the
 * outcome for later queries. DoModal fills the path list, which the name getters and the
 * position-based walk then read; BrowseForFolder stores its result apart from that list. Folders
 * are checked to be absolute and existing before they are accepted, and a starting folder that has
 * gone is replaced by its nearest surviving ancestor.
 */
#include "controls/file_folder_dialog.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/ui/ui.h"

namespace fs = std::filesystem;

namespace {

struct InitialFile {
    std::string folder;
    std::string name;
};

// The folder and the name of an initial file given as a name or a path.
InitialFile SplitInitialFile(const std::string& initialFile) {
    InitialFile split;
    const std::size_t slash = initialFile.rfind('/');
    if (slash == std::string::npos) {
        split.name = initialFile;
    } else {
        // The root keeps its slash: "/a.txt" splits into "/" and "a.txt", where cutting at the
        // slash would leave an empty folder.
        split.folder = initialFile.substr(0, slash == 0 ? 1 : slash);
        split.name = initialFile.substr(slash + 1);
    }
    return split;
}

std::string WithoutLeadingDot(const std::string& extension) {
    return extension.starts_with('.') ? extension.substr(1) : extension;
}

}  // namespace

bool IsExistingFolder(const std::string& path) {
    // Relative paths are refused because they depend on the current directory. A NUL inside would
    // end the path early when it reaches the system as a C string.
    if (path.empty() || path.front() != '/' || path.find('\0') != std::string::npos) return false;
    std::error_code ec;
    // The error_code overload turns a failed lookup into false instead of an exception.
    return fs::is_directory(fs::path(path), ec);
}

std::string NearestExistingFolder(const std::string& folder) {
    if (folder.empty() || folder.front() != '/' || folder.find('\0') != std::string::npos) return {};
    // Resolves "." and ".." by text alone, so that each step up below really removes one folder.
    fs::path at = fs::path(folder).lexically_normal();
    while (true) {
        if (IsExistingFolder(at.string())) return at.string();
        const fs::path parent = at.parent_path();
        // The root is its own parent, so this test ends the climb. For "/home/gone/deeper" with
        // only "/home" present, the loop tries three paths and returns "/home".
        if (parent.empty() || parent == at) return {};
        at = parent;
    }
}

bool ConfirmFileReplace(const std::string& path) {
    const std::string question =
        fs::path(path).filename().string() + " already exists.\nDo you want to replace it?";
    return ui::MessageBox(question, "Query", ui::kYesNo | ui::kIconWarning) == ui::kResultYes;
}

CFileFolderDialog::CFileFolderDialog() = default;

CFileFolderDialog::CFileFolderDialog(bool openMode, std::string defaultExtension, std::string initialFile,
                                     unsigned flags, std::string filter, wxWindow* parent)
    : m_openMode(openMode),
      m_flags(flags | kFileExplorer),
      m_defaultExtension(WithoutLeadingDot(defaultExtension)),
      m_initialFile(std::move(initialFile)),
      m_filter(std::move(filter)),
      m_parent(parent) {}

int CFileFolderDialog::DoModal() {
    // Results of an earlier run are dropped first, so after a cancel the getters return empty
    // strings.
    m_paths.clear();
    const InitialFile initial = SplitInitialFile(m_initialFile);
    if (m_openMode) {
        ui::OpenFilesRequest request;
        request.filter = m_filter;
        request.initialFolder = initial.folder;
        request.initialFile = initial.name;
        request.multiSelect = (m_flags & kFileAllowMultiSelect) != 0;
        request.owner = m_parent;
        for (std::string& path : ui::ChooseFilesToOpen(request)) {
            if (path.empty()) continue;
            m_paths.push_back(std::move(path));
            // Without multiple selection only the first non-empty path is kept, whatever number
            // the chooser returns.
            if (!request.multiSelect) break;
        }
        return m_paths.empty() ? kCancel : kOk;
    }

    ui::SaveFileRequest request;
    request.filter = m_filter;
    request.initialFolder = initial.folder;
    request.initialFile = initial.name;
    request.confirmOverwrite = (m_flags & kFileOverwritePrompt) != 0;
    request.owner = m_parent;
    std::string path = ui::ChooseFileToSave(request);
    if (path.empty()) return kCancel;
    // Only a name with no extension gets the default one: "report" becomes "report.txt" for "txt",
    // while "report.old" stays. A name such as ".profile" counts as having none.
    if (!m_defaultExtension.empty() && fs::path(path).extension().empty()) {
        path += "." + m_defaultExtension;
        std::error_code ec;
        // The chooser could only ask about the name it was given. The lengthened name may belong
        // to another file, so it needs its own question; a refusal leaves the path list empty.
        if (request.confirmOverwrite && fs::exists(fs::path(path), ec) && !ConfirmFileReplace(path))
            return kCancel;
    }
    m_paths.push_back(std::move(path));
    return kOk;
}

int CFileFolderDialog::BrowseForFolder(const std::string& title, const std::string& initialFolder,
                                       unsigned flags, wxWindow* owner) {
    ui::ChooseFolderRequest request;
    request.title = title;
    request.initialFolder = NearestExistingFolder(initialFolder);
    request.allowNewFolder = (flags & kFolderNewDialogStyle) != 0;
    request.owner = owner;
    std::string chosen = ui::ChooseFolder(request);
    // A cancelled chooser's empty path fails this test too. The folder from an earlier call is
    // then kept.
    if (!IsExistingFolder(chosen)) return kCancel;
    m_folder = std::move(chosen);
    return kOk;
}

std::string CFileFolderDialog::GetPathName() const {
    // The other name getters build on this one, so with nothing chosen they return empty strings
    // as well. With several files they describe the first.
    return m_paths.empty() ? std::string() : m_paths.front();
}

std::string CFileFolderDialog::GetFileName() const {
    return fs::path(GetPathName()).filename().string();
}

std::string CFileFolderDialog::GetFileTitle() const {
    // Only the last extension is removed: "a.tar.gz" gives "a.tar", and GetFileExt gives ".gz"
    // with its dot.
    return fs::path(GetPathName()).stem().string();
}

std::string CFileFolderDialog::GetFileExt() const {
    return fs::path(GetPathName()).extension().string();
}

std::string CFileFolderDialog::GetFileFolder() const {
    const std::string path = GetPathName();
    const std::size_t slash = path.rfind('/');
    // The trailing slash is kept, so a file name can be appended directly.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string CFileFolderDialog::GetFileDrive() const {
    return {};
}

CFileFolderDialog::Position CFileFolderDialog::GetStartPosition() const {
    // A position is an index counted from 1.
    return m_paths.empty() ? kNoPosition : 1;
}

std::string CFileFolderDialog::GetNextPathName(Position& position) const {
    // A spent or out-of-range position yields an empty string and is reset, so calling again past
    // the end is harmless.
    if (position == kNoPosition || position > m_paths.size()) {
        position = kNoPosition;
        return {};
    }
    std::string path = m_paths[position - 1];
    // Moves on before returning: with two paths, position goes from 1 to 2 and then to
    // kNoPosition, which ends the caller's loop.
    position = position < m_paths.size() ? position + 1 : kNoPosition;
    return path;
}

bool BrowseForFolderPath(wxWindow* owner, const std::string& initialFolder, std::string& destination) {
    // Cleared up front, so a cancel leaves the caller with an empty string and not the old value.
    destination.clear();
    std::string start = initialFolder;
    if (start.empty()) {
        std::error_code ec;
        // If the current directory cannot be read, start stays empty and the chooser gets no
        // starting folder.
        start = fs::current_path(ec).string();
    }
    ui::ChooseFolderRequest request;
    request.initialFolder = NearestExistingFolder(start);
    request.allowNewFolder = false;
    request.owner = owner;
    std::string chosen = ui::ChooseFolder(request);
    if (!IsExistingFolder(chosen)) return false;
    destination = std::move(chosen);
    return true;
}
