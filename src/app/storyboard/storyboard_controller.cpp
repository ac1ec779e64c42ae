/*
 * Turns mouse, scroll, menu and drop input into changes of the bound slideshow and of the row of
 * cells that mirrors it. Cell i shows picture i, and empty cells fill the row after the pictures,
 * so a change in the pictures' order or number has to reach the cells as well. The cells draw into
 * the back buffer, and the view is then told to show it. The mode ties press, move, release and
 * timer ticks into one gesture, while the selection itself lives in the cells.
 */
#include "app/storyboard/storyboard_controller.h"

#include <algorithm>
#include <functional>
#include <span>

#include "model/name_tables.h"
#include "model/picture_item.h"
#include "model/project_manager.h"
#include "model/slideshow.h"
#include "model/transition.h"
#include "model/transition_presets.h"
#include "platform/draw/fill.h"

using storyboard::kCellHeight;
using storyboard::kCellWidth;

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFFFF;
// The edit rectangle is the label's grown by this on every side.
constexpr int kEditMargin = 2;
constexpr std::size_t kTooltipMaxChars = 80;
// The size index of the thumbnails the strip makes for pictures that have none.
constexpr int kCellThumbnailSizeIndex = 1;

// The presets of the first call decide the result; later calls get the same shared object whatever
// they pass.
std::shared_ptr<const TransitionThumbnails> ProgramThumbnails(const CTransitionPresets& presets) {
    // Loaded once on first use (after start-up, when the covers' paths are known).
    static const std::shared_ptr<const TransitionThumbnails> thumbnails =
        std::make_shared<const TransitionThumbnails>(TransitionThumbnails::Load(presets));
    return thumbnails;
}

// The object is static so that the returned reference stays valid after the call.
const TransitionThumbnails& NoThumbnails() {
    static const TransitionThumbnails none;
    return none;
}

// The buffer holds whole cells: five visible cells of 138 pixels need 690 by 100. It has to be
// made again whenever the visible count changes.
image::Raster NewBackBuffer(int visibleCount) {
    return image::Raster::Create(visibleCount * kCellWidth, kCellHeight, image::PixelFormat::kBgra32);
}

}  // namespace

StoryboardController::StoryboardController(StoryboardView& view, int clientWidth)
    : m_view(view), m_clientWidth(clientWidth) {
    // The visible count comes first, because the buffer's width and the number of cells are both
    // computed from it.
    m_visibleCount = storyboard::VisibleCountFor(clientWidth);
    m_back = NewBackBuffer(m_visibleCount);
    BuildCells();
}

void StoryboardController::Start() {
    ResetScrollBar();
    Redraw();
}

// No cell is touched here: Art hands the set out the next time cells are built or transition icons
// updated. After a null, Art goes back to the program's set once there is a project.
void StoryboardController::SetTransitionThumbnails(std::shared_ptr<const TransitionThumbnails> thumbnails) {
    m_thumbnails = std::move(thumbnails);
}

void StoryboardController::SetDefaultImage(image::Raster picture) {
    m_defaultImage = std::move(picture);
    // Set even for an empty picture, so that Art does not replace it with the preferences' image.
    m_defaultImageLoaded = true;
}

// Both parts are loaded on demand and need a project, whose presets and preferences they come
// from. Without one nothing is marked as loaded, so a later call tries again.
CellArt StoryboardController::Art() {
    if (!m_thumbnails && m_project) m_thumbnails = ProgramThumbnails(m_project->GetPresets());
    if (!m_defaultImageLoaded && m_project) {
        m_defaultImage = LoadCellDefaultImage(m_project->GetPreferences().m_defaultImage);
        m_defaultImageLoaded = true;
    }
    return CellArt{m_thumbnails ? *m_thumbnails : NoThumbnails(), m_defaultImage};
}

// --- Binding and cells ---

void StoryboardController::SetSlideshow(std::shared_ptr<CSlideshow> slideshow) {
    // The edit must be committed while the old slideshow is still bound; later its value would go
    // to a picture of the new one.
    CommitEdit();
    StopAutoScroll();
    m_mode = kModeIdle;
    m_slideshow = std::move(slideshow);
    // A slideshow only shown in the detail view never had its thumbnails made.
    if (m_slideshow)
        for (const auto& picture : m_slideshow->GetPictures())
            if (!picture->HasThumbnail()) picture->MakeThumbnail(kCellThumbnailSizeIndex, false);
    m_firstVisible = 0;
    BuildCells();
    // ResetScrollBar keeps the position it finds and only clamps it, so the old slideshow's
    // position is cleared first.
    m_scrollPos = 0;
    ResetScrollBar();
    Redraw();
}

