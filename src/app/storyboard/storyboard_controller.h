#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/storyboard/image_line_cell.h"
#include "app/storyboard/image_line_layout.h"
#include "app/storyboard/transition_thumbnails.h"
#include "platform/draw/geometry.h"
#include "platform/image/raster.h"

class CProjectManager;
class CSlideshow;
class CTransition;

/// The storyboard strip's window as its controller sees it. User-interface thread only.
class StoryboardView {
public:
    virtual ~StoryboardView() = default;

    /// The back buffer was drawn anew: the window shows it.
    virtual void ShowBackBuffer() = 0;
    /// The scroll bar's position, page size and range.
    virtual void SetScrollBar(int position, int pageSize, int range) = 0;
    virtual void SetScrollThumb(int position) = 0;
    /// The auto-scroll timer ticks every `milliseconds` until stopped.
    virtual void StartAutoScrollTimer(int milliseconds) = 0;
    virtual void StopAutoScrollTimer() = 0;
    /// WM_STORYBOARD_CHANGED to the parent (posted).
    virtual void PostStoryboardChanged() = 0;
    /// WM_TRANSITION_ICON_CLICKED to the parent (sent).
    virtual void TellTransitionIconClicked() = 0;
    /// Opens the in-place edit over a rectangle (client pixels) with a text, fully selected.
    virtual void OpenEdit(const draw::IRect& rect, const std::string& text) = 0;
    /// The open edit's text.
    virtual std::string GetEditText() const = 0;
    /// Closes the open edit; it tells nothing more.
    virtual void CloseEdit() = 0;
    /// Stops any running preview before the slideshow changes.
    virtual void StopPreview() = 0;
};

/// What the storyboard strip decides: the bound slideshow and its cells, the visible cells
/// and the scroll position, selection by click, Shift, Ctrl and Ctrl+A, the in-place edit of
/// the seconds, deletes, drops of pictures and of presets, the menus' commands, the "Apply
/// to" operations, the auto-scroll direction and the tooltip texts. The cells draw into a
/// 32-bit back buffer that the window shows. Points are strip client coordinates.
/// User-interface thread only.
class StoryboardController {
public:
    /// Commands of menu 272 and of the keys.
    static constexpr int kCmdEditTransitionDuration = 32809;
    static constexpr int kCmdPreview = 32811;
    static constexpr int kCmdRandomMotionEffects = 32812;
    static constexpr int kCmdRandomTransitions = 32813;
    static constexpr int kCmdEditPictureDuration = 32814;
    static constexpr int kCmdDeleteImage = 32815;
    static constexpr int kCmdClearMotionEffects = 32816;
    static constexpr int kCmdSelectAll = 32825;
    static constexpr int kCmdDeleteKey = 32826;

    enum Mode {
        kModeIdle = 0,
        kModeSelecting = 1,
        kModePressedOnSelected = 3,
        kModeDragging = 4,
        kModeEditTransition = 5,
        kModeEditPicture = 6,
    };
    enum class ScrollCode { kLineLeft, kLineRight, kPageLeft, kPageRight, kTrack };
    /// What a press asks of the window.
    enum class Press { kNothing, kCapture };

    /// Unbound, for a client width; the view is told nothing until the first call.
    StoryboardController(StoryboardView& view, int clientWidth);

    /// The project that a slideshow emptied by a delete is removed from, and whose presets
    /// and default image the cells use; null: none.
    void SetProject(CProjectManager* project) { m_project = project; }
    /// The transition icons the cells draw (by default the program's, loaded once).
    void SetTransitionThumbnails(std::shared_ptr<const TransitionThumbnails> thumbnails);
    /// The picture of cells whose picture has no thumbnail (by default the preferences'
    /// default image, loaded once).
    void SetDefaultImage(image::Raster picture);

    /// The visible cells into the back buffer, then the window shows it, the scroll bar set.
    void Start();

    /// Binds a slideshow (null: unbinds): an open edit is committed first, then the cells are
    /// made anew from the start, the scroll bar reset. Pictures without a thumbnail get one.
    void SetSlideshow(std::shared_ptr<CSlideshow> slideshow);
    std::shared_ptr<CSlideshow> GetSlideshow() const { return m_slideshow; }
    /// WM_THUMBNAILS_READY for slideshow `index`: the bound slideshow's cells take their
    /// pictures' thumbnails; another slideshow's notice is ignored.
    void OnThumbnailsReady(std::intptr_t index);
    /// The client width changed.
    void Resize(int clientWidth);

    /// The effects page's "Apply to" commands: the selected pictures (selectedOnly) or every
    /// picture; nothing while unbound or with selectedOnly and no selection. No message.
    void ApplyMotionKind(bool selectedOnly, int motionKind);
    void ApplyPictureDuration(bool selectedOnly, int seconds);
    void ApplyTransition(bool selectedOnly, const CTransition& preset);
    void ApplyTransitionDuration(bool selectedOnly, int seconds);

