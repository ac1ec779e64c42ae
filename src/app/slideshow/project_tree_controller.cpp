/*
 * Keeps the slideshow tree in step with the project: a node's position under the root is its
 * slideshow's index in the project. Data is read through ProjectTreeProject and shown through
 * ProjectTreeView. Renames and moves go to the project first and reach the tree once it has
 * accepted them. Tooltip texts are built from the record stored with the node, so a record has to
 * be set before its tooltip is made. Menu commands are either carried out here or posted as a
 * message.
 */
#include "app/slideshow/project_tree_controller.h"

#include <algorithm>
#include <cstdio>

#include "model/project_manager.h"
#include "model/slideshow.h"
#include "platform/ui/messages.h"
#include "platform/ui/ui.h"

// The two limits must stay equal: a longer edit would let through names beyond the project's
// limit, and WithoutBlanksOfACut takes a text of this length as one the edit has cut.
static_assert(ProjectTreeController::kMaxLabelChars == CProjectManager::kMaxSlideshowNameChars);

std::string RootNodeText() {
    return "VideoDisc";
}

TreeTooltip RootTooltip(const ProjectTreeItem& record) {
    return {"DVD disk", "Slideshow: " + std::to_string(record.count), {}};
}

// The duration is split by integer division: 3725 seconds give 3725 / 3600 = 1, 62 % 60 = 2 and
// 3725 % 60 = 5, so "01:02:05". Hours do not wrap at 24, and negative seconds count as 0.
TreeTooltip SlideshowTooltip(const ProjectTreeItem& record, const std::string& coverPath) {
    const int seconds = record.seconds < 0 ? 0 : record.seconds;
    char duration[64];
    std::snprintf(duration, sizeof duration, "%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60,
                  seconds % 60);
    return {"Slideshow Info", "Image: " + std::to_string(record.count) + "\nDuration: " + duration,
            coverPath};
}