// Replaces every cell, and the selection goes with the old ones, which is why DropImages selects
// its pictures again afterwards. It neither draws nor sets the scroll bar; that is left to the
// callers.
void StoryboardController::BuildCells() {
    m_selectionList.clear();
    m_cells.clear();
    const int count = storyboard::CellCountFor(m_slideshow != nullptr, PictureCount(), m_visibleCount);
    m_cells.reserve(static_cast<std::size_t>(count));
    if (m_slideshow) {
        const std::vector<std::shared_ptr<CPictureItem>> items = m_slideshow->GetPictures();
        const CellArt art = Art();
        for (std::size_t i = 0; i < items.size(); ++i)
            m_cells.push_back(std::make_unique<CImageLineCell>(*items[i], static_cast<int>(i), art));
    }
    while (GetCellCount() < count) m_cells.push_back(std::make_unique<CImageLineCell>(GetCellCount()));
    m_firstVisible = storyboard::ClampFirstVisible(m_firstVisible, GetCellCount(), m_visibleCount);
}

// The range is computed before the position is clamped to it. The first visible cell is not
// derived from the position here; ScrollTo does that.
void StoryboardController::ResetScrollBar() {
    m_scrollMax = storyboard::ScrollRangeFor(GetCellCount());
    m_scrollPos = storyboard::ClampScrollPosition(m_scrollPos, m_scrollMax);
    m_view.SetScrollBar(m_scrollPos, storyboard::ScrollPageFor(GetCellCount()), m_scrollMax);
}

void StoryboardController::Resize(int clientWidth) {
    // Stored even when the visible count stays the same, because hit tests and the auto-scroll
    // zones are computed from the width.
    m_clientWidth = clientWidth;
    const int visible = storyboard::VisibleCountFor(clientWidth);
    if (visible == m_visibleCount) return;
    m_visibleCount = visible;
    m_back = NewBackBuffer(m_visibleCount);
    // The cell count depends on the visible count; the selection goes with the cells.
    CommitEdit();
    BuildCells();
    ResetScrollBar();
    Redraw();
}

int StoryboardController::PictureCount() const {
    return m_slideshow ? m_slideshow->GetPictureCount() : 0;
}

const CImageLineCell* StoryboardController::GetCell(int index) const {
    if (index < 0 || index >= GetCellCount()) return nullptr;
    return m_cells[static_cast<std::size_t>(index)].get();
}

CImageLineCell* StoryboardController::Cell(int index) {
    if (index < 0 || index >= GetCellCount()) return nullptr;
    return m_cells[static_cast<std::size_t>(index)].get();
}

// True means that the index is valid for m_cells and for the pictures, and that a slideshow is
// bound, so callers then use Cell(index) and m_slideshow without a null test. With three pictures
// in a row of seven cells, 0 to 2 pass and 3 to 6 do not.
bool StoryboardController::IsPictureCell(int index) const {
    return m_slideshow && index >= 0 && index < GetCellCount() && index < PictureCount();
}

int StoryboardController::CellFromPoint(int x) const {
    return storyboard::CellFromPoint(x, m_clientWidth, m_firstVisible, m_visibleCount);
}

// With cell 4 first and cells 138 pixels wide, cell 6 starts at 276 and cell 3 at -138, outside
// the view on the left.
int StoryboardController::GetCellOriginX(int index) const {
    return (index - m_firstVisible) * kCellWidth;
}

void StoryboardController::SetFirstVisible(int first) {
    m_firstVisible = storyboard::ClampFirstVisible(first, GetCellCount(), m_visibleCount);
}

// --- Drawing ---

void StoryboardController::RenderCells() {
    if (m_back.IsEmpty()) return;
    draw::Clear(m_back, kWhite);
    // Resize can get here through CommitEdit with the new visible count and the old, shorter row.
    // The loop below would then run past the last cell, so the buffer stays white until the cells
    // are rebuilt.
    if (GetCellCount() < m_visibleCount) return;
    m_firstVisible = storyboard::ClampFirstVisible(m_firstVisible, GetCellCount(), m_visibleCount);
    for (int i = 0; i < m_visibleCount; ++i) {
        const CImageLineCell& cell = *m_cells[static_cast<std::size_t>(m_firstVisible + i)];
        if (cell.IsSelected())
            cell.DrawSelected(m_back, i * kCellWidth, 0);
        else
            cell.Draw(m_back, i * kCellWidth, 0);
    }
}

