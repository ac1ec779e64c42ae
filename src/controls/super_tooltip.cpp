/*
 * Shows rich popups over areas of one window and keeps them out of the way of menus and modal
 * dialogs. Motion over the window asks the finder for a key; a new key starts the delay timer,
 * OnTimer calls Show, and Show fills and places the popup and starts a second timer that watches
 * whether it may stay. Hide stops both timers and clears both keys. All kits share a set of live
 * instances and a count of open dialogs, through which one program-wide hook reaches them. The
 * owner window must outlive its kit.
 */
#include "controls/super_tooltip.h"

#include <algorithm>
#include <set>
#include <vector>

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/filefn.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/modalhook.h>
#include <wx/popupwin.h>
#include <wx/settings.h>
#include <wx/tooltip.h>
#include <wx/utils.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include "controls/monitor_list.h"
#include "controls/super_tooltip_layout.h"
#include "controls/wx_colour.h"
#include "controls/wx_geometry.h"
#include "controls/wx_raster.h"
#include "controls/wx_text.h"
#include "platform/draw/effect_painter.h"
#include "platform/image/raster.h"
#include "platform/sys/random15.h"

// The same literals are the default colours of EffectTooltipFill; changing the layout's middle or
// bottom colour alone stops the build here.
static_assert(super_tooltip::kMiddleColour == super_tooltip::FromColourRef(0xFBF6F2));
static_assert(super_tooltip::kBottomColour == super_tooltip::FromColourRef(0xEFDACA));