namespace {

// The edit takes at most kMaxLabelChars characters and drops what is typed beyond them: a name
// that fills it was cut there, and keeps no blank at its end (nothing would show it, and the
// slideshow's files take the name).
std::string WithoutBlanksOfACut(const std::string& text) {
    // Counts UTF-8 characters, not bytes: continuation bytes (10xxxxxx) are skipped, so a two-byte
    // letter counts once.
    const auto chars = std::count_if(text.begin(), text.end(),
                                     [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
    // "Summer holiday " with its end blank has 15 characters and loses the blank; "Summer " has 7
    // and keeps it. A full text of nothing but blanks becomes empty.
    if (chars < ProjectTreeController::kMaxLabelChars) return text;
    const std::size_t end = text.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

}  // namespace

// 0 means that no message belongs to the command. The label edit and the two moves end there as
// well, so RunCommand deals with them before it asks here.
unsigned MessageForCommand(int command) {
    switch (command) {
        case ProjectTreeController::kAddSlideshow:
            return ui::WM_ADD_SLIDESHOW;
        case ProjectTreeController::kDelAllSlideshow:
            return ui::WM_DELETE_ALL_SLIDESHOWS;
        case ProjectTreeController::kDel:
            return ui::WM_DELETE_SLIDESHOW;
        case ProjectTreeController::kSaveProject:
            return ui::WM_SAVE_PROJECT;
        case ProjectTreeController::kLoadProject:
            return ui::WM_OPEN_PROJECT;
        default:
            return 0;
    }
}

// --- The project manager as the tree's project ---

ProjectManagerTreeProject::ProjectManagerTreeProject(CProjectManager& project) : m_project(project) {}

int ProjectManagerTreeProject::GetSlideshowCount() const {
    return m_project.GetSlideshowCount();
}

std::optional<SlideshowSummary> ProjectManagerTreeProject::GetSlideshow(int index) const {
    const std::shared_ptr<CSlideshow> slideshow = m_project.GetSlideshow(index);
    if (!slideshow) return std::nullopt;
    // Casting a double outside the range of int is undefined behaviour, so a total that is not
    // positive, not a number or too large becomes 0. A total of 12.9 becomes 12.
    const double seconds = slideshow->GetTotalSeconds();
    return SlideshowSummary{slideshow->GetName(), slideshow->GetPictureCount(),
                            seconds > 0 && seconds < 2147483647.0 ? static_cast<int>(seconds) : 0,
                            slideshow->GetCoverPicturePath()};
}

int ProjectManagerTreeProject::GetCurrentSlideshowIndex() const {
    return m_project.GetCurrentSlideshowIndex();
}

int ProjectManagerTreeProject::RenameSlideshow(const std::string& oldName, const std::string& newName) {
    return m_project.RenameSlideshow(oldName, newName);
}

int ProjectManagerTreeProject::MoveSlideshowUp(int index) {
    return m_project.MoveSlideshowUp(index);
}

int ProjectManagerTreeProject::MoveSlideshowDown(int index) {
    return m_project.MoveSlideshowDown(index);
}

// --- The controller ---

ProjectTreeController::ProjectTreeController(ProjectTreeView& view, ProjectTreeProject& project)
    : m_view(view), m_project(project) {}

int ProjectTreeController::Rebuild() {
    m_view.DeleteAllNodes();
    m_view.RemoveAllTooltips();
    if (!m_view.AddRootNode({RootNodeText(), kRootImage, {ProjectTreeItem::kRootKind, 0, 0}})) return 1;
    SetRootTooltip();
    const int count = m_project.GetSlideshowCount();
    for (int i = 0; i < count; ++i) {
        const std::optional<SlideshowSummary> slideshow = m_project.GetSlideshow(i);
        // A slideshow the project does not return ends the loop but is no failure: the nodes made
        // so far stay and the result is still 0.
        if (!slideshow) break;
        if (AddSlideshowNode(slideshow->name, slideshow->pictures, slideshow->seconds,
                             slideshow->coverPath) != 0)
            return 1;
    }
    UpdateRootCount();
    SetRootTooltip();
    // Deleting the nodes left the tree on its root; the page still shows the current slideshow.
    const int current = m_project.GetCurrentSlideshowIndex();
    // Checked against the nodes, since the loop above may have stopped before the project's count.
    // An index of -1 leaves the selection alone.
    if (current >= 0 && current < m_view.GetSlideshowNodeCount())
        m_view.SelectNode(TreeNodeRef::Slideshow(current));
    return 0;
}

int ProjectTreeController::AddSlideshowNode(const std::string& name, int pictures, int seconds,
                                            const std::string& coverPath) {
    if (!m_view.HasRoot()) return 1;
    if (!m_view.AppendSlideshowNode(
            {name, kSlideshowImage, {ProjectTreeItem::kSlideshowKind, pictures, seconds}}))
        return 1;
    m_view.ExpandRoot();
    // The new node is the root's last child, so its position is the node count less one.
    SetSlideshowTooltip(m_view.GetSlideshowNodeCount() - 1, coverPath);
    UpdateRootCount();
    SetRootTooltip();
    return 0;
}

// The new selection comes from the project's current index, which is used as a position among the
// nodes that remain. The slideshow therefore has to be gone from the project before this call, or
// index and position would not match.
int ProjectTreeController::RemoveSlideshowNode(int position) {
    if (position < 0 || position >= m_view.GetSlideshowNodeCount()) return 0;
    UpdateRootCount();
    m_view.DeleteSlideshowNode(position);
    SetRootTooltip();
    const int current = m_project.GetCurrentSlideshowIndex();
    if (current >= 0 && current < m_view.GetSlideshowNodeCount())
        m_view.SelectNode(TreeNodeRef::Slideshow(current));
    else if (m_view.HasRoot())
        m_view.SelectNode(TreeNodeRef::Root());
    return 1;
}

// A result of 0 can mean the first slideshow, the root or no selection. The moves need to tell
// these apart, so they read the selected node themselves.
int ProjectTreeController::GetSelectedSlideshow() const {
    const TreeNodeRef selected = m_view.GetSelectedNode();
    return selected.kind == TreeNodeRef::kSlideshow ? selected.position : 0;
}

int ProjectTreeController::MoveSelectedUp() {
    const TreeNodeRef selected = m_view.GetSelectedNode();
    if (m_project.GetSlideshowCount() == 0 || selected.kind != TreeNodeRef::kSlideshow ||
        selected.position <= 0 || selected.position >= m_project.GetSlideshowCount())
        return 1;
    // The project decides first; when it refuses, the tree has not been touched and both keep the
    // same order.
    if (m_project.MoveSlideshowUp(selected.position) != 0) return 1;
    m_view.MoveSlideshowNode(selected.position, selected.position - 1);
    return 0;
}

int ProjectTreeController::MoveSelectedDown() {
    const TreeNodeRef selected = m_view.GetSelectedNode();
    // The lower neighbour must exist in the project and in the tree, so the shorter of the two
    // sets the limit. With 3 of each, last is 2: position 1 can move down, position 2 can not.
    const int last = std::min(m_project.GetSlideshowCount(), m_view.GetSlideshowNodeCount()) - 1;
    if (m_project.GetSlideshowCount() == 0 || selected.kind != TreeNodeRef::kSlideshow ||
        selected.position < 0 || selected.position >= last)
        return 1;
    if (m_project.MoveSlideshowDown(selected.position) != 0) return 1;
    m_view.MoveSlideshowNode(selected.position, selected.position + 1);
    return 0;
}

// An index that fits no node updates none, but the root's count and the tooltips are still made
// afresh. The index is compared at its full width before it is narrowed to int.
void ProjectTreeController::OnSlideshowChanged(std::intptr_t index) {
    if (index == -1) {
        for (int i = 0; i < m_view.GetSlideshowNodeCount(); ++i) UpdateSlideshowNode(i);
    } else if (index >= 0 && index < m_view.GetSlideshowNodeCount()) {
        UpdateSlideshowNode(static_cast<int>(index));
    }
    UpdateRootCount();
    // Comes last because the tooltips are built from the records set above.
    RefreshTooltips();
}

// Changes text and record but not the tooltip, which the caller has to refresh afterwards.
void ProjectTreeController::UpdateSlideshowNode(int position) {
    if (m_project.GetSlideshowCount() == 0) return;
    const std::optional<SlideshowSummary> slideshow = m_project.GetSlideshow(position);
    if (!slideshow) return;
    const TreeNodeRef node = TreeNodeRef::Slideshow(position);
    m_view.SetText(node, slideshow->name);
    m_view.SetRecord(node, {ProjectTreeItem::kSlideshowKind, slideshow->pictures, slideshow->seconds});
}

void ProjectTreeController::OnSelectSlideshow(std::intptr_t index) {
    if (index < 0) index = 0;
    if (index >= m_view.GetSlideshowNodeCount()) return;
    m_view.SelectNode(TreeNodeRef::Slideshow(static_cast<int>(index)));
}

// The root's label can be opened for editing too, but OnEndLabelEdit then keeps its old text.
bool ProjectTreeController::OnBeginLabelEdit(TreeNodeRef node) {
    return node.kind != TreeNodeRef::kNone;
}

// The task runs after this call has returned, so it holds its own copies of both texts.
void ProjectTreeController::RefuseName(const std::string& text, const std::string& reason) {
    // Shown once the edit has ended: a box inside the edit's end would end it again.
    ui::PostTask([text, reason] {
        ui::MessageBox("The slideshow can not be named \"" + text + "\".\n" + reason, "Information",
                       ui::kOk | ui::kIconInformation);
    });
}

// The checks run from the cheapest to the project's own. Only a slash and a name already in use
// bring up a box; a rename the project itself refuses just leaves the old label.
bool ProjectTreeController::OnEndLabelEdit(TreeNodeRef node, const std::string& typed, bool cancelled) {
    if (cancelled || node.kind != TreeNodeRef::kSlideshow || node.position >= m_view.GetSlideshowNodeCount())
        return false;
    const std::string text = WithoutBlanksOfACut(typed);
    const std::string oldText = m_view.GetText(node);
    // An unchanged name has to leave here, or the search below would find the slideshow's own name
    // and report it as taken.
    if (text == oldText) return false;
    if (text.find('/') != std::string::npos) {
        RefuseName(text, "A slideshow name may not hold \"/\": its movie and cover files take the name.");
        return false;
    }
    for (int i = 0; i < m_project.GetSlideshowCount(); ++i) {
        const std::optional<SlideshowSummary> other = m_project.GetSlideshow(i);
        if (other && other->name == text) {
            RefuseName(text,
                       "Another slideshow has this name already: each slideshow makes a movie of its name.");
            return false;
        }
    }
    if (m_project.RenameSlideshow(oldText, text) != 0) return false;
    // The cover file took the new name: the tooltip shows it from there.
    SetSlideshowTooltip(node.position, CoverPathAt(node.position));
    // False makes the edit drop its text, which still has the blanks at its end; the node is given
    // the shortened name directly.
    if (text == typed) return true;
    // The node shows the name, not what the edit held.
    m_view.SetText(node, text);
    return false;
}

TreeMenu ProjectTreeController::MenuFor(TreeNodeRef node) const {
    if (!m_contextMenu) return TreeMenu::kNone;
    return node.kind == TreeNodeRef::kSlideshow ? TreeMenu::kSlideshow : TreeMenu::kRoot;
}

// The result says whether the id is known, not whether anything happened: a refused move and a
// label edit without a selected node return true as well.
bool ProjectTreeController::RunCommand(int command) {
    switch (command) {
        case kEditCaption: {
            const TreeNodeRef selected = m_view.GetSelectedNode();
            if (selected.kind != TreeNodeRef::kNone) m_view.StartLabelEdit(selected, kMaxLabelChars);
            return true;
        }
        case kMoveUp:
            MoveSelectedUp();
            return true;
        case kMoveDown:
            MoveSelectedDown();
            return true;
        default:
            break;
    }
    const unsigned message = MessageForCommand(command);
    if (message == 0) return false;
    ui::PostMessage(message, 0, 0);
    return true;
}

// Old tooltips go first, so none is left when the root is missing. Counts come from the nodes'
// records, cover paths from the project.
void ProjectTreeController::RefreshTooltips() {
    m_view.RemoveAllTooltips();
    if (!m_view.HasRoot()) return;
    SetRootTooltip();
    for (int i = 0; i < m_view.GetSlideshowNodeCount(); ++i) SetSlideshowTooltip(i, CoverPathAt(i));
}

void ProjectTreeController::UpdateRootCount() {
    const int count = m_project.GetSlideshowCount();
    if (count <= 0 || !m_view.HasRoot()) return;
    // The record is read, changed and written back so that its other fields keep their values. The
    // tooltip does not follow by itself; SetRootTooltip has to run afterwards.
    ProjectTreeItem record = m_view.GetRecord(TreeNodeRef::Root());
    record.count = count;
    m_view.SetRecord(TreeNodeRef::Root(), record);
}

void ProjectTreeController::SetRootTooltip() {
    if (m_view.HasRoot())
        m_view.SetTooltip(TreeNodeRef::Root(), RootTooltip(m_view.GetRecord(TreeNodeRef::Root())));
}

void ProjectTreeController::SetSlideshowTooltip(int position, const std::string& coverPath) {
    const TreeNodeRef node = TreeNodeRef::Slideshow(position);
    m_view.SetTooltip(node, SlideshowTooltip(m_view.GetRecord(node), coverPath));
}

// A position the project does not have gives an empty path, which the tooltip takes as no cover.
std::string ProjectTreeController::CoverPathAt(int position) const {
    const std::optional<SlideshowSummary> slideshow = m_project.GetSlideshow(position);
    return slideshow ? slideshow->coverPath : std::string();
}
