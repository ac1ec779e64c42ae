/*
 * Paints a disabled picture button in grey, and builds on that button a strip that switches pages.
 * A click becomes a cell number through tab_strip::CellAt, and SelectPage then swaps the visible
 * page and the bitmap. SetStrip has to come before the first selection, because it supplies the
 * base id, key colour and cell count used there.
 */
#include "app/tab_strip_button.h"

#include "app/tab_strip_layout.h"
#include "controls/resource_bitmaps.h"

#include <wx/dcmemory.h>
#include <wx/image.h>

void DimmingImageButton::PaintImage(wxDC& dc, bool hasCaption, const wxRect& item, wxRect& caption,
                                    bool pressed, bool disabled) {
    if (!disabled || item.IsEmpty()) {
        CImageButton::PaintImage(dc, hasCaption, item, caption, pressed, disabled);
        return;
    }
    // The button as it looks enabled, over what lies under it, then in grey.
    wxBitmap face(item.GetSize(), 24);
    {
        // The inner block destroys the memory DC first, since wxWidgets wants a bitmap released
        // from its DC before it is used elsewhere.
        wxMemoryDC memory(face);
        PaintUnderlay(memory, wxRect(item.GetSize()));
        CImageButton::PaintImage(memory, hasCaption, wxRect(item.GetSize()), caption, pressed, false);
    }
    dc.DrawBitmap(wxBitmap(face.ConvertToImage().ConvertToGreyscale().ConvertToDisabled()), item.GetTopLeft(),
                  false);
}

CTabStripButton::CTabStripButton(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : DimmingImageButton(parent, id, wxString(), pos, size), m_key(ResourceKeyColour()) {}

void CTabStripButton::SetStrip(int bitmapId, const wxColour& key, int cells) {
    SetBitmaps(bitmapId, key, bitmapId, key, bitmapId, key);
    m_baseId = bitmapId;
    m_cells = cells;
    m_key = key;
}

void CTabStripButton::AddPage(wxWindow* page) {
    m_pages.push_back(page);
}

void CTabStripButton::LayoutPages(const wxRect& rect) {
    for (wxWindow* page : m_pages) {
        // Lay out before selecting: m_current is not reset, so SelectPage with the same index
        // would return early and leave that page hidden.
        page->Hide();
        page->SetSize(rect);
    }
}

void CTabStripButton::SelectPage(int index) {
    if (index < 0 || index >= GetPageCount() || index == m_current) return;
    // On the first selection -1 cannot index the array, so the new page is hidden and then shown.
    if (m_current < 0) m_current = index;
    m_pages[static_cast<std::size_t>(m_current)]->Hide();
    m_current = index;
    const int id = m_baseId + index;
    SetBitmaps(id, m_key, id, m_key, id, m_key);
    m_pages[static_cast<std::size_t>(index)]->Show();
}

void CTabStripButton::OnClicked() {
    DimmingImageButton::OnClicked();
    wxPoint at = LastClickPosition();
    if (at == wxDefaultPosition) at = ScreenToClient(wxGetMousePosition());
    const wxSize client = GetClientSize();
    const int cell = tab_strip::CellAt(at.x, at.y, {0, 0, client.x, client.y}, m_cells);
    // A cell without a page is dropped by SelectPage.
    if (cell >= 0) SelectPage(cell);
}
