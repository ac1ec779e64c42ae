/*
 * Shows one borderless picture at a time and takes it down on a timer or at a key or mouse press.
 * ShowSplash loads a picture and hands it to ShowSplashBitmap, whose new window records itself in
 * g_current and joins the global event filters. Timer and filter both end in HideSplash, which
 * undoes those two steps and destroys the window.
 */
#include "controls/splash_window.h"

#include <wx/app.h>
#include <wx/dcclient.h>

#include "controls/resource_bitmaps.h"

namespace {

bool g_splashEnabled = false;
CSplashWindow* g_current = nullptr;

}  // namespace

void CSplashWindow::EnableSplash(bool enable) {
    g_splashEnabled = enable;
}

CSplashWindow* CSplashWindow::Current() {
    return g_current;
}

int CSplashWindow::ShowSplash(int milliseconds, int bitmapId, wxWindow* parent) {
    // Tested before loading, so a refused call costs no picture load.
    if (!g_splashEnabled || g_current) return 0;
    return ShowSplashBitmap(milliseconds, LoadResourceBitmap(bitmapId), parent);
}

int CSplashWindow::ShowSplashBitmap(int milliseconds, const wxBitmap& bitmap, wxWindow* parent) {
    if (!g_splashEnabled || g_current || !bitmap.IsOk()) return 0;
    auto* splash = new CSplashWindow(parent, bitmap);
    splash->Show();
    // GTK gives a shown frame without children no size of its own: set it once mapped.
    splash->SetClientSize(bitmap.GetSize());
    splash->CentreOnParent();
    splash->Update();
    // Zero or negative times become 1 ms; wxTimer would read -1 as "reuse the previous interval".
    splash->m_timer.Start(std::max(1, milliseconds), wxTIMER_ONE_SHOT);
    return 1;
}

void CSplashWindow::HideSplash() {
    if (!g_current) return;
    CSplashWindow* splash = g_current;
    // Cleared first: the window is deleted later, and its destructor must not remove the filter a
    // second time.
    g_current = nullptr;
    wxEvtHandler::RemoveFilter(splash);
    splash->m_timer.Stop();
    splash->Hide();
    splash->Destroy();
    if (wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr) top->Refresh();
}

CSplashWindow::CSplashWindow(wxWindow* parent, const wxBitmap& bitmap)
    : wxFrame(parent, wxID_ANY, wxString(), wxDefaultPosition, bitmap.GetSize(),
              wxFRAME_NO_TASKBAR | wxFRAME_FLOAT_ON_PARENT | wxBORDER_NONE),
      m_bitmap(bitmap),
      m_timer(this) {
    g_current = this;
    SetClientSize(bitmap.GetSize());
    SetCursor(wxCursor(wxCURSOR_ARROW));
    Bind(wxEVT_PAINT, &CSplashWindow::OnPaint, this);
    Bind(wxEVT_TIMER, &CSplashWindow::OnTimer, this);
    wxEvtHandler::AddFilter(this);
}

CSplashWindow::~CSplashWindow() {
    // Still current only when something other than HideSplash destroys the window, such as its
    // parent going away.
    if (g_current == this) {
        g_current = nullptr;
        wxEvtHandler::RemoveFilter(this);
    }
}

void CSplashWindow::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    dc.DrawBitmap(m_bitmap, 0, 0, false);
}

void CSplashWindow::OnTimer(wxTimerEvent&) {
    HideSplash();
}

int CSplashWindow::FilterEvent(wxEvent& event) {
    const wxEventType type = event.GetEventType();
    const bool press = type == wxEVT_CHAR_HOOK || type == wxEVT_KEY_DOWN || type == wxEVT_LEFT_DOWN ||
                       type == wxEVT_RIGHT_DOWN || type == wxEVT_MIDDLE_DOWN || type == wxEVT_LEFT_DCLICK;
    if (!press || g_current != this) return Event_Skip;
    // Destroy defers the deletion, so this object is still alive for the return.
    HideSplash();
    return Event_Processed;
}
