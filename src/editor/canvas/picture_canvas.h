#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/canvas/canvas_geometry.h"
#include "editor/canvas/canvas_host.h"
#include "editor/canvas/canvas_item.h"
#include "editor/canvas/canvas_menu_layout.h"
#include "editor/canvas/canvas_text_painter.h"
#include "model/edit_records.h"
#include "model/picture_item.h"
#include "platform/image/raster.h"

namespace editor {

/// A mouse event as the canvas window hands it over: the position in client pixels.
struct CanvasMouseEvent {
    int x = 0;
    int y = 0;
};

/// A run of turn and flip records folded into one: a left-to-right mirror (when set)
/// followed by a number of quarter turns clockwise.
struct TurnFold {
    bool mirror = false;
    int quarters = 0;         ///< 0..3
    bool anyQuarter = false;  ///< the run held a quarter turn (each re-fits the picture)
};

/// Folds records[begin, end), all turns and flips, into one TurnFold.
TurnFold FoldTurns(const std::vector<std::shared_ptr<CEditRecord>>& records, std::size_t begin,
                   std::size_t end);

/// At most this many texts and as many decorations are added per opening of a picture.
inline constexpr int kMaxItemsPerKind = 30;

/// The photo editor's editing surface without its window: one picture as a display copy
/// at canvas size and a full-size copy, a back buffer, the overlay items with their
/// selection, the crop frame and the history of crops, turns and flips.
///
/// Every change redraws the back buffer (Render) and asks the host for a repaint; Paint
/// composes the back buffer and the inverted overlays (rubber band, crop frame, selection
/// handles) into a new frame, so painting any number of times changes nothing. All calls
/// on the user-interface thread.
class CPictureCanvas {
public:
    /// The host and the painter must outlive the canvas.
    CPictureCanvas(CanvasHost& host, CanvasTextPainter& painter);

    /// Opens a picture from its original file: the per-picture state is reset, both copies
    /// are loaded and fitted, the window placed, and the picture's edit list (when it has
    /// records) replayed in order. An original that cannot be loaded is reported and leaves
    /// the canvas empty (no save is possible); then false.
    bool OpenPicture(const std::string& path);
    /// Reset: the original again without its edits. The history is emptied; the picture and
    /// its edit list are not touched (only a save changes them). False when it cannot load.
    bool ReloadPicture(const std::string& path);
    /// Re-creates a text from a record (a 31st text of this opening is refused). The box is
    /// kept at least 1 by 1.
    void RestoreTextItem(const std::string& value, const text::LogFont& font, ColourRef colour, int x, int y,
                         int cx, int cy, int weight, bool italic);
    /// Re-creates a decoration from a record; a file that cannot be loaded is left out.
    void RestoreImageItem(const std::string& path, int x, int y, int cx, int cy);
    /// Writes the edited copy (the full-size picture with every item baked in) as a BMP into
    /// the temp folder (a name of its own on the first save, the same file later), then hands
    /// the picture the history and one record per item, its adjustments, the new working copy
    /// and a new thumbnail. Without a loaded original or a picture, or when the file cannot
    /// be written, the failure is reported, nothing changes and false is returned.
    bool SaveEdits();
    /// The full-size picture with every item drawn in, as a save writes it.
    image::Raster BakeItems() const;
    /// True once an original is loaded.
    bool HasPicture() const { return m_loaded; }
    const std::string& GetTitle() const { return m_title; }

    /// The left button went down, moved, went up (positions in client pixels).
    void OnLButtonDown(const CanvasMouseEvent& event);
    void OnMouseMove(const CanvasMouseEvent& event);
    void OnLButtonUp(const CanvasMouseEvent& event);
    /// The window lost the mouse while the button was held: a release where it last was.
    void OnCaptureLost();
    bool IsButtonDown() const { return m_buttonDown; }
    int GetMouseState() const { return m_mouseState; }
    int GetResizeMode() const { return m_resizeMode; }
    bool IsRubberBand() const { return m_rubberBand; }

    /// A new text in the next place of the text grid, in the given font with the default
    /// font's weight and italic flag, in the current colour; selected. A 31st text of this
    /// opening is refused.
    void AddTextItem(const std::string& value, const text::LogFont& font);
    /// A new decoration picture, 60 by 60 in the next place of its grid, black transparent;
    /// a file that cannot be loaded is dropped. A 31st of this opening is refused.
    void AddDecoration(const std::string& path);
    void DeleteSelectedItems();
    /// Deletes every item (the counters stay).
    void RemoveAllItems();
    /// New text for the one selected item when it is a text.
    void SetSelectedText(const std::string& value);
    /// The default font becomes the font; each selected text takes it and its box is fitted.
    void SetSelectedFont(const text::LogFont& font);
    /// Every selected text takes the colour (the current colour stays).
    void SetSelectedColor(ColourRef colour);
    /// The index of the first selected item in the item list, or -1.
    int GetFirstSelectedIndex() const;
    /// Every text item takes the font (the default font too), or the colour (the current
    /// colour too).
    void SetAllItemsFont(const text::LogFont& font);
    void SetAllItemsColour(ColourRef colour);

