#pragma once

#include <cstdint>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/codec_id.h>
#include <libavutil/rational.h>
}

namespace test {

/// What a movie file holds, read back through libavformat and decoded in full.
struct MovieProbe {
    bool opened = false;
    std::string error;
    std::string container;
    AVCodecID videoCodec = AV_CODEC_ID_NONE;
    AVCodecID audioCodec = AV_CODEC_ID_NONE;
    int width = 0;
    int height = 0;
    AVRational frameRate{0, 1};  ///< the video stream's r_frame_rate
    AVRational sampleAspect{0, 1};
    AVRational containerSampleAspect{0, 1};  ///< the pixel shape the container states; 0:1 none
    int64_t videoMaxRate = 0;                ///< the peak rate the video's headers state
    int videoBufferBits = 0;                 ///< the VBV buffer the video's headers ask for
    int sampleRate = 0;
    int channels = 0;
    int audioFrameSize = 0;           ///< samples per audio packet, as decoded
    int64_t audioSamples = 0;         ///< decoded samples
    std::vector<double> audioLevels;  ///< RMS of the first channel per 10 ms, full scale 1
    struct Frame {
        double y, u, v;  ///< mean of each plane over the middle half of the frame
        char type;       ///< picture type: 'I', 'P', 'B'
    };
    std::vector<Frame> frames;           ///< decoded video frames in display order
    std::vector<uint8_t> lastLuma;       ///< the last frame's luma plane, width x height, top row first
    AVRational frameSampleAspect{0, 1};  ///< the pixel shape the decoder gave the last frame
};

MovieProbe ProbeMovie(const std::string& path);

/// The priming samples libav's encoder of that codec puts before the first real one.
int EncoderDelay(AVCodecID codec, int sampleRate, int channels);

/// Writes an mp2 soundtrack: a 440 Hz tone of `seconds` at `sampleRate` and `channels`.
bool WriteToneMp2(const std::string& path, double seconds, int sampleRate = 44100, int channels = 2);

}  // namespace test
