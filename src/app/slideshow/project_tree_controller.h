#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class CProjectManager;

/// The data record of a project tree node: kind 0 the project (root), 1 a slideshow; the
/// number of slideshows (root) or pictures (slideshow); the slideshow's whole seconds.
struct ProjectTreeItem {
    static constexpr int kRootKind = 0;
    static constexpr int kSlideshowKind = 1;
    int kind = kRootKind;
    int count = 0;
    int seconds = 0;
    bool operator==(const ProjectTreeItem&) const = default;
};

/// A node of the tree as the controller names it: none, the root, or the slideshow node at a
/// position under the root.
struct TreeNodeRef {
    enum Kind { kNone, kRoot, kSlideshow };
    Kind kind = kNone;
    int position = -1;
    static TreeNodeRef None() { return {}; }
    static TreeNodeRef Root() { return {kRoot, -1}; }
    static TreeNodeRef Slideshow(int position) { return {kSlideshow, position}; }
    bool operator==(const TreeNodeRef&) const = default;
};

/// What a node shows: its text, its picture (kRootImage or kSlideshowImage) and its record.
struct TreeNodeContent {
    std::string text;
    int image = 0;
    ProjectTreeItem record;
};

/// A node's rich tooltip: header, body lines ('\n' between them) and, for a slideshow, its
/// cover picture file (empty for none).
struct TreeTooltip {
    std::string header;
    std::string body;
    std::string coverPath;
    bool operator==(const TreeTooltip&) const = default;
};

/// The popup of the tree's menu for a click.
enum class TreeMenu { kNone, kRoot, kSlideshow };

/// One slideshow as the tree shows it.
struct SlideshowSummary {
    std::string name;
    int pictures = 0;
    int seconds = 0;
    std::string coverPath;
};

/// What the tree asks of the project.
class ProjectTreeProject {
public:
    virtual ~ProjectTreeProject() = default;
    virtual int GetSlideshowCount() const = 0;
    /// The slideshow at an index; nothing outside the list.
    virtual std::optional<SlideshowSummary> GetSlideshow(int index) const = 0;
    /// -1 when there is none.
    virtual int GetCurrentSlideshowIndex() const = 0;
    /// CProjectManager's results: 0 renamed, -1 refused; 0 moved, 1 refused.
    virtual int RenameSlideshow(const std::string& oldName, const std::string& newName) = 0;
    virtual int MoveSlideshowUp(int index) = 0;
    virtual int MoveSlideshowDown(int index) = 0;
};

/// The project manager as the tree's project. The seconds are
/// the slideshow's total seconds, truncated.
class ProjectManagerTreeProject final : public ProjectTreeProject {
public:
    explicit ProjectManagerTreeProject(CProjectManager& project);
    int GetSlideshowCount() const override;
    std::optional<SlideshowSummary> GetSlideshow(int index) const override;
    int GetCurrentSlideshowIndex() const override;
    int RenameSlideshow(const std::string& oldName, const std::string& newName) override;
    int MoveSlideshowUp(int index) override;
    int MoveSlideshowDown(int index) override;

private:
    CProjectManager& m_project;
};

/// The tree control as the controller sees it. Nodes are named by TreeNodeRef; the view keeps
/// each node's record, and a moved node's copy gets a record of its own. Selections the
/// controller makes are the tree's own: they never reach the page.
class ProjectTreeView {
public:
    virtual ~ProjectTreeView() = default;
    virtual void DeleteAllNodes() = 0;
    /// False when the node could not be made.
    virtual bool AddRootNode(const TreeNodeContent& content) = 0;
    virtual bool HasRoot() const = 0;
    /// Appends a node as the root's last child; false when it could not be made.
    virtual bool AppendSlideshowNode(const TreeNodeContent& content) = 0;
    virtual int GetSlideshowNodeCount() const = 0;
    virtual void ExpandRoot() = 0;
    virtual std::string GetText(TreeNodeRef node) const = 0;
    virtual void SetText(TreeNodeRef node, const std::string& text) = 0;
    virtual ProjectTreeItem GetRecord(TreeNodeRef node) const = 0;
    virtual void SetRecord(TreeNodeRef node, const ProjectTreeItem& record) = 0;
    virtual void DeleteSlideshowNode(int position) = 0;
    /// Puts a copy of the node at `from` (its text, picture and record) at position `to`,
    /// deletes the old node and selects the copy.
    virtual void MoveSlideshowNode(int from, int to) = 0;
    virtual TreeNodeRef GetSelectedNode() const = 0;
    virtual void SelectNode(TreeNodeRef node) = 0;
    /// Starts editing a node's label, the edit limited to `maxChars` characters.
    virtual void StartLabelEdit(TreeNodeRef node, int maxChars) = 0;
    virtual void RemoveAllTooltips() = 0;
    virtual void SetTooltip(TreeNodeRef node, const TreeTooltip& tooltip) = 0;
};