    /// The drawing-tool mode no page switches on: with tool 5 a dragged rectangle becomes the
    /// text "your text here", with tool 7 a picture chosen by `choosePicture` (empty for none);
    /// 0 is off.
    void SetDrawingTool(int tool) { m_drawingTool = tool; }
    /// What tool 7 asks for the picture file ("Load Image Files").
    void SetPictureChooser(std::string (*choosePicture)()) { m_choosePicture = choosePicture; }

    /// Brightness and contrast steps of 5, soften and sharpen: on both copies, kept for the
    /// picture's adjustments (the steps' sums, the passes counted), then Render.
    void BrightnessStep(bool up);
    void ContrastStep(bool up);
    /// Brightness or contrast changed by `value` on both copies, with the slider position
    /// that asked for it kept as the picture's value; then Render.
    void SetBrightness(int value, int position);
    void SetContrast(int value, int position);
    void Soften();
    void Sharpen();
    /// What a save hands the picture: 0 from the moment a picture is opened.
    const PictureAdjustments& GetAdjustments() const { return m_adjustments; }
    int GetTextCount() const { return m_textCount; }
    int GetPictureCount() const { return m_pictureCount; }
    int GetCurrentFontHeight() const { return m_currentFontHeight; }

    /// Loads the full-size copy. A file that cannot be loaded is reported ("Can not load
    /// file %s") and changes nothing; then false, and the caller does not fit.
    bool LoadFullImage(const std::string& path);
    /// Fits the full-size copy into the box and loads the display copy from path at the
    /// fitted size; the back buffer and the move area follow, then Render. A display copy
    /// that cannot be loaded is reported and changes nothing (the current size is
    /// returned), as does an empty full-size copy.
    draw::ISize FitPicture(const std::string& path, int boxWidth, int boxHeight);
    /// Centres the canvas window in the work area at the canvas size.
    void PlaceCanvas();
    /// The crop frame becomes the whole canvas.
    void ResetCropFrame() { m_cropFrame = {0, 0, m_canvasSize.width, m_canvasSize.height}; }

    /// Redraws the back buffer: the display copy, the shaded bands outside a visible crop
    /// frame (after the ratio lock's shrink) and every item in list order; then repaint.
    void Render();
    /// The frame to show: the back buffer with the overlays inverted on top.
    image::Raster Paint() const;
    /// The 50 ms tick: the next ants phase drawn over every selected item's outline in the
    /// back buffer (handles untouched), then repaint.
    void OnTick();

    void Rotate180();
    /// Upside down; recorded as FlipHorizontally.
    void Flip();
    /// Left to right; recorded as FlipVertically.
    void Mirror();
    /// Quarter turns with a new fit and placement; false (nothing changed) when memory is short.
    bool RotateLeft();
    bool RotateRight();

    void ShowCropFrame();
    /// Shrinks the crop frame about its centre to the project's aspect ratio.
    void ApplyCropRatio();
    /// Crops both copies to the crop frame (clamped to the picture) and records it; the
    /// frame is hidden. A frame that keeps no pixel of either copy is refused: false and
    /// nothing changes.
    bool Crop();
    /// The same for a recorded rectangle; the frame's visibility stays.
    bool ReplayCrop(int left, int top, int right, int bottom);

    /// 1 top-left, 2 top-right, 3 bottom-right, 4 bottom-left corner square of the crop
    /// frame under the point, else 0 (visible or not).
    int HitTestCropHandle(int px, int py) const;
    bool PtInCropFrame(int px, int py) const { return m_cropFrame.Contains(px, py); }

    /// Appends the item, clears the selection and selects the item.
    void AddItem(std::unique_ptr<CCanvasItem> item, CanvasItemKind kind);
    /// Marks the item selected with its kind; a text gives its text to the AddText page.
    void SelectItem(CCanvasItem& item, CanvasItemKind kind);
    void ClearSelection();
    /// Selects every item under the point (none changes when the point is on a selected
    /// one); returns how many items are under it.
    int SelectAt(int px, int py);
    /// Selects every item touching the rectangle; returns how many.
    int SelectInRect(const draw::EdgeRect& rect);

