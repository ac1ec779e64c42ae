#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace test {

/// Interleaved 16-bit samples of a sine tone at half of full scale, the same on every
/// channel.
std::vector<std::int16_t> Tone(int sampleRate, int channels, double seconds, double frequency = 440.0);

/// Writes a tone as a 16-bit PCM WAV file; aborts the test run when it cannot.
std::string WriteWav(const std::string& path, int sampleRate, int channels, double seconds);
/// Writes a tone as an MP3 file (libmp3lame through libav, 128 kbit/s).
std::string WriteMp3(const std::string& path, int sampleRate, int channels, double seconds);
/// Writes a variable-rate MP3 (libmp3lame at quality V2, 44100 Hz stereo) without the
/// Xing/Info frame that states its frame count: `quietSeconds` of silence, coded at the
/// lowest rate, then `loudSeconds` of loud noise at a high rate, so a length guessed from
/// the bit rate of its start is far too long. Aborts the test run when it cannot.
std::string WriteVbrMp3WithoutFrameCount(const std::string& path, double quietSeconds, double loudSeconds);
/// Writes a tone as a raw MPEG-1 Layer II file.
std::string WriteMp2(const std::string& path, int sampleRate, int channels, double seconds);

/// A 4 x 4 24-bit BMP picture, to pass off as music under another name.
std::string BmpPictureBytes();

/// Decodes a whole file with libav: how long its audio lasts and how loud it is.
struct DecodedAudio {
    bool ok = false;
    std::string codec;
    int sampleRate = 0;
    int channels = 0;
    double seconds = 0;
    double rms = 0;  ///< root mean square of the samples, 0 .. 32767
};
DecodedAudio DecodeWholeFile(const std::string& path);

}  // namespace test