void StoryboardController::Redraw() {
    RenderCells();
    m_view.ShowBackBuffer();
}

// --- Labels and icons ---

void StoryboardController::UpdatePictureLabels() {
    if (!m_slideshow) return;
    const std::vector<std::shared_ptr<CPictureItem>> items = m_slideshow->GetPictures();
    // Pictures and cells are paired by position, so after a delete the cells must be erased before
    // this runs. Both sizes bound the loop because the two lists can differ in length.
    for (std::size_t i = 0; i < items.size() && i < m_cells.size(); ++i)
        m_cells[i]->UpdatePictureLabel(*items[i]);
}

void StoryboardController::UpdateTransitionLabels() {
    if (!m_slideshow) return;
    const std::vector<std::shared_ptr<CPictureItem>> items = m_slideshow->GetPictures();
    for (std::size_t i = 0; i < items.size() && i < m_cells.size(); ++i)
        m_cells[i]->UpdateTransitionLabel(*items[i]);
}

void StoryboardController::UpdateTransitionIcons(const std::vector<int>& indices) {
    if (!m_slideshow) return;
    const CellArt art = Art();
    for (int i : indices) {
        const std::shared_ptr<CPictureItem> picture = m_slideshow->GetPicture(i);
        if (picture && i < GetCellCount())
            m_cells[static_cast<std::size_t>(i)]->UpdateTransitionIcon(*picture, art.thumbnails);
    }
}

void StoryboardController::OnThumbnailsReady(std::intptr_t index) {
    if (!m_slideshow || index != m_slideshow->GetIndex()) return;
    const std::vector<std::shared_ptr<CPictureItem>> items = m_slideshow->GetPictures();
    for (std::size_t i = 0; i < items.size() && i < m_cells.size(); ++i)
        m_cells[i]->UpdateThumbnail(*items[i]);
    Redraw();
}

// --- Selection ---

void StoryboardController::DeselectAll() {
    // Clears the cells only; m_selectionList keeps its indexes until SelectRange or the caller
    // empties it.
    for (const auto& cell : m_cells) cell->SetSelected(false);
}

// Replaces the last range, not the whole selection: only cells in m_selectionList are cleared
// first, so cells added earlier with Ctrl outside the range stay selected. The ends may come in
// either order, and indexes without a picture are skipped. With anchor 2, moving to 5 selects 2 to
// 5; moving back to 3 clears those four and selects 2 and 3.
void StoryboardController::SelectRange(int a, int b) {
    if (!m_slideshow) return;
    for (int i : m_selectionList)
        if (CImageLineCell* cell = Cell(i)) cell->SetSelected(false);
    m_selectionList.clear();
    for (int i = std::min(a, b); i <= std::max(a, b); ++i) {
        if (!IsPictureCell(i)) continue;
        Cell(i)->SetSelected(true);
        m_selectionList.push_back(i);
    }
}

int StoryboardController::GetFirstSelected() const {
    for (int i = 0; i < GetCellCount(); ++i)
        if (m_cells[static_cast<std::size_t>(i)]->IsSelected()) return i;
    return -1;
}

// The indexes come out in ascending order, and RemoveImageCells relies on it when it takes the
// front one as the lowest.
std::vector<int> StoryboardController::GetSelectedIndices() const {
    std::vector<int> indices;
    for (int i = 0; i < GetCellCount(); ++i)
        if (m_cells[static_cast<std::size_t>(i)]->IsSelected()) indices.push_back(i);
    return indices;
}

void StoryboardController::SelectAll() {
    if (!m_slideshow) return;
    m_anchor = 0;
    // Without pictures this is -1, and the range from -1 to 0 selects nothing because neither is a
    // picture cell.
    m_end = PictureCount() - 1;
    SelectRange(m_anchor, m_end);
    Redraw();
}

// --- Scrolling ---

