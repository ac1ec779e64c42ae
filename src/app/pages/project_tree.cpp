/*
 * Shows a project as a root node with its slideshows as direct children, and passes wx events on
 * to a controller. The controller names nodes by kind and position (TreeNodeRef); ItemOf and RefOf
 * translate between these and wx items. Code that changes the selection on its own account raises
 * m_quiet, a counter that mutes the selection callback while it is above zero. A node's record
 * hangs on its wx item, while its tooltip is filed under the item's pointer, so replacing an item
 * means filing the tooltip anew.
 */
#include "app/pages/project_tree.h"

#include <wx/app.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include "controls/resource_bitmaps.h"
#include "controls/resource_ids.h"
#include "controls/wx_text.h"
#include "platform/ui/messages.h"
#include "platform/ui/wx/window_message_event.h"

namespace {

// A 16-by-16 picture of the image list; a plain square when the resource is missing.
wxBitmap NodeImage(int id) {
    wxBitmap bitmap = LoadKeyedResourceBitmap(id);
    if (bitmap.IsOk() && bitmap.GetWidth() == 16 && bitmap.GetHeight() == 16) return bitmap;
    wxImage blank(16, 16);
    blank.SetRGB(wxRect(0, 0, 16, 16), 0x80, 0x80, 0x80);
    return wxBitmap(blank);
}

constexpr long kTreeStyle = wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_EDIT_LABELS | wxTR_SINGLE;

}  // namespace

/// A node's record, owned by the tree: deleted with its node.
class CProjectTree::NodeData final : public wxTreeItemData {
public:
    explicit NodeData(const ProjectTreeItem& record) : record(record) {}
    ProjectTreeItem record;
};

// The controller is given *m_project, so m_project must be declared before m_controller: members
// are initialised in declaration order, whatever the order written here.
CProjectTree::CProjectTree(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                           std::unique_ptr<ProjectTreeProject> project)
    : wxTreeCtrl(parent, id, pos, size, kTreeStyle),
      m_project(std::move(project)),
      m_controller(*this, *m_project),
      m_tooltips(std::make_unique<SuperTooltip>(this)),
      m_menuChooser([](wxWindow* owner, wxMenu& menu, const wxPoint& at) {
          return owner->GetPopupMenuSelectionFromUser(menu, at);
      }) {
    // The finder returns the same key that TooltipKey computes, the item's pointer as an integer,
    // so a tooltip added for a node is found under the mouse. 0 stands for no node.
    m_tooltips->SetToolFinder([this](const wxPoint& client) -> std::intptr_t {
        int flags = 0;
        const wxTreeItemId item = HitTest(client, flags);
        return item.IsOk() ? reinterpret_cast<std::intptr_t>(item.GetID()) : 0;
    });
    m_tooltips->SetFill(std::make_unique<EffectTooltipFill>());
    Bind(wxEVT_TREE_BEGIN_LABEL_EDIT, [this](wxTreeEvent& event) {
        if (!m_controller.OnBeginLabelEdit(RefOf(event.GetItem()))) event.Veto();
    });
    Bind(wxEVT_TREE_END_LABEL_EDIT, [this](wxTreeEvent& event) {
        const bool cancelled = event.IsEditCancelled();
        // Without a veto the tree takes the typed text as the label itself; a false answer from
        // the controller keeps the old label.
        if (!m_controller.OnEndLabelEdit(RefOf(event.GetItem()), FromWx(event.GetLabel()), cancelled))
            event.Veto();
        HideClosedLabelEdit();
    });
    Bind(wxEVT_TREE_SEL_CHANGED, [this](wxTreeEvent& event) {
        event.Skip();
        // m_quiet is above zero while the tree or the program changes the selection, so the
        // callback is skipped for those changes.
        if (m_quiet == 0 && m_onSelection) m_onSelection(RefOf(event.GetItem()));
    });
    // The event isn't skipped, so the tree's own right-button handling doesn't run and
    // OnRightClick does the selecting.
    Bind(wxEVT_RIGHT_DOWN, [this](wxMouseEvent& event) { OnRightClick(event.GetPosition()); });
    Bind(wxEVT_MENU, [this](wxCommandEvent& event) { RunCommand(CommandOfItem(event.GetId())); });
    for (unsigned message : {ui::WM_SLIDESHOW_CHANGED, ui::WM_SELECT_SLIDESHOW})
        Bind(*ui::MessageEventTag(message), &CProjectTree::OnMessage, this);
}

