#include "render/encoder_frame_sink.h"

#include <algorithm>
#include <new>
#include <system_error>

#include "render/colour_conversion.h"

EncoderFrameSink::EncoderFrameSink(EncodeFunction encode, int width, int height, int depth)
    : m_encode(encode), m_width(width), m_height(height) {
    if (!encode || width < 2 || height < 2 || width % 2 || height % 2 || depth < 0) return;
    const std::size_t luma = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    m_frameBytes = luma + luma / 2;
    if (depth == 0) depth = static_cast<int>(std::clamp<std::size_t>(kQueueBytes / m_frameBytes, 8, 64));
    for (int i = 0; i < depth; ++i) {
        std::unique_ptr<std::uint8_t[]> buffer(new (std::nothrow) std::uint8_t[m_frameBytes]);
        if (!buffer) return;
        m_buffers.push_back(std::move(buffer));
    }
    try {
        m_thread = std::thread([this] { EncodeLoop(); });
    } catch (const std::system_error&) {
        m_buffers.clear();
    }
}

EncoderFrameSink::~EncoderFrameSink() {
    Finish();
}

int EncoderFrameSink::TakeFrame(const image::Raster& frame) {
    if (frame.Width() != m_width || frame.Height() != m_height) return 1;
    std::uint8_t* buffer = nullptr;
    {
        std::unique_lock lock(m_mutex);
        if (!m_thread.joinable() || m_finishing) return m_error ? m_error : 1;
        m_changed.wait(lock, [&] { return m_error != 0 || m_queued < m_buffers.size(); });
        if (m_error) return m_error;
        buffer = m_buffers[(m_next + m_queued) % m_buffers.size()].get();
    }
    // The encoder never reads the free buffer, so the conversion runs unlocked.
    const std::size_t luma = static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height);
    const Yuv420Planes planes{buffer, buffer + luma, buffer + luma * 5 / 4, m_width, m_width / 2};
    const bool converted =
        frame.Format() == image::PixelFormat::kBgr24
            ? Rgb24ToYuv420Strided(planes, frame.Data(), frame.Stride(), m_width, m_height, false)
            : Rgb32ToYuv420Strided(planes, frame.Data(), frame.Stride(), m_width, m_height, false);
    if (!converted) return 1;
    {
        std::lock_guard lock(m_mutex);
        ++m_queued;
    }
    m_changed.notify_all();
    return 0;
}

int EncoderFrameSink::Finish() {
    {
        std::lock_guard lock(m_mutex);
        m_finishing = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable()) m_thread.join();
    return m_error;
}

void EncoderFrameSink::EncodeLoop() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [&] { return m_queued > 0 || m_finishing; });
        if (m_queued == 0) return;
        const std::uint8_t* buffer = m_buffers[m_next].get();
        lock.unlock();
        const int result = m_encode(buffer);
        lock.lock();
        if (result != 0) {
            m_error = result;
            m_queued = 0;
            m_changed.notify_all();
            return;
        }
        ++m_encoded;
        m_next = (m_next + 1) % m_buffers.size();
        --m_queued;
        m_changed.notify_all();
    }
}