bool StoryboardController::Scroll(ScrollCode code, int trackPosition) {
    int position = m_scrollPos;
    switch (code) {
        case ScrollCode::kLineLeft:
            position -= storyboard::kLineStep;
            break;
        case ScrollCode::kLineRight:
            position += storyboard::kLineStep;
            break;
        case ScrollCode::kPageLeft:
            position -= storyboard::kPageStep;
            break;
        case ScrollCode::kPageRight:
            position += storyboard::kPageStep;
            break;
        case ScrollCode::kTrack:
            position = trackPosition;
            break;
        default:
            return false;
    }
    // The edit lies over a label at fixed client coordinates, so it is closed before the cells
    // move beneath it. An ignored code has returned by now and leaves it open.
    CommitEdit();
    ScrollTo(position);
    Redraw();
    return true;
}

// Callers may add a step without checking the ends, since the position is clamped here. Nothing is
// drawn, so a redraw has to follow.
void StoryboardController::ScrollTo(int position) {
    m_scrollPos = storyboard::ClampScrollPosition(position, m_scrollMax);
    m_firstVisible = storyboard::FirstVisibleForPosition(m_scrollPos, GetCellCount(), m_visibleCount);
    m_view.SetScrollThumb(m_scrollPos);
}

void StoryboardController::UpdateAutoScroll(int x) {
    const storyboard::AutoScroll direction = storyboard::AutoScrollAt(x, m_clientWidth);
    // Acting only on a change keeps each pointer move within one zone from starting the timer
    // anew.
    if (direction == m_autoScroll) return;
    m_autoScroll = direction;
    if (direction == storyboard::AutoScroll::kStopped)
        m_view.StopAutoScrollTimer();
    else
        m_view.StartAutoScrollTimer(storyboard::kAutoScrollMilliseconds);
}

void StoryboardController::StopAutoScroll() {
    m_view.StopAutoScrollTimer();
    m_autoScroll = storyboard::AutoScroll::kStopped;
}

void StoryboardController::AutoScrollTick(int pointerX, int pointerY) {
    int step = 0;
    switch (m_autoScroll) {
        case storyboard::AutoScroll::kLeft:
            step = -storyboard::kLineStep;
            break;
        case storyboard::AutoScroll::kRight:
            step = storyboard::kLineStep;
            break;
        case storyboard::AutoScroll::kStopped:
            m_view.StopAutoScrollTimer();
            return;
    }
    ScrollTo(m_scrollPos + step);
    if (m_mode == kModeSelecting) {
        // Computed after ScrollTo, because the same pointer x may now lie over another cell. This
        // lets the selection grow while the pointer rests at the edge.
        m_end = CellFromPoint(pointerX);
        SelectRange(m_anchor, m_end);
    } else if (m_mode == kModeDragging) {
        // The mark goes on the cell that comes into view, on the side the pointer selects.
        ClearMarks();
        // With cell 3 first and five cells visible, scrolling left picks cell 3 and scrolling
        // right picks cell 7.
        const int index = m_autoScroll == storyboard::AutoScroll::kLeft ? m_firstVisible
                                                                        : m_firstVisible + m_visibleCount - 1;
        // Selected cells get no mark, in keeping with DropImages, which moves nothing when the
        // target is itself selected.
        if (IsPictureCell(index) && !Cell(index)->IsSelected())
            Cell(index)->SetDropMark(true, pointerX, pointerY, GetCellOriginX(CellFromPoint(pointerX)), 0);
    }
    Redraw();
}

void StoryboardController::ClearMarks() {
    for (const auto& cell : m_cells) {
        cell->SetDropMark(false, 0, 0, 0, 0);
        cell->SetHighlight(false);
    }
}

void StoryboardController::EndDragOver() {
    StopAutoScroll();
    bool marked = false;
    // Looked up before the marks are cleared, so that the strip is drawn again only if one was
    // showing.
    for (const auto& cell : m_cells) marked = marked || cell->HasDropMark() || cell->HasHighlight();
    ClearMarks();
    if (marked) Redraw();
}

// --- Mouse ---