    /// The menu layout no page enters: the display copy becomes the background picture at
    /// 375 by 300 (375 by 250 with the 16:9 preference), every item goes and the first page
    /// shows. A background that cannot be loaded is reported and changes nothing; false.
    bool EnterMenuLayout(const std::string& backgroundPath);
    bool IsMenuLayout() const { return m_menu.active; }
    /// A new button with the picture and caption in the next place of its page's rows (four
    /// to a row, 30 to a page, kept inside the background), framed by the shared frame.
    CMenuButtonItem* AddMenuButton(const std::string& picturePath, const std::string& caption);
    /// The frame picture every button draws first, loaded at the button's 84 by 85; a file
    /// that cannot be loaded is reported and leaves the frame as it was.
    bool SetMenuFrame(const std::string& path);
    /// New caption for button `index` (0-based) when the project manager says the name is
    /// free; false and nothing changes otherwise.
    bool SetMenuButtonCaption(int index, const std::string& caption);
    void SetMenuNameCheck(std::function<bool(const std::string&)> isNameFree) {
        m_menu.isNameFree = std::move(isNameFree);
    }
    int GetMenuPage() const { return m_menu.page; }
    int GetMenuPageCount() const;
    /// Shows another page (clamped to the pages there are), then Render.
    void SetMenuPage(int page);
    /// The buttons in item-list order; a button's number is its place here, counted from 1
    /// on each page.
    std::vector<CMenuButtonItem*> MenuButtons() const;
    /// The page labels' places: NEXT whenever there is more than one page, PREVIOUS past
    /// the first; empty when the page has no such label.
    draw::EdgeRect MenuNextRect() const;
    draw::EdgeRect MenuPreviousRect() const;
    /// The check a mouse release makes: the first button of the shown page that overlaps
    /// another button, the NEXT label or the PREVIOUS label is reported; false then.
    bool CheckMenuOverlaps();
    /// The display copy resampled to 720 by 480 (NTSC) or 720 by 576 (PAL); inside the
    /// rubber band's rectangle (scaled to the preview) each pixel's red becomes the smaller
    /// of its green and blue.
    image::Raster MenuPreview(bool pal) const;

    ColourRef GetCurrentColor() const { return m_currentColour; }
    const text::LogFont* GetDefaultFont() const { return &m_defaultFont; }
    const std::vector<std::shared_ptr<CEditRecord>>& EditHistory() const { return m_editHistory; }
    /// Stores the kind into the record and appends it to the history.
    void AddToEditHistory(std::shared_ptr<CEditRecord> record, EditRecordKind kind);

    draw::ISize GetCanvasSize() const { return m_canvasSize; }
    float GetScale() const { return m_scale; }
    const draw::EdgeRect& GetCropFrame() const { return m_cropFrame; }
    void SetCropFrame(const draw::EdgeRect& frame) { m_cropFrame = frame; }
    bool IsCropVisible() const { return m_cropVisible; }
    const draw::EdgeRect& GetMoveArea() const { return m_moveArea; }
    const image::Raster& BackBuffer() const { return m_backBuffer; }
    const CCanvasImageItem& DisplayCopy() const { return m_displayCopy; }
    const CCanvasImageItem& FullSizeCopy() const { return m_fullSizeCopy; }
    const std::vector<std::unique_ptr<CCanvasItem>>& Items() const { return m_items; }
    const std::vector<CCanvasItem*>& Selection() const { return m_selection; }

private:
    bool LoadAndFit(const std::string& path);
    void ResetPictureState();
    void Replay(CPictureItem& picture);
    void ReplayTurns(const std::vector<std::shared_ptr<CEditRecord>>& records, std::size_t begin,
                     std::size_t end);
    void RefitTurned();
    void CarryItems(EditRecordKind kind, draw::ISize before, float scaleBefore,
                    const draw::EdgeRect& cropped);
    /// Sets the picture's modified-in-editor flag and clears its edits-saved flag.
    void MarkPictureModified();
    void ResizeItem(CCanvasItem& item, int px, int py);
    void AddPictureItem(const draw::EdgeRect& box, const std::string& path);
    void Light(int brightness, int contrast);
    void Convolve(const int (&kernel)[9], int divisor);
    void ResizeBackBuffer(draw::ISize size);
    void AfterGeometryChange(draw::ISize size);
    bool CropBoth(const draw::EdgeRect& rect);
    bool QuarterTurn(bool left);
    bool OnMenuPage(const CCanvasItem& item) const;
    void DrawMenuLabels();

    CanvasHost& m_host;
    CanvasTextPainter& m_painter;

    int m_mouseState = 3;
    bool m_buttonDown = false;
    bool m_rubberBand = false;
    int m_downX = 0, m_downY = 0;
    int m_cursorX = 0, m_cursorY = 0;
    int m_lastMoveX = 0, m_lastMoveY = 0;
    bool m_hadMove = false;
    int m_prevMoveX = 0, m_prevMoveY = 0;
    int m_resizeMode = 0;
    int m_currentFontHeight = 16;
    int m_textCount = 0;
    int m_pictureCount = 0;
    int m_drawingTool = 0;
    std::string (*m_choosePicture)() = nullptr;
    bool m_loaded = false;
    bool m_deferRender = false;
    std::string m_title;
    PictureAdjustments m_adjustments;

    image::Raster m_backBuffer;
    std::vector<std::unique_ptr<CCanvasItem>> m_items;
    std::vector<CCanvasItem*> m_selection;
    CCanvasImageItem m_displayCopy;
    CCanvasImageItem m_fullSizeCopy;
    draw::EdgeRect m_moveArea;
    text::LogFont m_defaultFont = CCanvasTextItem::DefaultFont();
    ColourRef m_currentColour = 0;
    bool m_hasText = false;
    float m_scale = 0.0f;
    draw::EdgeRect m_cropFrame;
    bool m_cropVisible = false;
    draw::ISize m_canvasSize;
    std::vector<std::shared_ptr<CEditRecord>> m_editHistory;
    MenuLayoutState m_menu;
};

}  // namespace editor
