/*
 * Gives the window tests a shown frame, synthetic input and pixel helpers. No main loop runs
 * during a test, so Pump does a loop's work by hand. SendMouse and SendKey bypass the queue and
 * run the window's handlers before returning, so a test can check the state on the next line.
 */
#include "gui_support.h"

#include <chrono>
#include <filesystem>
#include <thread>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/evtloop.h>

namespace gui {

void FrameTest::SetUp() {
    frame = new wxFrame(nullptr, wxID_ANY, "control test", wxPoint(0, 0), wxSize(700, 400));
    frame->SetBackgroundColour(wxColour(236, 233, 216));
    frame->Show();
    Pump(20);
}

void FrameTest::TearDown() {
    // Destroying a top-level window is deferred to idle time, so the Pump that follows is what
    // frees the frame and its children.
    frame->Destroy();
    Pump();
}

void Pump(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // The test comes last, so even Pump(0) makes one full pass.
    do {
        while (wxTheApp->Pending()) wxTheApp->Dispatch();
        wxTheApp->ProcessPendingEvents();  // queued events and CallAfter, as a running loop does
        wxTheApp->ProcessIdle();
        if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (std::chrono::steady_clock::now() < end);
}

void SendMouse(wxWindow* window, wxEventType type, wxPoint at, bool leftDown) {
    wxMouseEvent event(type);
    event.SetPosition(at);
    // A press or double click implies that the button is down; for motion the caller has to say
    // so.
    event.SetLeftDown(leftDown || type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_DCLICK);
    event.SetEventObject(window);
    event.SetId(window->GetId());
    window->HandleWindowEvent(event);
}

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
    for (const wxPoint& p : keyed) image.SetRGB(p.x, p.y, 255, 0, 255);
    return wxBitmap(image, 24);
}

wxColour PixelAt(const wxImage& image, int x, int y) {
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

std::string OutputFolder() {
    std::filesystem::create_directories(SLIDESHOW_TEST_OUTPUT_DIR);
    return SLIDESHOW_TEST_OUTPUT_DIR;
}

}  // namespace gui
