#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "model/picture_item.h"
#include "model/project_context.h"
#include "model/slideshow.h"
#include "platform/image/compose.h"
#include "platform/image/image_file.h"
#include "platform/ui/messages.h"
#include "support/recording_ui.h"
#include "support/temp_folder.h"

namespace slideshow_test {

/// A project that only knows its working folder.
class QuietProject final : public ProjectContext {
public:
    explicit QuietProject(std::string folder) : m_folder(std::move(folder)) {}
    void SetModified() override {}
    std::string GetWorkingFolder() const override { return m_folder; }
    std::string GetDefaultMusicPath() const override { return {}; }

private:
    std::string m_folder;
};

/// A slideshow of `count` JPEG pictures of width x height, picture i in colour i of a small
/// table, named "pic<i>.jpg", in a temporary folder.
class PictureSlideshow {
public:
    static constexpr std::uint32_t kColours[] = {0xFFD02020, 0xFF20B020, 0xFF2040D0,
                                                 0xFFE0C020, 0xFF20C0C0, 0xFFB020B0};

    PictureSlideshow(int count, int width = 64, int height = 48)
        : project(folder.Path()), slideshow(project, "Show", folder.Path(), folder.Path()) {
        for (int i = 0; i < count; ++i) {
            image::Raster r = image::Raster::Create(width, height, image::PixelFormat::kBgr24);
            image::FillRect(r, 0, 0, width, height, kColours[i % 6], image::BlendMode::kSourceCopy);
            const std::string path = folder / ("pic" + std::to_string(i) + ".jpg");
            std::string error;
            EXPECT_TRUE(image::SaveImage(r, path, image::kImageTypeJpeg, {}, &error)) << error;
            EXPECT_EQ(slideshow.AddPictureUnchecked(path), 0);
        }
    }

    std::vector<std::shared_ptr<CPictureItem>> Pictures() const { return slideshow.GetPictures(); }

    test::TempFolder folder;
    QuietProject project;
    CSlideshow slideshow;
};

/// The file names of a slideshow's pictures, in order.
inline std::vector<std::string> PictureNames(const CSlideshow& slideshow) {
    std::vector<std::string> names;
    for (const auto& picture : slideshow.GetPictures()) names.push_back(picture->GetFileName());
    return names;
}

/// The test's slideshow as a window or a controller is given it (the test keeps it), with its
/// start times counted.
inline std::shared_ptr<CSlideshow> Share(PictureSlideshow& show) {
    show.slideshow.UpdateTimes();
    return std::shared_ptr<CSlideshow>(&show.slideshow, [](CSlideshow*) {});
}

/// A recording user interface whose posted messages may come from any thread.
class ThreadSafeUi : public test::RecordingUi {
public:
    void PostMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override {
        std::lock_guard lock(m_messageMutex);
        m_messages.push_back({message, wParam, lParam});
    }
    std::vector<Posted> Messages() const {
        std::lock_guard lock(m_messageMutex);
        return m_messages;
    }
    int CountOf(unsigned message) const {
        int n = 0;
        for (const Posted& p : Messages()) n += p.message == message ? 1 : 0;
        return n;
    }

private:
    mutable std::mutex m_messageMutex;
    std::vector<Posted> m_messages;
};

}  // namespace slideshow_test