namespace {

// The layout's colours are 0x00RRGGBB.
wxColour Colour(std::uint32_t rgb) {
    return ToWxColour(draw::FromArgb(rgb));
}

// The cover picture fitted into the cover box; invalid when the file cannot be read.
wxBitmap LoadCover(const std::string& path) {
    if (path.empty() || !wxFileExists(ToWx(path))) return wxBitmap();
    // Keeps wxWidgets from reporting an unreadable picture to the user while this function runs.
    wxLogNull quiet;
    wxImage image(ToWx(path));
    if (!image.IsOk()) return wxBitmap();
    // The smaller ratio keeps the proportions: a picture twice as wide as the box but no taller
    // gets 0.5. Smaller pictures are not enlarged, and the minimum of 1 below keeps a very thin
    // one from shrinking to nothing.
    const double scale = std::min(static_cast<double>(super_tooltip::kCoverWidth) / image.GetWidth(),
                                  static_cast<double>(super_tooltip::kCoverHeight) / image.GetHeight());
    if (scale < 1.0)
        image.Rescale(std::max(1, static_cast<int>(image.GetWidth() * scale)),
                      std::max(1, static_cast<int>(image.GetHeight() * scale)), wxIMAGE_QUALITY_BILINEAR);
    return wxBitmap(image);
}

// How often a shown tooltip looks whether its window is still there under the pointer.
constexpr int kWatchMs = 200;

// Every tooltip kit alive, and how many modal dialogs are open: a dialog hides every tooltip
// and keeps them hidden until it closes.
std::set<SuperTooltip*>& LiveTooltips() {
    static std::set<SuperTooltip*> live;
    return live;
}
// A count and not a flag, because dialogs nest: closing the inner one must not let tooltips back
// while the outer is open.
int g_openModalDialogs = 0;

// A dialog also takes the native tooltip of the window under the pointer, which would
// otherwise stay up, or come back, over the window once the dialog has gone: the window gets
// its tooltip again when the pointer next comes to it.
class TooltipDialogHook final : public wxModalDialogHook, public wxEvtHandler {
public:
    TooltipDialogHook() { m_watch.Bind(wxEVT_TIMER, &TooltipDialogHook::OnWatch, this); }

protected:
    int Enter(wxDialog*) override {
        ++g_openModalDialogs;
        for (SuperTooltip* tooltip : LiveTooltips()) tooltip->Hide();
        TakeNativeTooltipUnderPointer();
        // wxID_NONE lets the dialog open as usual; another value would be taken as its result
        // without showing it.
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {
        // A dialog already open when the hook was registered leaves without having been counted,
        // so the count is kept from going below zero.
        if (g_openModalDialogs > 0) --g_openModalDialogs;
    }

private:
    void TakeNativeTooltipUnderPointer() {
        wxPoint pointer;
        wxWindow* under = wxFindWindowAtPointer(pointer);
        if (!under || !under->GetToolTip()) return;
        for (const Taken& taken : m_taken)
            if (taken.window == under) return;
        // The text is copied before UnsetToolTip discards the tooltip. The pointer is over the
        // window now, so it starts as not yet left.
        m_taken.push_back(Taken{under, under->GetToolTipText(), false});
        under->UnsetToolTip();
        if (!m_watch.IsRunning()) m_watch.Start(kWatchMs);
    }
    // The tooltip comes back once the pointer has been away from the window and comes back
    // to it, with no dialog open. The pointer is looked at, not listened to: a window may
    // keep its pointer events to itself.
    void OnWatch(wxTimerEvent&) {
        // Pointer moves during a dialog do not count as leaving; judging starts at the first tick
        // after the last one closes.
        if (g_openModalDialogs > 0) return;
        const wxPoint pointer = wxGetMousePosition();
        for (auto it = m_taken.begin(); it != m_taken.end();) {
            wxWindow* window = it->window;
            // The weak reference turns null when the window is destroyed, and the entry is then
            // dropped.
            if (!window) {
                it = m_taken.erase(it);
                continue;
            }
            // A window that is hidden counts as left, even if the pointer is within its old
            // rectangle.
            const bool inside = window->IsShownOnScreen() && window->GetScreenRect().Contains(pointer);
            if (!inside) {
                it->pointerLeft = true;
            } else if (it->pointerLeft) {
                // The window may have been given another tooltip meanwhile.
                if (!window->GetToolTip()) window->SetToolTip(it->text);
                it = m_taken.erase(it);
                continue;
            }
            ++it;
        }
        // The timer runs just while some window waits for its tooltip; the next one taken starts
        // it again.
        if (m_taken.empty()) m_watch.Stop();
    }

    struct Taken {
        wxWeakRef<wxWindow> window;
        wxString text;
        bool pointerLeft;
    };
    std::vector<Taken> m_taken;
    wxTimer m_watch;
};

}  // namespace

void InstallTooltipDialogGuard() {
    // The static initialiser runs once, so each kit can call this and the hook is still registered
    // a single time. A second registration would count every dialog twice.
    static TooltipDialogHook* hook = [] {
        auto* made = new TooltipDialogHook;  // lives as long as the program
        made->Register();
        return made;
    }();
    (void)hook;
}

namespace {

// The mouse events after which a shown tooltip goes.
const wxEventTypeTag<wxMouseEvent>* const kHidingEvents[] = {&wxEVT_LEFT_DOWN, &wxEVT_RIGHT_DOWN,
                                                             &wxEVT_MIDDLE_DOWN, &wxEVT_MOUSEWHEEL};

}  // namespace

void GradientTooltipFill::Fill(wxDC& dc, const wxRect& rect) {
    for (int row = 0; row < rect.height; ++row) {
        dc.SetPen(wxPen(Colour(super_tooltip::GradientColourAt(row, rect.height))));
        // DrawLine leaves out its end point, so ending at x + width covers exactly the full width.
        dc.DrawLine(rect.x, rect.y + row, rect.x + rect.width, rect.y + row);
    }
}

EffectTooltipFill::EffectTooltipFill(int effect, std::uint32_t begin, std::uint32_t middle, std::uint32_t end)
    : m_effect(effect), m_begin(begin), m_middle(middle), m_end(end) {}

void EffectTooltipFill::Fill(wxDC& dc, const wxRect& rect) {
    // GTK reads no window pixels back, so the fill paints a picture of its own and copies it.
    image::Raster back = image::Raster::Create(rect.width, rect.height, image::PixelFormat::kBgr24);
    if (back.IsEmpty()) return;
    draw::CEffectPainter painter(&sys::Random15);
    painter.FillEffect(back, m_effect, draw::IRect{0, 0, rect.width, rect.height}, m_begin, m_middle, m_end,
                       5, 0);
    dc.DrawBitmap(ToWxBitmap(back), rect.x, rect.y, false);
}

/// The popup: paints one tool's content over the fill.
class SuperTooltip::Popup final : public wxPopupWindow {
public:
    Popup(wxWindow* parent, SuperTooltipFill& fill) : wxPopupWindow(parent, wxBORDER_NONE), m_fill(&fill) {
        // wxAutoBufferedPaintDC needs this style; OnPaint covers the whole area itself.
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, &Popup::OnPaint, this);
    }

