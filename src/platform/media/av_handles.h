#pragma once

// Owning handles for the FFmpeg objects the program and its modules use. Each one frees
// its object with the matching libav call; none can be copied, moving hands the object on.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/buffer.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libswresample/swresample.h>
}

#include <memory>
#include <string>

namespace media {

struct InputFormatCloser {
    void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
struct OutputFormatCloser {
    void operator()(AVFormatContext* c) const {
        // A file of our own (AVFMT_FLAG_CUSTOM_IO, UnfinishedFile) is closed by its owner.
        if (c->pb && !(c->oformat->flags & AVFMT_NOFILE) && !(c->flags & AVFMT_FLAG_CUSTOM_IO))
            avio_closep(&c->pb);
        avformat_free_context(c);
    }
};
struct CodecContextFreer {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFreer {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFreer {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct ResamplerFreer {
    void operator()(SwrContext* s) const { swr_free(&s); }
};
struct AudioFifoFreer {
    void operator()(AVAudioFifo* f) const { av_audio_fifo_free(f); }
};
struct BufferPoolFreer {
    void operator()(AVBufferPool* p) const { av_buffer_pool_uninit(&p); }
};

/// A demuxer opened with avformat_open_input.
using InputFormatPtr = std::unique_ptr<AVFormatContext, InputFormatCloser>;
/// A muxer from avformat_alloc_output_context2, with its file when one was opened.
using OutputFormatPtr = std::unique_ptr<AVFormatContext, OutputFormatCloser>;
using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextFreer>;
using FramePtr = std::unique_ptr<AVFrame, FrameFreer>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFreer>;
using ResamplerPtr = std::unique_ptr<SwrContext, ResamplerFreer>;
using AudioFifoPtr = std::unique_ptr<AVAudioFifo, AudioFifoFreer>;
/// The pool lives on until the last buffer taken from it is released.
using BufferPoolPtr = std::unique_ptr<AVBufferPool, BufferPoolFreer>;

/// An options dictionary filled before a libav call that consumes or rewrites it.
class Dictionary {
public:
    Dictionary() = default;
    ~Dictionary() { av_dict_free(&m_dict); }
    Dictionary(const Dictionary&) = delete;
    Dictionary& operator=(const Dictionary&) = delete;

    void Set(const char* key, const std::string& value) { av_dict_set(&m_dict, key, value.c_str(), 0); }
    AVDictionary** Address() { return &m_dict; }
    /// The first key the last call left unused, or empty.
    std::string FirstLeftOver() const {
        const AVDictionaryEntry* e = av_dict_get(m_dict, "", nullptr, AV_DICT_IGNORE_SUFFIX);
        return e ? e->key : "";
    }

private:
    AVDictionary* m_dict = nullptr;
};

/// The channel layout an AVChannelLayout owns (custom layouts allocate) freed on scope exit.
class ChannelLayout {
public:
    ChannelLayout() = default;
    explicit ChannelLayout(int channels) { av_channel_layout_default(&m_layout, channels); }
    ~ChannelLayout() { av_channel_layout_uninit(&m_layout); }
    ChannelLayout(const ChannelLayout&) = delete;
    ChannelLayout& operator=(const ChannelLayout&) = delete;

    AVChannelLayout* get() { return &m_layout; }
    const AVChannelLayout* get() const { return &m_layout; }

private:
    AVChannelLayout m_layout{};
};

/// The libav text for an error code, e.g. "Invalid data found when processing input".
inline std::string AvErrorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

/// A file path as a libav URL: "file:" keeps names with a ':' from naming a protocol.
inline std::string FileUrl(const std::string& path) {
    return "file:" + path;
}

}  // namespace media
