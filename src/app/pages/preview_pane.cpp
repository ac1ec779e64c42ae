/*
 * Ties the program's latest preview to the pane that started it, by generation number. A start
 * hands over the pane's presenter and OnStarted remembers the generation; painting and stopping
 * compare it with the current one, so a pane leaves a preview started elsewhere alone.
 */
#include "app/pages/preview_pane.h"

#include <wx/dc.h>

#include "controls/wx_raster.h"
#include "render/preview_requests.h"
#include "render/previews.h"

PreviewPane::PreviewPane(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : PreviewWindow(parent, id, pos, size) {}

PreviewPane::~PreviewPane() {
    DropRepaints();
    if (IsShowingPreview()) StopPreview();
}

void PreviewPane::SetIdlePicture(image::Raster picture) {
    m_idle = std::move(picture);
    Refresh(false);
}

int PreviewPane::StartTransition(TransitionPreviewRequest& request) {
    request.presenter = &Presenter();
    const int result = StartTransitionPreview(&request);
    OnStarted(result);
    return result;
}

int PreviewPane::StartSlideshow(SlideshowPreviewRequest& request) {
    request.presenter = &Presenter();
    const int result = StartSlideshowPreview(&request);
    OnStarted(result);
    return result;
}

void PreviewPane::OnStarted(int result) {
    // 0 is a start; a refused start leaves the pane without a preview of its own.
    m_generation = result == 0 ? ProgramPreviews().GetGeneration() : 0;
}

bool PreviewPane::IsShowingPreview() const {
    // The running test matters here but is left out in PaintContent, which is how the last frame
    // outlives the preview.
    return m_generation != 0 && m_generation == ProgramPreviews().GetGeneration() && IsPreviewRunning();
}

void PreviewPane::StopOwnPreview() {
    if (IsShowingPreview()) StopPreview();
    ShowIdle();
}

void PreviewPane::ShowIdle() {
    // With 0 stored, PaintContent takes the idle picture even while the ended preview's generation
    // is still the current one.
    m_generation = 0;
    Presenter().Clear();
    Refresh(false);
}

void PreviewPane::PaintContent(wxDC& dc) {
    bool painted = false;
    // The last frame stays up after the preview ends, until the page calls ShowIdle.
    if (m_generation != 0 && m_generation == ProgramPreviews().GetGeneration()) {
        painted = PaintLatestFrame(dc);
        const std::uint64_t count = Presenter().FrameCount();
        // Repainting an unchanged frame, as after the window was covered, doesn't raise the
        // painted count.
        if (painted && count != m_lastPaintedFrame) {
            m_lastPaintedFrame = count;
            ++m_paintedFrames;
        }
    }
    if (!painted && !m_idle.IsEmpty()) dc.DrawBitmap(ToWxBitmap(m_idle), 0, 0, false);
}
