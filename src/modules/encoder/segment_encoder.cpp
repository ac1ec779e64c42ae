#include "modules/encoder/segment_encoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <system_error>

namespace encoder {

using namespace media;

double VideoBufferModel::After(double occupancy, int64_t bits, bool& underflow) const {
    occupancy -= static_cast<double>(bits);
    if (occupancy < 0) {
        underflow = true;
        occupancy = 0;
    }
    // The rate control fills by whole bits: its share of a frame is cut to an integer.
    const double fps = av_q2d(frameRate);
    const int perFrame = static_cast<int>(static_cast<double>(maxRate) / fps);
    const int room = static_cast<int>(bufferBits - occupancy - 1);
    return occupancy + std::clamp(room, 0, perFrame);
}

SegmentRateControl::SegmentRateControl(int64_t bitRate, AVRational frameRate, double startQuantiser, int lag)
    : m_bitsPerFrame(static_cast<double>(bitRate) / av_q2d(frameRate)),
      m_start(startQuantiser),
      m_lag(std::max(1, lag)) {}

namespace {

constexpr double kPayBackSegments = 4;
/// Bits per frame fall about as the quantiser to this power: measured on MPEG-2 zooms, from
/// 1.2 on the same frames to 2.5 where the pictures change too.
constexpr double kSteepness = 1.5;

}  // namespace

bool SegmentRateControl::Ready(int64_t index) const {
    return (m_probe.done || index == 0) && m_finishedPrefix >= index - m_lag;
}

void SegmentRateControl::Probe(int frames, int64_t bits, double averageQuantiser) {
    m_probe = Spent{frames, bits, averageQuantiser, m_start > 0 ? m_start : averageQuantiser, true};
}

double SegmentRateControl::NextQuantiser(int64_t index, int frames) {
    if (!m_probe.done || index < 0) return m_start;
    const int64_t known = std::clamp<int64_t>(index - m_lag, 0, m_finishedPrefix);
    // Complexity: bits per frame times the quantiser to the steepness. The floor sits under
    // the pictures' average quantiser (B pictures are coded coarser, I finer) by what it did before.
    double complexity = 0, floorShare = 0, overspent = 0;
    for (int64_t i = -1; i < known; ++i) {
        const Spent& s = i < 0 ? m_probe : m_spent[static_cast<std::size_t>(i)];
        if (s.frames <= 0 || s.quantiser <= 0) continue;
        // Recent segments weigh most: a slideshow's pictures change from one to the next.
        const double c = static_cast<double>(s.bits) / s.frames * std::pow(s.quantiser, kSteepness);
        const double share = std::clamp(s.floor / s.quantiser, 0.5, 1.0);
        complexity = complexity <= 0 ? c : (complexity + c) / 2;
        floorShare = floorShare <= 0 ? share : (floorShare + share) / 2;
        if (i >= 0) overspent += static_cast<double>(s.bits) - s.frames * m_bitsPerFrame;
    }
    if (complexity <= 0) return m_start;
    // The segments in flight were given their bits before these figures were known: count
    // them as spending what they were given, so that an overspend is paid back only once.
    const std::size_t at = static_cast<std::size_t>(index);
    if (m_given.size() <= at) m_given.resize(at + 1);
    for (int64_t i = known; i < index; ++i) overspent += m_given[static_cast<std::size_t>(i)];
    // Paid back over a few segments, not by one alone: a quick answer would swing.
    const double payBack = overspent / (kPayBackSegments * std::max(1, frames));
    const double allowance = std::clamp(m_bitsPerFrame - payBack, m_bitsPerFrame / 2, m_bitsPerFrame * 3 / 2);
    m_given[at] = (allowance - m_bitsPerFrame) * frames;
    const double wanted = std::pow(complexity / allowance, 1 / kSteepness) * floorShare;
    return std::clamp(wanted, 2.0, 31.0);
}

void SegmentRateControl::Finished(int64_t index, int frames, int64_t bits, double averageQuantiser,
                                  double floor) {
    if (index < 0) return;
    const std::size_t at = static_cast<std::size_t>(index);
    if (m_spent.size() <= at) m_spent.resize(at + 1);
    Spent& s = m_spent[at];
    if (s.done) return;
    s = Spent{frames, bits, averageQuantiser, floor > 0 ? floor : averageQuantiser, true};
    while (static_cast<std::size_t>(m_finishedPrefix) < m_spent.size() &&
           m_spent[static_cast<std::size_t>(m_finishedPrefix)].done)
        ++m_finishedPrefix;
}

namespace {

void KeepData(void*, uint8_t*) {}

/// The quantiser the encoder gave a picture, from the packet's quality statistics; 0 unknown.
double PictureQuantiser(const AVPacket& packet) {
    std::size_t size = 0;
    const uint8_t* stats = av_packet_get_side_data(&packet, AV_PKT_DATA_QUALITY_STATS, &size);
    if (!stats || size < 4) return 0;
    const uint32_t lambda = stats[0] | (stats[1] << 8) | (stats[2] << 16) | (uint32_t{stats[3]} << 24);
    return static_cast<double>(lambda) / FF_QP2LAMBDA;
}

}  // namespace

struct SegmentEncoder::Segment {
    enum class State { kWaiting, kEncoding, kDone };
    int64_t first = 0;
    int count = 0;
    std::vector<uint8_t*> frames;  ///< its raw frames, kept until the segment is handed over
    int assumedBits = 0;           ///< the buffer level its encoder starts from
    double quantiser = 0;          ///< its encoder's quantiser floor, 0 the codec's own
    int64_t index = 0;             ///< the segments before it
    bool closed = false;           ///< all its frames have landed: `count` is its length
    bool rated = false;            ///< its quantiser floor is chosen
    int64_t bits = 0;              ///< of its packets
    double averageQuantiser = 0;
    State state = State::kWaiting;
    std::vector<PacketPtr> packets;
    std::string error;