    // Measures both texts in the fonts OnPaint draws them with, lays them out and resizes the
    // popup to match. Show relies on this having run before it reads the popup's size.
    void SetContent(const SuperTooltipContent& content) {
        m_header = ToWx(content.header);
        m_body = ToWx(content.body);
        m_cover = LoadCover(content.coverPath);
        wxClientDC dc(this);
        dc.SetFont(HeaderFont());
        const wxSize header = dc.GetMultiLineTextExtent(m_header);
        dc.SetFont(BodyFont());
        const wxSize body = dc.GetMultiLineTextExtent(m_body);
        // Room for the cover depends on the path being given, not on the picture loading. An
        // unreadable file therefore leaves an empty frame in OnPaint.
        m_layout = super_tooltip::LayOut(header.x, header.y, body.x, body.y, !content.coverPath.empty());
        SetSize(m_layout.width, m_layout.height);
        Refresh();
    }
    void SetFill(SuperTooltipFill& fill) { m_fill = &fill; }

private:
    static wxFont BodyFont() {
        wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
        font.SetPointSize(8);
        return font;
    }
    static wxFont HeaderFont() { return BodyFont().Bold(); }

    void OnPaint(wxPaintEvent&) {
        wxAutoBufferedPaintDC dc(this);
        const wxRect all(0, 0, m_layout.width, m_layout.height);
        m_fill->Fill(dc, all);
        dc.SetPen(wxPen(Colour(super_tooltip::kLineColour)));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(all);
        // The extra 1 makes up for the end point DrawLine omits, so the pixel at lineRight is
        // drawn.
        dc.DrawLine(m_layout.lineLeft, m_layout.lineY, m_layout.lineRight + 1, m_layout.lineY);
        dc.SetTextForeground(Colour(super_tooltip::kTextColour));
        dc.SetFont(HeaderFont());
        dc.DrawLabel(m_header, ToWxRect(m_layout.header), wxALIGN_LEFT | wxALIGN_TOP);
        dc.SetFont(BodyFont());
        dc.DrawLabel(m_body, ToWxRect(m_layout.body), wxALIGN_LEFT | wxALIGN_TOP);
        if (m_layout.cover.width > 0) {
            const wxRect box = ToWxRect(m_layout.cover);
            if (m_cover.IsOk()) {
                // Centres a cover smaller than its box: 40 pixels in a box of 60 start 10 in.
                dc.DrawBitmap(m_cover, box.x + (box.width - m_cover.GetWidth()) / 2,
                              box.y + (box.height - m_cover.GetHeight()) / 2);
            } else {
                dc.SetPen(wxPen(Colour(super_tooltip::kLineColour)));
                dc.DrawRectangle(box);
            }
        }
    }

    // Borrowed from the kit, which must hand over a new pointer whenever it replaces its fill.
    SuperTooltipFill* m_fill;
    wxString m_header, m_body;
    wxBitmap m_cover;
    super_tooltip::Layout m_layout;
};

