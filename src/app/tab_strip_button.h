#pragma once

#include <vector>

#include "controls/image_button.h"

/// A picture button whose picture turns grey while it is disabled, so that a button that
/// ignores clicks also looks so (the plain picture button keeps its colours).
class DimmingImageButton : public CImageButton {
public:
    using CImageButton::CImageButton;

protected:
    void PaintImage(wxDC& dc, bool hasCaption, const wxRect& item, wxRect& caption, bool pressed,
                    bool disabled) override;
};

/// The main window's tab strip: one picture button showing the whole strip, one bitmap per
/// selected page (base id + page index), that shows one page of its array at a time. A
/// click selects the page under the pointer, then goes on to the parent as the strip's
/// wxEVT_BUTTON (command 1000).
class CTabStripButton final : public DimmingImageButton {
public:
    CTabStripButton(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size);

    /// All three state bitmaps become `bitmapId` with the key colour; the id is the base of
    /// the page bitmaps and the strip has `cells` cells.
    void SetStrip(int bitmapId, const wxColour& key, int cells);
    /// Appends a page (not owned: a window of the strip's parent).
    void AddPage(wxWindow* page);
    /// Hides every page and puts it at `rect`.
    void LayoutPages(const wxRect& rect);
    /// Shows the page at `index` in place of the current one, with the strip's bitmap for
    /// it. An index outside the pages or equal to the current one changes nothing.
    void SelectPage(int index);

    /// -1 until a page is selected.
    int GetCurrentIndex() const { return m_current; }
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    int GetCellCount() const { return m_cells; }
    int GetBaseBitmapId() const { return m_baseId; }

protected:
    /// Selects the page under the click (under the pointer for a key), then the click goes on.
    void OnClicked() override;

private:
    std::vector<wxWindow*> m_pages;
    int m_baseId = 0;
    int m_current = -1;
    int m_cells = 0;
    wxColour m_key;
};
