#pragma once

#include <cstdint>
#include <memory>

#include "app/dialogs/preview_window.h"
#include "platform/image/raster.h"

struct SlideshowPreviewRequest;
struct TransitionPreviewRequest;

/// A window that shows previews: the newest frame of the latest preview, while that preview
/// is one this pane started (its last frame stays until ShowIdle), else its idle picture (grey until one is
/// given). The pane stops its own preview before it goes.
class PreviewPane : public PreviewWindow {
public:
    PreviewPane(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size);
    ~PreviewPane() override;

    /// The picture shown while no preview of this pane runs; an empty raster shows grey.
    /// Drawn at the pane's top left, unscaled.
    void SetIdlePicture(image::Raster picture);
    const image::Raster& GetIdlePicture() const { return m_idle; }

    /// Starts a transition preview into this pane (the request's presenter is set here);
    /// the preview's own result (0 started, 1 refused).
    int StartTransition(TransitionPreviewRequest& request);
    /// Starts a slideshow preview into this pane, as StartTransition.
    int StartSlideshow(SlideshowPreviewRequest& request);

    /// True while the latest preview started is this pane's and still runs.
    bool IsShowingPreview() const;
    /// Stops this pane's preview, if it runs, and shows the idle picture again.
    void StopOwnPreview();
    /// Forgets the last frame so the idle picture shows (after a preview ended).
    void ShowIdle();

    /// Frames painted so far (tests read it to see frames reach the screen).
    std::uint64_t PaintedFrames() const { return m_paintedFrames; }

private:
    void PaintContent(wxDC& dc) override;
    void OnStarted(int result);

    image::Raster m_idle;
    std::uintptr_t m_generation = 0;
    std::uint64_t m_paintedFrames = 0;
    std::uint64_t m_lastPaintedFrame = 0;
};
