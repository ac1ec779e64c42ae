#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/bitmap.h>
#include <wx/dnd.h>
#include <wx/menu.h>
#include <wx/scrolbar.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/window.h>

#include "app/storyboard/image_line_cell.h"
#include "app/storyboard/image_line_layout.h"
#include "app/storyboard/transition_thumbnails.h"
#include "platform/image/raster.h"

class CImageLine;
class CProjectManager;
class CSlideshow;
class CTransition;

/// The strip's in-place edit of a cell's seconds: a centred text control that takes digits,
/// Backspace and Delete only. Enter commits and Esc cancels, both kept from the windows
/// above (the main window closes on Esc); losing the focus commits. It tells its strip once.
class CNumberEdit final : public wxTextCtrl {
public:
    CNumberEdit(CImageLine* owner, const wxRect& rect, const std::string& text);
    /// The strip is going: the edit tells it nothing more.
    void Detach() { m_owner = nullptr; }

private:
    void OnCharHook(wxKeyEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnChar(wxKeyEvent& event);
    void OnKillFocus(wxFocusEvent& event);

    CImageLine* m_owner;
};

/// The one drop target of the strip. It accepts "ImageLineClipbrd" (pictures dragged inside
/// the strip) and "TransitionEffect" (a preset from the effects page's transition list) with
/// the move effect, scrolls near the edges, shows the drop mark or the icon highlight, and
/// drops. Leaving or dropping ends the auto-scroll and clears the marks. Points are in the
/// strip's client coordinates.
class CImageLineDropTarget : public wxDropTarget {
public:
    explicit CImageLineDropTarget(CImageLine* strip);

    wxDragResult OnEnter(wxCoord x, wxCoord y, wxDragResult def) override;
    wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult def) override;
    bool OnDrop(wxCoord x, wxCoord y) override;
    wxDragResult OnData(wxCoord x, wxCoord y, wxDragResult def) override;
    void OnLeave() override;

    /// A "TransitionEffect" block dropped at a point: a block shorter than 4 bytes is ignored.
    void DropTransitionAt(wxPoint point, const void* data, std::size_t size);
    void DropImagesAt(wxPoint point);
    void ShowDropMarkAt(wxPoint point);
    void HighlightAt(wxPoint point);
    void AutoScrollAt(wxPoint point);

protected:
    /// The format the dragged data offers that the strip takes (an invalid one for none).
    virtual wxDataFormat OfferedFormat();
    /// Fetches the dragged data into the target's data objects.
    virtual bool FetchData();

    /// The composite of the two custom data objects, which FetchData fills.
    wxDataObjectComposite* Composite() const { return m_composite; }

private:
    CImageLine* m_strip;
    wxDataObjectComposite* m_composite;  // owned by the drop target
    wxCustomDataObject* m_pictures;      // owned by the composite
    wxCustomDataObject* m_transition;    // owned by the composite
};

/// The storyboard strip of the effects page (control 1312): the pictures of one slideshow as
/// film cells of 138 x 100 pixels with a scroll bar below. The user selects pictures (click,
/// Shift, Ctrl, Ctrl+A), edits display and transition seconds in place, deletes pictures
/// (Delete or the menu), reorders them by dragging and gives one a transition by dropping a
/// preset on it. Every change goes to the bound slideshow first (after stopping a preview);
/// the strip then redraws its cells into a 32-bit back buffer, which painting copies, and
/// posts WM_STORYBOARD_CHANGED to its parent where the project's length may have changed.
/// User-interface thread only.
class CImageLine : public wxWindow {
public:
    static constexpr int kControlId = 1312;
    static constexpr int kScrollBarId = 1313;
    static constexpr int kEditId = 1314;
    static constexpr int kAutoScrollTimerId = 1150;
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

    /// Shows a popup menu owned by `owner` at a client point of the owner and gives the
    /// chosen item's id, or wxID_NONE.
    using MenuChooser = std::function<int(wxWindow* owner, wxMenu& menu, const wxPoint& at)>;

    /// An unbound strip: visible-count empty cells and the scroll bar.
    CImageLine(wxWindow* parent, wxWindowID id = kControlId, const wxPoint& pos = wxDefaultPosition,
               const wxSize& size = wxSize(620, 120));
    ~CImageLine() override;

    /// Binds the strip to a slideshow (null: unbinds): an open edit is committed first, then
    /// the cells are made anew from the start, the scroll bar reset.
    void SetSlideshow(std::shared_ptr<CSlideshow> slideshow);
    /// Unbinds: visible-count empty cells.
    void ClearSlideshow();
    std::shared_ptr<CSlideshow> GetSlideshow() const { return m_slideshow; }
    /// WM_THUMBNAILS_READY (slideshow index in wParam): the bound slideshow's cells take their
    /// pictures' new thumbnails; another slideshow's notice is ignored.
    void OnThumbnailsReady(std::uintptr_t wParam);

    /// The effects page's "Apply to" commands: the selected pictures (selectedOnly) or every
    /// picture; nothing while unbound or with selectedOnly and no selection. No message.
    void ApplyMotionKind(bool selectedOnly, int motionKind);
    void ApplyPictureDuration(bool selectedOnly, int seconds);
    void ApplyTransition(bool selectedOnly, const CTransition& preset);
    void ApplyTransitionDuration(bool selectedOnly, int seconds);

    /// The indexes of the selected cells, ascending.
    std::vector<int> GetSelectedIndices() const;