    /// Every other segment waits for the first (with a rate, its first encoding is the probe
    /// they are rated from): it goes to a worker with its first frame and is encoded as its
    /// frames are drawn, as its probe needs no length. The others go once full.
    bool GoesOutFilling() const { return index == 0; }
};

SegmentEncoder::SegmentEncoder(const SegmentPlan& plan, SegmentCodecFactory factory, std::size_t frameBytes,
                               PacketSink sink)
    : SegmentEncoder(
          plan,
          RatedSegmentCodecFactory([factory = std::move(factory)](int64_t firstFrame, int initialBits, double,
                                                                  std::string& error) {
              return factory(firstFrame, initialBits, error);
          }),
          frameBytes, std::move(sink)) {}

SegmentEncoder::SegmentEncoder(const SegmentPlan& plan, RatedSegmentCodecFactory factory,
                               std::size_t frameBytes, PacketSink sink)
    : m_plan(plan),
      m_factory(std::move(factory)),
      m_frameBytes(frameBytes),
      m_sink(std::move(sink)),
      m_rate(plan.bitRate, plan.buffer.frameRate, plan.startQuantiser, std::max(1, plan.workers)) {
    m_occupancy = m_plan.buffer.initialBits;
    // Only address space until frames land there.
    if (const auto frames = static_cast<std::size_t>(FramesBound());
        m_frameBytes > 0 && frames <= SIZE_MAX / m_frameBytes)
        m_frameMemory = sys::MappedBuffer(frames * m_frameBytes);
    const int workers = std::max(1, m_plan.workers);
    m_workers.reserve(static_cast<std::size_t>(workers));
    for (int i = 0; i < workers; ++i) m_workers.emplace_back([this] { Work(); });
}

SegmentEncoder::~SegmentEncoder() {
    Stop();
}

void SegmentEncoder::Stop() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_work.notify_all();
    m_done.notify_all();
    m_landed.notify_all();
    for (std::thread& t : m_workers)
        if (t.joinable()) t.join();
    m_workers.clear();
}

bool SegmentEncoder::Fail(const std::string& error) {
    if (!m_failed) m_error = error;
    m_failed = true;
    Stop();
    return false;
}

void SegmentEncoder::Work() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_work.wait(lock, [this] { return m_stop || !m_queue.empty(); });
        if (m_stop) return;
        Segment* segment = m_queue.front();
        m_queue.pop_front();
        segment->state = Segment::State::kEncoding;
        if (m_plan.bitRate > 0 && !segment->rated) {
            // Rarely waits: the segments it looks at were taken by workers before it.
            m_done.wait(lock, [&] { return m_stop || m_rate.Ready(segment->index); });
            if (m_stop) return;
            segment->quantiser = m_rate.NextQuantiser(segment->index, segment->count);
            segment->rated = true;
        }
        lock.unlock();
        std::string error;
        segment->packets.clear();
        const bool ok = Encode(*segment, error);
        lock.lock();
        if (!ok) segment->error = error.empty() ? "the video encoder stopped" : error;
        if (ok && m_plan.bitRate > 0 && !m_rate.Probed()) {
            // The probe's stream is dropped: the segment is encoded again from its figures.
            m_rate.Probe(segment->count, segment->bits, segment->averageQuantiser);
            segment->rated = false;
            segment->state = Segment::State::kWaiting;
            segment->packets.clear();
            m_queue.push_front(segment);
            m_done.notify_all();
            continue;
        }
        if (ok && m_plan.bitRate > 0)
            m_rate.Finished(segment->index, segment->count, segment->bits, segment->averageQuantiser,
                            segment->quantiser);
        segment->state = Segment::State::kDone;
        m_done.notify_all();
    }
}

