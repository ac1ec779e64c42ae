#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/log.h"
#include "platform/image/compose.h"
#include "platform/image/image_file.h"
#include "platform/ui/ui.h"
#include "support/temp_folder.h"

namespace test {

/// A user interface that records what the program asks of it: message boxes answered with
/// their first button, posted messages, and file choosers answered from a script.
class RecordingUi : public ui::UserInterface {
public:
    RecordingUi() { ui::Install(this); }
    ~RecordingUi() override { ui::Install(nullptr); }

    int MessageBox(const std::string& text, const std::string&, unsigned style) override {
        boxes.push_back(text);
        return (style & 0xF) == ui::kYesNo || (style & 0xF) == ui::kYesNoCancel ? ui::kResultYes
                                                                                : ui::kResultOk;
    }
    void PostMessage(unsigned message, std::uintptr_t, std::intptr_t) override { posted.push_back(message); }
    std::vector<std::string> ChooseFilesToOpen(const ui::OpenFilesRequest& request) override {
        requests.push_back(request);
        return chosenFiles;
    }

    std::vector<std::string> boxes;
    std::vector<unsigned> posted;
    std::vector<ui::OpenFilesRequest> requests;
    std::vector<std::string> chosenFiles;  ///< what every chooser answers; empty cancels
};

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

/// Writes a small picture file (a BMP unless the name says PNG) and returns its path.
inline std::string WritePicture(const TempFolder& folder, const std::string& name) {
    image::Raster r = image::Raster::Create(8, 6, image::PixelFormat::kBgr24);
    image::FillRect(r, 0, 0, 8, 6, 0xFF3060C0u, image::BlendMode::kSourceCopy);
    const std::string path = folder / name;
    const int type = name.ends_with(".png") ? image::kImageTypePng : image::kImageTypeBmp;
    std::string error;
    EXPECT_TRUE(image::SaveImage(r, path, type, {}, &error)) << error;
    return path;
}

/// Replaces every `from` in a text.
inline std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

}  // namespace test
