/*
 * Hands the newest frame from the presenting thread to a painting thread through one mutex-guarded
 * copy, with a counter and a busy flag beside it. Changes are made under the lock and announced
 * after it is released.
 */
#include "render/latest_frame_presenter.h"

#include <cstring>
#include <utility>

LatestFramePresenter::LatestFramePresenter(Notifier notify) : m_notify(std::move(notify)) {}

void LatestFramePresenter::Present(const image::Raster& frame) {
    if (frame.IsEmpty()) return;
    {
        std::lock_guard lock(m_mutex);
        // A cleared or differently shaped buffer is replaced; if that fails, the frame is dropped
        // with no count and no notification.
        if (m_frame.Width() != frame.Width() || m_frame.Height() != frame.Height() ||
            m_frame.Format() != frame.Format() || m_frame.IsEmpty()) {
            m_frame = image::Raster::Create(frame.Width(), frame.Height(), frame.Format());
            if (m_frame.IsEmpty()) return;
        }
        const std::size_t rowBytes = static_cast<std::size_t>(frame.Width()) * frame.BytesPerPixel();
        for (int y = 0; y < frame.Height(); ++y) std::memcpy(m_frame.Row(y), frame.Row(y), rowBytes);
        ++m_frameCount;
    }
    // Called unlocked, so a notifier may call back into this object without deadlocking on the
    // non-recursive mutex.
    if (m_notify) m_notify();
}

void LatestFramePresenter::ShowBusy(bool busy) {
    {
        std::lock_guard lock(m_mutex);
        if (m_busy == busy) return;
        m_busy = busy;
    }
    if (m_notify) m_notify();
}

bool LatestFramePresenter::PaintLatest(const std::function<void(const image::Raster& frame)>& paint) const {
    std::lock_guard lock(m_mutex);
    if (m_frame.IsEmpty() || m_frameCount == 0) return false;
    // For the same reason, paint must not call this object's locking methods.
    paint(m_frame);
    return true;
}

std::uint64_t LatestFramePresenter::FrameCount() const {
    std::lock_guard lock(m_mutex);
    return m_frameCount;
}

bool LatestFramePresenter::IsBusy() const {
    std::lock_guard lock(m_mutex);
    return m_busy;
}

void LatestFramePresenter::Clear() {
    std::lock_guard lock(m_mutex);
    // The count is kept, so the next frame still gets a new number.
    m_frame.Reset();
}
