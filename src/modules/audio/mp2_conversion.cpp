/*
 * Pulls decoded audio through a loop into an mp2 writer until the music ends or a time bound is
 * used up. Decoder and writer are opened with one PCM layout, so samples pass between them
 * unchanged. Each early return drops the writer before Finish, which is what keeps a partial
 * result from taking the target's name.
 */
#include "modules/audio/mp2_conversion.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "modules/audio/audio_module.h"
#include "platform/media/audio_decoder.h"
#include "platform/media/audio_file_writer.h"
#include "platform/sys/events.h"

namespace audio_module {
namespace {

constexpr media::PcmFormat kPcm{AUDIO_MODULE_SAMPLE_RATE, AUDIO_MODULE_CHANNELS};

bool StopRequested(const sys::AutoResetEvent* stop) {
    return stop && stop->IsSet();
}

}  // namespace

int ConvertToMp2(const std::string& source, const std::string& target, const sys::AutoResetEvent* stop,
                 std::string& error, int milliseconds) {
    // Checked before anything is opened, so a stop that is already set costs no file access.
    if (StopRequested(stop)) return XTOMP2_STOPPED;
    media::AudioDecoder decoder;
    if (!decoder.Open(source, kPcm)) {
        error = decoder.Error();
        return XTOMP2_FAILED;
    }
    // The piece takes its name only once it is complete; a stop or a failure leaves nothing.
    media::AudioFileWriter writer;
    const media::AudioFileFormat mp2{"mp2", "mp2", kPcm.sampleRate, kPcm.channels, AUDIO_MODULE_BIT_RATE};
    if (!writer.Open(target, mp2)) {
        error = writer.Error();
        return XTOMP2_FAILED;
    }
    // Sample frames still to write; the whole music when there is no bound.
    std::int64_t left = milliseconds > 0 ? std::int64_t{milliseconds} * kPcm.sampleRate / 1000 : INT64_MAX;
    std::vector<std::int16_t> samples;
    // A bound of 1500 ms starts at 1500 * 48000 / 1000 = 72000 sample frames. Without a bound the
    // loop ends at kEnd.
    while (left > 0) {
        if (StopRequested(stop)) return XTOMP2_STOPPED;
        const auto result = decoder.Next(samples);
        if (result == media::AudioDecoder::Result::kEnd) break;
        if (result == media::AudioDecoder::Result::kError) {
            error = "'" + source + "': " + decoder.Error();
            return XTOMP2_FAILED;
        }
        // The vector holds interleaved values, so 2304 of them are 1152 stereo frames. With 500
        // frames left, only the first 500 are written and the loop ends.
        const std::size_t frames =
            static_cast<std::size_t>(std::min<std::int64_t>(left, samples.size() / kPcm.channels));
        left -= static_cast<std::int64_t>(frames);
        if (!writer.Write(samples.data(), frames)) {
            error = "'" + target + "': " + writer.Error();
            return XTOMP2_FAILED;
        }
    }
    if (!writer.Finish()) {
        error = "'" + target + "': " + writer.Error();
        return XTOMP2_FAILED;
    }
    return XTOMP2_DONE;
}

}  // namespace audio_module