CProjectTree::~CProjectTree() {
    // The tooltip object was made for this window and its finder calls HitTest on it, so it goes
    // first, while the tree is still whole.
    m_tooltips.reset();
}

// Builds the root's menu for index 2 and a slideshow's menu for index 4; any other index gives
// null. Item ids come from MenuItemId, and CommandOfItem turns a chosen id back into its command.
std::unique_ptr<wxMenu> CProjectTree::LoadMenuPopup(int index) {
    auto menu = std::make_unique<wxMenu>();
    auto add = [&](int command, const char* text) { menu->Append(MenuItemId(command), text); };
    if (index == 2) {
        add(ProjectTreeController::kSaveProject, "Save Project");
        add(ProjectTreeController::kLoadProject, "Load Project");
        menu->AppendSeparator();
        add(ProjectTreeController::kAddSlideshow, "Add Slideshow");
        menu->AppendSeparator();
        add(ProjectTreeController::kDelAllSlideshow, "Del All Slideshow");
    } else if (index == 4) {
        add(ProjectTreeController::kEditCaption, "Edit capture");
        add(ProjectTreeController::kDel, "Del");
        menu->AppendSeparator();
        add(ProjectTreeController::kMoveUp, "Move Up");
        add(ProjectTreeController::kMoveDown, "Move Down");
    } else {
        return nullptr;
    }
    return menu;
}

void CProjectTree::Init() {
    // The images are made once, however often Init is called. The order of adding fixes their
    // indices: root 0, slideshow 1, picture 2. SetImageList doesn't take ownership, so m_images
    // stays with this object.
    if (!m_imagesMade) {
        m_imagesMade = true;
        m_images.Create(16, 16, true, 3);
        for (int id : {res::kTreeRoot, res::kTreeSlideshow, res::kTreePicture}) m_images.Add(NodeImage(id));
    }
    SetImageList(&m_images);
}

void CProjectTree::OnRightClick(const wxPoint& client) {
    if (!m_controller.IsContextMenuEnabled()) return;
    SetFocus();
    int flags = 0;
    const wxTreeItemId item = HitTest(client, flags);
    if (item.IsOk()) {
        // This selection is the user's, so it isn't muted: the callback hears it before the menu
        // opens.
        SelectItem(item);
    } else if (wxTreeCtrl::GetSelection().IsOk()) {
        // A click beside the nodes clears the selection silently; the callback isn't told of it.
        ++m_quiet;
        Unselect();
        --m_quiet;
    }
    ShowContextMenu(client);
}

void CProjectTree::ShowContextMenu(const wxPoint& client) {
    int flags = 0;
    // The menu depends on the node under the pointer, not on the selection. Beside the nodes,
    // RefOf gives None and the controller decides what that means.
    const TreeMenu kind = m_controller.MenuFor(RefOf(HitTest(client, flags)));
    if (kind == TreeMenu::kNone) return;
    std::unique_ptr<wxMenu> menu = LoadMenuPopup(kind == TreeMenu::kRoot ? 2 : 4);
    // No tooltip covers the menu.
    m_tooltips->SetHeld(true);
    const int chosen = m_menuChooser(this, *menu, client);
    m_tooltips->SetHeld(false);
    // A dismissed menu gives wxID_NONE; an id this menu doesn't contain is dropped too, so it
    // can't be run as a command.
    if (chosen == wxID_NONE || !menu->FindItem(chosen)) return;
    RunCommand(CommandOfItem(chosen));
}

wxTextCtrl* CProjectTree::EditLabel(const wxTreeItemId& item, wxClassInfo* textCtrlClass) {
    wxTextCtrl* edit = wxTreeCtrl::EditLabel(item, textCtrlClass);
    // Label edits opened through this override get the length limit here; the result is null when
    // the edit was refused, for instance by a veto from the begin handler.
    if (edit) edit->SetMaxLength(ProjectTreeController::kMaxLabelChars);
    return edit;
}

void CProjectTree::HideClosedLabelEdit() {
    // The tree's own edit closes itself once this notice has returned, inside its own
    // kill-focus or Enter, having let go of the focus (Enter gives it to the tree), and wx
    // deletes it from a later idle turn; until then it would stay on the screen. It is hidden
    // from the next turn, once its handler has returned.
    wxTextCtrl* edit = GetEditControl();
    if (!edit) return;
    // The weak reference turns null if wx deletes the edit before the queued call runs. An edit
    // not yet scheduled for destruction is left visible, as it may still be in use.
    CallAfter([edit = wxWeakRef<wxTextCtrl>(edit)] {
        if (edit && wxTheApp->IsScheduledForDestruction(edit.get())) edit->Hide();
    });
}

