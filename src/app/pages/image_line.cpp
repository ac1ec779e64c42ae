#include "app/pages/image_line.h"

#include <algorithm>
#include <cstring>
#include <span>

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/settings.h>

#include "app/storyboard/cell_art.h"
#include "controls/wx_raster.h"
#include "controls/wx_text.h"
#include "model/name_tables.h"
#include "model/picture_item.h"
#include "model/project_manager.h"
#include "model/slideshow.h"
#include "model/transition.h"
#include "model/transition_presets.h"
#include "platform/draw/fill.h"
#include "platform/ui/messages.h"
#include "platform/ui/wx/window_message_event.h"
#include "render/previews.h"

using storyboard::kCellHeight;
using storyboard::kCellWidth;

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFFFF;
// The edit rectangle is the label's grown by this on every side.
constexpr int kEditMargin = 2;
constexpr std::size_t kTooltipMaxChars = 80;

std::shared_ptr<const TransitionThumbnails> ProgramThumbnails(const CTransitionPresets& presets) {
    // Loaded once on first use (after start-up, when the covers' paths are known).
    static const std::shared_ptr<const TransitionThumbnails> thumbnails =
        std::make_shared<const TransitionThumbnails>(TransitionThumbnails::Load(presets));
    return thumbnails;
}

std::vector<int> AllIndices(int count) {
    std::vector<int> indices(static_cast<std::size_t>(std::max(0, count)));
    for (int i = 0; i < count; ++i) indices[static_cast<std::size_t>(i)] = i;
    return indices;
}

}  // namespace

// --- The in-place edit ---

namespace {

bool IsMoveKey(int key) {
    return key == WXK_LEFT || key == WXK_RIGHT || key == WXK_HOME || key == WXK_END ||
           key == WXK_NUMPAD_LEFT || key == WXK_NUMPAD_RIGHT || key == WXK_NUMPAD_HOME ||
           key == WXK_NUMPAD_END;
}

}  // namespace

CNumberEdit::CNumberEdit(CImageLine* owner, const wxRect& rect, const std::string& text)
    : wxTextCtrl(owner, CImageLine::kEditId, ToWx(text), rect.GetPosition(), rect.GetSize(),
                 wxTE_CENTRE | wxTE_PROCESS_ENTER | wxBORDER_SIMPLE),
      m_owner(owner) {
    SetFont(owner->GetFont());
    Bind(wxEVT_CHAR_HOOK, &CNumberEdit::OnCharHook, this);
    Bind(wxEVT_KEY_DOWN, &CNumberEdit::OnKeyDown, this);
    Bind(wxEVT_CHAR, &CNumberEdit::OnChar, this);
    Bind(wxEVT_KILL_FOCUS, &CNumberEdit::OnKillFocus, this);
    // Enter arrives here as a text event when the native control takes it first.
    Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) {
        if (m_owner) m_owner->OnEditCommit(this);
    });
    SetFocus();
    SelectAll();
}

void CNumberEdit::OnCharHook(wxKeyEvent& event) {
    // The hook runs from the focus upwards before any key handling: Enter and Esc end here,
    // so the main window never sees them.
    switch (event.GetKeyCode()) {
        case WXK_RETURN:
        case WXK_NUMPAD_ENTER:
            if (m_owner) m_owner->OnEditCommit(this);
            return;
        case WXK_ESCAPE:
            if (m_owner) m_owner->OnEditCancel(this);
            return;
        default:
            // Straight to this control's key handling, not up to the windows above. An
            // unhandled hook is what lets the key go on: wxGTK drops a key whose hook was
            // handled, even one that allowed the next event.
            event.Skip();
            event.StopPropagation();
            return;
    }
}

void CNumberEdit::OnKeyDown(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    // Besides the keys that change the number, those that move in it, as in any text box.
    const bool moves = IsMoveKey(key);
    const bool passes = key == WXK_BACK || key == WXK_DELETE || key == WXK_NUMPAD_DELETE ||
                        (key >= '0' && key <= '9' && !event.HasAnyModifiers()) ||
                        (key >= WXK_NUMPAD0 && key <= WXK_NUMPAD9) || moves;
    if (passes) event.Skip();
}

void CNumberEdit::OnChar(wxKeyEvent& event) {
    // The keys that passed the key filter and come here as characters too: Delete and the
    // moves do their text box work only when they go on.
    const int key = event.GetKeyCode();
    const bool passedAsKey = key == WXK_DELETE || key == WXK_NUMPAD_DELETE || IsMoveKey(key);
    if (passedAsKey || storyboard::EditCharPasses(key)) event.Skip();
}

void CNumberEdit::OnKillFocus(wxFocusEvent& event) {
    event.Skip();
    if (m_owner) m_owner->OnEditCommit(this);
}

// --- The drop target ---

CImageLineDropTarget::CImageLineDropTarget(CImageLine* strip)
    : m_strip(strip),
      m_composite(new wxDataObjectComposite),
      m_pictures(new wxCustomDataObject(CImageLine::ImageLineFormat())),
      m_transition(new wxCustomDataObject(CImageLine::TransitionEffectFormat())) {
    m_composite->Add(m_pictures, true);
    m_composite->Add(m_transition);
    SetDataObject(m_composite);
}

wxDataFormat CImageLineDropTarget::OfferedFormat() {
    return GetMatchingPair();
}

