#pragma once

#include <array>
#include <string>
#include <string_view>

#include "model/output_profile.h"

/// One row of the output page's advanced settings list: its Item text and, unless it is a
/// heading (bold, no value), the profile option its Value cell offers.
struct SettingsRow {
    const char* item;
    bool heading;
    ProfileOption option;
};

inline constexpr int kSettingsRowCount = 10;

/// The rows in list order: the video heading and options, then the audio ones.
inline constexpr std::array<SettingsRow, kSettingsRowCount> kSettingsRows{{
    {"  Video", true, ProfileOption::kVideoCodec},
    {"  Video Codec", false, ProfileOption::kVideoCodec},
    {"  Video Size", false, ProfileOption::kVideoSize},
    {"  Video Bitrate", false, ProfileOption::kVideoBitrate},
    {"  Video Frame Rate", false, ProfileOption::kFrameRate},
    {"Audio", true, ProfileOption::kAudioCodec},
    {"  Audio Codec", false, ProfileOption::kAudioCodec},
    {"  Audio Bitrate", false, ProfileOption::kAudioBitrate},
    {"  Sample Rate", false, ProfileOption::kSampleRate},
    {"  Audio Channel", false, ProfileOption::kChannels},
}};

/// The option texts that the Value cells of the ten rows hold, each given to its own option
/// (the headings' cells are not read).
ProfileTexts TextsFromSettingsRows(const std::array<std::string, kSettingsRowCount>& values);

/// The TV-standard flag a profile's frame-rate text gives: NTSC (0) for exactly "29.97", PAL
/// (1) for exactly "25"; any other text keeps `current`.
int TvStandardForFrameRate(std::string_view frameRate, int current);