void CProjectTree::OnInternalIdle() {
    // wx selects a node by itself here when none is (the root, or the one after a deleted
    // selection): the tree's own choice, not the user's.
    ++m_quiet;
    wxTreeCtrl::OnInternalIdle();
    --m_quiet;
}

void CProjectTree::OnMessage(ui::WindowMessageEvent& event) {
    const auto index = static_cast<std::intptr_t>(event.GetWParam());
    // The constructor binds two messages to this handler, so anything but the first is
    // WM_SELECT_SLIDESHOW. The wParam carries the slideshow index for both.
    if (event.GetMessage() == ui::WM_SLIDESHOW_CHANGED)
        m_controller.OnSlideshowChanged(index);
    else
        m_controller.OnSelectSlideshow(index);
}

std::intptr_t CProjectTree::TooltipKey(TreeNodeRef node) const {
    const wxTreeItemId item = ItemOf(node);
    return item.IsOk() ? reinterpret_cast<std::intptr_t>(item.GetID()) : 0;
}

// Walks the root's children to the wanted position; a position past the last child ends in an
// invalid item.
wxTreeItemId CProjectTree::ItemOf(TreeNodeRef node) const {
    const wxTreeItemId root = GetRootItem();
    if (!root.IsOk() || node.kind == TreeNodeRef::kNone) return wxTreeItemId();
    if (node.kind == TreeNodeRef::kRoot) return root;
    wxTreeItemIdValue cookie;
    wxTreeItemId child = GetFirstChild(root, cookie);
    for (int i = 0; child.IsOk() && i < node.position; ++i) child = GetNextSibling(child);
    // A negative position skips the loop and leaves child at the first slideshow, so -1 would name
    // node 0 without this test.
    return node.position >= 0 ? child : wxTreeItemId();
}

// The reverse of ItemOf: counts siblings until the item turns up. An item that is neither the root
// nor its direct child gives None.
TreeNodeRef CProjectTree::RefOf(const wxTreeItemId& item) const {
    const wxTreeItemId root = GetRootItem();
    if (!item.IsOk() || !root.IsOk()) return TreeNodeRef::None();
    if (item == root) return TreeNodeRef::Root();
    wxTreeItemIdValue cookie;
    int position = 0;
    for (wxTreeItemId child = GetFirstChild(root, cookie); child.IsOk();
         child = GetNextSibling(child), ++position)
        if (child == item) return TreeNodeRef::Slideshow(position);
    return TreeNodeRef::None();
}

// --- ProjectTreeView ---

void CProjectTree::DeleteAllNodes() {
    // Deleting the selected node can raise selection events, which must not reach the callback as
    // if the user had chosen.
    ++m_quiet;
    DeleteAllItems();
    --m_quiet;
}

bool CProjectTree::AddRootNode(const TreeNodeContent& content) {
    ++m_quiet;
    const wxTreeItemId root =
        AddRoot(ToWx(content.text), content.image, content.image, new NodeData(content.record));
    --m_quiet;
    return root.IsOk();
}

bool CProjectTree::HasRoot() const {
    return GetRootItem().IsOk();
}

bool CProjectTree::AppendSlideshowNode(const TreeNodeContent& content) {
    const wxTreeItemId root = GetRootItem();
    if (!root.IsOk()) return false;
    ++m_quiet;
    const wxTreeItemId item =
        AppendItem(root, ToWx(content.text), content.image, content.image, new NodeData(content.record));
    --m_quiet;
    return item.IsOk();
}

int CProjectTree::GetSlideshowNodeCount() const {
    const wxTreeItemId root = GetRootItem();
    // Passing false counts direct children without descending, which matches the positions ItemOf
    // and RefOf use.
    return root.IsOk() ? static_cast<int>(GetChildrenCount(root, false)) : 0;
}

void CProjectTree::ExpandRoot() {
    if (GetRootItem().IsOk()) Expand(GetRootItem());
}

std::string CProjectTree::GetText(TreeNodeRef node) const {
    const wxTreeItemId item = ItemOf(node);
    return item.IsOk() ? FromWx(GetItemText(item)) : std::string();
}

void CProjectTree::SetText(TreeNodeRef node, const std::string& text) {
    const wxTreeItemId item = ItemOf(node);
    if (item.IsOk()) SetItemText(item, ToWx(text));
}

