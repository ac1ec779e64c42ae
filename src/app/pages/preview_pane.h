#pragma once

#include <cstdint>
#include <memory>

#include <wx/window.h>

#include "platform/image/raster.h"
#include "render/latest_frame_presenter.h"

struct SlideshowPreviewRequest;
struct TransitionPreviewRequest;

/// A window that shows previews: the newest frame of the latest preview, while that preview
/// is one this pane started (its last frame stays until ShowIdle), else its idle picture (grey until one is
/// given). The preview thread only ever touches its presenter, whose notifier queues a repaint on the
/// user-interface thread through a weak token, so a frame that arrives after the pane has gone does nothing.
/// The pane stops its own preview before it goes.
class PreviewPane : public wxWindow {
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

    LatestFramePresenter& Presenter() { return *m_presenter; }
    /// Frames painted so far (tests read it to see frames reach the screen).
    std::uint64_t PaintedFrames() const { return m_paintedFrames; }

private:
    void OnPaint(wxPaintEvent& event);
    void OnStarted(int result);

    std::shared_ptr<int> m_token = std::make_shared<int>(0);
    std::unique_ptr<LatestFramePresenter> m_presenter;
    image::Raster m_idle;
    std::uintptr_t m_generation = 0;
    std::uint64_t m_paintedFrames = 0;
    std::uint64_t m_lastPaintedFrame = 0;
};
