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
#include "app/storyboard/storyboard_controller.h"
#include "app/storyboard/transition_thumbnails.h"
#include "controls/press_during_commit.h"
#include "platform/image/raster.h"

class CImageLine;
class CProjectManager;
class CSlideshow;
class CTransition;

/// The strip's in-place edit of a cell's seconds: a centred text control that takes digits,
/// Backspace and Delete only. Enter commits and Esc cancels, both kept from the windows
/// above (the main window closes on Esc); losing the focus commits, and Tab moves it on to the
/// page's next control. It tells its strip once.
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
/// film cells of 138 x 100 pixels with a scroll bar below. StoryboardController decides
/// everything (selection, the in-place edit's values, deletes, drops, menus' commands); this
/// window makes the scroll bar, the in-place edit and the drag, turns mouse, key, scroll and
/// timer events into the controller's calls and paints the back buffer it draws. Changes go
/// to the bound slideshow first (after stopping a preview); WM_STORYBOARD_CHANGED goes to the
/// parent where the project's length may have changed. User-interface thread only.
class CImageLine : public wxWindow, private StoryboardView {
public:
    static constexpr int kControlId = 1312;
    static constexpr int kScrollBarId = 1313;
    static constexpr int kEditId = 1314;
    static constexpr int kAutoScrollTimerId = 1150;
    /// Shows a popup menu owned by `owner` at a client point of the owner and gives the
    /// chosen item's id, or wxID_NONE.
    using MenuChooser = std::function<int(wxWindow* owner, wxMenu& menu, const wxPoint& at)>;

    /// An unbound strip over a project (a slideshow emptied by a delete leaves it; its presets
    /// and default image draw the cells): visible-count empty cells and the scroll bar.
    CImageLine(wxWindow* parent, CProjectManager& project, wxWindowID id = kControlId,
               const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(620, 120));
    ~CImageLine() override;

    /// Binds the strip to a slideshow (null: unbinds): an open edit is committed first, then
    /// the cells are made anew from the start, the scroll bar reset.
    void SetSlideshow(std::shared_ptr<CSlideshow> slideshow) {
        m_controller->SetSlideshow(std::move(slideshow));
    }
    /// Unbinds: visible-count empty cells.
    void ClearSlideshow() { m_controller->SetSlideshow(nullptr); }
    std::shared_ptr<CSlideshow> GetSlideshow() const { return m_controller->GetSlideshow(); }
    /// WM_THUMBNAILS_READY (slideshow index in wParam): the bound slideshow's cells take their
    /// pictures' new thumbnails; another slideshow's notice is ignored.
    void OnThumbnailsReady(std::uintptr_t wParam) {
        m_controller->OnThumbnailsReady(static_cast<std::intptr_t>(wParam));
    }

    /// The effects page's "Apply to" commands: the selected pictures (selectedOnly) or every
    /// picture; nothing while unbound or with selectedOnly and no selection. No message.
    void ApplyMotionKind(bool selectedOnly, int motionKind) {
        m_controller->ApplyMotionKind(selectedOnly, motionKind);
        RefreshTooltip();
    }
    void ApplyPictureDuration(bool selectedOnly, int seconds) {
        m_controller->ApplyPictureDuration(selectedOnly, seconds);
    }
    void ApplyTransition(bool selectedOnly, const CTransition& preset) {
        m_controller->ApplyTransition(selectedOnly, preset);
    }
    void ApplyTransitionDuration(bool selectedOnly, int seconds) {
        m_controller->ApplyTransitionDuration(selectedOnly, seconds);
    }

    /// The indexes of the selected cells, ascending.
    std::vector<int> GetSelectedIndices() const { return m_controller->GetSelectedIndices(); }

    /// The transition icons the cells draw (by default the program's, loaded once).
    void SetTransitionThumbnails(std::shared_ptr<const TransitionThumbnails> thumbnails) {
        m_controller->SetTransitionThumbnails(std::move(thumbnails));
    }
    /// The picture of cells whose picture has no thumbnail yet (by default the preferences'
    /// default image, loaded once).
    void SetDefaultImage(image::Raster picture) { m_controller->SetDefaultImage(std::move(picture)); }
    void SetMenuChooser(MenuChooser chooser) { m_menuChooser = std::move(chooser); }

    /// Menu 272's two popups by index (0 "Image line effect", 1 "Image Line Image"); null for
    /// another index. wx menu items take ids below 32767, so an item carries its command's
    /// low 15 bits.
    static std::unique_ptr<wxMenu> LoadMenuPopup(int index);
    static constexpr int MenuItemId(int command) { return command & 0x7FFF; }
    static constexpr int CommandOfItem(int itemId) { return itemId | 0x8000; }
    /// Runs a command of menu 272 or of the keys, as the menu or the key sends it; then the
    /// tooltip says what the cell under the pointer now holds.
    void RunCommand(int command);