ProjectTreeItem CProjectTree::GetRecord(TreeNodeRef node) const {
    const wxTreeItemId item = ItemOf(node);
    const auto* data = item.IsOk() ? dynamic_cast<NodeData*>(GetItemData(item)) : nullptr;
    // A missing node and a node without a record both give a default record, so the caller can't
    // tell them apart by this result.
    return data ? data->record : ProjectTreeItem{};
}

void CProjectTree::SetRecord(TreeNodeRef node, const ProjectTreeItem& record) {
    const wxTreeItemId item = ItemOf(node);
    if (!item.IsOk()) return;
    // An existing NodeData is overwritten in place, so the item keeps the object the tree already
    // owns; a new one is made for a node that has none.
    if (auto* data = dynamic_cast<NodeData*>(GetItemData(item)))
        data->record = record;
    else
        SetItemData(item, new NodeData(record));
}

void CProjectTree::DeleteSlideshowNode(int position) {
    const wxTreeItemId item = ItemOf(TreeNodeRef::Slideshow(position));
    if (!item.IsOk()) return;
    ++m_quiet;
    Delete(item);
    --m_quiet;
}

// wx has no move for tree items, so the node is inserted again at the new place and the old one
// deleted. Text, record and tooltip are carried over; the copy is a new item, and wx ids of the
// old one are no longer valid.
void CProjectTree::MoveSlideshowNode(int from, int to) {
    const wxTreeItemId root = GetRootItem();
    const wxTreeItemId old = ItemOf(TreeNodeRef::Slideshow(from));
    // Here `to` is the final position, so it must be below the node count; `from` is checked
    // through ItemOf.
    if (!old.IsOk() || to < 0 || to >= GetSlideshowNodeCount()) return;
    const wxString text = GetItemText(old);
    const ProjectTreeItem record = GetRecord(TreeNodeRef::Slideshow(from));
    const SuperTooltipContent* tip = m_tooltips->GetTool(TooltipKey(TreeNodeRef::Slideshow(from)));
    // The content is copied now, as GetTool returns a pointer to what the tooltip object holds and
    // the tooltips change below.
    const SuperTooltipContent tooltip = tip ? *tip : SuperTooltipContent{};
    const bool hadTooltip = tip != nullptr;
    ++m_quiet;
    // The old node still counts during the insert. Moving 1 to 3 among four nodes inserts at 4,
    // and deleting node 1 brings the copy to 3; moving 3 to 1 inserts at 1, where the copy stays.
    const auto at = static_cast<size_t>(to > from ? to + 1 : to);
    const wxTreeItemId copy = InsertItem(root, at, text, ProjectTreeController::kSlideshowImage,
                                         ProjectTreeController::kSlideshowImage, new NodeData(record));
    Delete(old);
    // The moved node ends up selected whatever was selected before, and the callback isn't told.
    SelectItem(copy);
    --m_quiet;
    // The tooltip key is the item's pointer, so the copy needs its own entry.
    if (hadTooltip) m_tooltips->AddTool(reinterpret_cast<std::intptr_t>(copy.GetID()), tooltip);
}

TreeNodeRef CProjectTree::GetSelectedNode() const {
    return RefOf(wxTreeCtrl::GetSelection());
}

void CProjectTree::SelectNode(TreeNodeRef node) {
    const wxTreeItemId item = ItemOf(node);
    if (!item.IsOk()) return;
    ++m_quiet;
    // A selection made through the controller's view interface is muted; a caller that wants the
    // callback's effect has to bring it about itself.
    SelectItem(item);
    EnsureVisible(item);
    --m_quiet;
}

void CProjectTree::StartLabelEdit(TreeNodeRef node, int maxChars) {
    const wxTreeItemId item = ItemOf(node);
    if (!item.IsOk()) return;
    // EditLabel has already set the default limit; maxChars replaces it for this edit.
    if (wxTextCtrl* edit = EditLabel(item)) edit->SetMaxLength(static_cast<unsigned long>(maxChars));
}

void CProjectTree::RemoveAllTooltips() {
    m_tooltips->RemoveAllTools();
}

void CProjectTree::SetTooltip(TreeNodeRef node, const TreeTooltip& tooltip) {
    const std::intptr_t key = TooltipKey(node);
    // Key 0 means the node doesn't exist, and the finder uses it for no node, so nothing is filed
    // under it.
    if (key != 0) m_tooltips->AddTool(key, {tooltip.header, tooltip.body, tooltip.coverPath});
}