    /// The transition icons the cells draw (by default the program's, loaded once).
    void SetTransitionThumbnails(std::shared_ptr<const TransitionThumbnails> thumbnails);
    /// The picture of cells whose picture has no thumbnail yet (by default the preferences'
    /// default image, loaded once).
    void SetDefaultImage(image::Raster picture);
    /// The project that a slideshow emptied by a delete is removed from (by default
    /// theProjectManager).
    void SetProject(CProjectManager* project) { m_project = project; }
    void SetMenuChooser(MenuChooser chooser) { m_menuChooser = std::move(chooser); }

    /// Menu 272's two popups by index (0 "Image line effect", 1 "Image Line Image"); null for
    /// another index. wx menu items take ids below 32767, so an item carries its command's
    /// low 15 bits.
    static std::unique_ptr<wxMenu> LoadMenuPopup(int index);
    static constexpr int MenuItemId(int command) { return command & 0x7FFF; }
    static constexpr int CommandOfItem(int itemId) { return itemId | 0x8000; }
    /// Runs a command of menu 272 or of the keys, as the menu or the key sends it.
    void RunCommand(int command);

    /// The clipboard formats of pictures dragged inside the strip and of a dragged preset.
    static wxDataFormat ImageLineFormat();
    static wxDataFormat TransitionEffectFormat();

    // --- The drop target's calls, each with a client point ---
    void DropImages(wxPoint point);
    /// Gives the picture under the point a transition made from a preset (0 Random, 1 to 18);
    /// nothing for another index.
    void DropTransition(wxPoint point, int presetIndex);
    void ShowDropMark(wxPoint point);
    void HighlightTransitionTarget(wxPoint point);
    void UpdateAutoScroll(int x);
    /// A drag ended or left: auto-scroll stopped, no drop mark, no highlight.
    void EndDragOver();

    // --- State, for the page and the tests ---
    int GetMode() const { return m_mode; }
    int GetCellCount() const { return static_cast<int>(m_cells.size()); }
    int GetVisibleCount() const { return m_visibleCount; }
    int GetFirstVisible() const { return m_firstVisible; }
    int GetScrollPosition() const { return m_scrollPos; }
    storyboard::AutoScroll GetAutoScroll() const { return m_autoScroll; }
    bool IsAutoScrollTimerRunning() const { return m_scrollTimer.IsRunning(); }
    /// The cell at an index; null outside the cells.
    const CImageLineCell* GetCell(int index) const;
    int CellFromPoint(int x) const;
    wxPoint GetCellOrigin(int index) const;
    /// The open in-place edit; null when none is open.
    wxTextCtrl* GetEdit() const { return m_edit; }
    wxScrollBar* GetScrollBar() const { return m_scrollBar; }
    /// The tooltip text at a client point: "Index:%d   Single Effect: %s." over a picture
    /// cell, empty elsewhere.
    std::string TooltipTextAt(wxPoint point) const;
    /// The back buffer as the last render left it (visible count x 138 by 100, 32-bit).
    const image::Raster& GetBackBuffer() const { return m_back; }

    /// The three steps of every redraw, apart for the benchmark: the visible cells into the
    /// back buffer, the back buffer into the bitmap that painting copies, and the paint.
    void RenderCells();
    void ConvertBackBuffer();
    void PaintNow();
    /// A scroll bar event's code (wxEVT_SCROLL_...) with the tracking position.
    void Scroll(wxEventType type, int trackPosition = 0);

    // --- Called by the in-place edit ---
    void OnEditCommit(CNumberEdit* edit);
    void OnEditCancel(CNumberEdit* edit);

private:
    friend class CImageLineDropTarget;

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
    void UpdatePictureLabels();
    void UpdateTransitionLabels();
    void UpdateTransitionIcons(const std::vector<int>& indices);
    void PostStoryboardChanged();

    void BeginEdit(int cellIndex, Mode mode);
    /// Commits an open edit (as losing the focus does); nothing when none is open.
    void CommitEdit();
    void CloseEdit();
    void OnDeleteImages();
    void RemoveImageCells(const std::vector<int>& indices);
    void AdjustCellCount(int removed);
    void OnSelectAll();
    void OnClearMotionEffects();
    void OnRandomMotionEffects();
    void OnRandomTransitions();
    void BeginDrag();
    void ShowScrollDropMark();
    void ShowContextMenu(wxPoint point);

    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnScrollEvent(wxScrollEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnTimer(wxTimerEvent& event);

    std::shared_ptr<CSlideshow> m_slideshow;
    std::vector<std::unique_ptr<CImageLineCell>> m_cells;
    std::vector<int> m_selectionList;
    image::Raster m_back;
    wxBitmap m_bitmap;
    wxScrollBar* m_scrollBar = nullptr;
    int m_scrollPos = 0;
    int m_scrollMax = 0;
    int m_firstVisible = 0;
    int m_visibleCount = 1;
    int m_mode = kModeIdle;
    int m_anchor = 0;
    int m_end = 0;
    storyboard::AutoScroll m_autoScroll = storyboard::AutoScroll::kStopped;
    CNumberEdit* m_edit = nullptr;
    std::string m_oldText;
    int m_editCell = -1;
    int m_menuCell = -1;
    std::string m_tooltip;
    wxTimer m_scrollTimer;
    std::shared_ptr<const TransitionThumbnails> m_thumbnails;
    image::Raster m_defaultImage;
    bool m_defaultImageLoaded = false;
    CProjectManager* m_project = nullptr;
    MenuChooser m_menuChooser;
};
