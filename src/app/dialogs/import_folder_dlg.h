#pragma once

#include <string>
#include <vector>

#include <wx/dialog.h>

#include "app/import/folder_listing.h"

class CFolderCheckTree;

/// The modal dialog "Import photos from folder": a tree of folders with check marks, OK,
/// Cancel and "Clear All Select". After OK, GetFolders holds the checked folders (each once,
/// by its canonical path, sub-folders before the folders that hold them); after Cancel,
/// nothing. User-interface thread only.
class CImportFolderDlg : public wxDialog {
public:
    static constexpr int kTemplateId = 228;
    /// Control ids; OK and Cancel are wxID_OK and wxID_CANCEL.
    enum ControlId : int {
        kClearAllId = 1001,
        kTreeId = 1147,
    };

    /// The tree starts with `places` under its top node.
    explicit CImportFolderDlg(wxWindow* parent, const std::vector<folders::FolderEntry>& places =
                                                    folders::ListPlaces(folders::CurrentPlaceSources()));
    ~CImportFolderDlg() override;

    const std::vector<std::string>& GetFolders() const { return m_folders; }
    CFolderCheckTree* GetTree() const { return m_tree; }

    /// OK: takes the checked folders and ends the dialog with wxID_OK.
    void OnOK();
    /// "Clear All Select".
    void OnClearAll();

private:
    std::vector<std::string> m_folders;
    CFolderCheckTree* m_tree = nullptr;
};

/// Runs the dialog over the desktop's places and gives the checked folders, sub-folders
/// before the folders that hold them; empty after Cancel.
std::vector<std::string> RunImportFolderDialog(wxWindow* parent);