StoryboardController::Press StoryboardController::PressAt(int x, int y, bool shift, bool ctrl) {
    // The order of the tests below matters. A press on a label opens the edit and leaves the
    // selection alone, while a press in the icon zone tells the window and then goes on through
    // the remaining tests.
    const int index = CellFromPoint(x);
    if (!m_slideshow) return Press::kNothing;
    if (IsPictureCell(index)) {
        const int ox = GetCellOriginX(index);
        if (CImageLineCell::IsInIconZone(x, y, ox, 0)) m_view.TellTransitionIconClicked();
        if (CImageLineCell::IsInPictureLabel(x, y, ox, 0)) {
            BeginEdit(index, kModeEditPicture);
            return Press::kNothing;
        }
        if (CImageLineCell::IsInTransitionLabel(x, y, ox, 0)) {
            BeginEdit(index, kModeEditTransition);
            return Press::kNothing;
        }
    }
    const CImageLineCell* cell = GetCell(index);
    if (cell && cell->IsSelected() && !shift) {
        // A click and the start of a drag look the same at this point, so the selection is kept.
        // MoveTo turns the press into a drag; Release without a move clears the selection.
        m_mode = kModePressedOnSelected;
    } else if (shift && !ctrl) {
        m_mode = kModeSelecting;
        // Shift extends from the lowest selected cell, not from the last one pressed: with 3 and 6
        // selected, a press on 8 selects 3 to 8. It has to be read before DeselectAll wipes it.
        const int first = GetFirstSelected();
        m_anchor = first < 0 ? index : first;
        m_end = index;
        DeselectAll();
        SelectRange(m_anchor, m_end);
        Redraw();
    } else {
        if (!ctrl) DeselectAll();
        // With Ctrl the range adds this cell to those already selected.
        m_selectionList.clear();
        m_mode = kModeSelecting;
        // An empty cell can be the anchor too: nothing is selected yet, but moving from it over
        // pictures selects them.
        m_anchor = m_end = index;
        SelectRange(index, index);
        Redraw();
    }
    return Press::kCapture;
}

void StoryboardController::Release() {
    if (m_mode == kModeSelecting) {
        m_mode = kModeIdle;
        StopAutoScroll();
        // Forgetting the range makes it lasting: the next SelectRange no longer finds these cells
        // in the list to clear them.
        m_selectionList.clear();
    } else if (m_mode == kModePressedOnSelected) {
        m_mode = kModeIdle;
        DeselectAll();
        Redraw();
    }
}

bool StoryboardController::MoveTo(int x, bool leftDown) {
    if (m_mode == kModeSelecting && leftDown) {
        m_end = CellFromPoint(x);
        SelectRange(m_anchor, m_end);
        Redraw();
    } else if (m_mode == kModePressedOnSelected && leftDown) {
        // The mode changes on the first move, so only that move returns true. DragEnded has to
        // follow, because neither Release nor CaptureLost leaves this mode.
        m_mode = kModeDragging;
        if (GetSelectedIndices().empty()) {
            m_mode = kModeIdle;
            return false;
        }
        return true;
    }
    if (m_mode == kModeSelecting || m_mode == kModeDragging) UpdateAutoScroll(x);
    return false;
}

void StoryboardController::CaptureLost() {
    if (m_mode == kModeSelecting || m_mode == kModePressedOnSelected) m_mode = kModeIdle;
    StopAutoScroll();
}

// With cells 2 and 5 selected the block is 2, 2, 5; with no selection it is a single 0.
std::vector<std::int32_t> StoryboardController::DragBlock() const {
    const std::vector<int> selected = GetSelectedIndices();
    std::vector<std::int32_t> block;
    block.reserve(selected.size() + 1);
    block.push_back(static_cast<std::int32_t>(selected.size()));
    for (int i : selected) block.push_back(static_cast<std::int32_t>(i));
    return block;
}

void StoryboardController::DragEnded() {
    EndDragOver();
    m_mode = kModeIdle;
    Redraw();
}

std::string StoryboardController::TooltipTextAt(int x) const {
    const int index = CellFromPoint(x);
    if (!IsPictureCell(index)) return {};
    const std::shared_ptr<CPictureItem> picture = m_slideshow->GetPicture(index);
    if (!picture) return {};
    const int code = picture->GetEffect().GetMotionEffect();
    // A code outside the name table gives an empty name instead of a read past its end, so the
    // text for cell 3 becomes "Index:3   Single Effect: .".
    const std::string_view name = code >= 0 && code < static_cast<int>(MotionEffectNames.size())
                                      ? MotionEffectNames[static_cast<std::size_t>(code)]
                                      : std::string_view();
    std::string text = "Index:" + std::to_string(index) + "   Single Effect: " + std::string(name) + ".";
    if (text.size() > kTooltipMaxChars) text.resize(kTooltipMaxChars);
    return text;
}

// --- Commands and menus ---