bool CImageLineDropTarget::FetchData() {
    return GetData();
}

wxDragResult CImageLineDropTarget::OnEnter(wxCoord x, wxCoord y, wxDragResult def) {
    return OnDragOver(x, y, def);
}

wxDragResult CImageLineDropTarget::OnDragOver(wxCoord x, wxCoord y, wxDragResult) {
    const wxDataFormat format = OfferedFormat();
    const wxPoint point(x, y);
    if (format == CImageLine::ImageLineFormat()) {
        AutoScrollAt(point);
        ShowDropMarkAt(point);
        return wxDragMove;
    }
    if (format == CImageLine::TransitionEffectFormat()) {
        AutoScrollAt(point);
        HighlightAt(point);
        return wxDragMove;
    }
    return wxDragNone;
}

bool CImageLineDropTarget::OnDrop(wxCoord, wxCoord) {
    const wxDataFormat format = OfferedFormat();
    const bool accepted =
        format == CImageLine::ImageLineFormat() || format == CImageLine::TransitionEffectFormat();
    if (!accepted) m_strip->EndDragOver();
    return accepted;
}

wxDragResult CImageLineDropTarget::OnData(wxCoord x, wxCoord y, wxDragResult) {
    m_strip->EndDragOver();
    const wxDataFormat format = OfferedFormat();
    const wxPoint point(x, y);
    if (format == CImageLine::ImageLineFormat()) {
        // The block only says that pictures of the strip are dragged; the strip's own
        // selection says which.
        DropImagesAt(point);
        return wxDragMove;
    }
    if (format == CImageLine::TransitionEffectFormat()) {
        if (!FetchData() || m_composite->GetReceivedFormat() != CImageLine::TransitionEffectFormat())
            return wxDragNone;
        DropTransitionAt(point, m_transition->GetData(), m_transition->GetSize());
        return wxDragMove;
    }
    return wxDragNone;
}

void CImageLineDropTarget::OnLeave() {
    m_strip->EndDragOver();
}

void CImageLineDropTarget::DropTransitionAt(wxPoint point, const void* data, std::size_t size) {
    // Any program may drop through the desktop's drag protocol: a block too short for the
    // index is not read.
    if (!data || size < sizeof(std::int32_t)) return;
    std::int32_t index = 0;
    std::memcpy(&index, data, sizeof index);
    m_strip->DropTransition(point, index);
}

void CImageLineDropTarget::DropImagesAt(wxPoint point) {
    m_strip->DropImages(point);
}

void CImageLineDropTarget::ShowDropMarkAt(wxPoint point) {
    m_strip->ShowDropMark(point);
}

void CImageLineDropTarget::HighlightAt(wxPoint point) {
    m_strip->HighlightTransitionTarget(point);
}

void CImageLineDropTarget::AutoScrollAt(wxPoint point) {
    m_strip->UpdateAutoScroll(point.x);
}

// --- The strip ---

CImageLine::CImageLine(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxWindow(parent, id, pos, size, wxWANTS_CHARS | wxBORDER_NONE, "CImageLine"),
      m_scrollTimer(this, kAutoScrollTimerId),
      m_project(&theProjectManager),
      m_menuChooser([](wxWindow* owner, wxMenu& menu, const wxPoint& at) {
          return owner->GetPopupMenuSelectionFromUser(menu, at);
      }) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    const wxSize client = GetClientSize();
    m_visibleCount = storyboard::VisibleCountFor(client.x);
    m_back = image::Raster::Create(m_visibleCount * kCellWidth, kCellHeight, image::PixelFormat::kBgra32);
    m_scrollBar =
        new wxScrollBar(this, kScrollBarId, wxPoint(storyboard::kScrollBarInset, storyboard::kScrollBarTop),
                        wxSize(std::max(1, client.x - 2 * storyboard::kScrollBarInset),
                               storyboard::kScrollBarBottom - storyboard::kScrollBarTop),
                        wxSB_HORIZONTAL);
    BuildCells();
    ResetScrollBar();
    RenderCells();
    ConvertBackBuffer();
    SetDropTarget(new CImageLineDropTarget(this));

    Bind(wxEVT_PAINT, &CImageLine::OnPaint, this);
    Bind(wxEVT_SIZE, &CImageLine::OnSize, this);
    Bind(wxEVT_LEFT_DOWN, &CImageLine::OnLeftDown, this);
    Bind(wxEVT_LEFT_DCLICK, &CImageLine::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CImageLine::OnLeftUp, this);
    Bind(wxEVT_MOTION, &CImageLine::OnMotion, this);
    Bind(wxEVT_RIGHT_DOWN, &CImageLine::OnRightDown, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CImageLine::OnCaptureLost, this);
    Bind(wxEVT_KEY_DOWN, &CImageLine::OnKeyDown, this);
    Bind(wxEVT_TIMER, &CImageLine::OnTimer, this, kAutoScrollTimerId);
    Bind(wxEVT_SCROLL_LINEUP, &CImageLine::OnScrollEvent, this, kScrollBarId);
    Bind(wxEVT_SCROLL_LINEDOWN, &CImageLine::OnScrollEvent, this, kScrollBarId);
    Bind(wxEVT_SCROLL_PAGEUP, &CImageLine::OnScrollEvent, this, kScrollBarId);
    Bind(wxEVT_SCROLL_PAGEDOWN, &CImageLine::OnScrollEvent, this, kScrollBarId);
    Bind(wxEVT_SCROLL_THUMBTRACK, &CImageLine::OnScrollEvent, this, kScrollBarId);
    Bind(wxEVT_SCROLL_THUMBRELEASE, &CImageLine::OnScrollEvent, this, kScrollBarId);
}

