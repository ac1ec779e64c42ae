/*
 * Shows folders in a tree that is read from disk piece by piece. The marks live only in the item
 * states of wxTreeCtrl, while a FolderNode attached to each item holds its path and whether it was
 * read. Fill creates the top level; expanding or selecting an item leads to LoadChildren, which
 * hands the parent's mark to the new children, so a check made before loading still reaches them.
 * Marks spread downwards only: clearing a sub-folder leaves the folder above it checked.
 */
#include "app/dialogs/folder_check_tree.h"

#include <wx/artprov.h>

#include "controls/resource_bitmaps.h"
#include "controls/resource_ids.h"
#include "controls/wx_text.h"

namespace {

constexpr int kIconSize = 16;
// The values are indexes into m_images, so InitImageLists must add the pictures in this order.
enum Icon : int { kFolderIcon = 0, kOpenFolderIcon = 1, kPlacesIcon = 2 };

// What each node knows of its folder.
class FolderNode final : public wxTreeItemData {
public:
    FolderNode(std::string path, bool fileSystem, bool loaded)
        : path(std::move(path)), fileSystem(fileSystem), loaded(loaded) {}
    std::string path;
    // False for the top node and for an entry whose name is not UTF-8; such a node cannot be
    // checked.
    bool fileSystem;
    // The top node starts as loaded because Fill supplies its children, and there is no path to
    // read them from.
    bool loaded;
};

wxBitmap BlankIcon() {
    wxImage image(kIconSize, kIconSize);
    // A new wxImage has no alpha channel, and SetAlpha needs one.
    image.InitAlpha();
    for (int y = 0; y < kIconSize; ++y)
        for (int x = 0; x < kIconSize; ++x) image.SetAlpha(x, y, 0);
    return wxBitmap(image);
}

wxBitmap ArtIcon(const wxArtID& id) {
    const wxBitmap art = wxArtProvider::GetBitmap(id, wxART_OTHER, wxSize(kIconSize, kIconSize));
    // An image list needs pictures of one size, so art of another size, such as 24 by 24, is
    // scaled to 16 by 16, and missing art becomes a blank.
    if (!art.IsOk()) return BlankIcon();
    if (art.GetWidth() == kIconSize && art.GetHeight() == kIconSize) return art;
    return wxBitmap(art.ConvertToImage().Rescale(kIconSize, kIconSize, wxIMAGE_QUALITY_HIGH));
}

wxBitmap MarkIcon(int id) {
    const wxBitmap mark = LoadKeyedResourceBitmap(id);
    // A missing or wrongly sized mark still yields a picture, so the marks added after it keep
    // their indexes.
    return mark.IsOk() && mark.GetWidth() == kIconSize && mark.GetHeight() == kIconSize ? mark : BlankIcon();
}

}  // namespace

