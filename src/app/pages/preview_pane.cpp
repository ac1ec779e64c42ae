#include "app/pages/preview_pane.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>

#include "controls/wx_raster.h"
#include "platform/ui/ui.h"
#include "render/preview_requests.h"
#include "render/previews.h"

PreviewPane::PreviewPane(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxWindow(parent, id, pos, size, wxBORDER_NONE) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    std::weak_ptr<int> token = m_token;
    m_presenter = std::make_unique<LatestFramePresenter>([this, token] {
        // Preview thread: only ask for a repaint; the pane may be gone when it runs.
        ui::PostTask([this, token] {
            if (token.lock()) Refresh(false);
        });
    });
    Bind(wxEVT_PAINT, &PreviewPane::OnPaint, this);
}

PreviewPane::~PreviewPane() {
    m_token.reset();
    if (IsShowingPreview()) StopPreview();
}

void PreviewPane::SetIdlePicture(image::Raster picture) {
    m_idle = std::move(picture);
    Refresh(false);
}

int PreviewPane::StartTransition(TransitionPreviewRequest& request) {
    request.presenter = m_presenter.get();
    const int result = StartTransitionPreview(&request);
    OnStarted(result);
    return result;
}

int PreviewPane::StartSlideshow(SlideshowPreviewRequest& request) {
    request.presenter = m_presenter.get();
    const int result = StartSlideshowPreview(&request);
    OnStarted(result);
    return result;
}

void PreviewPane::OnStarted(int result) {
    // The previews answer 0 for a preview that started.
    m_generation = result == 0 ? ProgramPreviews().GetGeneration() : 0;
}

bool PreviewPane::IsShowingPreview() const {
    return m_generation != 0 && m_generation == ProgramPreviews().GetGeneration() && IsPreviewRunning();
}

void PreviewPane::StopOwnPreview() {
    if (IsShowingPreview()) StopPreview();
    ShowIdle();
}

void PreviewPane::ShowIdle() {
    m_generation = 0;
    m_presenter->Clear();
    Refresh(false);
}

void PreviewPane::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(wxColour(128, 128, 128)));
    dc.Clear();
    bool painted = false;
    // The last frame stays up after the preview ends, until the page calls ShowIdle.
    if (m_generation != 0 && m_generation == ProgramPreviews().GetGeneration()) {
        painted = m_presenter->PaintLatest(
            [&](const image::Raster& frame) { dc.DrawBitmap(ToWxBitmap(frame), 0, 0, false); });
        const std::uint64_t count = m_presenter->FrameCount();
        if (painted && count != m_lastPaintedFrame) {
            m_lastPaintedFrame = count;
            ++m_paintedFrames;
        }
    }
    if (!painted && !m_idle.IsEmpty()) dc.DrawBitmap(ToWxBitmap(m_idle), 0, 0, false);
}
