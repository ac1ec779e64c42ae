#pragma once

#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace export_test {

/// One option of the test profile: its element, its values and the current one's place.
struct OptionValues {
    const char* element;
    std::vector<std::string> values;
    int current;
};

/// The options of a DVD NTSC profile (video first, then audio), each with a few values.
inline std::vector<OptionValues> DvdNtscOptions() {
    return {{"codec", {"mpeg2video", "mpeg1video"}, 0},
            {"size", {"720x480", "720x576", "352x240"}, 0},
            {"bitrate", {"6000", "8000"}, 0},
            {"framerate", {"29.97", "25", "30"}, 0},
            {"codec", {"mp2", "ac3"}, 0},
            {"bitrate", {"128", "224", "384"}, 1},
            {"samplerate", {"44100", "48000"}, 1},
            {"channel", {"1", "2"}, 1}};
}

/// Writes a catalogue of one group holding one profile ("DVD NTSC", extension mpg) with these
/// options into a program folder.
inline void WriteChoiceCatalogue(const test::TempFolder& programFolder,
                                 const std::vector<OptionValues>& options = DvdNtscOptions()) {
    auto option = [](const OptionValues& o) {
        std::string text = "<" + std::string(o.element) + " value=\"" +
                           o.values[static_cast<std::size_t>(o.current)] + "\" list_index=\"" +
                           std::to_string(o.current) + "\" value_list_count=\"" +
                           std::to_string(o.values.size()) + "\">";
        for (const std::string& v : o.values) text += "<value_list value=\"" + v + "\"/>";
        return text + "</" + o.element + ">\n";
    };
    std::string profile =
        "<?xml version=\"1.0\"?>\n<output_profile>\n"
        "<format format=\"dvd\" ext=\"mpg\" desc_s=\"DVD\" desc_l=\"DVD NTSC\" list_index=\"0\"/>\n"
        "<parameters>\n<video>\n";
    for (std::size_t i = 0; i < 4; ++i) profile += option(options[i]);
    profile += "</video>\n<audio>\n";
    for (std::size_t i = 4; i < 8; ++i) profile += option(options[i]);
    profile += "</audio>\n</parameters>\n</output_profile>\n";
    programFolder.Write("profile/avoutput/dvd/dvd_ntsc.xml", profile);
    programFolder.Write("profile/avoutput/profile_group.xml",
                        "<?xml version=\"1.0\"?>\n<av_output_profile_group count=\"1\">\n"
                        "<group id=\"0\" desc=\"DVD\" folder=\"dvd\"/>\n</av_output_profile_group>\n");
}

}  // namespace export_test