void StoryboardController::RunCommand(int command) {
    switch (command) {
        case kCmdEditTransitionDuration:
            // The menu cell was stored when the menu opened and the pictures may have changed
            // since, so it is tested again.
            if (IsPictureCell(m_menuCell)) BeginEdit(m_menuCell, kModeEditTransition);
            return;
        case kCmdEditPictureDuration:
            if (IsPictureCell(m_menuCell)) BeginEdit(m_menuCell, kModeEditPicture);
            return;
        case kCmdDeleteImage:
        case kCmdDeleteKey:
            DeleteImages();
            return;
        case kCmdClearMotionEffects:
            SetMotionKindOfAll(kMotionKindNone);
            return;
        case kCmdRandomMotionEffects:
            SetMotionKindOfAll(kMotionKindPanZoomRotate);
            return;
        case kCmdRandomTransitions:
            RandomTransitions();
            return;
        case kCmdSelectAll:
            SelectAll();
            return;
        case kCmdPreview:
        default:
            return;
    }
}

int StoryboardController::ContextMenuAt(int x, int y) {
    CommitEdit();
    const int index = CellFromPoint(x);
    if (!IsPictureCell(index)) return -1;
    m_menuCell = index;
    // A right press on a selected cell keeps the whole selection, so that deleting from the menu
    // reaches all of it. On another cell the selection becomes that cell alone, even if the press
    // is on the divider and no menu follows.
    if (!Cell(index)->IsSelected()) {
        DeselectAll();
        m_selectionList.clear();
        m_anchor = m_end = index;
        SelectRange(index, index);
        Redraw();
    }
    const int ox = GetCellOriginX(index);
    if (CImageLineCell::IsInTransitionPart(x, y, ox, 0)) return 0;
    if (CImageLineCell::IsInPicturePart(x, y, ox, 0)) return 1;
    return -1;  // the divider at x 50 belongs to neither part
}

// --- In-place edit ---

void StoryboardController::BeginEdit(int cellIndex, Mode mode) {
    // There is one set of edit fields, and CommitEdit resets the mode and cell, so an earlier edit
    // has to be finished before they are set below.
    CommitEdit();
    if (!IsPictureCell(cellIndex)) return;
    const int ox = GetCellOriginX(cellIndex);
    const draw::IRect label = mode == kModeEditPicture ? CImageLineCell::GetPictureLabelRect(ox, 0)
                                                       : CImageLineCell::GetTransitionLabelRect(ox, 0);
    // A label of 40 by 16 at (10, 70) gives an edit of 44 by 20 at (8, 68).
    const draw::IRect rect{label.x - kEditMargin, label.y - kEditMargin, label.width + 2 * kEditMargin,
                           label.height + 2 * kEditMargin};
    const CImageLineCell& cell = *Cell(cellIndex);
    m_mode = mode;
    m_editCell = cellIndex;
    m_oldText = mode == kModeEditPicture ? cell.GetPictureLabelText() : cell.GetTransitionLabelText();
    m_editOpen = true;
    m_view.OpenEdit(rect, m_oldText);
}

void StoryboardController::CommitEdit() {
    if (!m_editOpen) return;
    // The text has to be read before the edit is closed. An empty one counts as no change: the
    // label's old text is parsed and set again.
    std::string text = m_view.GetEditText();
    if (text.empty()) text = m_oldText;
    // Copied because the reset below clears both, while the steps after it still need to know
    // which value of which picture was edited.
    const int mode = m_mode;
    const int cellIndex = m_editCell;
    // Closed first: the edit may lose the focus on the way and must not commit again.
    m_editOpen = false;
    m_view.CloseEdit();
    m_mode = kModeIdle;
    m_oldText.clear();
    m_editCell = -1;
    if (IsPictureCell(cellIndex)) {
        m_view.StopPreview();
        const int indices[] = {cellIndex};
        if (mode == kModeEditPicture) {
            m_slideshow->SetPictureDuration(indices,
                                            storyboard::ParseEditValue(text, storyboard::kMinPictureSeconds,
                                                                       storyboard::kMaxPictureSeconds));
            UpdatePictureLabels();
        } else if (mode == kModeEditTransition) {
            m_slideshow->SetTransitionDuration(
                indices, storyboard::ParseEditValue(text, storyboard::kMinTransitionSeconds,
                                                    storyboard::kMaxTransitionSeconds));
            UpdateTransitionLabels();
        }
    }
    m_view.PostStoryboardChanged();
    Redraw();
}

// As in CommitEdit the flag falls before the edit closes, so a loss of focus on the way finds
// nothing to commit. The slideshow stays as it was and no message is posted.
void StoryboardController::CancelEdit() {
    if (!m_editOpen) return;
    m_editOpen = false;
    m_view.CloseEdit();
    m_oldText.clear();
    m_editCell = -1;
    m_mode = kModeIdle;
}

