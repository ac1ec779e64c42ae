#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/bitmap.h>
#include <wx/dnd.h>
#include <wx/scrolwin.h>
#include <wx/timer.h>

#include "app/slideshow/thumbnail_grid.h"
#include "app/slideshow/thumbnail_loader.h"
#include "app/slideshow/thumbnail_selection.h"

class CPictureItem;
class CSlideshow;
class CThumbnailList;

/// The drop side of the thumbnail list: accepts data that offers "ThumbnailClipbrd" with the
/// move effect, scrolls near the edges, draws the insert mark, and drops the list's selection
/// before the item under the point. Points are in the list's client coordinates.
class CThumbnailDropTarget : public wxDropTarget {
public:
    explicit CThumbnailDropTarget(CThumbnailList* list);

    wxDragResult OnEnter(wxCoord x, wxCoord y, wxDragResult def) override;
    wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult def) override;
    bool OnDrop(wxCoord x, wxCoord y) override;
    wxDragResult OnData(wxCoord x, wxCoord y, wxDragResult def) override;
    void OnLeave() override;

    void DropAt(wxPoint point);
    void ShowInsertMarkAt(wxPoint point);
    void AutoScrollAt(wxPoint point);

protected:
    /// The dragged data offers "ThumbnailClipbrd".
    virtual bool OffersThumbnails();

private:
    CThumbnailList* m_list;
};

/// The thumbnail view of the slideshow page (control 1030): a scrolled grid with one item per
/// picture of the bound slideshow, a placeholder at once and the thumbnail as the loader
/// makes it, multiple selection, reordering by dragging inside the list, Ctrl+A and Delete.
/// Every change of order or membership goes to the slideshow first; the list repeats it.
/// All calls on the user-interface thread.
class CThumbnailList : public wxScrolledCanvas {
public:
    static constexpr int kControlId = 1030;
    /// The drag state: none, armed (pressed on a selected item), dragging.
    enum DragState { kDragNone = 0, kDragArmed = 1, kDragging = 2 };

    explicit CThumbnailList(wxWindow* parent, wxWindowID id = kControlId,
                            const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize);
    ~CThumbnailList() override;

    /// After the window exists: the drop target, size index 1, the placeholder picture's path
    /// (the preferences' default image), idle loader.
    void Setup(const std::string& defaultImagePath);
    /// Stores a size index (0..3) and its box and spacing; the items keep their pictures
    /// until the next load.
    void SetThumbnailSize(int sizeIndex);
    int GetThumbnailSize() const { return m_sizeIndex; }
    /// Shows or hides the file names under the thumbnails.
    void ShowNames(bool shown);
    bool AreNamesShown() const { return m_namesShown; }
    /// 0 thumbnails, 1 details: kept here for the slideshow page.
    int GetDisplayMode() const { return m_displayMode; }
    void SetDisplayMode(int mode) { m_displayMode = mode; }

    /// Refills the list from a slideshow (placeholders at once) and starts the loader from
    /// picture 0. Nothing for a null slideshow or while the loader runs or stops.
    void LoadSlideshow(CSlideshow* slideshow);
    /// Adds items for the pictures from `start` on and starts the loader there; the same
    /// refusals.
    void AppendPictures(CSlideshow* slideshow, int start);
    /// Stops a running loader and returns after it ended; at once otherwise.
    void StopLoader();
    /// Stops the loader, deletes every item and lets go of the slideshow; nothing while a stop
    /// is under way.
    void DeleteAllItems();
    /// Called after a drop moved pictures of the slideshow.
    void SetDropHandler(std::function<void()> handler) { m_onDrop = std::move(handler); }
    /// The loader runs or is being stopped: picture edits are refused.
    bool IsLoaderBusy() const;
    /// StopLoader is waiting for the loader.
    bool IsLoaderStopping() const { return m_loader->IsStopping(); }
    /// Rebuilds one picture's thumbnail and shows it; nothing for a null or empty slideshow,
    /// an index outside it, or while the loader is busy.
    void RefreshThumbnail(CSlideshow* slideshow, int index);