    /// A command of menu 272 or of the keys.
    void RunCommand(int command);
    /// A right press at a point: the menu cell and its selection; the popup of menu 272 to
    /// show (0 over the transition part, 1 over the picture part), -1 for none.
    int ContextMenuAt(int x, int y);

    // --- Mouse ---
    Press PressAt(int x, int y, bool shift, bool ctrl);
    void Release();
    /// The pointer moved with the left button down or not; true when a drag of the
    /// selected pictures begins now.
    bool MoveTo(int x, bool leftDown);
    void CaptureLost();
    /// The "ImageLineClipbrd" block of a drag: n, then the n selected indexes.
    std::vector<std::int32_t> DragBlock() const;
    /// The drag loop ended.
    void DragEnded();

    /// A scroll bar step; false for a code it ignores.
    bool Scroll(ScrollCode code, int trackPosition = 0);
    /// While selecting or dragging: the direction the point selects starts or stops the timer.
    void UpdateAutoScroll(int x);
    /// A tick of the auto-scroll timer, with the pointer's client point.
    void AutoScrollTick(int pointerX, int pointerY);

    // --- Drops ---
    void DropImages(int x);
    /// Gives the picture under x a transition made from a preset (0 Random, 1 to 18);
    /// nothing for another index.
    void DropTransition(int x, int presetIndex);
    void ShowDropMark(int x, int y);
    void HighlightTransitionTarget(int x);
    /// A drag ended or left: auto-scroll stopped, no drop mark, no highlight.
    void EndDragOver();

    // --- The in-place edit ---
    /// Commits an open edit with the view's text (as losing the focus does); nothing when
    /// none is open.
    void CommitEdit();
    void CancelEdit();
    bool IsEditOpen() const { return m_editOpen; }

    // --- State ---
    int GetMode() const { return m_mode; }
    int GetCellCount() const { return static_cast<int>(m_cells.size()); }
    int GetVisibleCount() const { return m_visibleCount; }
    int GetFirstVisible() const { return m_firstVisible; }
    int GetScrollPosition() const { return m_scrollPos; }
    storyboard::AutoScroll GetAutoScroll() const { return m_autoScroll; }
    const CImageLineCell* GetCell(int index) const;
    int CellFromPoint(int x) const;
    /// The x of a cell's origin (its y is 0).
    int GetCellOriginX(int index) const;
    std::vector<int> GetSelectedIndices() const;
    /// "Index:%d   Single Effect: %s." over a picture cell, empty elsewhere.
    std::string TooltipTextAt(int x) const;
    /// The visible cells into the back buffer (visible count x 138 by 100, 32-bit).
    void RenderCells();
    const image::Raster& GetBackBuffer() const { return m_back; }

private:
    void BuildCells();
    void ResetScrollBar();
    void Redraw();
    CellArt Art();
    CImageLineCell* Cell(int index);
    bool IsPictureCell(int index) const;
    int PictureCount() const;
    void DeselectAll();
    void SelectRange(int a, int b);
    int GetFirstSelected() const;
    void SetFirstVisible(int first);
    /// The scroll position (clamped), the first visible cell and the scroll bar's thumb.
    void ScrollTo(int position);
    void UpdatePictureLabels();
    void UpdateTransitionLabels();
    void UpdateTransitionIcons(const std::vector<int>& indices);
    void StopAutoScroll();
    void ClearMarks();
    /// The pictures an "Apply to" operation reaches; empty while unbound.
    std::vector<int> ApplyTargets(bool selectedOnly) const;
    /// An "Apply to" operation: with targets, the preview stopped, the change made on them and
    /// the cells drawn again.
    void ApplyToTargets(bool selectedOnly, const std::function<void(const std::vector<int>&)>& change);
    std::vector<int> AllPictures() const;

    void BeginEdit(int cellIndex, Mode mode);
    void DeleteImages();
    void RemoveImageCells(const std::vector<int>& indices);
    void AdjustCellCount();
    void SelectAll();
    void SetMotionKindOfAll(int motionKind);
    void RandomTransitions();

    StoryboardView& m_view;
    CProjectManager* m_project = nullptr;
    std::shared_ptr<CSlideshow> m_slideshow;
    std::vector<std::unique_ptr<CImageLineCell>> m_cells;
    std::vector<int> m_selectionList;
    image::Raster m_back;
    int m_clientWidth = 0;
    int m_scrollPos = 0;
    int m_scrollMax = 0;
    int m_firstVisible = 0;
    int m_visibleCount = 1;
    int m_mode = kModeIdle;
    int m_anchor = 0;
    int m_end = 0;
    storyboard::AutoScroll m_autoScroll = storyboard::AutoScroll::kStopped;
    bool m_editOpen = false;
    std::string m_oldText;
    int m_editCell = -1;
    int m_menuCell = -1;
    std::shared_ptr<const TransitionThumbnails> m_thumbnails;
    image::Raster m_defaultImage;
    bool m_defaultImageLoaded = false;
};
