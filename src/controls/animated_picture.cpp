/*
 * Shows a list of bitmaps in turn, moved on by a timer and stretched over the window. Load fills
 * the list, Play starts the timer, OnTimer advances m_current and OnPaint draws that frame.
 * m_current has to stay a valid index, so Load resets it together with the list.
 */
#include "controls/animated_picture.h"

#include <wx/dcbuffer.h>

#include "controls/wx_raster.h"
#include "platform/image/image_file.h"

CAnimatedPicture::CAnimatedPicture(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxWindow(parent, id, pos, size, wxBORDER_NONE), m_timer(this) {
    // wxAutoBufferedPaintDC in OnPaint requires this style.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CAnimatedPicture::OnPaint, this);
    Bind(wxEVT_TIMER, &CAnimatedPicture::OnTimer, this);
}

bool CAnimatedPicture::Load(const std::string& path) {
    Stop();
    m_frames.clear();
    m_current = 0;
    const image::LoadedFrames loaded = image::LoadAllFrames(path);
    m_error = loaded.error;
    for (const image::Raster& frame : loaded.frames) m_frames.push_back(ToWxBitmap(frame));
    Refresh();
    return !m_frames.empty();
}

bool CAnimatedPicture::Play() {
    if (m_frames.empty()) return false;
    m_current = 0;
    m_timer.Start(kFrameMilliseconds);
    Refresh();
    return true;
}

int CAnimatedPicture::Stop() {
    if (!m_timer.IsRunning()) return 0;
    m_timer.Stop();
    m_current = 0;
    Refresh();
    return 1;
}

void CAnimatedPicture::OnTimer(wxTimerEvent&) {
    if (m_frames.empty()) return;
    // Wraps after the last frame: with three frames, 2 becomes 3 % 3 = 0.
    m_current = (m_current + 1) % static_cast<int>(m_frames.size());
    // No background erase is asked for, since OnPaint fills the whole window itself, which avoids
    // flicker.
    Refresh(false);
}

void CAnimatedPicture::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(GetParent() ? GetParent()->GetBackgroundColour() : *wxWHITE));
    dc.Clear();
    if (m_frames.empty()) return;
    const wxBitmap& frame = m_frames[static_cast<std::size_t>(m_current)];
    const wxSize client = GetClientSize();
    if (!frame.IsOk() || client.x <= 0 || client.y <= 0) return;
    const wxImage stretched = frame.ConvertToImage().Scale(client.x, client.y, wxIMAGE_QUALITY_NEAREST);
    dc.DrawBitmap(wxBitmap(stretched), 0, 0, true);
}
