#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>

#include "platform/ui/ui.h"

// What the window tests share: a shown frame to put controls on, synthetic input, pixel
// helpers and a recording user interface.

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

/// Where the tests write pictures for a person to look at.
std::string OutputFolder();

}  // namespace gui
