#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "picture_fixtures.h"
#include "support/recording_ui.h"
#include "support/temp_folder.h"

namespace test {

/// The texts of the message boxes shown so far.
inline std::vector<std::string> BoxTexts(const RecordingUi& ui) {
    std::vector<std::string> texts;
    for (const RecordingUi::Box& box : ui.boxes) texts.push_back(box.text);
    return texts;
}

/// The messages posted so far, without their arguments.
inline std::vector<unsigned> PostedMessages(const RecordingUi& ui) {
    std::vector<unsigned> messages;
    for (const RecordingUi::Posted& posted : ui.posted) messages.push_back(posted.message);
    return messages;
}

/// The bit rates and frame rate of the one profile WriteCatalogue puts into a program folder.
struct ProfileRates {
    int videoKbps = 6000;
    int audioKbps = 224;
    std::string frameRate = "25";
};

/// Writes an output-profile catalogue of one group with one profile into a program folder.
inline void WriteCatalogue(const TempFolder& programFolder, const ProfileRates& rates = {}) {
    auto one = [](const char* element, const std::string& value) {
        return "<" + std::string(element) + " value=\"" + value +
               "\" list_index=\"0\" value_list_count=\"1\">" + "<value_list value=\"" + value + "\"/></" +
               element + ">\r\n";
    };
    const std::string profile =
        "<?xml version=\"1.0\"?>\r\n<output_profile>\r\n"
        "<format format=\"dvd\" ext=\"mpg\" desc_s=\"T\" desc_l=\"Test\" list_index=\"0\"/>\r\n"
        "<parameters>\r\n<video>\r\n" +
        one("codec", "mpeg2video") + one("size", "720x576") +
        one("bitrate", std::to_string(rates.videoKbps)) + one("framerate", rates.frameRate) +
        "</video>\r\n<audio>\r\n" + one("codec", "mp2") + one("bitrate", std::to_string(rates.audioKbps)) +
        one("samplerate", "48000") + one("channel", "2") +
        "</audio>\r\n</parameters>\r\n</output_profile>\r\n";
    programFolder.Write("profile/avoutput/test/test.xml", profile);
    programFolder.Write("profile/avoutput/profile_group.xml",
                        "<?xml version=\"1.0\"?>\r\n<av_output_profile_group count=\"1\">\r\n"
                        "<group id=\"0\" desc=\"Test\" folder=\"test\"/>\r\n</av_output_profile_group>\r\n");
}

/// Writes a small BMP picture (PNG when the name ends so) into a folder and returns its path.
inline std::string WritePicture(const TempFolder& folder, const std::string& name) {
    const int type = name.ends_with(".png") ? image::kImageTypePng : image::kImageTypeBmp;
    return WritePicture(folder / name, SolidRaster(8, 6, kBlue), type);
}

/// Replaces every `from` in a text.
inline std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

}  // namespace test