bool SegmentEncoder::Encode(Segment& segment, std::string& error) {
    CodecContextPtr codec = m_factory(segment.first, segment.assumedBits, segment.quantiser, error);
    segment.bits = 0;
    segment.averageQuantiser = 0;
    double quantisers = 0;
    int pictures = 0;
    if (!codec) return false;
    FramePtr frame(av_frame_alloc());
    PacketPtr packet(av_packet_alloc());
    if (!frame || !packet) {
        error = "out of memory for a frame";
        return false;
    }
    const AVCodecContext* c = codec.get();
    const std::size_t luma = static_cast<std::size_t>(c->width) * c->height;
    auto failed = [&](int rc) {
        error = std::string("cannot encode with '") + c->codec->name + "': " + AvErrorText(rc);
        return false;
    };
    auto receive = [&]() {
        for (;;) {
            int rc = avcodec_receive_packet(codec.get(), packet.get());
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
            if (rc < 0) return failed(rc);
            PacketPtr kept(av_packet_alloc());
            if (!kept) {
                error = "out of memory for a packet";
                return false;
            }
            segment.bits += int64_t{packet->size} * 8;
            if (const double q = PictureQuantiser(*packet); q > 0) {
                quantisers += q;
                ++pictures;
            }
            av_packet_move_ref(kept.get(), packet.get());
            segment.packets.push_back(std::move(kept));
        }
    };
    for (int i = 0;; ++i) {
        uint8_t* data;
        {
            // A segment may be taken before its last frame has landed: wait for the next.
            std::unique_lock lock(m_mutex);
            m_landed.wait(lock, [&] { return m_stop || i < segment.count || segment.closed; });
            if (m_stop) return false;
            if (i >= segment.count) break;
            data = segment.frames[static_cast<std::size_t>(i)];
        }
        // The frame points into the segment's own copy, which outlives the encoder.
        av_frame_unref(frame.get());
        frame->buf[0] = av_buffer_create(data, m_frameBytes, KeepData, nullptr, AV_BUFFER_FLAG_READONLY);
        if (!frame->buf[0]) {
            error = "out of memory for a frame";
            return false;
        }
        frame->format = c->pix_fmt;
        frame->width = c->width;
        frame->height = c->height;
        frame->data[0] = data;
        frame->data[1] = data + luma;
        frame->data[2] = data + luma + luma / 4;
        frame->linesize[0] = c->width;
        frame->linesize[1] = frame->linesize[2] = c->width / 2;
        frame->color_range = c->color_range;
        frame->colorspace = c->colorspace;
        frame->color_primaries = c->color_primaries;
        frame->color_trc = c->color_trc;
        frame->sample_aspect_ratio = c->sample_aspect_ratio;
        frame->pts = segment.first + i;
        int rc = avcodec_send_frame(codec.get(), frame.get());
        if (rc < 0) return failed(rc);
        if (!receive()) return false;
    }
    int rc = avcodec_send_frame(codec.get(), nullptr);
    if (rc < 0) return failed(rc);
    if (!receive()) return false;
    if (pictures > 0) segment.averageQuantiser = quantisers / pictures;
    return true;
}

void SegmentEncoder::Submit(Segment& segment) {
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(&segment);
    }
    m_work.notify_one();
}