// The kit is not a wxEvtHandler, so wxWidgets does not drop these bindings when it dies; each Bind
// on the owner needs its matching Unbind in the destructor. The timers are their own event sources
// and go with the kit.
SuperTooltip::SuperTooltip(wxWindow* owner)
    : m_owner(owner), m_fill(std::make_unique<GradientTooltipFill>()) {
    m_owner->Bind(wxEVT_MOTION, &SuperTooltip::OnMotion, this);
    m_owner->Bind(wxEVT_LEAVE_WINDOW, &SuperTooltip::OnLeave, this);
    for (const auto* type : kHidingEvents) m_owner->Bind(*type, &SuperTooltip::OnHideEvent, this);
    m_timer.Bind(wxEVT_TIMER, &SuperTooltip::OnTimer, this);
    m_watch.Bind(wxEVT_TIMER, &SuperTooltip::OnWatch, this);
    m_owner->Bind(wxEVT_MENU_OPEN, &SuperTooltip::OnMenu, this);
    m_owner->Bind(wxEVT_MENU_CLOSE, &SuperTooltip::OnMenu, this);
    InstallTooltipDialogGuard();
    LiveTooltips().insert(this);
}

SuperTooltip::~SuperTooltip() {
    // Leaves the shared set first, so that a later dialog does not call Hide on a dead kit.
    LiveTooltips().erase(this);
    m_timer.Stop();
    m_watch.Stop();
    m_owner->Unbind(wxEVT_MENU_OPEN, &SuperTooltip::OnMenu, this);
    m_owner->Unbind(wxEVT_MENU_CLOSE, &SuperTooltip::OnMenu, this);
    m_owner->Unbind(wxEVT_MOTION, &SuperTooltip::OnMotion, this);
    m_owner->Unbind(wxEVT_LEAVE_WINDOW, &SuperTooltip::OnLeave, this);
    for (const auto* type : kHidingEvents) m_owner->Unbind(*type, &SuperTooltip::OnHideEvent, this);
    delete m_popup;  // a child of the owner, which is still there
}

void SuperTooltip::SetFill(std::unique_ptr<SuperTooltipFill> fill) {
    // Null brings back the gradient, so m_fill is never empty. The assignment destroys the old
    // fill, which the popup still points to until SetFill below, so no painting may come in
    // between.
    m_fill = fill ? std::move(fill) : std::make_unique<GradientTooltipFill>();
    if (m_popup) {
        m_popup->SetFill(*m_fill);
        m_popup->Refresh();
    }
}

void SuperTooltip::AddTool(std::intptr_t key, SuperTooltipContent content) {
    // Zero stands for "no tool" in m_shown, m_pending and the finder's answer.
    if (key == 0) return;
    m_tools[key] = std::move(content);
    // A popup already up takes the new content and size where it stands; it is not placed again.
    if (key == m_shown && m_popup) m_popup->SetContent(m_tools[key]);
}

void SuperTooltip::RemoveAllTools() {
    m_tools.clear();
    Hide();
}

const SuperTooltipContent* SuperTooltip::GetTool(std::intptr_t key) const {
    const auto it = m_tools.find(key);
    // The pointer refers into the map: it stays valid while other tools are added, but not once
    // the tools are removed.
    return it == m_tools.end() ? nullptr : &it->second;
}

bool SuperTooltip::Show(std::intptr_t key, const wxPoint& screenPointer) {
    const SuperTooltipContent* content = GetTool(key);
    if (!content || !MayShow()) return false;
    // Created at the first showing, then reused for each tool until the kit goes.
    if (!m_popup) m_popup = new Popup(m_owner, *m_fill);
    m_popup->SetContent(*content);
    int display = wxDisplay::GetFromPoint(screenPointer);
    // A pointer outside all displays falls back to the owner's display, then to the first one.
    if (display == wxNOT_FOUND) display = wxDisplay::GetFromWindow(m_owner);
    if (display == wxNOT_FOUND) display = 0;
    const wxRect area = wxDisplay(static_cast<unsigned>(display)).GetClientArea();
    int x = 0, y = 0;
    const wxSize size = m_popup->GetSize();
    super_tooltip::Place(screenPointer.x, screenPointer.y, size.x, size.y, FromWxRect(area), x, y);
    // The monitor nearest the popup's corner decides: one that would pass its foot goes above
    // the pointer.
    const wxRect monitor = CMonitorList::GetNearestMonitor(wxPoint(x, y)).GetMonitorRect();
    // GetBottom is the last row inside, hence the 1. On a monitor of rows 0 to 1079, a popup 100
    // high at y 1060 would reach 1160; with the pointer at 1040 it moves to 936. The maximum keeps
    // its top on the monitor if it is taller than the space above.
    if (!monitor.IsEmpty() && y + size.y > monitor.GetBottom() + 1)
        y = std::max(monitor.y, screenPointer.y - size.y - 4);
    m_popup->Move(x, y);
    m_popup->Show();
    m_popup->Raise();
    m_shown = key;
    // A direct call keeps the popup up wherever the pointer is; OnTimer sets the flag afterwards
    // for popups the pointer caused.
    m_byPointer = false;
    m_watch.Start(kWatchMs);
    return true;
}