CFolderCheckTree::CFolderCheckTree(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxTreeCtrl(parent, id, pos, size,
                 wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_SINGLE | wxBORDER_SUNKEN),
      m_images(kIconSize, kIconSize, true, 3),
      m_stateImages(kIconSize, kIconSize, true, 4) {
    Bind(wxEVT_TREE_ITEM_EXPANDING, &CFolderCheckTree::OnItemExpanding, this);
    Bind(wxEVT_TREE_SEL_CHANGED, &CFolderCheckTree::OnSelChanged, this);
    Bind(wxEVT_LEFT_DOWN, &CFolderCheckTree::OnLButtonDown, this);
    Bind(wxEVT_LEFT_DCLICK, &CFolderCheckTree::OnLButtonDoubleClick, this);
    Bind(wxEVT_TREE_KEY_DOWN, &CFolderCheckTree::OnTreeKeyDown, this);
}

void CFolderCheckTree::InitImageLists() {
    m_images.RemoveAll();
    m_images.Add(ArtIcon(wxART_FOLDER));
    m_images.Add(ArtIcon(wxART_FOLDER_OPEN));
    m_images.Add(ArtIcon(wxART_HARDDISK));
    // SetImageList leaves the ownership with this class; AssignImageList would make the control
    // delete a member.
    SetImageList(&m_images);
    m_stateImages.RemoveAll();
    // The blank takes index 0, so that kUnchecked, kChecked and kNotFileSystem (1 to 3) meet their
    // own pictures.
    m_stateImages.Add(BlankIcon());
    m_stateImages.Add(MarkIcon(res::kCheckUnchecked));
    m_stateImages.Add(MarkIcon(res::kCheckChecked));
    m_stateImages.Add(MarkIcon(res::kCheckNotFolder));
    SetStateImageList(&m_stateImages);
}

void CFolderCheckTree::Fill(const std::vector<folders::FolderEntry>& places) {
    DeleteAllItems();
    const wxTreeItemId top =
        AddRoot(ToWx(folders::kPlacesCaption), kPlacesIcon, kPlacesIcon, new FolderNode({}, false, true));
    SetItemState(top, kNotFileSystem);
    InsertChildren(top, places);
    // Gives the places their first mark: unchecked for folders of the file system, the third mark
    // for the others.
    SetChildrenState(top, kUnchecked);
    Expand(top);
    wxTreeItemIdValue cookie;
    const wxTreeItemId first = GetFirstChild(top, cookie);
    if (first.IsOk()) {
        // Expanding sends the expanding event, so the first place's sub-folders are read here if
        // it has any.
        Expand(first);
        SelectItem(first);
    }
}

void CFolderCheckTree::InsertChildren(const wxTreeItemId& parent,
                                      const std::vector<folders::FolderEntry>& entries) {
    for (const folders::FolderEntry& entry : entries) {
        const wxTreeItemId item = AppendItem(parent, ToWx(entry.name), kFolderIcon, kOpenFolderIcon,
                                             new FolderNode(entry.path, entry.utf8, false));
        // Shows the expand button although no child items exist yet; without it the user could not
        // open the folder and so have it read.
        SetItemHasChildren(item, entry.hasSubfolders);
    }
}

void CFolderCheckTree::LoadChildren(const wxTreeItemId& item) {
    auto* node = static_cast<FolderNode*>(GetItemData(item));
    if (!node || node->loaded) return;
    // Set before the read, so a folder that gives an empty list is not read again, and a nested
    // event for this item returns at the check above.
    node->loaded = true;
    const std::vector<folders::FolderEntry> entries = folders::ListSubfolders(node->path);
    InsertChildren(item, entries);
    // The entry promised sub-folders but the read found none, so the expand button goes.
    if (entries.empty()) SetItemHasChildren(item, false);
    const int state = GetItemState(item);
    // Children of a checked folder start checked (2). Below a node with the third mark (3) or with
    // no mark they start unchecked (1), since neither can be passed on as a choice.
    SetChildrenState(item, state == kNotFileSystem || state == kNoMark ? kUnchecked : state);
}

void CFolderCheckTree::SetChildrenState(const wxTreeItemId& item, int state) {
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = GetFirstChild(item, cookie); child.IsOk(); child = GetNextChild(item, cookie)) {
        SetChildrenState(child, state);
        // A child that is no file system folder gets the third mark whatever the state, yet the
        // nodes below it still receive the state itself.
        SetItemState(child, IsFileSystemFolder(child) ? state : kNotFileSystem);
    }
}

bool CFolderCheckTree::IsFileSystemFolder(const wxTreeItemId& item) const {
    const auto* node = static_cast<const FolderNode*>(GetItemData(item));
    return node && node->fileSystem && !node->path.empty();
}

std::string CFolderCheckTree::GetFolderPath(const wxTreeItemId& item) const {
    const auto* node = static_cast<const FolderNode*>(GetItemData(item));
    return node ? node->path : std::string();
}

bool CFolderCheckTree::IsLoaded(const wxTreeItemId& item) const {
    const auto* node = static_cast<const FolderNode*>(GetItemData(item));
    return node && node->loaded;
}

