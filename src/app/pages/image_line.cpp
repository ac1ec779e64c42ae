#include "app/pages/image_line.h"

#include <algorithm>
#include <cstring>
#include <span>

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/settings.h>

#include "controls/idle_destroy.h"
#include "controls/wx_raster.h"
#include "controls/wx_text.h"
#include "platform/ui/messages.h"
#include "platform/ui/wx/window_message_event.h"
#include "render/previews.h"

namespace {

StoryboardController::ScrollCode ScrollCodeOf(wxEventType type, bool* known) {
    *known = true;
    if (type == wxEVT_SCROLL_LINEUP) return StoryboardController::ScrollCode::kLineLeft;
    if (type == wxEVT_SCROLL_LINEDOWN) return StoryboardController::ScrollCode::kLineRight;
    if (type == wxEVT_SCROLL_PAGEUP) return StoryboardController::ScrollCode::kPageLeft;
    if (type == wxEVT_SCROLL_PAGEDOWN) return StoryboardController::ScrollCode::kPageRight;
    *known = type == wxEVT_SCROLL_THUMBTRACK || type == wxEVT_SCROLL_THUMBRELEASE;
    return StoryboardController::ScrollCode::kTrack;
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
    if (key == WXK_TAB && !event.ControlDown() && !event.AltDown()) {
        // Tab goes on to the page's next control, as in any window: the edit loses the
        // focus, which commits it.
        Navigate(event.ShiftDown() ? wxNavigationKeyEvent::IsBackward : wxNavigationKeyEvent::IsForward);
        return;
    }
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

CImageLine::CImageLine(wxWindow* parent, CProjectManager& project, wxWindowID id, const wxPoint& pos,
                       const wxSize& size)
    : wxWindow(parent, id, pos, size, wxWANTS_CHARS | wxBORDER_NONE, "CImageLine"),
      m_scrollTimer(this, kAutoScrollTimerId),
      m_menuChooser([](wxWindow* owner, wxMenu& menu, const wxPoint& at) {
          return owner->GetPopupMenuSelectionFromUser(menu, at);
      }) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    const wxSize client = GetClientSize();
    m_scrollBar =
        new wxScrollBar(this, kScrollBarId, wxPoint(storyboard::kScrollBarInset, storyboard::kScrollBarTop),
                        wxSize(std::max(1, client.x - 2 * storyboard::kScrollBarInset),
                               storyboard::kScrollBarBottom - storyboard::kScrollBarTop),
                        wxSB_HORIZONTAL);
    StoryboardView& view = *this;
    m_controller = std::make_unique<StoryboardController>(view, client.x);
    m_controller->SetProject(&project);
    m_controller->Start();
    SetDropTarget(new CImageLineDropTarget(this));

    Bind(wxEVT_PAINT, &CImageLine::OnPaint, this);
    Bind(wxEVT_SIZE, &CImageLine::OnSize, this);
    Bind(wxEVT_LEFT_DOWN, &CImageLine::OnLeftDown, this);
    Bind(wxEVT_LEFT_DCLICK, &CImageLine::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CImageLine::OnLeftUp, this);
    Bind(wxEVT_MOTION, &CImageLine::OnMotion, this);
    Bind(wxEVT_RIGHT_DOWN, &CImageLine::OnRightDown, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CImageLine::OnCaptureLost, this);
    Bind(wxEVT_MOUSEWHEEL, &CImageLine::OnMouseWheel, this);
    Bind(wxEVT_KEY_DOWN, &CImageLine::OnKeyDown, this);
    Bind(wxEVT_TIMER, &CImageLine::OnTimer, this, kAutoScrollTimerId);
    for (const auto& type : {wxEVT_SCROLL_LINEUP, wxEVT_SCROLL_LINEDOWN, wxEVT_SCROLL_PAGEUP,
                             wxEVT_SCROLL_PAGEDOWN, wxEVT_SCROLL_THUMBTRACK, wxEVT_SCROLL_THUMBRELEASE})
        Bind(type, &CImageLine::OnScrollEvent, this, kScrollBarId);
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

// --- The view the controller drives ---

void CImageLine::ShowBackBuffer() {
    ConvertBackBuffer();
    Refresh(false);
    // The cell under a pointer that stood still may have changed.
    RefreshTooltip();
}

void CImageLine::SetScrollBar(int position, int pageSize, int range) {
    m_scrollBar->SetScrollbar(position, pageSize, range, pageSize);
}

void CImageLine::SetScrollThumb(int position) {
    m_scrollBar->SetThumbPosition(position);
}

void CImageLine::StartAutoScrollTimer(int milliseconds) {
    m_scrollTimer.Start(milliseconds);
}

void CImageLine::StopAutoScrollTimer() {
    m_scrollTimer.Stop();
}

void CImageLine::PostStoryboardChanged() {
    if (wxWindow* parent = GetParent()) wxQueueEvent(parent, ui::NewMessageEvent(ui::WM_STORYBOARD_CHANGED));
}

void CImageLine::TellTransitionIconClicked() {
    if (!GetParent()) return;
    ui::WindowMessageEvent clicked(ui::evt::WM_TRANSITION_ICON_CLICKED, ui::WM_TRANSITION_ICON_CLICKED);
    GetParent()->GetEventHandler()->ProcessEvent(clicked);
}

void CImageLine::OpenEdit(const draw::IRect& rect, const std::string& text) {
    // The strip's tooltip would show over its child, the edit, and hide the seconds typed.
    HideTooltip();
    m_edit = new CNumberEdit(this, wxRect(rect.x, rect.y, rect.width, rect.height), text);
}

void CImageLine::HideTooltip() {
    m_tooltip.clear();
    UnsetToolTip();
}

void CImageLine::ShowTooltip(const std::string& tip) {
    // No tooltip while a seconds edit is open.
    const std::string shown = m_edit ? std::string() : tip;
    if (shown == m_tooltip) return;
    m_tooltip = shown;
    if (shown.empty())
        UnsetToolTip();
    else
        SetToolTip(ToWx(shown));
}

void CImageLine::RefreshTooltip() {
    // Only a pointer over the strip itself has a tooltip: not one over another window, such
    // as a dialog still in front of it, nor one that has left.
    const wxPoint screen = wxGetMousePosition();
    const bool over = IsShownOnScreen() && wxFindWindowAtPoint(screen) == this;
    ShowTooltip(over ? TooltipTextAt(ScreenToClient(screen)) : std::string());
}

void CImageLine::RunCommand(int command) {
    m_controller->RunCommand(command);
    // A command may change what the tooltip says without drawing anything, as the motion
    // effects do.
    RefreshTooltip();
}

std::string CImageLine::GetEditText() const {
    return m_edit ? FromWx(m_edit->GetValue()) : std::string();
}

void CImageLine::CloseEdit() {
    CNumberEdit* edit = m_edit;
    m_edit = nullptr;
    if (!edit) return;
    // The edit may be inside one of its own handlers, and the commit may pump events (a
    // preview stops first): it goes from a later idle turn, once GTK has let go of it.
    controls::DestroyWhenIdle(edit);
}

void CImageLine::StopPreview() {
    ::StopPreview();
}

// --- Drawing ---

void CImageLine::ConvertBackBuffer() {
    // The cells draw opaque pixels; the bitmap carries no alpha, so painting only copies.
    wxImage picture = ToWxImage(m_controller->GetBackBuffer());
    if (!picture.IsOk()) {
        m_bitmap = wxBitmap();
        return;
    }
    if (picture.HasAlpha()) picture.ClearAlpha();
    m_bitmap = wxBitmap(picture, 24);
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
    m_scrollBar->SetSize(storyboard::kScrollBarInset, storyboard::kScrollBarTop,
                         std::max(1, client.x - 2 * storyboard::kScrollBarInset),
                         storyboard::kScrollBarBottom - storyboard::kScrollBarTop);
    if (m_controller) m_controller->Resize(client.x);
    event.Skip();
}

// --- Scrolling ---

void CImageLine::Scroll(wxEventType type, int trackPosition) {
    bool known = false;
    const StoryboardController::ScrollCode code = ScrollCodeOf(type, &known);
    if (!known || !m_controller->Scroll(code, trackPosition)) return;
    SetFocus();
}

void CImageLine::OnScrollEvent(wxScrollEvent& event) {
    Scroll(event.GetEventType(), event.GetPosition());
}

void CImageLine::OnMouseWheel(wxMouseEvent& event) {
    // One line step a notch, as the scroll bar's arrows; a touchpad's small deltas add up to
    // notches. Turning the wheel away from the user, or pushing it left, goes back.
    const int delta = std::max(1, event.GetWheelDelta());
    const bool horizontal = event.GetWheelAxis() == wxMOUSE_WHEEL_HORIZONTAL;
    m_wheelRotation += horizontal ? event.GetWheelRotation() : -event.GetWheelRotation();
    while (m_wheelRotation >= delta) {
        m_wheelRotation -= delta;
        Scroll(wxEVT_SCROLL_LINEDOWN);
    }
    while (m_wheelRotation <= -delta) {
        m_wheelRotation += delta;
        Scroll(wxEVT_SCROLL_LINEUP);
    }
}

void CImageLine::OnTimer(wxTimerEvent&) {
    const wxPoint at = ScreenToClient(wxGetMousePosition());
    m_controller->AutoScrollTick(at.x, at.y);
}

// --- Keys and menus ---

void CImageLine::OnKeyDown(wxKeyEvent& event) {
    // Only the strip's own keys: an open edit has the focus and keeps its keys.
    if (m_edit) {
        event.Skip();
        return;
    }
    if (event.GetKeyCode() == WXK_DELETE || event.GetKeyCode() == WXK_NUMPAD_DELETE) {
        RunCommand(StoryboardController::kCmdDeleteKey);
        return;
    }
    if (event.ControlDown() && (event.GetKeyCode() == 'A' || event.GetKeyCode() == 'a')) {
        RunCommand(StoryboardController::kCmdSelectAll);
        return;
    }
    event.Skip();
}

std::unique_ptr<wxMenu> CImageLine::LoadMenuPopup(int index) {
    auto menu = std::make_unique<wxMenu>();
    const auto add = [&](int command, const char* text) { menu->Append(MenuItemId(command), ToWx(text)); };
    if (index == 0) {
        add(StoryboardController::kCmdEditTransitionDuration, "Edit transition duration");
        add(StoryboardController::kCmdPreview, "Preview");
        menu->AppendSeparator();
        add(StoryboardController::kCmdRandomTransitions, "Randomize transition effect");
        add(StoryboardController::kCmdRandomMotionEffects, "Randomize Image effect (Pan/Zoom/Rotate)");
        menu->AppendSeparator();
        add(StoryboardController::kCmdDeleteImage, "Delete image");
        return menu;
    }
    if (index == 1) {
        add(StoryboardController::kCmdEditPictureDuration, "Edit image duration");
        menu->AppendSeparator();
        add(StoryboardController::kCmdRandomMotionEffects, "Randomize Image effect (Pan/Zoom/Rotate)");
        add(StoryboardController::kCmdClearMotionEffects, "Delete Image effect (No Pan/Zoom/Ratate)");
        add(StoryboardController::kCmdRandomTransitions, "Randomize transition effect");
        menu->AppendSeparator();
        add(StoryboardController::kCmdDeleteImage, "Delete image");
        return menu;
    }
    return nullptr;
}

void CImageLine::OnRightDown(wxMouseEvent& event) {
    ShowContextMenu(event.GetPosition());
}

void CImageLine::ShowContextMenu(wxPoint point) {
    const int popup = m_controller->ContextMenuAt(point.x, point.y);
    if (popup < 0) return;
    const std::unique_ptr<wxMenu> menu = LoadMenuPopup(popup);
    const int chosen = m_menuChooser(this, *menu, point);
    if (chosen == wxID_NONE || chosen <= 0) return;
    RunCommand(CommandOfItem(chosen));
}

// --- In-place edit ---

void CImageLine::OnEditCommit(CNumberEdit* edit) {
    if (!edit || edit != m_edit) return;  // one notice per edit
    m_controller->CommitEdit();
}

void CImageLine::OnEditCancel(CNumberEdit* edit) {
    if (!edit || edit != m_edit) return;
    m_controller->CancelEdit();
    SetFocus();
}

// --- Dragging ---

void CImageLine::BeginDrag() {
    const std::vector<std::int32_t> block = m_controller->DragBlock();
    wxCustomDataObject data(ImageLineFormat());
    data.SetData(block.size() * sizeof(std::int32_t), block.data());
    wxDropSource source(data, this);
    source.DoDragDrop(wxDrag_AllowMove);
    m_controller->DragEnded();
}

// --- Mouse ---

void CImageLine::OnLeftDown(wxMouseEvent& event) {
    // A click commits an open edit before it is handled. The commit may pump events (a
    // preview stops first), the release of this press among them: then the press ends at
    // once, without the capture.
    m_press.Run([this] {
        m_controller->CommitEdit();
        SetFocus();
    });
    const wxPoint at = event.GetPosition();
    const StoryboardController::Press press =
        m_controller->PressAt(at.x, at.y, event.ShiftDown(), event.ControlDown());
    if (m_press.TakeRelease()) {
        m_controller->Release();
        return;
    }
    if (press == StoryboardController::Press::kCapture && !HasCapture()) CaptureMouse();
}

void CImageLine::OnLeftUp(wxMouseEvent&) {
    if (m_press.HoldRelease()) return;
    if (HasCapture()) ReleaseMouse();
    m_controller->Release();
}

void CImageLine::OnMotion(wxMouseEvent& event) {
    const wxPoint at = event.GetPosition();
    ShowTooltip(TooltipTextAt(at));
    if (m_controller->MoveTo(at.x, event.LeftIsDown())) {
        if (HasCapture()) ReleaseMouse();
        // Inside the motion event with the capture released: GTK begins a drag only from
        // the mouse event being handled.
        BeginDrag();
    }
}

void CImageLine::OnCaptureLost(wxMouseCaptureLostEvent&) {
    m_controller->CaptureLost();
}