// Also cancels a delay still running, so a press or a leave before the popup appears stops it from
// coming. Calling it with nothing shown does no harm.
void SuperTooltip::Hide() {
    m_timer.Stop();
    m_watch.Stop();
    m_pending = 0;
    m_shown = 0;
    if (m_popup) m_popup->Hide();
}

wxWindow* SuperTooltip::GetPopup() const {
    return m_popup && m_popup->IsShown() ? m_popup : nullptr;
}

void SuperTooltip::OnMotion(wxMouseEvent& event) {
    event.Skip();
    const std::intptr_t key = m_finder ? m_finder(event.GetPosition()) : 0;
    m_pointer = m_owner->ClientToScreen(event.GetPosition());
    // Moving within the shown tool's area leaves the popup where it is.
    if (key == m_shown && key != 0) return;
    if (m_shown != 0) Hide();
    if (key == 0 || !GetTool(key)) {
        m_timer.Stop();
        m_pending = 0;
        return;
    }
    // Further motion over the same tool does not restart the delay: entering at 0 ms and moving at
    // 200 ms still shows it at 500 ms with the default delay, at the latest m_pointer. Hide has
    // cleared m_pending when coming from a shown tool, so a neighbouring one waits the full delay.
    if (key != m_pending) {
        m_pending = key;
        m_timer.StartOnce(std::max(1, m_delayMs));
    }
}

void SuperTooltip::OnLeave(wxMouseEvent& event) {
    event.Skip();
    Hide();
}

void SuperTooltip::OnHideEvent(wxMouseEvent& event) {
    event.Skip();
    Hide();
}

void SuperTooltip::SetHeld(bool held) {
    m_held = held;
    // Releasing shows nothing by itself; the next motion over a tool starts a new delay.
    if (held) Hide();
}

bool SuperTooltip::MayShow() const {
    return !m_held && g_openModalDialogs == 0 && m_owner->IsShownOnScreen();
}

bool SuperTooltip::PointerInside() const {
    // Both sides are in screen coordinates. The position is asked for afresh, so it works even
    // when no leave event arrived.
    return m_owner->GetScreenRect().Contains(wxGetMousePosition());
}

void SuperTooltip::OnWatch(wxTimerEvent&) {
    // Catches what sends the kit no event, such as the owner's page being hidden, within about one
    // watch interval.
    if (m_shown != 0 && (!MayShow() || (m_byPointer && !PointerInside()))) Hide();
}

void SuperTooltip::OnMenu(wxMenuEvent& event) {
    event.Skip();
    // Bound to both menu events, so opening holds the tooltip and closing releases it.
    SetHeld(event.GetEventType() == wxEVT_MENU_OPEN);
}

void SuperTooltip::OnTimer(wxTimerEvent&) {
    const std::intptr_t key = m_pending;
    // Cleared before Show, so that if Show refuses, the next motion over the tool can start the
    // delay again.
    m_pending = 0;
    if (key == 0 || !PointerInside()) return;
    if (Show(key, m_pointer)) m_byPointer = true;
}
