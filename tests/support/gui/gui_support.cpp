/*
 * Drives a live wx window from test code and inspects the result. Pumping is the base the rest
 * stands on: each round handles waiting events, queued calls and idle work through wxTheApp, so an
 * active event loop must exist, as the one the test main activates. Input is either handed
 * straight to a window's handlers or sent through the X server and then pumped in. Screen grabs
 * read the root window over a separate X connection. The layout checks look only at direct
 * children and return readable strings, empty when nothing is wrong, while the warning and
 * fatal-critical guards change GLib's process-wide logging until destroyed.
 */
#include "support/gui/gui_support.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/evtloop.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <glib.h>
#include <gtk/gtk.h>

#include <dlfcn.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace gui {

void FrameTest::SetUp() {
    frame = new wxFrame(nullptr, wxID_ANY, "control test", wxPoint(0, 0), wxSize(700, 400));
    frame->SetBackgroundColour(wxColour(236, 233, 216));
    frame->Show();
    Pump(20);
}

// Destroying a top-level window only schedules its deletion, so one more pump round is needed for
// the idle step to delete it before the next test starts.
void FrameTest::TearDown() {
    frame->Destroy();
    Pump();
}

// The loop tests its deadline at the end, so Pump(0) still does exactly one full round. Dispatch
// is called only while something is pending, because it would otherwise block waiting for an
// event.
void Pump(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    do {
        while (wxTheApp->Pending()) wxTheApp->Dispatch();
        wxTheApp->ProcessPendingEvents();  // queued events and CallAfter, as a running loop does
        wxTheApp->ProcessIdle();
        if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (std::chrono::steady_clock::now() < end);
}

void PumpUntilIdle(int maxMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
    // Counts quiet rounds in a row. One round with an event or a queued call sets it back to 0, so
    // work that arrives in bursts does not end the wait too early.
    int quiet = 0;
    while (std::chrono::steady_clock::now() < end) {
        bool busy = false;
        while (wxTheApp->Pending()) {
            wxTheApp->Dispatch();
            busy = true;
        }
        if (wxTheApp->HasPendingEvents()) {
            wxTheApp->ProcessPendingEvents();
            busy = true;
        }
        // Idle time also deletes the windows that were destroyed; its wish for more idle
        // time (GTK asks for it while a window settles) is not work left to do.
        wxTheApp->ProcessIdle();
        quiet = busy ? 0 : quiet + 1;
        if (quiet >= 3) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// The condition is tested before the clock, so one that already holds returns true without
// pumping, and one that comes true during the last pump still counts. A handler that blocks inside
// Pump delays the timeout, since the clock is read only between rounds.
bool PumpUntil(const std::function<bool()>& done, int maxMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        Pump(10);
    }
    return true;
}

wxImage GrabScreen(const wxRect& wanted) {
    Display* display = XOpenDisplay(nullptr);
    // Sizes are raised to at least 1 because wxImage needs a positive width and height.
    if (!display) return wxImage(std::max(wanted.width, 1), std::max(wanted.height, 1));
    const wxRect screen(0, 0, DisplayWidth(display, DefaultScreen(display)),
                        DisplayHeight(display, DefaultScreen(display)));
    // XGetImage fails with an X error for a rectangle reaching outside the root window, so it is
    // clipped first. Image coordinates then count from the clipped corner: a request at x -10 and
    // 50 wide gives 40 columns, and column 0 is screen column 0.
    const wxRect rect = wanted.Intersect(screen);
    wxImage image(std::max(rect.width, 1), std::max(rect.height, 1));
    if (rect.IsEmpty()) {
        XCloseDisplay(display);
        return image;
    }
    XImage* pixels =
        XGetImage(display, DefaultRootWindow(display), rect.x, rect.y, static_cast<unsigned>(rect.width),
                  static_cast<unsigned>(rect.height), AllPlanes, ZPixmap);
    if (pixels) {
        for (int y = 0; y < rect.height; ++y)
            for (int x = 0; x < rect.width; ++x) {
                const unsigned long pixel = XGetPixel(pixels, x, y);
                // Takes the pixel as 8 bits each of red, green and blue from the top down, so
                // 0x112233 becomes red 0x11, green 0x22, blue 0x33.
                image.SetRGB(x, y, (pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
            }
        XDestroyImage(pixels);
    }
    XCloseDisplay(display);
    return image;
}

// Refresh and Update force a repaint, and the pump gives the drawing time to reach the screen,
// which is what gets read. Anything covering the window is therefore in the picture too. Saving
// needs the PNG handler that the test app registers at start.
wxImage SaveWindowShot(wxWindow* window, const std::string& path) {
    window->Refresh();
    window->Update();
    Pump(300);
    wxImage image = GrabScreen(window->GetScreenRect());
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    image.SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG);
    return image;
}

// Calls the window's handlers directly and returns when they are done; the real pointer does not
// move and nothing is queued. For a move within a drag the caller passes `leftDown`, since only a
// press or a double click sets the button state by itself.
void SendMouse(wxWindow* window, wxEventType type, wxPoint at, bool leftDown) {
    wxMouseEvent event(type);
    event.SetPosition(at);
    event.SetLeftDown(leftDown || type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_DCLICK);
    event.SetEventObject(window);
    event.SetId(window->GetId());
    window->HandleWindowEvent(event);
}

// Sets only the key code; modifiers and the Unicode character keep their defaults, so a handler
// that reads those sees none.
void SendKey(wxWindow* window, wxEventType type, int keyCode) {
    wxKeyEvent event(type);
    event.m_keyCode = keyCode;
    event.SetEventObject(window);
    event.SetId(window->GetId());
    window->HandleWindowEvent(event);
}

wxBitmap SolidBitmap(int width, int height, const wxColour& colour, const std::vector<wxPoint>& keyed) {
    wxImage image(width, height);
    image.SetRGB(wxRect(0, 0, width, height), colour.Red(), colour.Green(), colour.Blue());
    // The keyed points must lie inside the bitmap.
    for (const wxPoint& p : keyed) image.SetRGB(p.x, p.y, 255, 0, 255);
    return wxBitmap(image, 24);
}

wxColour PixelAt(const wxImage& image, int x, int y) {
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

namespace {

// GLib calls this in place of its default handler, so it has to print the line itself. Both the
// domain and the message may be null.
void RecordToolkitWarning(const gchar* domain, GLogLevelFlags, const gchar* message, gpointer log) {
    const std::string line = std::string(domain ? domain : "") + ": " + (message ? message : "");
    static_cast<ToolkitWarnings*>(log)->Add(line);
    std::fprintf(stderr, "%s\n", line.c_str());
}

// Names a window in a report. The id tells apart controls with equal labels, and the class name
// stands in for an empty label: an OK button with wxID_OK reads "OK#5100".
std::string Label(wxWindow* window) {
    const std::string label = window->GetLabel().utf8_string();
    return (label.empty() ? wxString(window->GetClassInfo()->GetClassName()).utf8_string() : label) + "#" +
           std::to_string(window->GetId());
}

// The toolkit's own controls, whose best size GTK measures.
bool IsNativeControl(wxWindow* window) {
    return dynamic_cast<wxButton*>(window) || dynamic_cast<wxCheckBox*>(window) ||
           dynamic_cast<wxRadioButton*>(window) || dynamic_cast<wxChoice*>(window) ||
           dynamic_cast<wxComboBox*>(window) || dynamic_cast<wxStaticText*>(window);
}

}  // namespace

ToolkitWarnings::ToolkitWarnings() {
    const auto levels = static_cast<GLogLevelFlags>(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL);
    // GLib keeps handlers per domain, so each id is stored with its domain; removal needs both.
    // The handlers hold this object's address, which is why they must be gone before it is.
    for (const char* domain : {"Gtk", "Gdk", "GLib", "GLib-GObject", "GLib-GIO", "Pango"})
        m_handlers.emplace_back(domain, g_log_set_handler(domain, levels, RecordToolkitWarning, this));
}

ToolkitWarnings::~ToolkitWarnings() {
    for (const auto& [domain, id] : m_handlers) g_log_remove_handler(domain.c_str(), id);
}

FatalToolkitCriticals::FatalToolkitCriticals()
    : m_before(g_log_set_always_fatal(static_cast<GLogLevelFlags>(G_LOG_FATAL_MASK | G_LOG_LEVEL_CRITICAL))) {
}

FatalToolkitCriticals::~FatalToolkitCriticals() {
    g_log_set_always_fatal(static_cast<GLogLevelFlags>(m_before));
}

// Static boxes are left out because they surround their siblings, and top-level children because
// their position is on the screen, not in the parent. Each pair is tested once. Two 50 pixel wide
// controls in one row at x 0 and 40 are reported; at x 0 and 50 they only touch and are not.
std::vector<std::string> OverlappingChildren(wxWindow* window) {
    std::vector<wxWindow*> shown;
    for (wxWindow* child : window->GetChildren())
        if (child->IsShown() && !child->IsTopLevel() && !dynamic_cast<wxStaticBox*>(child))
            shown.push_back(child);
    std::vector<std::string> found;
    for (std::size_t i = 0; i < shown.size(); ++i)
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
            const wxRect a = shown[i]->GetRect(), b = shown[j]->GetRect();
            // One window laid exactly over or inside another is a layer of it, not a collision.
            if (!a.Intersects(b) || a.Contains(b) || b.Contains(a)) continue;
            found.push_back(Label(shown[i]) + " / " + Label(shown[j]));
        }
    return found;
}

// Being short in one direction is enough to be reported.
std::vector<std::string> ChildrenSmallerThanTheyNeed(wxWindow* window) {
    std::vector<std::string> found;
    for (wxWindow* child : window->GetChildren()) {
        if (!child->IsShown() || !IsNativeControl(child)) continue;
        const wxSize best = child->GetBestSize(), size = child->GetSize();
        if (size.x < best.x || size.y < best.y)
            found.push_back(Label(child) + " " + std::to_string(size.x) + "x" + std::to_string(size.y) +
                            " < " + std::to_string(best.x) + "x" + std::to_string(best.y));
    }
    return found;
}

namespace {

// For text of several lines this is the width of the widest line.
int TextWidth(wxWindow* control, const wxString& text) {
    wxClientDC dc(control);
    dc.SetFont(control->GetFont());
    return dc.GetMultiLineTextExtent(text).GetWidth();
}

// What a drop-down list needs beside its text: its arrow and the frame around the text, as
// GTK draws it at this font (never less than the arrow's 24 pixels).
int ArrowRoom(wxControlWithItems* list, int widestEntry) {
    // The best size is cached, so it is dropped first to be measured again for the present font
    // and entries.
    list->InvalidateBestSize();
    return std::max(24, list->GetBestSize().GetWidth() - widestEntry);
}

}  // namespace

std::vector<std::string> TextsThatDoNotFit(wxWindow* window) {
    std::vector<std::string> found;
    const auto report = [&](const wxString& text, int needs, int has) {
        found.push_back(text.utf8_string() + ": needs " + std::to_string(needs) + " > " +
                        std::to_string(has));
    };
    for (wxWindow* child : window->GetChildren()) {
        if (!child->IsShown()) continue;
        if (auto* label = dynamic_cast<wxStaticText*>(child)) {
            // The ampersand that marks a shortcut letter is not drawn, so it must not be measured.
            const wxString text = wxControl::RemoveMnemonics(label->GetLabel());
            const int needs = TextWidth(label, text);
            if (needs > label->GetClientSize().GetWidth())
                report(text, needs, label->GetClientSize().GetWidth());
        } else if (auto* list = dynamic_cast<wxControlWithItems*>(child);
                   list && (dynamic_cast<wxChoice*>(child) || dynamic_cast<wxComboBox*>(child))) {
            int widest = 0;
            for (unsigned i = 0; i < list->GetCount(); ++i)
                widest = std::max(widest, TextWidth(list, list->GetString(i)));
            // The room is worked out once from the widest entry and added to every entry. With a
            // widest entry of 70 and a best width of 100 the room is 30; in a list 90 wide an
            // entry of 55 needs 85 and fits, while the one of 70 needs 100 and is reported.
            const int room = ArrowRoom(list, widest);
            for (unsigned i = 0; i < list->GetCount(); ++i) {
                const int needs = TextWidth(list, list->GetString(i)) + room;
                if (needs > list->GetSize().GetWidth())
                    report(list->GetString(i), needs, list->GetSize().GetWidth());
            }
        }
    }
    return found;
}

std::string CaptionCut(wxTopLevelWindow* window) {
    wxClientDC dc(window);
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).Bold());
    // Close, maximise and minimise, about 26 pixels each, and the text's margins.
    constexpr int kTitleButtons = 3 * 26 + 16;
    const wxString caption = window->GetTitle();
    // The buttons and margins come to 94 pixels, so a caption 200 wide needs a window of at least
    // 294.
    const int needs = dc.GetTextExtent(caption).GetWidth() + kTitleButtons;
    const int has = window->GetSize().GetWidth();
    if (needs <= has) return {};
    return caption.utf8_string() + ": needs " + std::to_string(needs) + " > " + std::to_string(has);
}

// Compares each tab label's allocation with the notebook's, horizontally only. Positions are
// reported from the notebook's left edge: with the notebook at x 10 and 300 wide, a label at x 290
// and 40 wide reads "280..320 outside 0..300".
std::vector<std::string> TabsNotShownWhole(wxNotebook& notebook) {
    std::vector<std::string> found;
    auto* gtk = GTK_NOTEBOOK(notebook.GetHandle());
    GtkAllocation whole;
    gtk_widget_get_allocation(GTK_WIDGET(gtk), &whole);
    for (int i = 0; i < gtk_notebook_get_n_pages(gtk); ++i) {
        GtkWidget* label = gtk_notebook_get_tab_label(gtk, gtk_notebook_get_nth_page(gtk, i));
        if (!label) continue;
        GtkAllocation at;
        gtk_widget_get_allocation(label, &at);
        // A tab that is scrolled away can still have an allocation within the edges, so visibility
        // is tested as well as position.
        const bool shown = gtk_widget_get_child_visible(label) && gtk_widget_get_mapped(label);
        if (shown && at.x >= whole.x && at.x + at.width <= whole.x + whole.width) continue;
        found.push_back(notebook.GetPageText(static_cast<size_t>(i)).utf8_string() + ": " +
                        std::to_string(at.x - whole.x) + ".." + std::to_string(at.x - whole.x + at.width) +
                        (shown ? "" : " (not shown)") + " outside 0.." + std::to_string(whole.width));
    }
    return found;
}

std::string OutputFolder() {
    std::filesystem::create_directories(SLIDESHOW_TEST_OUTPUT_DIR);
    return SLIDESHOW_TEST_OUTPUT_DIR;
}

namespace {

/// The two calls of the X test extension, loaded once; null when the library is missing.
struct XTest {
    using Motion = int (*)(Display*, int, int, int, unsigned long);
    using Button = int (*)(Display*, unsigned int, int, unsigned long);
    // Stays null when the library or the symbol was not found, so callers test both pointers
    // before using either.
    Motion motion = nullptr;
    Button button = nullptr;
};

const XTest& LoadXTest() {
    // A static local makes the library load on the first call only, even if threads race to it.
    static const XTest xtest = [] {
        XTest loaded;
        if (void* library = dlopen("libXtst.so.6", RTLD_NOW)) {  // kept for the process
            loaded.motion = reinterpret_cast<XTest::Motion>(dlsym(library, "XTestFakeMotionEvent"));
            loaded.button = reinterpret_cast<XTest::Button>(dlsym(library, "XTestFakeButtonEvent"));
        }
        return loaded;
    }();
    return xtest;
}

}  // namespace

bool CanDriveRealPointer() {
    return LoadXTest().motion && LoadXTest().button;
}

bool RealWheel(wxPoint at, int notches, bool horizontal) {
    const XTest& xtest = LoadXTest();
    if (!xtest.motion || !xtest.button) return false;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    // Screen -1 means the screen the pointer is on; the final 0 asks for no delay.
    xtest.motion(display, -1, at.x, at.y, 0);
    XFlush(display);
    PumpUntilIdle();
    // X's wheel buttons: 4 up, 5 down, 6 left, 7 right.
    const unsigned button = horizontal ? (notches > 0 ? 7u : 6u) : (notches > 0 ? 5u : 4u);
    // A notch is a press and a release of a wheel button. Xlib buffers requests, so each notch is
    // flushed, then pumped until idle before the next one is sent.
    for (int i = 0; i < std::abs(notches); ++i) {
        xtest.button(display, button, 1, 0);
        xtest.button(display, button, 0, 0);
        XFlush(display);
        PumpUntilIdle();
    }
    XCloseDisplay(display);
    PumpUntilIdle();
    return true;
}

bool RealPointerDrag(wxPoint from, wxPoint to, const std::function<bool()>& done, PointerDrag pace) {
    const XTest& xtest = LoadXTest();
    if (!xtest.motion || !xtest.button) return false;
    std::atomic<bool> finished = false;
    // The pointer thread opens its own X connection and touches no wx object, so it can go on
    // while a handler blocks the event loop thread. With the default pace its pauses add up to 150
    // + 150 + 20 x 40 + 200 + 50 = 1350 ms.
    std::thread pointer([&] {
        if (Display* display = XOpenDisplay(nullptr)) {
            const auto pause = [&](int ms) {
                XFlush(display);
                std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            };
            xtest.motion(display, -1, from.x, from.y, 0);
            pause(150);
            xtest.button(display, 1, 1, 0);
            pause(pace.pressMs);
            for (int step = 1; step <= pace.steps; ++step) {
                // Multiplying before dividing keeps the integer steps even and makes the last one
                // land exactly on `to`: over 100 pixels in 20 steps the first move is 5 pixels and
                // the last 100.
                const wxPoint at = from + (to - from) * step / pace.steps;
                xtest.motion(display, -1, at.x, at.y, 0);
                pause(pace.stepMs);
            }
            pause(pace.settleMs);
            xtest.button(display, 1, 0, 0);
            pause(50);
            XCloseDisplay(display);
        }
        finished = true;
    });
    // `done` is called on this thread, and only once the pointer thread has finished. The 30
    // seconds cover the drag as well as the wait for `done`.
    const bool ended = PumpUntil([&] { return finished.load() && (!done || done()); }, 30000);
    // Needed even after a timeout, because the thread uses this function's locals by reference; it
    // also means the button release has been sent before returning.
    pointer.join();
    return ended;
}

}  // namespace gui
