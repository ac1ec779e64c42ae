#pragma once

#include <cstddef>
#include <string>
#include <vector>

class wxWindow;

/// The program's file and folder choosers, run through the installed user interface
/// (ui::ChooseFolder, ui::ChooseFilesToOpen, ui::ChooseFileToSave). One object serves one
/// browse or one file dialog; the caller reads the result and lets it go. Results are
/// kOk (1) and kCancel (2). User-interface thread only.
class CFileFolderDialog {
public:
    enum Result : int { kOk = 1, kCancel = 2 };

    /// Folder flags. A folder is only ever taken when it is an existing folder of the file
    /// system; kFolderNewDialogStyle adds the offer to make a new folder.
    static constexpr unsigned kFolderFileSystemOnly = 0x01;
    static constexpr unsigned kFolderFileSystemAncestors = 0x08;
    static constexpr unsigned kFolderNewDialogStyle = 0x40;
    /// What the pages pass when they ask for a destination folder.
    static constexpr unsigned kDestinationFolderFlags =
        kFolderFileSystemOnly | kFolderFileSystemAncestors | kFolderNewDialogStyle;

    /// File flags.
    static constexpr unsigned kFileOverwritePrompt = 0x2;
    static constexpr unsigned kFileAllowMultiSelect = 0x200;
    static constexpr unsigned kFileExplorer = 0x80000;  ///< always set by the file constructor

    /// Where GetNextPathName stands; kNoPosition after the last path.
    using Position = std::size_t;
    static constexpr Position kNoPosition = 0;

    /// An open-mode dialog with nothing chosen.
    CFileFolderDialog();
    /// A file dialog: `openMode` true opens, false saves; `defaultExtension` ("prg" or
    /// ".prg") is added to a name saved without an extension; `initialFile` (a name or a
    /// path) is where the chooser starts; `filter` is "description|patterns|...||".
    CFileFolderDialog(bool openMode, std::string defaultExtension, std::string initialFile, unsigned flags,
                      std::string filter, wxWindow* parent);
    virtual ~CFileFolderDialog() = default;

    /// Runs the open or the save chooser. kOk with the chosen paths, else kCancel. Saving
    /// under a name that gains the default extension asks before replacing a file of the
    /// new name when kFileOverwritePrompt is set; No is kCancel.
    virtual int DoModal();

    /// Runs the folder chooser on `initialFolder` (or its nearest existing parent) owned by
    /// `owner`. kOk only for an existing folder of the file system (then GetFolderPath gives
    /// it, at any length); kCancel otherwise, the folder kept as it was.
    int BrowseForFolder(const std::string& title, const std::string& initialFolder, unsigned flags,
                        wxWindow* owner);
    const std::string& GetFolderPath() const { return m_folder; }

    /// The first chosen path; empty before a choice.
    std::string GetPathName() const;
    /// Its name with the extension.
    std::string GetFileName() const;
    /// Its name without the extension.
    std::string GetFileTitle() const;
    /// Its extension with the dot (empty when it has none).
    std::string GetFileExt() const;
    /// Its folder, ending with '/'.
    std::string GetFileFolder() const;
    /// Its drive: paths here have none, so always empty.
    std::string GetFileDrive() const;

    /// The position of the first chosen path; kNoPosition when nothing was chosen.
    Position GetStartPosition() const;
    /// The path at `position`, which moves on to the next one or to kNoPosition after the
    /// last; empty for kNoPosition.
    std::string GetNextPathName(Position& position) const;

    bool IsOpenMode() const { return m_openMode; }
    unsigned GetFlags() const { return m_flags; }

private:
    bool m_openMode = true;
    unsigned m_flags = 0;
    std::string m_defaultExtension;
    std::string m_initialFile;
    std::string m_filter;
    wxWindow* m_parent = nullptr;
    std::vector<std::string> m_paths;
    std::string m_folder;
};

/// A free-standing folder chooser without the offer to make a folder: opens on
/// `initialFolder` (the current folder when empty); true with `destination` set to an
/// existing folder of the file system the user picked, else false with `destination` empty.
bool BrowseForFolderPath(wxWindow* owner, const std::string& initialFolder, std::string& destination);

/// Asks "<name> already exists.\nDo you want to replace it?" (Yes/No); true for Yes.
bool ConfirmFileReplace(const std::string& path);

/// True for an absolute path of an existing folder (symbolic links followed).
bool IsExistingFolder(const std::string& path);

/// `folder` when it exists, else its nearest existing parent; empty when none exists or
/// `folder` is empty or relative.
std::string NearestExistingFolder(const std::string& folder);
