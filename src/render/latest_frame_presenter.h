#pragma once

#include <cstdint>
#include <functional>
#include <mutex>

#include "platform/image/raster.h"
#include "render/frame_presenter.h"

/// The presenter a preview window paints from: it keeps a copy of the newest frame. The
/// preview thread copies each frame in under a lock (into the same buffer while the size
/// stays) and then calls the notifier, which should only ask the user-interface thread for
/// a repaint; that thread reads the frame under the same lock.
class LatestFramePresenter final : public FramePresenter {
public:
    /// Called on the preview thread after each new frame and each change of the busy state.
    using Notifier = std::function<void()>;

    explicit LatestFramePresenter(Notifier notify = {});

    void Present(const image::Raster& frame) override;
    void ShowBusy(bool busy) override;

    /// Runs `paint` with the newest frame, under the lock (the preview waits meanwhile, so
    /// keep it short); false, without calling it, before the first frame.
    bool PaintLatest(const std::function<void(const image::Raster& frame)>& paint) const;

    /// The frames presented so far, so a painter can tell a new frame from the last one.
    std::uint64_t FrameCount() const;
    bool IsBusy() const;

    /// Forgets the newest frame (the window shows its own picture again).
    void Clear();

private:
    Notifier m_notify;
    mutable std::mutex m_mutex;
    image::Raster m_frame;
    std::uint64_t m_frameCount = 0;
    bool m_busy = false;
};