CImageLine::~CImageLine() {
    m_scrollTimer.Stop();
    // The edits (the open one and any waiting to be destroyed) go after this strip's members,
    // with the base window's children, and may lose the focus then.
    m_edit = nullptr;
    for (wxWindow* child : GetChildren())
        if (auto* edit = dynamic_cast<CNumberEdit*>(child)) edit->Detach();
}

wxDataFormat CImageLine::ImageLineFormat() {
    static const wxDataFormat format("ImageLineClipbrd");
    return format;
}

wxDataFormat CImageLine::TransitionEffectFormat() {
    static const wxDataFormat format("TransitionEffect");
    return format;
}

void CImageLine::SetTransitionThumbnails(std::shared_ptr<const TransitionThumbnails> thumbnails) {
    m_thumbnails = std::move(thumbnails);
}

void CImageLine::SetDefaultImage(image::Raster picture) {
    m_defaultImage = std::move(picture);
    m_defaultImageLoaded = true;
}

CellArt CImageLine::Art() {
    if (!m_thumbnails) m_thumbnails = ProgramThumbnails(m_project->GetPresets());
    if (!m_defaultImageLoaded) {
        m_defaultImage = LoadCellDefaultImage(m_project->GetPreferences().m_defaultImage);
        m_defaultImageLoaded = true;
    }
    return CellArt{*m_thumbnails, m_defaultImage};
}

// --- Binding and cells ---

void CImageLine::SetSlideshow(std::shared_ptr<CSlideshow> slideshow) {
    CommitEdit();
    m_scrollTimer.Stop();
    m_autoScroll = storyboard::AutoScroll::kStopped;
    m_mode = kModeIdle;
    m_slideshow = std::move(slideshow);
    m_firstVisible = 0;
    BuildCells();
    m_scrollPos = 0;
    ResetScrollBar();
    Redraw();
}

void CImageLine::ClearSlideshow() {
    SetSlideshow(nullptr);
}