bool SegmentEncoder::HandOver(bool wait) {
    const VideoBufferModel& model = m_plan.buffer;
    for (;;) {
        std::unique_ptr<Segment> segment;
        {
            std::unique_lock lock(m_mutex);
            if (m_inOrder.empty()) return true;
            Segment* head = m_inOrder.front().get();
            if (head->state != Segment::State::kDone) {
                // A segment still filling cannot finish before its frames come.
                if (!wait || !head->closed) return true;
                m_done.wait(lock, [head] { return head->state == Segment::State::kDone; });
            }
            if (!head->error.empty()) {
                const std::string error = head->error;
                lock.unlock();
                return Fail(error);
            }
            // The segment's encoder assumed a buffer level; the segments before it decide
            // the real one. Below the assumption the segment could underflow: encode it
            // again from the real level (kept a bit under, so rounding never lifts it).
            if (model.bufferBits > 0 && m_occupancy < head->assumedBits) {
                head->assumedBits = std::max(1, static_cast<int>(std::floor(m_occupancy)));
                head->state = Segment::State::kWaiting;
                head->packets.clear();
                m_queue.push_front(head);
                ++m_reencodes;
                lock.unlock();
                m_work.notify_one();
                continue;
            }
            segment = std::move(m_inOrder.front());
            m_inOrder.pop_front();
            m_framesHeld -= segment->count;
        }
        if (model.bufferBits > 0) {
            bool underflow = false;
            for (const PacketPtr& p : segment->packets)
                m_occupancy = model.After(m_occupancy, int64_t{p->size} * 8, underflow);
        }
        m_freeFrames.insert(m_freeFrames.end(), segment->frames.begin(), segment->frames.end());
        segment->frames.clear();
        ++m_segments;
        if (!m_sink(segment->packets, segment->first + segment->count)) return Fail("");
        wait = false;
    }
}

int64_t SegmentEncoder::FramesBound() const {
    return std::max<int64_t>(m_plan.maxFramesHeld, std::max(1, m_plan.segmentFrames));
}

uint8_t* SegmentEncoder::FreeFrame() {
    if (!m_freeFrames.empty()) {
        uint8_t* buffer = m_freeFrames.back();
        m_freeFrames.pop_back();
        return buffer;
    }
    if ((m_framesCarved + 1) * m_frameBytes <= m_frameMemory.Size())
        return m_frameMemory.Data() + m_frameBytes * m_framesCarved++;
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[m_frameBytes]);
    if (!buffer) return nullptr;
    m_frameBuffers.push_back(std::move(buffer));
    return m_frameBuffers.back().get();
}

bool SegmentEncoder::AddFrame(const uint8_t* frame) {
    if (m_failed) return false;
    const int segmentFrames = std::max(1, m_plan.segmentFrames);
    const int64_t bound = FramesBound();
    // The frames held: those of the segments not yet handed over, the one filling among them.
    for (;;) {
        {
            std::lock_guard lock(m_mutex);
            if (m_framesHeld < bound || m_inOrder.front().get() == m_filling) break;
        }
        if (!HandOver(true)) return false;
    }
    uint8_t* copy = FreeFrame();
    if (!copy) return Fail("out of memory for a frame");
    std::memcpy(copy, frame, m_frameBytes);
    if (!m_filling) {
        auto segment = std::make_unique<Segment>();
        segment->first = m_frames;
        segment->index = m_segmentsMade++;
        segment->assumedBits = m_plan.buffer.initialBits;
        segment->frames.reserve(static_cast<std::size_t>(segmentFrames));
        m_filling = segment.get();
        std::lock_guard lock(m_mutex);
        m_inOrder.push_back(std::move(segment));
    }
    Segment& filling = *m_filling;
    {
        std::lock_guard lock(m_mutex);
        filling.frames.push_back(copy);
        ++filling.count;
        ++m_framesHeld;
        if (filling.count == segmentFrames) filling.closed = true;
    }
    ++m_frames;
    if (filling.closed) m_filling = nullptr;
    if (filling.GoesOutFilling() ? filling.count == 1 : filling.closed)
        Submit(filling);
    else if (filling.GoesOutFilling())
        m_landed.notify_all();
    return HandOver(false);
}

bool SegmentEncoder::Finish() {
    if (m_failed) return false;
    if (Segment* last = m_filling) {
        m_filling = nullptr;
        {
            std::lock_guard lock(m_mutex);
            last->closed = true;
        }
        if (last->GoesOutFilling())
            m_landed.notify_all();
        else
            Submit(*last);
    }
    // No frame follows: the segments still waiting for a worker get one each. The rate
    // control keeps its lag, so the stream is the same whichever worker takes a segment.
    {
        std::lock_guard lock(m_mutex);
        const std::size_t wanted =
            std::min<std::size_t>(static_cast<std::size_t>(std::max(m_plan.drainWorkers, m_plan.workers)),
                                  m_workers.size() + m_queue.size());
        try {
            while (m_workers.size() < wanted) m_workers.emplace_back([this] { Work(); });
        } catch (const std::system_error&) {
            // The workers there are encode the rest.
        }
    }
    for (;;) {
        {
            std::lock_guard lock(m_mutex);
            if (m_inOrder.empty()) break;
        }
        if (!HandOver(true)) return false;
    }
    Stop();
    return true;
}

}  // namespace encoder
