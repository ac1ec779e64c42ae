#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/toplevel.h>

class wxNotebook;

#include "platform/ui/ui.h"

// What the window tests of every folder share (their main is gui_main.cpp beside this): a
// shown frame to put controls on, pumping and waiting, synthetic input, pixel helpers, the
// screen grab and a recording user interface.

namespace gui {

/// A frame at the screen's top-left corner, shown for the test and destroyed after it.
class FrameTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    wxFrame* frame = nullptr;
};

/// Runs the event loop for about `ms` milliseconds.
void Pump(int ms = 0);

/// Runs the event loop until nothing is left to do: three rounds in a row without events
/// (at most `maxMs`).
void PumpUntilIdle(int maxMs = 3000);

/// Runs the event loop until `done` is true; false when `maxMs` passed first (a bound only to
/// fail instead of hanging).
bool PumpUntil(const std::function<bool()>& done, int maxMs = 60000);

/// What the X server shows in a rectangle of the screen (the part of it on the screen), read
/// from the root window: a window's own drawing cannot be read back under GTK 3. Black of the
/// asked size when there is no display.
wxImage GrabScreen(const wxRect& rect);
/// A window drawn afresh and shown for a moment, then what the screen shows of it, saved as a
/// PNG file at `path` (its folders made).
wxImage SaveWindowShot(wxWindow* window, const std::string& path);

/// The pace of a drag with the real pointer, in milliseconds.
struct PointerDrag {
    int steps = 20;      ///< moves from the press to the release
    int stepMs = 40;     ///< pause after each move
    int pressMs = 150;   ///< pause after the press
    int settleMs = 200;  ///< pause before the release
};

/// Whether the X server's test extension (libXtst) is there to drive the real pointer.
bool CanDriveRealPointer();

/// Moves the real pointer to `from` (screen pixels), presses the left button, moves in steps
/// to `to` and releases, from a thread of its own through the X test extension, while this
/// thread runs the event loop (a drag loop blocks in its handler); then pumps until `done`
/// holds too, for at most 30 s. False when that did not happen or there is no extension.
bool RealPointerDrag(wxPoint from, wxPoint to, const std::function<bool()>& done = {}, PointerDrag pace = {});

/// Moves the real pointer to `at` (screen pixels) and turns the wheel `notches` notches through
/// the X test extension (positive: towards the user, or right for the horizontal wheel), then
/// runs the event loop until it is idle. False when there is no extension.
bool RealWheel(wxPoint at, int notches, bool horizontal = false);

/// Delivers a synthetic mouse event at a client position of `window`.
void SendMouse(wxWindow* window, wxEventType type, wxPoint at, bool leftDown = false);
void SendKey(wxWindow* window, wxEventType type, int keyCode);

/// A solid bitmap, with `keyed` pixels in magenta.
wxBitmap SolidBitmap(int width, int height, const wxColour& colour, const std::vector<wxPoint>& keyed = {});

/// Renders a window's painting function into a fresh image of its client size.
template <typename Paint>
wxImage Render(wxWindow* window, Paint paint, const wxColour& under = wxColour(255, 255, 255)) {
    wxBitmap bitmap(window->GetClientSize(), 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(under));
        dc.Clear();
        paint(dc);
    }
    return bitmap.ConvertToImage();
}

wxColour PixelAt(const wxImage& image, int x, int y);

/// The smallest rectangle holding every pixel for which `match` is true (empty if none).
template <typename Match>
wxRect BoundsOf(const wxImage& image, Match match) {
    int left = image.GetWidth(), top = image.GetHeight(), right = -1, bottom = -1;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (match(PixelAt(image, x, y))) {
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
    if (right < 0) return wxRect();
    return wxRect(left, top, right - left + 1, bottom - top + 1);
}

/// Records every message box and answers with its first button; installed for its lifetime.
class RecordingUserInterface final : public ui::UserInterface {
public:
    RecordingUserInterface() { ui::Install(this); }
    ~RecordingUserInterface() override { ui::Install(nullptr); }
    int MessageBox(const std::string& text, const std::string& caption, unsigned style) override {
        texts.push_back(text);
        styles.push_back(style);
        (void)caption;
        return ui::kResultOk;
    }
    std::vector<std::string> texts;
    std::vector<unsigned> styles;
};

/// Records what GLib, GDK and GTK warn about (warnings and criticals, such as a widget given
/// less room than it needs) while it lives; they are still printed.
class ToolkitWarnings {
public:
    ToolkitWarnings();
    ~ToolkitWarnings();
    ToolkitWarnings(const ToolkitWarnings&) = delete;
    ToolkitWarnings& operator=(const ToolkitWarnings&) = delete;
    /// "domain: message", one an entry.
    const std::vector<std::string>& Messages() const { return m_messages; }
    void Add(std::string message) { m_messages.push_back(std::move(message)); }

private:
    std::vector<std::pair<std::string, unsigned>> m_handlers;
    std::vector<std::string> m_messages;
};

/// While it lives, a critical of GLib, GDK or GTK (an assertion of the toolkit that failed,
/// such as a widget given a negative size) ends the process with a trap, as
/// G_DEBUG=fatal-criticals makes it: a test that meets one fails there.
class FatalToolkitCriticals {
public:
    FatalToolkitCriticals();
    ~FatalToolkitCriticals();
    FatalToolkitCriticals(const FatalToolkitCriticals&) = delete;
    FatalToolkitCriticals& operator=(const FatalToolkitCriticals&) = delete;

private:
    unsigned m_before;
};

/// The controls among `window`'s children (shown ones only) whose rectangles overlap, as
/// "label / label" pairs; and those given less room than their best size, as "label WxH < WxH".
std::vector<std::string> OverlappingChildren(wxWindow* window);
std::vector<std::string> ChildrenSmallerThanTheyNeed(wxWindow* window);

/// The texts among `window`'s shown children that their controls cut, measured with each
/// control's own font: a label's lines against its width, and every entry of a drop-down list
/// with the room of its arrow against the list's width, as "text: needs N > W".
std::vector<std::string> TextsThatDoNotFit(wxWindow* window);
/// A top-level window whose caption its title bar would cut: the caption in the bold title font
/// beside the title bar's three buttons wider than the window; the caption and both widths,
/// or empty when it fits.
std::string CaptionCut(wxTopLevelWindow* window);

/// The tabs of `notebook` whose labels it does not show whole (scrolled away or cut at its
/// edges), as "label: x..right outside 0..width".
std::vector<std::string> TabsNotShownWhole(wxNotebook& notebook);

/// Records what wx logs (its warnings and errors come up as boxes in the program) while it
/// lives, in place of the log target before it.
class WxLogRecord final : public wxLog {
public:
    WxLogRecord() : m_before(wxLog::SetActiveTarget(this)) {}
    ~WxLogRecord() override { wxLog::SetActiveTarget(m_before); }
    WxLogRecord(const WxLogRecord&) = delete;
    WxLogRecord& operator=(const WxLogRecord&) = delete;
    /// Every message of level warning or worse, in order.
    std::vector<std::string> messages;

protected:
    void DoLogTextAtLevel(wxLogLevel level, const wxString& text) override {
        if (level <= wxLOG_Warning) messages.push_back(text.utf8_string());
    }

private:
    wxLog* m_before;
};

/// Where the tests write pictures for a person to look at.
std::string OutputFolder();

}  // namespace gui
