#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/media/av_handles.h"
#include "platform/sys/mapped_buffer.h"

namespace encoder {

/// The video buffer a decoder keeps, as the encoder's rate control models it for a
/// variable rate: each picture is taken out whole, then the buffer fills by the peak rate's
/// share of one frame or up to one bit short of full, whichever is less.
struct VideoBufferModel {
    int bufferBits = 0;   ///< 0: no buffer rules, nothing to model
    int64_t maxRate = 0;  ///< bit/s
    AVRational frameRate{25, 1};
    int initialBits = 0;  ///< what the stream's first picture finds in the buffer

    /// The bits left after a picture of `bits` is taken out and the buffer refilled;
    /// `underflow` is set when the picture needed more than the buffer held.
    double After(double occupancy, int64_t bits, bool& underflow) const;
};

/// A segment's encoder, opened and ready: numbers its first picture `firstFrame` in the
/// group time codes and assumes `initialBits` in the video buffer. Called on worker threads.
using SegmentCodecFactory =
    std::function<media::CodecContextPtr(int64_t firstFrame, int initialBits, std::string& error)>;
/// As SegmentCodecFactory, and the encoder's rate control never quantises finer than
/// `minQuantiser`, which may lie between whole quantisers (0: the codec's own floor).
using RatedSegmentCodecFactory = std::function<media::CodecContextPtr(
    int64_t firstFrame, int initialBits, double minQuantiser, std::string& error)>;

/// How a movie's video is cut: segments of `segmentFrames`, one closed group of pictures each,
/// encoded side by side on `workers` threads, at most `maxFramesHeld` raw frames kept at once.
struct SegmentPlan {
    int segmentFrames = 0;
    int workers = 1;
    int maxFramesHeld = 0;
    /// Workers for the last segments, once the frames have ended (at least `workers`), so that
    /// the segments still waiting then are encoded side by side rather than one after another.
    int drainWorkers = 0;
    VideoBufferModel buffer;
    /// The average video rate asked (bit/s); 0 leaves every segment's rate to its own encoder.
    /// Otherwise each segment's quantiser floor is chosen from what the segments finished before
    /// it spent against their share, so that the joined stream keeps the asked average.
    int64_t bitRate = 0;
    double startQuantiser = 0;  ///< the first segment's floor, 0 the codec's own
};

/// Chooses each segment's quantiser floor from the bits and quantisers of the segments before
/// it: their pictures' complexity (bits times quantiser) over the bits the next segment may
/// spend, its share of the asked rate less a damped part of what those before overspent.
/// Segment n looks at segments 0 to n - lag - 1 only, those surely finished when it starts
/// on `lag` workers, so that the same frames always make the same stream. Before any, the
/// first segment is encoded alone by the codec's own rate control as a probe of the pictures.
class SegmentRateControl {
public:
    SegmentRateControl(int64_t bitRate, AVRational frameRate, double startQuantiser, int lag);
    /// Whether every segment segment `index` looks at has finished.
    bool Ready(int64_t index) const;
    /// The floor for segment `index` of `frames`; Ready(index) first.
    double NextQuantiser(int64_t index, int frames);
    /// Whether the probe has been counted in.
    bool Probed() const { return m_probe.done; }
    /// Counts the probe in: the first segment's frames encoded with the codec's own floor.
    void Probe(int frames, int64_t bits, double averageQuantiser);
    /// Counts segment `index`'s first encoding in, made with the quantiser floor `floor`.
    void Finished(int64_t index, int frames, int64_t bits, double averageQuantiser, double floor);

private:
    struct Spent {
        int frames = 0;
        int64_t bits = 0;
        double quantiser = 0;
        double floor = 0;
        bool done = false;
    };
    double m_bitsPerFrame;
    double m_start;
    int m_lag;
    Spent m_probe;
    std::vector<Spent> m_spent;    ///< by segment
    std::vector<double> m_given;   ///< by segment: the bits over its share it was given
    int64_t m_finishedPrefix = 0;  ///< segments 0 to this - 1 have finished
};

/// Encodes a movie's frames in segments of one closed group of pictures, each by a fresh encoder
/// on a worker thread, and hands the packets back in order as one stream: timestamps run on
/// across the joins. Where the buffer a segment really starts with is lower than its encoder
/// assumed, the segment is encoded again from the real level, so the joined stream keeps the
/// buffer rules a single encoder keeps. The first segment, which every other one waits for,
/// goes to a worker with its first frame and is encoded as its frames come; the others once
/// full. Calls come from one thread; packets are handed over on it. Destroying an unfinished
/// encoder stops and joins its workers.
class SegmentEncoder {
public:
    /// Takes a segment's packets in order (stream order, timestamps in frames) and the frame
    /// count the stream has reached with them. False stops the encoding; the sink keeps its reason.
    using PacketSink = std::function<bool(std::vector<media::PacketPtr>& packets, int64_t framesDone)>;

