/*
 * Converts each frame to YUV on the caller's thread and encodes it on a second one, with a ring of
 * fixed buffers between them. TakeFrame fills the slot behind the queued ones without holding the
 * lock, then counts it as queued; EncodeLoop takes slots from m_next and frees each one only after
 * encoding it. m_mutex guards the ring's counters, the waiting flags and the error while both
 * threads run. Finish must end the loop before the buffers go, so the destructor calls it.
 */
#include "render/encoder_frame_sink.h"

#include <algorithm>
#include <cstdint>
#include <system_error>
#include <utility>

#include "render/band_workers.h"
#include "render/colour_conversion.h"

namespace {

// The frames that wake the encoder's thread: a quarter of the buffers, at most 8, so that
// it has work for a while before it sleeps again.
std::size_t BatchOf(std::size_t depth) {
    // 12 buffers give a batch of 3, and 2 still give 1. The batch must not exceed the buffers, or
    // a full ring would leave both threads asleep.
    return std::clamp<std::size_t>(depth / 4, 1, 8);
}

}  // namespace

EncoderFrameSink::EncoderFrameSink(EncodeFunction encode, int width, int height, int depth)
    : m_encode(encode), m_width(width), m_height(height) {
    if (!encode || width < 2 || height < 2 || width % 2 || height % 2 || depth < 0) return;
    const std::size_t luma = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    m_frameBytes = luma + luma / 2;
    // A 720x480 frame takes 518400 bytes, so 32 fit; a 1920x1080 frame fits only 5 times and is
    // raised to 8.
    if (depth == 0) depth = static_cast<int>(std::clamp<std::size_t>(kQueueBytes / m_frameBytes, 8, 64));
    if (static_cast<std::size_t>(depth) > SIZE_MAX / m_frameBytes) return;
    m_memory = sys::MappedBuffer(m_frameBytes * static_cast<std::size_t>(depth));
    if (m_memory.IsEmpty()) return;
    for (int i = 0; i < depth; ++i)
        m_buffers.push_back(m_memory.Data() + m_frameBytes * static_cast<std::size_t>(i));
    m_batch = BatchOf(m_buffers.size());
    try {
        // Started last, because EncodeLoop reads the buffers and the batch at once.
        m_thread = std::thread([this] { EncodeLoop(); });
    } catch (const std::system_error&) {
        m_buffers.clear();
    }
}

EncoderFrameSink::~EncoderFrameSink() {
    Finish();
}

bool EncoderFrameSink::Convert(const image::Raster& frame, std::uint8_t* buffer) const {
    const bool rgb24 = frame.Format() == image::PixelFormat::kBgr24;
    const std::ptrdiff_t width = m_width, stride = frame.Stride();
    // Each pair of rows gives its own luma and chroma rows, so bands of row pairs give the
    // bytes one pass gives.
    auto convertPairs = [&](int k0, int k1) {
        if (k1 <= k0) return true;
        // For 720x480, Cb starts at byte 345600 and Cr at 432000; each row pair moves both on by
        // one chroma row of 360 bytes.
        const Yuv420Planes planes{buffer + 2 * k0 * width, buffer + m_height * width + k0 * (width / 2),
                                  buffer + m_height * width * 5 / 4 + k0 * (width / 2), m_width, m_width / 2};
        const std::uint8_t* rows = frame.Data() + 2 * k0 * stride;
        const int height = 2 * (k1 - k0);
        return rgb24 ? Rgb24ToYuv420Strided(planes, rows, stride, m_width, height, false)
                     : Rgb32ToYuv420Strided(planes, rows, stride, m_width, height, false);
    };
    std::atomic<bool> converted{true};
    RunInBands(m_bands, m_height / 2, [&](int k0, int k1) {
        if (!convertPairs(k0, k1)) converted = false;
    });
    return converted;
}

int EncoderFrameSink::TakeFrame(const image::Raster& frame) {
    if (frame.Width() != m_width || frame.Height() != m_height) return 1;
    std::uint8_t* buffer = nullptr;
    {
        std::unique_lock lock(m_mutex);
        if (!m_thread.joinable() || m_finishing) return m_error ? m_error : 1;
        while (m_error == 0 && m_queued == m_buffers.size()) {
            m_takerWaits = true;
            m_space.wait(lock);
        }
        if (m_error) return m_error;
        // This slot stays the right one while unlocked: the encoder raises m_next and lowers
        // m_queued by one together, so their sum names the same buffer.
        buffer = m_buffers[(m_next + m_queued) % m_buffers.size()];
    }
    // The encoder never reads the free buffer, so the conversion runs unlocked.
    if (!Convert(frame, buffer)) return 1;
    bool wake = false;
    {
        std::lock_guard lock(m_mutex);
        ++m_queued;
        wake = m_encoderWaits && m_queued >= m_batch;
        if (wake) m_encoderWaits = false;
    }
    if (wake) m_work.notify_one();
    return 0;
}

int EncoderFrameSink::Finish() {
    {
        std::lock_guard lock(m_mutex);
        m_finishing = true;
    }
    m_work.notify_one();
    if (m_thread.joinable()) m_thread.join();
    // The join has ended the other thread's writes, so no lock is needed.
    return m_error;
}

void EncoderFrameSink::EncodeLoop() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (m_queued == 0) {
            // A batch is awaited only once the queue is empty; when finishing, a smaller remainder
            // is still encoded.
            while (m_queued < m_batch && !m_finishing) {
                m_encoderWaits = true;
                m_work.wait(lock);
            }
            if (m_queued == 0) return;
        }
        const std::uint8_t* buffer = m_buffers[m_next];
        lock.unlock();
        const int result = m_encode(buffer);
        lock.lock();
        if (result != 0) {
            m_error = result;
            m_queued = 0;
            const bool wake = std::exchange(m_takerWaits, false);
            lock.unlock();
            if (wake) m_space.notify_one();
            return;
        }
        ++m_encoded;
        m_next = (m_next + 1) % m_buffers.size();
        --m_queued;
        if (m_takerWaits) {
            m_takerWaits = false;
            lock.unlock();
            m_space.notify_one();
            lock.lock();
        }
    }
}