    /// The list side of moving the one selected picture one place (the model moved first).
    void MoveSelectedUp();
    void MoveSelectedDown();
    /// Removes the selected pictures from the slideshow and their items.
    void RemoveSelected();

    /// Spare operations nothing in the program calls. RemoveItem takes item `index` out of
    /// the list alone (the slideshow is not touched); refused while the loader is busy.
    void RemoveItem(int index);
    /// After the slideshow reordered its pictures (having numbered them first): place a shows
    /// picture a with the image of the item at the picture's numbered place, and its file
    /// name; refused for a null slideshow or while the loader is busy.
    void ReorderFromSlideshow(CSlideshow* slideshow);
    bool HasSelection() const { return m_selection.First() >= 0; }
    bool IsInsertMarkAt(int index) const { return index == m_insertMark; }

    std::vector<int> GetSelectedIndices() const;
    int GetFirstSelected() const;
    bool IsItemSelected(int index) const;
    /// Selects items e - n to e - 1 alone.
    void SelectItems(int n, int e);
    /// For the right-click menu at a client point: false over empty space; an unselected item
    /// becomes the only selection.
    bool SelectForMenu(wxPoint point);
    /// Every item selected.
    void OnSelectAll();
    /// Posts WM_DELETE_PICTURES for the slideshow page.
    void OnDeleteKey();

    /// The drop target's calls, each with a client point.
    void DropPictures(wxPoint point);
    void UpdateInsertMark(wxPoint point);
    void UpdateAutoScroll(wxPoint point);
    /// The drag left the list: no insert mark, no auto-scroll.
    void EndDragOver();

    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    std::string GetItemText(int index) const;
    /// The item shows its picture's thumbnail (not the placeholder).
    bool ShowsThumbnail(int index) const;
    /// The picture an item shows; null outside the list.
    std::shared_ptr<CPictureItem> GetItemPicture(int index) const;
    /// The item under a client point, -1 for none.
    int ItemAt(wxPoint point) const;
    /// An item's cell in client coordinates.
    wxRect GetItemRect(int index) const;
    int GetInsertMark() const { return m_insertMark; }
    int GetDragState() const { return m_dragState; }
    thumbnails::AutoScroll GetAutoScroll() const { return m_autoScroll; }
    CSlideshow* GetSlideshow() const { return m_slideshow; }

    /// The clipboard format of a drag inside the list.
    static wxDataFormat ThumbnailFormat();

private:
    struct Item {
        std::shared_ptr<CPictureItem> picture;
        wxBitmap bitmap;
        bool loaded = false;
    };

    thumbnails::ThumbnailGrid Grid() const;
    wxBitmap MakePlaceholder() const;
    void AddItems(CSlideshow* slideshow, int start);
    void OnThumbnailMade(int run, int index, const std::shared_ptr<CPictureItem>& picture);
    void ResyncWithSlideshow();
    void UpdateVirtualSize();
    void RefreshItem(int index);
    wxPoint ToContent(wxPoint client) const;
    void BeginDrag();

    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnTimer(wxTimerEvent& event);

    std::vector<Item> m_items;
    thumbnails::ThumbnailSelection m_selection;
    CSlideshow* m_slideshow = nullptr;
    std::string m_defaultImagePath;
    bool m_namesShown = true;
    int m_sizeIndex = thumbnails::kDefaultSizeIndex;
    int m_displayMode = 0;
    int m_dragState = kDragNone;
    int m_pressItem = -1;
    int m_insertMark = -1;
    thumbnails::AutoScroll m_autoScroll = thumbnails::AutoScroll::kNone;
    // Thumbnails of runs before the list was last refilled are for items that have gone.
    int m_firstValidRun = 0;
    wxTimer m_scrollTimer;
    std::function<void()> m_onDrop;
    // Last, so that it stops (and joins) first: its callback reaches the members above.
    std::unique_ptr<thumbnails::ThumbnailLoader> m_loader;
};