/// Everything the project tree decides: its nodes from the project, their tooltips, renames,
/// moves, the right-click menu and the commands of menu 140. User-interface thread only.
class ProjectTreeController {
public:
    static constexpr int kRootImage = 0;
    static constexpr int kSlideshowImage = 1;
    /// The longest label an edit takes, in characters: the longest slideshow name.
    static constexpr int kMaxLabelChars = 15;

    /// Commands of menu 140.
    enum Command : int {
        kEditCaption = 32789,
        kAddSlideshow = 32790,
        kDelAllSlideshow = 32791,
        kDel = 32793,
        kMoveUp = 32794,
        kMoveDown = 32795,
        kSaveProject = 32796,
        kLoadProject = 32797,
    };

    /// Neither is owned; both outlive the controller.
    ProjectTreeController(ProjectTreeView& view, ProjectTreeProject& project);

    /// Remakes every node from the project and selects the current slideshow's node (the root
    /// stays selected when there is none); 0 when every node was made, 1 when one could not
    /// be (the ones after it are not tried).
    int Rebuild();
    /// Appends a slideshow node; 1 when the tree has no root, or the node could not be made.
    int AddSlideshowNode(const std::string& name, int pictures, int seconds, const std::string& coverPath);
    /// Deletes the node at a position, then selects the project's current slideshow (the root
    /// when there is none). 1 when the node existed, else 0.
    int RemoveSlideshowNode(int position);
    /// The selected slideshow node's position; 0 when nothing or the root is selected.
    int GetSelectedSlideshow() const;
    /// The selected node and its slideshow one place up or down, in the project and in the
    /// tree; the copy is selected. 0 moved; 1 when nothing was done (no slideshow, the root or
    /// nothing selected, the first up or the last down, or the project refused).
    int MoveSelectedUp();
    int MoveSelectedDown();

    /// WM_SLIDESHOW_CHANGED: -1 refreshes every slideshow node, else the node at `index`.
    void OnSlideshowChanged(std::intptr_t index);
    /// WM_SELECT_SLIDESHOW: selects the node at `index` (the first for a negative one);
    /// nothing past the last node.
    void OnSelectSlideshow(std::intptr_t index);

    /// A label edit begins; true lets it go on (every node may be edited, with the limit).
    bool OnBeginLabelEdit(TreeNodeRef node);
    /// A label edit of `node` ends with `typed`: true when the node takes the new text, which
    /// is then the slideshow's name. A text that fills the edit's kMaxLabelChars characters
    /// was cut there and is taken without the blanks at its end: the node is then given the
    /// name itself, and the result is false so that the edit's text does not replace it. A
    /// cancelled edit, the root, and a name the project refuses (taken, empty, holding '/',
    /// longer than kMaxLabelChars) keep the old label; a name holding '/' and a name another
    /// slideshow has are refused with a box saying why, posted to show after the edit.
    bool OnEndLabelEdit(TreeNodeRef node, const std::string& typed, bool cancelled);

    /// The right-click menu for a click on `node` (none: empty space): none while the menu is
    /// off, the root's popup for the root and empty space, else the slideshow's popup.
    TreeMenu MenuFor(TreeNodeRef node) const;
    void EnableContextMenu(bool on) { m_contextMenu = on; }
    bool IsContextMenuEnabled() const { return m_contextMenu; }
    /// Runs a command of menu 140: the label edit, the moves, or the message it posts
    /// (ui::PostMessage, wParam and lParam 0). False for another id.
    bool RunCommand(int command);

    /// Gives the root and every slideshow node their tooltips afresh.
    void RefreshTooltips();

private:
    void UpdateRootCount();
    void UpdateSlideshowNode(int position);
    void SetRootTooltip();
    void SetSlideshowTooltip(int position, const std::string& coverPath);
    std::string CoverPathAt(int position) const;
    /// The box saying why a label edit was refused.
    static void RefuseName(const std::string& text, const std::string& reason);

    ProjectTreeView& m_view;
    ProjectTreeProject& m_project;
    bool m_contextMenu = true;
};

/// The root's text: "VideoDisc".
std::string RootNodeText();
/// The tooltip texts of a node's record: "DVD disk" with "Slideshow: <count>" for the root;
/// "Slideshow Info" with "Image: <count>\nDuration: hh:mm:ss" and the cover for a slideshow.
TreeTooltip RootTooltip(const ProjectTreeItem& record);
TreeTooltip SlideshowTooltip(const ProjectTreeItem& record, const std::string& coverPath);
/// The message a command of menu 140 posts; 0 for a command that posts none.
unsigned MessageForCommand(int command);