    SegmentEncoder(const SegmentPlan& plan, SegmentCodecFactory factory, std::size_t frameBytes,
                   PacketSink sink);
    SegmentEncoder(const SegmentPlan& plan, RatedSegmentCodecFactory factory, std::size_t frameBytes,
                   PacketSink sink);
    ~SegmentEncoder();
    SegmentEncoder(const SegmentEncoder&) = delete;
    SegmentEncoder& operator=(const SegmentEncoder&) = delete;

    /// Copies a frame of `frameBytes` in, into one of the frame buffers kept for the plan's
    /// bound and reused from segment to segment. Waits while the frames held reach the plan's bound,
    /// handing finished segments to the sink meanwhile. False after any failure.
    bool AddFrame(const uint8_t* frame);

    /// Encodes what is left and hands every packet over. False after any failure.
    bool Finish();

    /// Why the encoding failed (empty for a sink's own failure).
    const std::string& Error() const { return m_error; }
    /// Segments encoded a second time because the buffer was lower than assumed.
    int Reencodes() const { return m_reencodes; }
    /// Segments handed over so far.
    int Segments() const { return m_segments; }

private:
    struct Segment;
    /// The raw frames held at most: those of the segments not yet handed over and the one filling.
    int64_t FramesBound() const;
    /// A buffer for a frame of `frameBytes`: a free one, else a new one. Null when memory is short.
    uint8_t* FreeFrame();
    void Work();
    bool Encode(Segment& segment, std::string& error);
    /// Gives a segment held in order to the workers.
    void Submit(Segment& segment);
    /// Hands over the finished segments at the head; with `wait`, waits for the next one first.
    bool HandOver(bool wait);
    bool Fail(const std::string& error);
    void Stop();

    const SegmentPlan m_plan;
    const RatedSegmentCodecFactory m_factory;
    const std::size_t m_frameBytes;
    const PacketSink m_sink;

    std::mutex m_mutex;
    std::condition_variable m_work;
    std::condition_variable m_done;
    std::condition_variable m_landed;                ///< a frame has landed in a segment given out filling
    std::deque<Segment*> m_queue;                    ///< waiting for a worker, head first
    std::deque<std::unique_ptr<Segment>> m_inOrder;  ///< not yet handed over, the filling one last
    bool m_stop = false;

    /// The frame buffers: at most the plan's bound of them, carved in turn out of one mapping
    /// offered for huge pages (its pages are taken only as frames first land there) and kept
    /// until the encoder goes, so that later frames land in memory already in use. Used on
    /// the callers' thread only; the workers read the frames of the segments they are given.
    sys::MappedBuffer m_frameMemory;
    std::size_t m_framesCarved = 0;
    std::vector<std::unique_ptr<uint8_t[]>> m_frameBuffers;  ///< past the mapping, should it fill
    std::vector<uint8_t*> m_freeFrames;
    Segment* m_filling = nullptr;  ///< the last in m_inOrder while its frames come
    int64_t m_segmentsMade = 0;
    int64_t m_frames = 0;
    int64_t m_framesHeld = 0;  ///< raw frames in m_inOrder, under m_mutex
    double m_occupancy = 0;    ///< the buffer before the next segment to hand over
    int m_reencodes = 0;
    int m_segments = 0;
    SegmentRateControl m_rate;  ///< under m_mutex
    bool m_failed = false;
    std::string m_error;
    std::vector<std::thread> m_workers;
};

}  // namespace encoder