// --- Deleting ---

void StoryboardController::DeleteImages() {
    if (!m_slideshow) return;
    // Committed before the delete, which shifts the pictures: the edit's cell index could then
    // name a different one.
    CommitEdit();
    const std::vector<int> selected = GetSelectedIndices();
    m_view.StopPreview();
    // The pictures go before the cells, because RemoveImageCells looks at the number left to see
    // whether the slideshow is now empty.
    m_slideshow->RemovePictures(selected);
    RemoveImageCells(selected);
    m_view.PostStoryboardChanged();
}

void StoryboardController::RemoveImageCells(const std::vector<int>& indices) {
    const int firstSelected = indices.empty() ? -1 : indices.front();
    // The view starts one cell before the first deleted one, or before the old first cell if that
    // lies further left. With cell 4 first, deleting 7 gives 3 and deleting 2 gives 1.
    // AdjustCellCount clamps the result later.
    m_firstVisible = firstSelected < 0 ? 0 : std::max(0, std::min(m_firstVisible, firstSelected) - 1);
    m_selectionList.clear();
    if (m_slideshow->GetPictureCount() == 0) {
        // This copy keeps the slideshow alive after the member is reset, since its index is still
        // needed to look it up in the project.
        const std::shared_ptr<CSlideshow> emptied = m_slideshow;
        m_slideshow.reset();
        // Only the project's own slideshow is removed from it.
        if (m_project && m_project->GetSlideshow(emptied->GetIndex()) == emptied)
            m_project->DeleteSlideshow(emptied->GetIndex());
        SetSlideshow(m_project ? m_project->GetCurrentSlideshow() : nullptr);
        return;
    }
    std::vector<int> sorted = indices;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    // Erasing runs from the highest index down because each erase shifts the cells after it: of 1
    // and 3, taking 3 first leaves 1 in its place. A duplicate would take a neighbour as well,
    // hence the unique step above.
    for (auto it = sorted.rbegin(); it != sorted.rend(); ++it)
        if (*it >= 0 && *it < GetCellCount()) m_cells.erase(m_cells.begin() + *it);
    UpdatePictureLabels();
    AdjustCellCount();
    // The cells that moved up still carry their old index, so the whole row is numbered again by
    // position.
    for (int i = 0; i < GetCellCount(); ++i) m_cells[static_cast<std::size_t>(i)]->SetIndex(i);
    DeselectAll();
    Redraw();
}

void StoryboardController::AdjustCellCount() {
    // RenderCells draws nothing from a row shorter than the view, so such a row is filled to two
    // cells more than are visible: with five visible and four left, three empty ones are added.
    if (GetCellCount() < m_visibleCount)
        while (GetCellCount() < m_visibleCount + 2)
            m_cells.push_back(std::make_unique<CImageLineCell>(GetCellCount()));
    SetFirstVisible(m_firstVisible);
    // Here the position follows from the first visible cell, the reverse of ScrollTo: cell 3 gives
    // 414, which ResetScrollBar then clamps to the range.
    m_scrollPos = m_firstVisible * kCellWidth;
    ResetScrollBar();
}

// --- Motion effects and transitions ---

std::vector<int> StoryboardController::AllPictures() const {
    std::vector<int> indices(static_cast<std::size_t>(PictureCount()));
    for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<int>(i);
    return indices;
}

std::vector<int> StoryboardController::ApplyTargets(bool selectedOnly) const {
    if (!m_slideshow) return {};
    return selectedOnly ? GetSelectedIndices() : AllPictures();
}

void StoryboardController::SetMotionKindOfAll(int motionKind) {
    if (!m_slideshow) return;
    m_view.StopPreview();
    // No cell needs an update, as the tooltip reads the effect from the picture each time it is
    // asked.
    m_slideshow->SetMotionEffect(AllPictures(), motionKind);
}

void StoryboardController::RandomTransitions() {
    if (!m_slideshow || !m_project) return;
    const CTransition* random = m_project->GetPresets().GetAt(CTransitionPresets::kRandomPosition);
    if (!random) return;
    m_view.StopPreview();
    const std::vector<int> all = AllPictures();
    m_slideshow->SetTransition(all, *random);
    UpdateTransitionIcons(all);
    Redraw();
}