wxTreeItemId CFolderCheckTree::FindChild(const wxTreeItemId& parent, const std::string& name) const {
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = GetFirstChild(parent, cookie); child.IsOk();
         child = GetNextChild(parent, cookie))
        if (FromWx(GetItemText(child)) == name) return child;
    return {};
}

void CFolderCheckTree::ToggleCheck(const wxTreeItemId& item) {
    const int state = GetItemState(item);
    // The third mark and a node without a mark are left alone, and so are the nodes below them.
    if (state != kUnchecked && state != kChecked) return;
    const int toggled = state == kUnchecked ? kChecked : kUnchecked;
    SetItemState(item, toggled);
    SetChildrenState(item, toggled);
}

void CFolderCheckTree::CollectChecked(const wxTreeItemId& item, std::vector<std::string>& paths) const {
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = GetFirstChild(item, cookie); child.IsOk(); child = GetNextChild(item, cookie)) {
        // Recursing before the push puts sub-folders first: with a and a/b both checked, the walk
        // gives a/b, then a. Only loaded nodes are visited, so a checked folder that was never
        // opened appears alone.
        CollectChecked(child, paths);
        if (GetItemState(child) == kChecked && IsFileSystemFolder(child))
            paths.push_back(GetFolderPath(child));
    }
}

std::vector<std::string> CFolderCheckTree::GetCheckedFolders() const {
    std::vector<std::string> walk;
    const wxTreeItemId top = GetRootItem();
    if (top.IsOk()) CollectChecked(top, walk);
    return folders::CheckedFolderList(walk);
}

void CFolderCheckTree::ClearChecksBelow(const wxTreeItemId& item) {
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = GetFirstChild(item, cookie); child.IsOk(); child = GetNextChild(item, cookie)) {
        ClearChecksBelow(child);
        // Only checked nodes change, so the third mark survives without a look at the node's data.
        if (GetItemState(child) == kChecked) SetItemState(child, kUnchecked);
    }
}

void CFolderCheckTree::ClearChecks() {
    const wxTreeItemId top = GetRootItem();
    if (top.IsOk()) ClearChecksBelow(top);
}

void CFolderCheckTree::OnItemExpanding(wxTreeEvent& event) {
    LoadChildren(event.GetItem());
    // Skipping lets the control go on with the expansion, now that the children exist.
    event.Skip();
}

void CFolderCheckTree::OnSelChanged(wxTreeEvent& event) {
    const wxTreeItemId item = event.GetItem();
    // Items without an expand button are not read, which spares a disk access when the selection
    // moves over them.
    if (item.IsOk() && ItemHasChildren(item)) LoadChildren(item);
    event.Skip();
}

void CFolderCheckTree::OnLButtonDown(wxMouseEvent& event) {
    int flags = 0;
    const wxTreeItemId item = HitTest(event.GetPosition(), flags);
    // Presses outside the mark are skipped, so the control still selects and expands as usual.
    if (!item.IsOk() || !(flags & wxTREE_HITTEST_ONITEMSTATEICON)) {
        event.Skip();
        return;
    }
    ToggleCheck(item);  // consumed: the selection stays where it was
}

void CFolderCheckTree::OnLButtonDoubleClick(wxMouseEvent& event) {
    int flags = 0;
    const wxTreeItemId item = HitTest(event.GetPosition(), flags);
    // The second press of a double click on a mark toggles it again, as its first did.
    if (item.IsOk() && (flags & wxTREE_HITTEST_ONITEMSTATEICON)) {
        ToggleCheck(item);
        return;
    }
    event.Skip();
}

void CFolderCheckTree::OnTreeKeyDown(wxTreeEvent& event) {
    const wxTreeItemId item = GetSelection();
    if (event.GetKeyCode() == WXK_SPACE && item.IsOk()) {
        ToggleCheck(item);
        return;
    }
    event.Skip();
}
