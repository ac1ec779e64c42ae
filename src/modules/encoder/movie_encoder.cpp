#include "modules/encoder/movie_encoder.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libavutil/timecode.h>
}

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "modules/encoder/encoder_module.h"
#include "platform/sys/processors.h"

namespace encoder {

using namespace media;

namespace {

constexpr int kFrameAlign = 64;

bool Supports(const AVPixelFormat* formats, AVPixelFormat wanted) {
    if (!formats) return true;
    for (; *formats != AV_PIX_FMT_NONE; ++formats)
        if (*formats == wanted) return true;
    return false;
}

bool SupportsRate(const int* rates, int wanted) {
    if (!rates) return true;
    for (; *rates; ++rates)
        if (*rates == wanted) return true;
    return false;
}

bool SupportsLayout(const AVChannelLayout* layouts, const AVChannelLayout& wanted) {
    if (!layouts) return true;
    for (; layouts->nb_channels; ++layouts)
        if (av_channel_layout_compare(layouts, &wanted) == 0) return true;
    return false;
}

bool IsMpegVideo(AVCodecID id) {
    return id == AV_CODEC_ID_MPEG1VIDEO || id == AV_CODEC_ID_MPEG2VIDEO;
}

int Processors() {
    return sys::UsableProcessors();
}

/// Slice threads of a single MPEG video encoder. Measured on 8 cores, 4 threads were the
/// fastest of 1, 2, 4, 6 and the automatic count (one more than the processors): past 4 the
/// slices mostly wait on each other.
int MpegSliceThreads(const MovieSettings& s) {
    return s.videoThreads > 0 ? s.videoThreads : std::min(Processors(), 4);
}

bool IsPal(const MovieSettings& s) {
    return s.frameRate.num == 25 && s.frameRate.den == 1;
}

/// The pictures in a group: a disc's own, else libav's default.
int GroupLength(const MovieSettings& s) {
    return s.disc ? (IsPal(s) ? 12 : 15) : 12;
}

/// Workers encoding segments side by side when the settings do not say; none, a single
/// encoder (DvdSegmentWorkers tells why).
int SegmentWorkers(const MovieSettings& s) {
    return s.disc && std::string_view(s.disc->name) == "DVD" ? DvdSegmentWorkers() : 0;
}

/// What the rate control assumes the video buffer holds before the first picture: libav's
/// own choice, three quarters full.
int DefaultInitialBits(const MovieSettings& s) {
    return s.disc ? static_cast<int>(int64_t{s.disc->videoBufferBits} * 3 / 4) : 0;
}

/// The quantiser floor of the probe that calibrates the segments' rate control, from the bits
/// the rate gives a pixel: 0.58 bits a pixel (DVD at 6000 kb/s) take about 8 on detailed zooms.
double ProbeQuantiser(const MovieSettings& s) {
    const double pixels = static_cast<double>(s.width) * s.height * av_q2d(s.frameRate);
    if (pixels <= 0 || s.videoBitRate <= 0) return 0;
    return std::clamp(4.6 * pixels / static_cast<double>(s.videoBitRate), 2.0, 31.0);
}

/// Raw frames the segments may hold at once, whatever their size.
constexpr std::size_t kSegmentFrameBytes = std::size_t{48} << 20;

/// The encoded video kept while the soundtrack is still being written: about 40 seconds of a
/// DVD at 6000 kb/s, several times what the frames drawn while an MP3 of a few minutes is
/// converted take. Past it the frames wait for the soundtrack.
constexpr std::size_t kHeldVideoBytes = std::size_t{32} << 20;

/// Hands the encoder's stream-wide data (the video buffer it was told to keep, ...) to the
/// muxer, which sizes the program stream's buffers from it.
int CopyCodedSideData(const AVCodecContext* codec, AVStream* stream) {
    for (int i = 0; i < codec->nb_coded_side_data; ++i) {
        const AVPacketSideData& data = codec->coded_side_data[i];
        uint8_t* copy = av_stream_new_side_data(stream, data.type, data.size);
        if (!copy) return AVERROR(ENOMEM);
        std::memcpy(copy, data.data, data.size);
    }
    return 0;
}

}  // namespace

// A DVD's video is joined: with the segments' quantiser floors carried from one to the next
// its rate stays within a few percent of a single encoder's and few segments are encoded
// again. Measured on 8 processors, 4 workers beat one encoder of 4 slice threads and keep the
// frames held (a segment for each worker and one filling) under 40 MB; more gained little on
// a shared machine and cost memory. On two and three processors two workers beat one encoder
// of as many slice threads, whose slices wait on each other at every picture: on two, 1334
// frames took the encoder alone 1.60 s instead of 2.24 s and a whole export 2.21 s instead of
// 2.48 s, for 23 MB more. One processor keeps one encoder. An SVCD's peak rate leaves the
// buffer so little room that a third to a half of its segments were encoded again: it keeps
// one encoder, as do the other MPEG streams, whose rates were not measured joined.
int DvdSegmentWorkers() {
    const int processors = Processors();
    return processors < 2 ? 0 : std::clamp(processors / 2, 2, 4);
}

bool MovieEncoder::Fail(const std::string& what, int code) {
    m_error = what;
    if (code < 0) m_error += ": " + AvErrorText(code);
    m_failed = true;
    return false;
}

int64_t MovieEncoder::AudioSamplesAt(int64_t frames) const {
    return av_rescale(frames, int64_t{m_settings.sampleRate} * m_settings.frameRate.den,
                      m_settings.frameRate.num);
}

CodecContextPtr MovieEncoder::MakeVideoEncoder(int threads, int64_t firstFrame, int initialBits,
                                               double minQuantiser, std::string& error) const {
    const MovieSettings& s = m_settings;
    const AVCodec* codec = s.videoEncoder;
    CodecContextPtr video(avcodec_alloc_context3(codec));
    if (!video) {
        error = "out of memory for the video encoder: " + AvErrorText(AVERROR(ENOMEM));
        return nullptr;
    }
    AVCodecContext* c = video.get();
    c->width = s.width;
    c->height = s.height;
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    c->time_base = av_inv_q(s.frameRate);
    c->framerate = s.frameRate;
    c->bit_rate = s.videoBitRate;
    c->thread_count = threads;
    const bool pal = IsPal(s);
    c->color_range = AVCOL_RANGE_MPEG;
    c->colorspace = pal ? AVCOL_SPC_BT470BG : AVCOL_SPC_SMPTE170M;
    c->color_primaries = pal ? AVCOL_PRI_BT470BG : AVCOL_PRI_SMPTE170M;
    c->color_trc = AVCOL_TRC_SMPTE170M;
    Dictionary options;
    if (IsMpegVideo(codec->id)) c->max_b_frames = 2;
    // MPEG video always states its pixel shape (MPEG-2 writes the display aspect it gives);
    // other codecs only when the pixels are not square.
    if (IsMpegVideo(codec->id) || av_cmp_q(s.sampleAspect, AVRational{1, 1}) != 0)
        c->sample_aspect_ratio = s.sampleAspect;
    if (const DiscRules* disc = s.disc) {
        c->gop_size = GroupLength(s);
        c->rc_max_rate = disc->constantVideoRate ? s.videoBitRate : disc->maxVideoRate;
        c->rc_min_rate = disc->constantVideoRate ? s.videoBitRate : 0;
        c->rc_buffer_size = disc->videoBufferBits;
        if (disc->scanOffset) options.Set("scan_offset", "1");
        // A disc's groups of pictures keep their length: no extra I frames at changes of scene.
        options.Set("sc_threshold", "1000000000");
    }
    if (m_segmented) {
        // A segment is one closed group whose time codes run on from the segments before.
        // libav cuts a closed group short when more follow in the same encoder and cannot
        // start one at a change of scene: the segment's end alone ends its group.
        c->flags |= AV_CODEC_FLAG_CLOSED_GOP;
        c->gop_size = 2 * GroupLength(s);
        options.Set("sc_threshold", "1000000000");
        if (c->rc_buffer_size > 0) c->rc_initial_buffer_occupancy = initialBits;
        if (minQuantiser > 0) {
            // The rate control's floor is a Lagrange factor; the codec's quantiser bounds follow it.
            c->qmin = std::clamp(static_cast<int>(minQuantiser), 1, c->qmax);
            options.Set("lmin",
                        std::to_string(std::lround(std::min<double>(minQuantiser, c->qmax) * FF_QP2LAMBDA)));
        }
        AVTimecode start{};
        char text[AV_TIMECODE_STR_SIZE];
        if (av_timecode_init(&start, s.frameRate, 0, 0, nullptr) < 0 || firstFrame > INT32_MAX) {
            error = "no group time codes for the frame rate";
            return nullptr;
        }
        options.Set("gop_timecode", av_timecode_make_string(&start, text, static_cast<int>(firstFrame)));
    }
    if (m_output->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int rc = avcodec_open2(c, codec, options.Address());
    if (rc < 0) {
        error = std::string("cannot open the video encoder '") + codec->name + "': " + AvErrorText(rc);
        return nullptr;
    }
    if (!options.FirstLeftOver().empty()) {
        error = std::string("the video encoder '") + codec->name + "' has no option '" +
                options.FirstLeftOver() + "'";
        return nullptr;
    }
    return video;
}

bool MovieEncoder::JoinsSegments() const {
    const MovieSettings& s = m_settings;
    const int workers = s.segmentWorkers != 0 ? s.segmentWorkers : SegmentWorkers(s);
    if (workers <= 0 || !IsMpegVideo(s.videoEncoder->id)) return false;
    // The segments are joined in MPEG streams only, where a stream is its packets one after
    // another; other containers keep a single encoder.
    const std::string_view name = m_output->oformat->name;
    if (name != "mpeg" && name != "vob" && name != "dvd" && name != "svcd") return false;
    // At a constant rate (VCD) every picture's buffer delay depends on the whole stream before
    // it, which a segment's encoder cannot know: a single encoder keeps those exact.
    if (s.disc && s.disc->constantVideoRate) return false;
    return av_timecode_check_frame_rate(s.frameRate) == 0;
}

bool MovieEncoder::OpenVideo() {
    const MovieSettings& s = m_settings;
    const AVCodec* codec = s.videoEncoder;
    if (!Supports(codec->pix_fmts, AV_PIX_FMT_YUV420P))
        return Fail(std::string("the video encoder '") + codec->name + "' does not take yuv420p frames");
    m_segmented = JoinsSegments();
    // Other codecs keep the automatic thread count: their streams differ with the count.
    const int threads = m_segmented ? 1 : IsMpegVideo(codec->id) ? MpegSliceThreads(s) : 0;
    std::string error;
    m_video = MakeVideoEncoder(threads, 0, DefaultInitialBits(s), 0, error);
    if (!m_video) {
        m_error = error;
        m_failed = true;
        return false;
    }
    AVCodecContext* c = m_video.get();
    m_videoTimeBase = c->time_base;
    m_videoStream = avformat_new_stream(m_output.get(), nullptr);
    if (!m_videoStream) return Fail("out of memory for the video stream", AVERROR(ENOMEM));
    int rc = avcodec_parameters_from_context(m_videoStream->codecpar, c);
    if (rc >= 0) rc = CopyCodedSideData(c, m_videoStream);
    if (rc < 0) return Fail("cannot set up the video stream", rc);
    m_videoStream->time_base = c->time_base;
    m_videoStream->avg_frame_rate = s.frameRate;
    m_videoStream->r_frame_rate = s.frameRate;
    m_videoStream->sample_aspect_ratio = c->sample_aspect_ratio;
    if (m_segmented) {
        // This encoder only described the stream: the segments have encoders of their own.
        StartSegments(c);
        m_video.reset();
        return true;
    }

    m_videoFrame.reset(av_frame_alloc());
    const int size = av_image_get_buffer_size(c->pix_fmt, c->width, c->height, kFrameAlign);
    if (size < 0) return Fail("cannot size a frame", size);
    m_framePool.reset(
        av_buffer_pool_init(static_cast<std::size_t>(size) + AV_INPUT_BUFFER_PADDING_SIZE, nullptr));
    if (!m_videoFrame || !m_framePool) return Fail("out of memory for a frame", AVERROR(ENOMEM));
    return true;
}

void MovieEncoder::StartSegments(const AVCodecContext* described) {
    const MovieSettings& s = m_settings;
    const std::size_t frameBytes = static_cast<std::size_t>(s.width) * s.height * 3 / 2;
    SegmentPlan plan;
    plan.workers = s.segmentWorkers > 0 ? s.segmentWorkers : SegmentWorkers(s);
    plan.segmentFrames = GroupLength(s);
    // A segment for every worker and the one being filled, within the byte bound.
    const int64_t wanted = int64_t{plan.segmentFrames} * (plan.workers + 1);
    const int64_t affordable = static_cast<int64_t>(kSegmentFrameBytes / frameBytes);
    plan.maxFramesHeld =
        static_cast<int>(std::max<int64_t>(std::min(wanted, affordable), int64_t{plan.segmentFrames} * 2));
    // The frames' end leaves the segments held waiting: every processor may take one.
    plan.drainWorkers = Processors();
    plan.buffer.bufferBits = described->rc_buffer_size;
    plan.buffer.maxRate = described->rc_max_rate;
    plan.buffer.frameRate = s.frameRate;
    plan.buffer.initialBits = DefaultInitialBits(s);
    plan.bitRate = s.videoBitRate;
    plan.startQuantiser = ProbeQuantiser(s);
    m_segments = std::make_unique<SegmentEncoder>(
        plan,
        RatedSegmentCodecFactory(
            [this](int64_t firstFrame, int initialBits, double minQuantiser, std::string& error) {
                return MakeVideoEncoder(1, firstFrame, initialBits, minQuantiser, error);
            }),
        frameBytes, [this](std::vector<PacketPtr>& packets, int64_t framesDone) {
            return WriteSegment(packets, framesDone);
        });
}

bool MovieEncoder::WriteSegment(std::vector<PacketPtr>& packets, int64_t framesDone) {
    if (m_soundtrackOpen) return WriteSegmentNow(packets, framesDone);
    // The soundtrack is still being written: the segment is kept and the frames go on. Once the
    // soundtrack is complete the segments kept are written in order, each with its audio, as
    // they would have been had it been complete from the start.
    std::size_t bytes = 0;
    for (const PacketPtr& packet : packets) bytes += static_cast<std::size_t>(packet->size);
    m_held.push_back(HeldSegment{std::move(packets), framesDone});
    packets.clear();
    m_heldBytes += bytes;
    const std::size_t bound = m_settings.heldVideoBytes > 0 ? m_settings.heldVideoBytes : kHeldVideoBytes;
    if (!OpenSoundtrack(m_heldBytes >= bound)) return !m_failed;
    return WriteHeldSegments();
}

bool MovieEncoder::WriteHeldSegments() {
    for (; !m_held.empty(); m_held.pop_front())
        if (!WriteSegmentNow(m_held.front().packets, m_held.front().framesDone)) return false;
    m_heldBytes = 0;
    return true;
}

bool MovieEncoder::WriteSegmentNow(std::vector<PacketPtr>& packets, int64_t framesDone) {
    for (PacketPtr& packet : packets) {
        av_packet_rescale_ts(packet.get(), m_videoTimeBase, m_videoStream->time_base);
        packet->stream_index = m_videoStream->index;
        const int rc = av_interleaved_write_frame(m_output.get(), packet.get());
        if (rc < 0) return Fail("cannot write the movie file '" + m_settings.moviePath + "'", rc);
    }
    packets.clear();
    // The audio follows the video segment by segment, so the muxer interleaves them closely.
    return EncodeAudioUntil(AudioSamplesAt(framesDone), false);
}

bool MovieEncoder::NextVideoFrame() {
    // The encoder may still hold the last frames (B frames look ahead): each frame gets a
    // buffer of its own from the pool.
    AVFrame* f = m_videoFrame.get();
    const AVCodecContext* c = m_video.get();
    av_frame_unref(f);
    f->buf[0] = av_buffer_pool_get(m_framePool.get());
    if (!f->buf[0]) return Fail("out of memory for a frame", AVERROR(ENOMEM));
    int rc = av_image_fill_arrays(f->data, f->linesize, f->buf[0]->data, c->pix_fmt, c->width, c->height,
                                  kFrameAlign);
    if (rc < 0) return Fail("cannot lay out a frame", rc);
    f->format = c->pix_fmt;
    f->width = c->width;
    f->height = c->height;
    f->color_range = c->color_range;
    f->colorspace = c->colorspace;
    f->color_primaries = c->color_primaries;
    f->color_trc = c->color_trc;
    f->sample_aspect_ratio = c->sample_aspect_ratio;
    return true;
}

bool MovieEncoder::OpenAudio() {
    const MovieSettings& s = m_settings;
    const AVCodec* codec = s.audioEncoder;
    m_audio.reset(avcodec_alloc_context3(codec));
    if (!m_audio) return Fail("out of memory for the audio encoder", AVERROR(ENOMEM));
    AVCodecContext* c = m_audio.get();
    c->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
    c->sample_rate = s.sampleRate;
    c->bit_rate = s.audioBitRate;
    c->time_base = AVRational{1, s.sampleRate};
    av_channel_layout_default(&c->ch_layout, s.channels);
    if (!SupportsRate(codec->supported_samplerates, s.sampleRate))
        return Fail(std::string("the audio encoder '") + codec->name + "' cannot take " +
                    std::to_string(s.sampleRate) + " Hz");
    if (!SupportsLayout(codec->ch_layouts, c->ch_layout))
        return Fail(std::string("the audio encoder '") + codec->name + "' cannot take " +
                    std::to_string(s.channels) + " channels");
    if (m_output->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int rc = avcodec_open2(c, codec, nullptr);
    if (rc < 0) return Fail(std::string("cannot open the audio encoder '") + codec->name + "'", rc);

    m_audioStream = avformat_new_stream(m_output.get(), nullptr);
    if (!m_audioStream) return Fail("out of memory for the audio stream", AVERROR(ENOMEM));
    rc = avcodec_parameters_from_context(m_audioStream->codecpar, c);
    if (rc >= 0) rc = CopyCodedSideData(c, m_audioStream);
    if (rc < 0) return Fail("cannot set up the audio stream", rc);
    m_audioStream->time_base = c->time_base;

    const bool variable = codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE;
    m_audioFrameSize = c->frame_size > 0 && !variable ? c->frame_size : 1024;
    m_shortLastFrame = variable || (codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME);
    m_audioFrame.reset(av_frame_alloc());
    if (!m_audioFrame) return Fail("out of memory for a frame", AVERROR(ENOMEM));
    m_audioFrame->format = c->sample_fmt;
    m_audioFrame->sample_rate = c->sample_rate;
    m_audioFrame->nb_samples = m_audioFrameSize;
    rc = av_channel_layout_copy(&m_audioFrame->ch_layout, &c->ch_layout);
    if (rc >= 0) rc = av_frame_get_buffer(m_audioFrame.get(), 0);
    if (rc < 0) return Fail("out of memory for a frame", rc);

    // A soundtrack still being written is opened where its first samples are needed.
    return s.soundtrackWait || OpenSoundtrack();
}

bool MovieEncoder::OpenSoundtrack(bool block) {
    const MovieSettings& s = m_settings;
    if (s.soundtrackWait) {
        const int made = s.soundtrackWait(s.soundtrackWaitContext, block ? 1 : 0);
        if (made == SOUNDTRACK_NOT_YET && !block) return false;
        if (made != 0)
            return Fail("the soundtrack '" + s.soundtrackPath + "' was not made (" + std::to_string(made) +
                        ")");
    }
    const AVCodecContext* c = m_audio.get();
    if (!m_soundtrack.Open(s.soundtrackPath, c->ch_layout, c->sample_fmt, c->sample_rate))
        return Fail(m_soundtrack.Error());
    m_soundtrackOpen = true;
    return true;
}

bool MovieEncoder::Open(const MovieSettings& settings) {
    m_settings = settings;
    const MovieSettings& s = m_settings;
    AVFormatContext* output = nullptr;
    // The movie is a local file whatever its name looks like: "http://..." is a file name.
    const std::string url = FileUrl(s.moviePath);
    int rc = avformat_alloc_output_context2(&output, s.container, nullptr, url.c_str());
    if (rc < 0) return Fail("cannot set up the container '" + std::string(s.container->name) + "'", rc);
    m_output.reset(output);
    rc = av_opt_set(output, "protocol_whitelist", "file", 0);
    if (rc < 0) return Fail("cannot keep the movie to local files", rc);
    m_packet.reset(av_packet_alloc());
    if (!m_packet) return Fail("out of memory for a packet", AVERROR(ENOMEM));
    if (!OpenVideo() || !OpenAudio()) return false;

    Dictionary options;
    if (s.disc) {
        output->packet_size = static_cast<unsigned>(s.disc->packetSize);
        if (s.disc->muxRate) options.Set("muxrate", std::to_string(s.disc->muxRate));
    }
    if (!(output->oformat->flags & AVFMT_NOFILE)) {
        // Written as a new file of the program's own beside the movie until it is finished,
        // so an export that is killed leaves no cut-off movie under the name the user gave,
        // and nothing anyone put in the folder is ever written through.
        std::string what;
        if (!m_file.Create(s.moviePath, what, rc))
            return Fail("cannot create the movie file '" + s.moviePath + "'", rc);
        m_file.AttachTo(output);
    }
    rc = avformat_write_header(output, options.Address());
    if (rc < 0) {
        Abandon();
        return Fail("cannot start the movie file '" + s.moviePath + "' as " + output->oformat->name, rc);
    }
    m_open = true;
    return true;
}

MovieEncoder::~MovieEncoder() {
    if (m_open) Abandon();
}

void MovieEncoder::Abandon() {
    m_segments.reset();
    m_output.reset();
    m_file.Abandon();
}

bool MovieEncoder::Encode(AVCodecContext* codec, AVStream* stream, const AVFrame* frame,
                          std::vector<PacketPtr>* kept) {
    int rc = avcodec_send_frame(codec, frame);
    if (rc < 0) return Fail(std::string("cannot encode with '") + codec->codec->name + "'", rc);
    for (;;) {
        rc = avcodec_receive_packet(codec, m_packet.get());
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
        if (rc < 0) return Fail(std::string("cannot encode with '") + codec->codec->name + "'", rc);
        if (kept) {
            PacketPtr packet(av_packet_alloc());
            if (!packet) return Fail("out of memory for a packet", AVERROR(ENOMEM));
            av_packet_move_ref(packet.get(), m_packet.get());
            kept->push_back(std::move(packet));
            continue;
        }
        av_packet_rescale_ts(m_packet.get(), codec->time_base, stream->time_base);
        m_packet->stream_index = stream->index;
        rc = av_interleaved_write_frame(m_output.get(), m_packet.get());
        if (rc < 0) return Fail("cannot write the movie file '" + m_settings.moviePath + "'", rc);
    }
}

bool MovieEncoder::EncodeAudioUntil(int64_t samples, bool videoEnded) {
    AVFrame* frame = m_audioFrame.get();
    for (;;) {
        const int64_t left = samples - m_audioSamples;
        if (left <= 0 || (!videoEnded && left < m_audioFrameSize)) return true;
        const int take = static_cast<int>(std::min<int64_t>(left, m_audioFrameSize));
        int rc = av_frame_make_writable(frame);
        if (rc < 0) return Fail("out of memory for a frame", rc);
        if (!m_soundtrackOpen && !OpenSoundtrack()) return false;
        if (!m_soundtrack.Read(frame, take)) return Fail(m_soundtrack.Error());
        if (take < m_audioFrameSize && !m_shortLastFrame) {
            // The encoder takes whole frames only: the movie's last one ends in silence.
            av_samples_set_silence(frame->data, take, m_audioFrameSize - take, frame->ch_layout.nb_channels,
                                   static_cast<AVSampleFormat>(frame->format));
            frame->nb_samples = m_audioFrameSize;
        }
        frame->pts = m_audioSamples;
        m_audioSamples += take;
        if (!Encode(m_audio.get(), m_audioStream, frame)) return false;
    }
}

bool MovieEncoder::AddFrame(const uint8_t* yuv420) {
    if (m_failed) return false;
    if (!m_open) return Fail("no movie is open");
    if (!yuv420) return Fail("no frame was given");
    if (m_segments) {
        if (!m_segments->AddFrame(yuv420)) {
            if (!m_failed) Fail(m_segments->Error());
            return false;
        }
        ++m_frames;
        return true;
    }
    if (!NextVideoFrame()) return false;
    AVFrame* frame = m_videoFrame.get();
    const int w = m_settings.width, h = m_settings.height;
    const uint8_t* u = yuv420 + static_cast<std::size_t>(w) * h;
    const uint8_t* v = u + static_cast<std::size_t>(w / 2) * (h / 2);
    av_image_copy_plane(frame->data[0], frame->linesize[0], yuv420, w, w, h);
    av_image_copy_plane(frame->data[1], frame->linesize[1], u, w / 2, w / 2, h / 2);
    av_image_copy_plane(frame->data[2], frame->linesize[2], v, w / 2, w / 2, h / 2);
    frame->pts = m_frames;
    if (!m_soundtrackOpen) {
        // The soundtrack is still being written: the frame's packets are kept as a finished
        // segment's are, and written with their audio, in the same order, once it is complete.
        std::vector<PacketPtr> packets;
        if (!Encode(m_video.get(), m_videoStream, frame, &packets)) return false;
        ++m_frames;
        return WriteSegment(packets, m_frames);
    }
    if (!Encode(m_video.get(), m_videoStream, frame)) return false;
    ++m_frames;
    return EncodeAudioUntil(AudioSamplesAt(m_frames), false);
}

bool MovieEncoder::Finish() {
    if (!m_open) return !m_failed;
    m_open = false;
    if (m_failed) {
        Abandon();
        return false;
    }
    if (m_segments) {
        const bool joined = m_segments->Finish();
        if (!joined && !m_failed) Fail(m_segments->Error());
        m_reencodes = m_segments->Reencodes();
        m_segments.reset();
        if (!joined) {
            Abandon();
            return false;
        }
    }
    // The segments kept for a soundtrack still being written wait for it now.
    if ((!m_held.empty() && !(OpenSoundtrack() && WriteHeldSegments())) ||
        !EncodeAudioUntil(AudioSamplesAt(m_frames), true) ||
        (m_video && !Encode(m_video.get(), m_videoStream, nullptr)) ||
        !Encode(m_audio.get(), m_audioStream, nullptr)) {
        Abandon();
        return false;
    }
    const int rc = av_write_trailer(m_output.get());
    if (rc < 0) {
        Abandon();
        return Fail("cannot finish the movie file '" + m_settings.moviePath + "'", rc);
    }
    m_output.reset();
    if (m_file.IsOpen()) {
        std::string what;
        int code = 0;
        if (!m_file.Commit(what, code)) {
            Abandon();
            return Fail("cannot finish the movie file '" + m_settings.moviePath + "': " + what, code);
        }
    }
    return true;
}

}  // namespace encoder
