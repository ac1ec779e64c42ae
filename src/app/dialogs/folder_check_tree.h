#pragma once

#include <string>
#include <vector>

#include <wx/imaglist.h>
#include <wx/treectrl.h>

#include "app/import/folder_listing.h"

/// The import dialog's folder tree: a top node "Places" over the places it is given, each
/// folder with a check mark. A folder's sub-folders are read once, when it is first expanded
/// or selected. Checking or clearing a folder does the same to its loaded sub-folders; a node
/// that is no folder of the file system (the top node, a name that is not UTF-8) has the
/// third mark, which never changes. A click on a mark, or Space, toggles it without moving
/// the selection. User-interface thread only.
class CFolderCheckTree : public wxTreeCtrl {
public:
    /// The marks, as indexes of the state images.
    enum CheckState : int {
        kNoMark = wxTREE_ITEMSTATE_NONE,
        kUnchecked = 1,
        kChecked = 2,
        kNotFileSystem = 3,
    };

    CFolderCheckTree(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                     const wxSize& size = wxDefaultSize);

    /// The folder icons and the three marks (pictures 225, 226, 227).
    void InitImageLists();
    /// Replaces the tree with the top node over `places`, expanded, its first place expanded
    /// and selected.
    void Fill(const std::vector<folders::FolderEntry>& places);

    /// The checked folders, each once by its canonical path, sub-folders before the folders
    /// that hold them.
    std::vector<std::string> GetCheckedFolders() const;
    /// Clears every checked mark of the loaded nodes; the third mark stays.
    void ClearChecks();

    /// What a click on the node's mark does.
    void ToggleCheck(const wxTreeItemId& item);
    int GetCheck(const wxTreeItemId& item) const { return GetItemState(item); }
    /// The folder's path; empty for the top node.
    std::string GetFolderPath(const wxTreeItemId& item) const;
    /// Whether the node's sub-folders were read.
    bool IsLoaded(const wxTreeItemId& item) const;
    /// The child of `parent` shown as `name` (UTF-8); invalid when there is none.
    wxTreeItemId FindChild(const wxTreeItemId& parent, const std::string& name) const;

private:
    void LoadChildren(const wxTreeItemId& item);
    void InsertChildren(const wxTreeItemId& parent, const std::vector<folders::FolderEntry>& entries);
    void SetChildrenState(const wxTreeItemId& item, int state);
    void CollectChecked(const wxTreeItemId& item, std::vector<std::string>& paths) const;
    void ClearChecksBelow(const wxTreeItemId& item);
    bool IsFileSystemFolder(const wxTreeItemId& item) const;

    void OnItemExpanding(wxTreeEvent& event);
    void OnSelChanged(wxTreeEvent& event);
    void OnLButtonDown(wxMouseEvent& event);
    void OnLButtonDoubleClick(wxMouseEvent& event);
    void OnTreeKeyDown(wxTreeEvent& event);

    wxImageList m_images;
    wxImageList m_stateImages;
};