void CImageLine::BuildCells() {
    m_selectionList.clear();
    m_cells.clear();
    const int pictures = PictureCount();
    const int count = storyboard::CellCountFor(m_slideshow != nullptr, pictures, m_visibleCount);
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

void CImageLine::ResetScrollBar() {
    m_scrollMax = storyboard::ScrollRangeFor(GetCellCount());
    const int page = storyboard::ScrollPageFor(GetCellCount());
    m_scrollPos = storyboard::ClampScrollPosition(m_scrollPos, m_scrollMax);
    m_scrollBar->SetScrollbar(m_scrollPos, page, m_scrollMax, page);
}

int CImageLine::PictureCount() const {
    return m_slideshow ? m_slideshow->GetPictureCount() : 0;
}

const CImageLineCell* CImageLine::GetCell(int index) const {
    if (index < 0 || index >= GetCellCount()) return nullptr;
    return m_cells[static_cast<std::size_t>(index)].get();
}

CImageLineCell* CImageLine::Cell(int index) {
    if (index < 0 || index >= GetCellCount()) return nullptr;
    return m_cells[static_cast<std::size_t>(index)].get();
}

bool CImageLine::IsPictureCell(int index) const {
    return m_slideshow && index >= 0 && index < GetCellCount() && index < PictureCount();
}

int CImageLine::CellFromPoint(int x) const {
    return storyboard::CellFromPoint(x, GetClientSize().x, m_firstVisible, m_visibleCount);
}

wxPoint CImageLine::GetCellOrigin(int index) const {
    return wxPoint((index - m_firstVisible) * kCellWidth, 0);
}

void CImageLine::SetFirstVisible(int first) {
    m_firstVisible = storyboard::ClampFirstVisible(first, GetCellCount(), m_visibleCount);
}

// --- Drawing ---

void CImageLine::RenderCells() {
    if (m_back.IsEmpty()) return;
    draw::Clear(m_back, kWhite);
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

void CImageLine::ConvertBackBuffer() {
    // The cells draw opaque pixels; the bitmap carries no alpha, so painting only copies.
    wxImage picture = ToWxImage(m_back);
    if (!picture.IsOk()) {
        m_bitmap = wxBitmap();
        return;
    }
    if (picture.HasAlpha()) picture.ClearAlpha();
    m_bitmap = wxBitmap(picture, 24);
}

void CImageLine::Redraw() {
    RenderCells();
    ConvertBackBuffer();
    Refresh(false);
}

void CImageLine::PaintNow() {
    Refresh(false);
    Update();
}

void CImageLine::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    const wxSize client = GetClientSize();
    if (m_bitmap.IsOk()) {
        dc.DrawBitmap(m_bitmap, 0, 0, false);
        if (client.y > m_bitmap.GetHeight()) {
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.SetBrush(wxBrush(GetBackgroundColour()));
            dc.DrawRectangle(0, m_bitmap.GetHeight(), client.x, client.y - m_bitmap.GetHeight());
        }
    } else {
        dc.Clear();
    }
}

void CImageLine::OnSize(wxSizeEvent& event) {
    const wxSize client = GetClientSize();
    const int visible = storyboard::VisibleCountFor(client.x);
    m_scrollBar->SetSize(storyboard::kScrollBarInset, storyboard::kScrollBarTop,
                         std::max(1, client.x - 2 * storyboard::kScrollBarInset),
                         storyboard::kScrollBarBottom - storyboard::kScrollBarTop);
    if (visible != m_visibleCount) {
        m_visibleCount = visible;
        m_back = image::Raster::Create(m_visibleCount * kCellWidth, kCellHeight, image::PixelFormat::kBgra32);
        // The cell count depends on the visible count; the selection goes with the cells.
        CommitEdit();
        BuildCells();
        ResetScrollBar();
        Redraw();
    }
    event.Skip();
}

// --- Labels and icons ---

void CImageLine::UpdatePictureLabels() {
    if (!m_slideshow) return;
    const std::vector<std::shared_ptr<CPictureItem>> items = m_slideshow->GetPictures();
    for (std::size_t i = 0; i < items.size() && i < m_cells.size(); ++i)
        m_cells[i]->UpdatePictureLabel(*items[i]);
}

void CImageLine::UpdateTransitionLabels() {
    if (!m_slideshow) return;
    const std::vector<std::shared_ptr<CPictureItem>> items = m_slideshow->GetPictures();
    for (std::size_t i = 0; i < items.size() && i < m_cells.size(); ++i)
        m_cells[i]->UpdateTransitionLabel(*items[i]);
}

void CImageLine::UpdateTransitionIcons(const std::vector<int>& indices) {
    if (!m_slideshow) return;
    const CellArt art = Art();
    for (int i : indices) {
        const std::shared_ptr<CPictureItem> picture = m_slideshow->GetPicture(i);
        if (picture && i < GetCellCount())
            m_cells[static_cast<std::size_t>(i)]->UpdateTransitionIcon(*picture, art.thumbnails);
    }
}

void CImageLine::PostStoryboardChanged() {
    if (wxWindow* parent = GetParent()) wxQueueEvent(parent, ui::NewMessageEvent(ui::WM_STORYBOARD_CHANGED));
}

void CImageLine::OnThumbnailsReady(std::uintptr_t wParam) {
    if (!m_slideshow || static_cast<std::intptr_t>(wParam) != m_slideshow->GetIndex()) return;
    const std::vector<std::shared_ptr<CPictureItem>> items = m_slideshow->GetPictures();
    for (std::size_t i = 0; i < items.size() && i < m_cells.size(); ++i)
        m_cells[i]->UpdateThumbnail(*items[i]);
    Redraw();
}

// --- Selection ---

void CImageLine::DeselectAll() {
    for (const auto& cell : m_cells) cell->SetSelected(false);
}

void CImageLine::SelectRange(int a, int b) {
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

int CImageLine::GetFirstSelected() const {
    for (int i = 0; i < GetCellCount(); ++i)
        if (m_cells[static_cast<std::size_t>(i)]->IsSelected()) return i;
    return -1;
}

std::vector<int> CImageLine::GetSelectedIndices() const {
    std::vector<int> indices;
    for (int i = 0; i < GetCellCount(); ++i)
        if (m_cells[static_cast<std::size_t>(i)]->IsSelected()) indices.push_back(i);
    return indices;
}

void CImageLine::OnSelectAll() {
    if (!m_slideshow) return;
    m_anchor = 0;
    m_end = PictureCount() - 1;
    SelectRange(m_anchor, m_end);
    Redraw();
}

// --- Scrolling ---

void CImageLine::Scroll(wxEventType type, int trackPosition) {
    int position = m_scrollPos;
    if (type == wxEVT_SCROLL_LINEUP)
        position -= storyboard::kLineStep;
    else if (type == wxEVT_SCROLL_LINEDOWN)
        position += storyboard::kLineStep;
    else if (type == wxEVT_SCROLL_PAGEUP)
        position -= storyboard::kPageStep;
    else if (type == wxEVT_SCROLL_PAGEDOWN)
        position += storyboard::kPageStep;
    else if (type == wxEVT_SCROLL_THUMBTRACK || type == wxEVT_SCROLL_THUMBRELEASE)
        position = trackPosition;
    else
        return;
    CommitEdit();
    m_scrollPos = storyboard::ClampScrollPosition(position, m_scrollMax);
    m_firstVisible = storyboard::FirstVisibleForPosition(m_scrollPos, GetCellCount(), m_visibleCount);
    RenderCells();
    ConvertBackBuffer();
    m_scrollBar->SetThumbPosition(m_scrollPos);
    SetFocus();
    Refresh(false);
}

void CImageLine::OnScrollEvent(wxScrollEvent& event) {
    Scroll(event.GetEventType(), event.GetPosition());
}

void CImageLine::UpdateAutoScroll(int x) {
    const storyboard::AutoScroll direction = storyboard::AutoScrollAt(x, GetClientSize().x);
    if (direction == m_autoScroll) return;
    m_autoScroll = direction;
    if (direction == storyboard::AutoScroll::kStopped)
        m_scrollTimer.Stop();
    else
        m_scrollTimer.Start(storyboard::kAutoScrollMilliseconds);
}

void CImageLine::OnTimer(wxTimerEvent&) {
    int step = 0;
    switch (m_autoScroll) {
        case storyboard::AutoScroll::kLeft:
            step = -storyboard::kLineStep;
            break;
        case storyboard::AutoScroll::kRight:
            step = storyboard::kLineStep;
            break;
        case storyboard::AutoScroll::kStopped:
            m_scrollTimer.Stop();
            return;
    }
    m_scrollPos = storyboard::ClampScrollPosition(m_scrollPos + step, m_scrollMax);
    m_scrollBar->SetThumbPosition(m_scrollPos);
    m_firstVisible = storyboard::FirstVisibleForPosition(m_scrollPos, GetCellCount(), m_visibleCount);
    if (m_mode == kModeSelecting) {
        m_end = CellFromPoint(ScreenToClient(wxGetMousePosition()).x);
        SelectRange(m_anchor, m_end);
    } else if (m_mode == kModeDragging) {
        ShowScrollDropMark();
    }
    Redraw();
}

void CImageLine::EndDragOver() {
    m_scrollTimer.Stop();
    m_autoScroll = storyboard::AutoScroll::kStopped;
    bool marked = false;
    for (const auto& cell : m_cells) {
        marked = marked || cell->HasDropMark() || cell->HasHighlight();
        cell->SetDropMark(false, 0, 0, 0, 0);
        cell->SetHighlight(false);
    }
    if (marked) Redraw();
}

// --- Mouse ---

void CImageLine::OnLeftDown(wxMouseEvent& event) {
    // A click commits an open edit before it is handled.
    CommitEdit();
    SetFocus();
    const wxPoint at = event.GetPosition();
    const int index = CellFromPoint(at.x);
    if (!m_slideshow) return;
    if (IsPictureCell(index)) {
        const wxPoint origin = GetCellOrigin(index);
        if (CImageLineCell::IsInIconZone(at.x, at.y, origin.x, origin.y) && GetParent()) {
            ui::WindowMessageEvent clicked(ui::evt::WM_TRANSITION_ICON_CLICKED,
                                           ui::WM_TRANSITION_ICON_CLICKED);
            GetParent()->GetEventHandler()->ProcessEvent(clicked);
        }
        if (CImageLineCell::IsInPictureLabel(at.x, at.y, origin.x, origin.y)) {
            BeginEdit(index, kModeEditPicture);
            return;
        }
        if (CImageLineCell::IsInTransitionLabel(at.x, at.y, origin.x, origin.y)) {
            BeginEdit(index, kModeEditTransition);
            return;
        }
    }
    if (!HasCapture()) CaptureMouse();
    const CImageLineCell* cell = GetCell(index);
    if (cell && cell->IsSelected() && !event.ShiftDown()) {
        m_mode = kModePressedOnSelected;
    } else if (event.ShiftDown() && !event.ControlDown()) {
        m_mode = kModeSelecting;
        const int first = GetFirstSelected();
        m_anchor = first < 0 ? index : first;
        m_end = index;
        DeselectAll();
        SelectRange(m_anchor, m_end);
        Redraw();
    } else {
        if (!event.ControlDown()) DeselectAll();
        // With Ctrl the range adds this cell to those already selected.
        m_selectionList.clear();
        m_mode = kModeSelecting;
        m_anchor = m_end = index;
        SelectRange(index, index);
        Redraw();
    }
}

void CImageLine::OnLeftUp(wxMouseEvent&) {
    if (HasCapture()) ReleaseMouse();
    if (m_mode == kModeSelecting) {
        m_mode = kModeIdle;
        m_autoScroll = storyboard::AutoScroll::kStopped;
        m_scrollTimer.Stop();
        m_selectionList.clear();
    } else if (m_mode == kModePressedOnSelected) {
        m_mode = kModeIdle;
        DeselectAll();
        Redraw();
    }
}

void CImageLine::OnMotion(wxMouseEvent& event) {
    const wxPoint at = event.GetPosition();
    const std::string tip = TooltipTextAt(at);
    if (tip != m_tooltip) {
        m_tooltip = tip;
        if (tip.empty())
            UnsetToolTip();
        else
            SetToolTip(ToWx(tip));
    }
    if (m_mode == kModeSelecting && event.LeftIsDown()) {
        m_end = CellFromPoint(at.x);
        SelectRange(m_anchor, m_end);
        Redraw();
    } else if (m_mode == kModePressedOnSelected && event.LeftIsDown()) {
        m_mode = kModeDragging;
        if (HasCapture()) ReleaseMouse();
        // Inside the motion event with the capture released: GTK begins a drag only from
        // the mouse event being handled.
        BeginDrag();
        return;
    }
    if (m_mode == kModeSelecting || m_mode == kModeDragging) UpdateAutoScroll(at.x);
}

void CImageLine::OnCaptureLost(wxMouseCaptureLostEvent&) {
    if (m_mode == kModeSelecting || m_mode == kModePressedOnSelected) m_mode = kModeIdle;
    m_scrollTimer.Stop();
    m_autoScroll = storyboard::AutoScroll::kStopped;
}

std::string CImageLine::TooltipTextAt(wxPoint point) const {
    const int index = CellFromPoint(point.x);
    if (!IsPictureCell(index)) return {};
    const std::shared_ptr<CPictureItem> picture = m_slideshow->GetPicture(index);
    if (!picture) return {};
    const int code = picture->GetEffect().GetMotionEffect();
    const std::string_view name = code >= 0 && code < static_cast<int>(MotionEffectNames.size())
                                      ? MotionEffectNames[static_cast<std::size_t>(code)]
                                      : std::string_view();
    std::string text = "Index:" + std::to_string(index) + "   Single Effect: " + std::string(name) + ".";
    if (text.size() > kTooltipMaxChars) text.resize(kTooltipMaxChars);
    return text;
}

// --- Keys and commands ---

void CImageLine::OnKeyDown(wxKeyEvent& event) {
    // Only the strip's own keys: an open edit has the focus and keeps its keys.
    if (m_edit) {
        event.Skip();
        return;
    }
    if (event.GetKeyCode() == WXK_DELETE || event.GetKeyCode() == WXK_NUMPAD_DELETE) {
        RunCommand(kCmdDeleteKey);
        return;
    }
    if (event.ControlDown() && (event.GetKeyCode() == 'A' || event.GetKeyCode() == 'a')) {
        RunCommand(kCmdSelectAll);
        return;
    }
    event.Skip();
}

void CImageLine::RunCommand(int command) {
    switch (command) {
        case kCmdEditTransitionDuration:
            if (IsPictureCell(m_menuCell)) BeginEdit(m_menuCell, kModeEditTransition);
            return;
        case kCmdEditPictureDuration:
            if (IsPictureCell(m_menuCell)) BeginEdit(m_menuCell, kModeEditPicture);
            return;
        case kCmdDeleteImage:
        case kCmdDeleteKey:
            OnDeleteImages();
            return;
        case kCmdClearMotionEffects:
            OnClearMotionEffects();
            return;
        case kCmdRandomMotionEffects:
            OnRandomMotionEffects();
            return;
        case kCmdRandomTransitions:
            OnRandomTransitions();
            return;
        case kCmdSelectAll:
            OnSelectAll();
            return;
        case kCmdPreview:
        default:
            return;
    }
}

std::unique_ptr<wxMenu> CImageLine::LoadMenuPopup(int index) {
    auto menu = std::make_unique<wxMenu>();
    const auto add = [&](int command, const char* text) { menu->Append(MenuItemId(command), ToWx(text)); };
    if (index == 0) {
        add(kCmdEditTransitionDuration, "Edit transition duration");
        add(kCmdPreview, "Preview");
        menu->AppendSeparator();
        add(kCmdRandomTransitions, "Randomize transition effect");
        add(kCmdRandomMotionEffects, "Randomize Image effect (Pan/Zoom/Rotate)");
        menu->AppendSeparator();
        add(kCmdDeleteImage, "Delete image");
        return menu;
    }
    if (index == 1) {
        add(kCmdEditPictureDuration, "Edit image duration");
        menu->AppendSeparator();
        add(kCmdRandomMotionEffects, "Randomize Image effect (Pan/Zoom/Rotate)");
        add(kCmdClearMotionEffects, "Delete Image effect (No Pan/Zoom/Ratate)");
        add(kCmdRandomTransitions, "Randomize transition effect");
        menu->AppendSeparator();
        add(kCmdDeleteImage, "Delete image");
        return menu;
    }
    return nullptr;
}

void CImageLine::OnRightDown(wxMouseEvent& event) {
    CommitEdit();
    ShowContextMenu(event.GetPosition());
}

void CImageLine::ShowContextMenu(wxPoint point) {
    const int index = CellFromPoint(point.x);
    if (!IsPictureCell(index)) return;
    m_menuCell = index;
    if (!Cell(index)->IsSelected()) {
        DeselectAll();
        m_selectionList.clear();
        m_anchor = m_end = index;
        SelectRange(index, index);
        Redraw();
    }
    const wxPoint origin = GetCellOrigin(index);
    int popup = -1;
    if (CImageLineCell::IsInTransitionPart(point.x, point.y, origin.x, origin.y))
        popup = 0;
    else if (CImageLineCell::IsInPicturePart(point.x, point.y, origin.x, origin.y))
        popup = 1;
    if (popup < 0) return;  // the divider at x 50 belongs to neither part
    const std::unique_ptr<wxMenu> menu = LoadMenuPopup(popup);
    const int chosen = m_menuChooser(this, *menu, point);
    if (chosen == wxID_NONE || chosen <= 0) return;
    RunCommand(CommandOfItem(chosen));
}

// --- In-place edit ---

void CImageLine::BeginEdit(int cellIndex, Mode mode) {
    CommitEdit();
    if (!IsPictureCell(cellIndex)) return;
    const wxPoint origin = GetCellOrigin(cellIndex);
    const draw::IRect label = mode == kModeEditPicture
                                  ? CImageLineCell::GetPictureLabelRect(origin.x, origin.y)
                                  : CImageLineCell::GetTransitionLabelRect(origin.x, origin.y);
    const wxRect rect(label.x - kEditMargin, label.y - kEditMargin, label.width + 2 * kEditMargin,
                      label.height + 2 * kEditMargin);
    const CImageLineCell& cell = *Cell(cellIndex);
    m_mode = mode;
    m_editCell = cellIndex;
    m_oldText = mode == kModeEditPicture ? cell.GetPictureLabelText() : cell.GetTransitionLabelText();
    m_edit = new CNumberEdit(this, rect, m_oldText);
}

void CImageLine::CloseEdit() {
    CNumberEdit* edit = m_edit;
    m_edit = nullptr;
    if (!edit) return;
    // The edit may be inside one of its own handlers: it goes once they have returned.
    edit->Hide();
    wxTheApp->ScheduleForDestruction(edit);
}

void CImageLine::CommitEdit() {
    if (m_edit) OnEditCommit(m_edit);
}

void CImageLine::OnEditCommit(CNumberEdit* edit) {
    if (!edit || edit != m_edit) return;  // one notice per edit
    std::string text = FromWx(edit->GetValue());
    if (text.empty()) text = m_oldText;
    const int mode = m_mode;
    const int cellIndex = m_editCell;
    CloseEdit();
    m_mode = kModeIdle;
    m_oldText.clear();
    m_editCell = -1;
    if (m_slideshow && IsPictureCell(cellIndex)) {
        StopPreview();
        const int indices[] = {cellIndex};
        if (mode == kModeEditPicture) {
            const int seconds = storyboard::ParseEditValue(text, storyboard::kMinPictureSeconds,
                                                           storyboard::kMaxPictureSeconds);
            m_slideshow->SetPictureDuration(indices, seconds);
            UpdatePictureLabels();
        } else if (mode == kModeEditTransition) {
            const int seconds = storyboard::ParseEditValue(text, storyboard::kMinTransitionSeconds,
                                                           storyboard::kMaxTransitionSeconds);
            m_slideshow->SetTransitionDuration(indices, seconds);
            UpdateTransitionLabels();
        }
    }
    PostStoryboardChanged();
    Redraw();
}

void CImageLine::OnEditCancel(CNumberEdit* edit) {
    if (!edit || edit != m_edit) return;
    CloseEdit();
    m_oldText.clear();
    m_editCell = -1;
    m_mode = kModeIdle;
    SetFocus();
}

// --- Deleting ---

void CImageLine::OnDeleteImages() {
    if (!m_slideshow) return;
    CommitEdit();
    const std::vector<int> selected = GetSelectedIndices();
    StopPreview();
    m_slideshow->RemovePictures(selected);
    RemoveImageCells(selected);
    PostStoryboardChanged();
}

void CImageLine::RemoveImageCells(const std::vector<int>& indices) {
    const int firstSelected = indices.empty() ? -1 : indices.front();
    m_firstVisible = firstSelected < 0 ? 0 : std::max(0, std::min(m_firstVisible, firstSelected) - 1);
    m_selectionList.clear();
    if (m_slideshow->GetPictureCount() > 0) {
        std::vector<int> sorted = indices;
        std::sort(sorted.begin(), sorted.end());
        sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
        int removed = 0;
        for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) {
            if (*it < 0 || *it >= GetCellCount()) continue;
            m_cells.erase(m_cells.begin() + *it);
            ++removed;
        }
        UpdatePictureLabels();
        AdjustCellCount(removed);
        for (int i = 0; i < GetCellCount(); ++i) m_cells[static_cast<std::size_t>(i)]->SetIndex(i);
        for (auto& cell : m_cells) cell->SetSelected(false);
    } else {
        const std::shared_ptr<CSlideshow> emptied = m_slideshow;
        if (m_project) {
            const int index = emptied->GetIndex();
            // Only the project's own slideshow is removed from it.
            if (m_project->GetSlideshow(index) == emptied) m_project->DeleteSlideshow(index);
        }
        m_slideshow.reset();
        const std::shared_ptr<CSlideshow> current = m_project ? m_project->GetCurrentSlideshow() : nullptr;
        SetSlideshow(current);
        return;
    }
    Redraw();
}

void CImageLine::AdjustCellCount(int removed) {
    (void)removed;
    if (GetCellCount() < m_visibleCount + 2 && GetCellCount() < m_visibleCount) {
        while (GetCellCount() < m_visibleCount + 2)
            m_cells.push_back(std::make_unique<CImageLineCell>(GetCellCount()));
    }
    SetFirstVisible(m_firstVisible);
    m_scrollPos = m_firstVisible * kCellWidth;
    ResetScrollBar();
}

// --- Motion effects and transitions of every picture ---

void CImageLine::OnClearMotionEffects() {
    if (!m_slideshow) return;
    StopPreview();
    m_slideshow->SetMotionEffect(AllIndices(PictureCount()), 0);
}

void CImageLine::OnRandomMotionEffects() {
    if (!m_slideshow) return;
    StopPreview();
    m_slideshow->SetMotionEffect(AllIndices(PictureCount()), 3);
}

void CImageLine::OnRandomTransitions() {
    if (!m_slideshow || !m_project) return;
    const CTransition* random = m_project->GetPresets().GetAt(0);
    if (!random) return;
    StopPreview();
    const std::vector<int> all = AllIndices(PictureCount());
    m_slideshow->SetTransition(all, *random);
    UpdateTransitionIcons(all);
    Redraw();
}

// --- Apply operations ---

void CImageLine::ApplyMotionKind(bool selectedOnly, int motionKind) {
    if (!m_slideshow) return;
    const std::vector<int> indices = selectedOnly ? GetSelectedIndices() : AllIndices(PictureCount());
    if (indices.empty()) return;
    StopPreview();
    m_slideshow->SetMotionEffect(indices, motionKind);
    Redraw();
}

void CImageLine::ApplyPictureDuration(bool selectedOnly, int seconds) {
    if (!m_slideshow) return;
    const std::vector<int> indices = selectedOnly ? GetSelectedIndices() : AllIndices(PictureCount());
    if (indices.empty()) return;
    StopPreview();
    m_slideshow->SetPictureDuration(indices, seconds);
    UpdatePictureLabels();
    Redraw();
}

void CImageLine::ApplyTransition(bool selectedOnly, const CTransition& preset) {
    if (!m_slideshow) return;
    const std::vector<int> indices = selectedOnly ? GetSelectedIndices() : AllIndices(PictureCount());
    if (indices.empty()) return;
    StopPreview();
    m_slideshow->SetTransition(indices, preset);
    UpdateTransitionIcons(indices);
    Redraw();
}

void CImageLine::ApplyTransitionDuration(bool selectedOnly, int seconds) {
    if (!m_slideshow) return;
    const std::vector<int> indices = selectedOnly ? GetSelectedIndices() : AllIndices(PictureCount());
    if (indices.empty()) return;
    StopPreview();
    m_slideshow->SetTransitionDuration(indices, seconds);
    UpdateTransitionLabels();
    Redraw();
}

// --- Dragging and dropping ---

void CImageLine::BeginDrag() {
    const std::vector<int> selected = GetSelectedIndices();
    if (m_mode != kModeDragging || selected.empty()) {
        m_mode = kModeIdle;
        return;
    }
    // n, then the n selected indexes, as signed 32-bit numbers.
    std::vector<std::int32_t> block;
    block.reserve(selected.size() + 1);
    block.push_back(static_cast<std::int32_t>(selected.size()));
    for (int i : selected) block.push_back(static_cast<std::int32_t>(i));
    wxCustomDataObject data(ImageLineFormat());
    data.SetData(block.size() * sizeof(std::int32_t), block.data());
    wxDropSource source(data, this);
    source.DoDragDrop(wxDrag_AllowMove);
    EndDragOver();
    m_mode = kModeIdle;
    Redraw();
}

void CImageLine::ShowDropMark(wxPoint point) {
    for (const auto& cell : m_cells) cell->SetDropMark(false, 0, 0, 0, 0);
    const int index = CellFromPoint(point.x);
    if (m_slideshow && IsPictureCell(index) && !Cell(index)->IsSelected()) {
        const wxPoint origin = GetCellOrigin(index);
        Cell(index)->SetDropMark(true, point.x, point.y, origin.x, origin.y);
    }
    Redraw();
}

void CImageLine::ShowScrollDropMark() {
    for (const auto& cell : m_cells) cell->SetDropMark(false, 0, 0, 0, 0);
    const wxPoint at = ScreenToClient(wxGetMousePosition());
    const int index = m_autoScroll == storyboard::AutoScroll::kLeft    ? m_firstVisible
                      : m_autoScroll == storyboard::AutoScroll::kRight ? m_firstVisible + m_visibleCount - 1
                                                                       : -1;
    if (!IsPictureCell(index) || Cell(index)->IsSelected()) return;
    const int under = CellFromPoint(at.x);
    const wxPoint origin = GetCellOrigin(under);
    Cell(index)->SetDropMark(true, at.x, at.y, origin.x, origin.y);
}

void CImageLine::HighlightTransitionTarget(wxPoint point) {
    for (const auto& cell : m_cells) cell->SetHighlight(false);
    const int index = CellFromPoint(point.x);
    if (IsPictureCell(index)) Cell(index)->SetHighlight(true);
    Redraw();
}

void CImageLine::DropImages(wxPoint point) {
    const int target = CellFromPoint(point.x);
    if (!m_slideshow || !IsPictureCell(target)) return;
    std::vector<int> selected = GetSelectedIndices();
    if (selected.empty() || Cell(target)->IsSelected()) {
        Redraw();
        return;
    }
    const bool before = Cell(target)->IsDropBefore();
    const int n = static_cast<int>(selected.size());
    const int oldFirst = m_firstVisible;
    StopPreview();
    const int h = m_slideshow->MovePictures(std::span<int>(selected), target, before);
    BuildCells();
    for (int i : selected)
        if (IsPictureCell(i)) Cell(i)->SetSelected(true);
    if (h >= 0)
        m_firstVisible =
            storyboard::FirstVisibleAfterDrop(target, h, oldFirst, n, GetCellCount(), m_visibleCount);
    else
        SetFirstVisible(m_firstVisible);
    m_scrollPos = m_firstVisible * kCellWidth;
    ResetScrollBar();
    Redraw();
    // The first picture may have changed, and with it the project's length.
    PostStoryboardChanged();
}

void CImageLine::DropTransition(wxPoint point, int presetIndex) {
    const int target = CellFromPoint(point.x);
    if (!m_slideshow || !IsPictureCell(target) || !m_project) return;
    if (presetIndex < 0 || presetIndex >= CTransitionPresets::kCount) return;
    const CTransition* preset = m_project->GetPresets().GetAt(presetIndex);
    if (!preset) return;
    StopPreview();
    const int indices[] = {target};
    m_slideshow->SetTransition(indices, *preset);
    UpdateTransitionIcons({target});
    for (const auto& cell : m_cells) cell->SetHighlight(false);
    Redraw();
}
