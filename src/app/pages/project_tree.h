#pragma once

#include <functional>
#include <memory>
#include <string>

#include <wx/imaglist.h>
#include <wx/menu.h>
#include <wx/treectrl.h>

#include "app/slideshow/project_tree_controller.h"
#include "controls/super_tooltip.h"

namespace ui {
class WindowMessageEvent;
}

/// The project tree of the slideshow, effects and music pages: a root "VideoDisc" for the
/// project and one node per slideshow in project order. Each node has a rich tooltip,
/// labels are edited to rename a slideshow (at most 15 characters), and a right click opens
/// menu 140's popup for the node (ProjectTreeController decides; this window only turns
/// events into its calls and its decisions into the control). Handles WM_SLIDESHOW_CHANGED
/// and WM_SELECT_SLIDESHOW queued for it. Selections the tree makes itself (as wx does when
/// a root is added or the selected node goes, and on the controller's calls) never reach the
/// page; only the user's do, through the selection handler. User-interface thread only.
class CProjectTree final : public wxTreeCtrl, private ProjectTreeView {
public:
    /// Shows a popup menu owned by `owner` at a client point of the owner and gives the
    /// chosen item's id, or wxID_NONE.
    using MenuChooser = std::function<int(wxWindow* owner, wxMenu& menu, const wxPoint& at)>;
    /// What the page hears of a selection the user made.
    using SelectionHandler = std::function<void(TreeNodeRef node)>;

    CProjectTree(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                 std::unique_ptr<ProjectTreeProject> project);
    ~CProjectTree() override;

    /// wx menu items take ids below 32767 only, so an item of menu 140 carries its command's
    /// low 15 bits.
    static constexpr int MenuItemId(int command) { return command & 0x7FFF; }
    static constexpr int CommandOfItem(int itemId) { return itemId | 0x8000; }
    /// Popup 2 (the project's) or 4 (a slideshow's) of menu 140; null for another index.
    static std::unique_ptr<wxMenu> LoadMenuPopup(int index);

    /// Makes the image list (the root's, a slideshow's and a picture's pictures) and the
    /// tooltip window. Each page calls it at its start-up.
    void Init();

    int Rebuild() { return m_controller.Rebuild(); }
    int AddSlideshowNode(const std::string& name, int pictures, int seconds, const std::string& coverPath) {
        return m_controller.AddSlideshowNode(name, pictures, seconds, coverPath);
    }
    int RemoveSlideshowNode(int index) { return m_controller.RemoveSlideshowNode(index); }
    int GetSelectedSlideshow() const { return m_controller.GetSelectedSlideshow(); }
    /// Selects a slideshow's node as WM_SELECT_SLIDESHOW does, at once.
    void SelectSlideshow(int index) { m_controller.OnSelectSlideshow(index); }
    void EnableContextMenu(bool on) { m_controller.EnableContextMenu(on); }
    int MoveSelectedUp() { return m_controller.MoveSelectedUp(); }
    int MoveSelectedDown() { return m_controller.MoveSelectedDown(); }
    /// Starts editing the selected node's label ("Edit capture").
    void OnEditCaption() { m_controller.RunCommand(ProjectTreeController::kEditCaption); }
    /// A command of menu 140, as the menu sends it.
    void RunCommand(int command) { m_controller.RunCommand(command); }

    /// A right click at a client point: selects the node there (or clears the selection)
    /// and opens its menu; nothing while the menu is off.
    void OnRightClick(const wxPoint& client);

    /// Starts editing a label, the edit limited to 15 characters, however it was started.
    wxTextCtrl* EditLabel(const wxTreeItemId& item,
                          wxClassInfo* textCtrlClass = wxCLASSINFO(wxTextCtrl)) override;
    void OnInternalIdle() override;

    void SetMenuChooser(MenuChooser chooser) { m_menuChooser = std::move(chooser); }
    void SetSelectionHandler(SelectionHandler handler) { m_onSelection = std::move(handler); }

    // --- What the tests look at ---
    SuperTooltip& GetTooltips() { return *m_tooltips; }
    /// The tool key of a node's tooltip.
    std::intptr_t TooltipKey(TreeNodeRef node) const;
    wxTreeItemId ItemOf(TreeNodeRef node) const;
    TreeNodeRef RefOf(const wxTreeItemId& item) const;
    ProjectTreeItem RecordOf(TreeNodeRef node) const { return GetRecord(node); }

private:
    /// Hides the tree's label edit that has just closed, from the next turn.
    void HideClosedLabelEdit();
    class NodeData;

    // ProjectTreeView
    void DeleteAllNodes() override;
    bool AddRootNode(const TreeNodeContent& content) override;
    bool HasRoot() const override;
    bool AppendSlideshowNode(const TreeNodeContent& content) override;
    int GetSlideshowNodeCount() const override;
    void ExpandRoot() override;
    std::string GetText(TreeNodeRef node) const override;
    void SetText(TreeNodeRef node, const std::string& text) override;
    ProjectTreeItem GetRecord(TreeNodeRef node) const override;
    void SetRecord(TreeNodeRef node, const ProjectTreeItem& record) override;
    void DeleteSlideshowNode(int position) override;
    void MoveSlideshowNode(int from, int to) override;
    TreeNodeRef GetSelectedNode() const override;
    void SelectNode(TreeNodeRef node) override;
    void StartLabelEdit(TreeNodeRef node, int maxChars) override;
    void RemoveAllTooltips() override;
    void SetTooltip(TreeNodeRef node, const TreeTooltip& tooltip) override;

    void ShowContextMenu(const wxPoint& client);
    void OnMessage(ui::WindowMessageEvent& event);

    std::unique_ptr<ProjectTreeProject> m_project;
    ProjectTreeController m_controller;
    wxImageList m_images;
    bool m_imagesMade = false;
    std::unique_ptr<SuperTooltip> m_tooltips;
    MenuChooser m_menuChooser;
    SelectionHandler m_onSelection;
    int m_quiet = 0;  // > 0 while the tree selects by itself
};