// The test for no targets also covers the unbound state, so the change functions may use
// m_slideshow unchecked. It comes before StopPreview, so an operation that reaches nothing leaves
// a preview running.
void StoryboardController::ApplyToTargets(bool selectedOnly,
                                          const std::function<void(const std::vector<int>&)>& change) {
    const std::vector<int> indices = ApplyTargets(selectedOnly);
    if (indices.empty()) return;
    m_view.StopPreview();
    change(indices);
    Redraw();
}

void StoryboardController::ApplyMotionKind(bool selectedOnly, int motionKind) {
    ApplyToTargets(selectedOnly, [&](const std::vector<int>& indices) {
        m_slideshow->SetMotionEffect(indices, motionKind);
    });
}

void StoryboardController::ApplyPictureDuration(bool selectedOnly, int seconds) {
    ApplyToTargets(selectedOnly, [&](const std::vector<int>& indices) {
        m_slideshow->SetPictureDuration(indices, seconds);
        UpdatePictureLabels();
    });
}

void StoryboardController::ApplyTransition(bool selectedOnly, const CTransition& preset) {
    ApplyToTargets(selectedOnly, [&](const std::vector<int>& indices) {
        m_slideshow->SetTransition(indices, preset);
        UpdateTransitionIcons(indices);
    });
}

void StoryboardController::ApplyTransitionDuration(bool selectedOnly, int seconds) {
    ApplyToTargets(selectedOnly, [&](const std::vector<int>& indices) {
        m_slideshow->SetTransitionDuration(indices, seconds);
        UpdateTransitionLabels();
    });
}

// --- Drops ---

void StoryboardController::ShowDropMark(int x, int y) {
    for (const auto& cell : m_cells) cell->SetDropMark(false, 0, 0, 0, 0);
    const int index = CellFromPoint(x);
    // The mark also decides the drop: DropImages asks the target cell for the side, not the
    // pointer, so this has to run for the cell before the drop.
    if (IsPictureCell(index) && !Cell(index)->IsSelected())
        Cell(index)->SetDropMark(true, x, y, GetCellOriginX(index), 0);
    Redraw();
}

void StoryboardController::HighlightTransitionTarget(int x) {
    for (const auto& cell : m_cells) cell->SetHighlight(false);
    const int index = CellFromPoint(x);
    if (IsPictureCell(index)) Cell(index)->SetHighlight(true);
    Redraw();
}

void StoryboardController::DropImages(int x) {
    const int target = CellFromPoint(x);
    if (!IsPictureCell(target)) return;
    std::vector<int> selected = GetSelectedIndices();
    if (selected.empty() || Cell(target)->IsSelected()) {
        Redraw();
        return;
    }
    // Read before BuildCells, which destroys the cell that holds the mark. The old first visible
    // cell is saved below for a like reason, since BuildCells may clamp it.
    const bool before = Cell(target)->IsDropBefore();
    const int n = static_cast<int>(selected.size());
    const int oldFirst = m_firstVisible;
    m_view.StopPreview();
    // The span is writable, and the indexes are read again after the call to select the moved
    // pictures in the new cells.
    const int h = m_slideshow->MovePictures(std::span<int>(selected), target, before);
    BuildCells();
    for (int i : selected)
        if (IsPictureCell(i)) Cell(i)->SetSelected(true);
    // A negative result gives no place to bring into view, so the strip stays where it was, within
    // its limits.
    if (h >= 0)
        m_firstVisible =
            storyboard::FirstVisibleAfterDrop(target, h, oldFirst, n, GetCellCount(), m_visibleCount);
    else
        SetFirstVisible(m_firstVisible);
    m_scrollPos = m_firstVisible * kCellWidth;
    ResetScrollBar();
    Redraw();
    // The first picture may have changed, and with it the project's length.
    m_view.PostStoryboardChanged();
}

void StoryboardController::DropTransition(int x, int presetIndex) {
    const int target = CellFromPoint(x);
    if (!IsPictureCell(target) || !m_project) return;
    if (presetIndex < 0 || presetIndex >= CTransitionPresets::kCount) return;
    const CTransition* preset = m_project->GetPresets().GetAt(presetIndex);
    if (!preset) return;
    m_view.StopPreview();
    const int indices[] = {target};
    m_slideshow->SetTransition(indices, *preset);
    UpdateTransitionIcons({target});
    // HighlightTransitionTarget lit a cell while the pointer was over it, so the light is taken
    // off before the redraw.
    for (const auto& cell : m_cells) cell->SetHighlight(false);
    Redraw();
}
