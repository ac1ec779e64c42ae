#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/sys/mapped_buffer.h"
#include "render/frame_sink.h"

class BandWorkers;

/// The export's frame sink: converts every frame to planar YUV 4:2:0 (BT.601, Y then Cb
/// then Cr, planes back to back) and hands it to the encoder module on a thread of its
/// own, so that the next frame is composed while this one is encoded. Frames reach the
/// encoder in the order they were taken, each from one of `depth` buffers mapped at once
/// when the sink is made (offered for huge pages: the first pass over them would otherwise
/// fault thousands of fresh pages in); when all are waiting, TakeFrame waits for the encoder.
///
/// The encoder's thread, once it has run out of frames, sleeps until a batch of them waits
/// (or the sink finishes), so that it encodes for a while before it sleeps again. The run's
/// thread, once every buffer is taken, sleeps until one is free (or the encoder fails): an
/// export draws below the encoder's priority, in the moments the encoder leaves a
/// processor idle, and a drawing that slept until a batch was free would miss them.
///
/// After the encoder's first non-zero result no further frame is passed to it, and that
/// result comes back from the next TakeFrame and from Finish. TakeFrame and Finish are
/// called on the run's thread.
class EncoderFrameSink final : public FrameSink {
public:
    using EncodeFunction = int (*)(const unsigned char* yuv420);

    /// The memory the waiting frames may take when no depth is given: enough frames to keep
    /// the encoder busy through the stretches of frames that take longer to compose than to
    /// encode (transitions), between 8 and 64 of them. A DVD's encoder holds up to five groups
    /// of pictures of its own as well: measured on 8 processors, 32 DVD frames here kept the
    /// export as fast as 64 and took 17 MB less.
    static constexpr std::size_t kQueueBytes = 16u << 20;

    /// A sink for frames of width x height (both even and positive); `depth` frames may
    /// wait for the encoder (0: as many as kQueueBytes holds).
    EncoderFrameSink(EncodeFunction encode, int width, int height, int depth = 0);
    /// Finishes first: every frame taken is encoded before the sink goes.
    ~EncoderFrameSink() override;
    EncoderFrameSink(const EncoderFrameSink&) = delete;
    EncoderFrameSink& operator=(const EncoderFrameSink&) = delete;

    /// False when the size is not even and positive, memory is short or the encoder's
    /// thread cannot start; such a sink takes no frame.
    bool IsReady() const { return m_thread.joinable(); }

    /// Shares every later frame's conversion by rows with the run's drawing threads (none:
    /// the run's thread converts alone); the bytes are the same either way. The threads are
    /// used only inside TakeFrame, on the run's thread.
    void ShareConversion(BandWorkers* bands) { m_bands = bands; }

    /// The frames that wake the encoder's thread.
    std::size_t Batch() const { return m_batch; }

    /// Converts a frame of the sink's size (24-bit or 32-bit) and queues it. 0 when queued;
    /// the encoder's first non-zero result once it has given one; 1 for a frame of another
    /// size or when the sink is not ready or already finished.
    int TakeFrame(const image::Raster& frame) override;

    /// Waits until every queued frame was encoded (or the encoder failed) and stops the
    /// encoder's thread. The encoder's first non-zero result, else 0. Later calls give the
    /// same.
    int Finish();

    /// Frames the encoder accepted so far.
    long long EncodedFrames() const { return m_encoded.load(); }

private:
    void EncodeLoop();
    bool Convert(const image::Raster& frame, std::uint8_t* buffer) const;

    EncodeFunction m_encode;
    int m_width;
    int m_height;
    std::size_t m_frameBytes = 0;
    std::size_t m_batch = 1;
    sys::MappedBuffer m_memory;  // every buffer, back to back
    std::vector<std::uint8_t*> m_buffers;
    BandWorkers* m_bands = nullptr;

    std::mutex m_mutex;
    std::condition_variable m_work;   // the encoder's thread waits here for a batch of frames
    std::condition_variable m_space;  // the run's thread waits here for a free buffer
    std::size_t m_next = 0;           // the buffer the encoder takes next
    std::size_t m_queued = 0;         // buffers waiting for the encoder or being encoded
    bool m_encoderWaits = false;
    bool m_takerWaits = false;
    bool m_finishing = false;
    int m_error = 0;
    std::atomic<long long> m_encoded{0};
    std::thread m_thread;
};