    /// The clipboard formats of pictures dragged inside the strip and of a dragged preset.
    static wxDataFormat ImageLineFormat();
    static wxDataFormat TransitionEffectFormat();

    // --- The drop target's calls, each with a client point ---
    void DropImages(wxPoint point) { m_controller->DropImages(point.x); }
    /// Gives the picture under the point a transition made from a preset (0 Random, 1 to 18);
    /// nothing for another index.
    void DropTransition(wxPoint point, int presetIndex) {
        m_controller->DropTransition(point.x, presetIndex);
    }
    void ShowDropMark(wxPoint point) { m_controller->ShowDropMark(point.x, point.y); }
    void HighlightTransitionTarget(wxPoint point) { m_controller->HighlightTransitionTarget(point.x); }
    void UpdateAutoScroll(int x) { m_controller->UpdateAutoScroll(x); }
    /// A drag ended or left: auto-scroll stopped, no drop mark, no highlight.
    void EndDragOver() { m_controller->EndDragOver(); }

    // --- State, for the page and the tests ---
    const StoryboardController& Controller() const { return *m_controller; }
    int GetMode() const { return m_controller->GetMode(); }
    int GetCellCount() const { return m_controller->GetCellCount(); }
    int GetVisibleCount() const { return m_controller->GetVisibleCount(); }
    int GetFirstVisible() const { return m_controller->GetFirstVisible(); }
    int GetScrollPosition() const { return m_controller->GetScrollPosition(); }
    storyboard::AutoScroll GetAutoScroll() const { return m_controller->GetAutoScroll(); }
    bool IsAutoScrollTimerRunning() const { return m_scrollTimer.IsRunning(); }
    /// The cell at an index; null outside the cells.
    const CImageLineCell* GetCell(int index) const { return m_controller->GetCell(index); }
    int CellFromPoint(int x) const { return m_controller->CellFromPoint(x); }
    wxPoint GetCellOrigin(int index) const { return wxPoint(m_controller->GetCellOriginX(index), 0); }
    /// The open in-place edit; null when none is open.
    wxTextCtrl* GetEdit() const { return m_edit; }
    wxScrollBar* GetScrollBar() const { return m_scrollBar; }
    /// The tooltip text at a client point: "Index:%d   Single Effect: %s." over a picture
    /// cell, empty elsewhere.
    std::string TooltipTextAt(wxPoint point) const { return m_controller->TooltipTextAt(point.x); }
    /// The back buffer as the last render left it (visible count x 138 by 100, 32-bit).
    const image::Raster& GetBackBuffer() const { return m_controller->GetBackBuffer(); }

    /// The three steps of every redraw, apart for the benchmark: the visible cells into the
    /// back buffer, the back buffer into the bitmap that painting copies, and the paint.
    void RenderCells() { m_controller->RenderCells(); }
    void ConvertBackBuffer();
    void PaintNow();
    /// A scroll bar event's code (wxEVT_SCROLL_...) with the tracking position.
    void Scroll(wxEventType type, int trackPosition = 0);

    // --- Called by the in-place edit ---
    void OnEditCommit(CNumberEdit* edit);
    void OnEditCancel(CNumberEdit* edit);

private:
    friend class CImageLineDropTarget;

    // StoryboardView
    void ShowBackBuffer() override;
    void SetScrollBar(int position, int pageSize, int range) override;
    void SetScrollThumb(int position) override;
    void StartAutoScrollTimer(int milliseconds) override;
    void StopAutoScrollTimer() override;
    void PostStoryboardChanged() override;
    void TellTransitionIconClicked() override;
    void OpenEdit(const draw::IRect& rect, const std::string& text) override;
    std::string GetEditText() const override;
    void CloseEdit() override;
    void StopPreview() override;

    void BeginDrag();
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
    void OnMouseWheel(wxMouseEvent& event);
    void HideTooltip();
    /// The tooltip text, none while an edit is open; the window's tooltip changes only with it.
    void ShowTooltip(const std::string& tip);
    /// The tooltip of the cell under the pointer where it is now, none when the pointer is not
    /// over the strip.
    void RefreshTooltip();

    wxBitmap m_bitmap;
    wxScrollBar* m_scrollBar = nullptr;
    CNumberEdit* m_edit = nullptr;
    std::string m_tooltip;
    int m_wheelRotation = 0;  // what the wheel turned short of a notch
    controls::PressDuringCommit m_press;
    wxTimer m_scrollTimer;
    MenuChooser m_menuChooser;
    // Last: it is built once the window's parts above exist.
    std::unique_ptr<StoryboardController> m_controller;
};
