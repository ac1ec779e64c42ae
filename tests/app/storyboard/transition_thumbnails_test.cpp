/*
 * Loads transition cover pictures from a temporary program folder and checks the 80 x 60 entries
 * made from them. Each test writes the covers it needs as one-colour JPEG files, runs Load, and
 * looks at single pixels. At returns an entry for a valid position even without a cover, plain
 * white then, while ForTransitionType returns null unless a cover was loaded. Failures are checked
 * through the log file and the error text.
 */
#include "app/storyboard/transition_thumbnails.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/draw/fill.h"
#include "platform/image/image_file.h"
#include "platform/sys/log.h"
#include "support/temp_folder.h"

namespace {

/// True when the pixel is within `tolerance` of the colour 0xRRGGBB in every channel.
bool Near(const image::Raster& raster, int x, int y, std::uint32_t rgb, int tolerance) {
    // Pixels are stored blue, green, red, the reverse of reading 0xRRGGBB from the left.
    const std::uint8_t* p = raster.Pixel(x, y);
    return std::abs(p[0] - static_cast<int>(rgb & 0xFF)) <= tolerance &&
           std::abs(p[1] - static_cast<int>((rgb >> 8) & 0xFF)) <= tolerance &&
           std::abs(p[2] - static_cast<int>((rgb >> 16) & 0xFF)) <= tolerance;
}

void WriteSolidJpeg(const std::string& path, int width, int height, std::uint32_t rgb) {
    image::Raster raster = image::Raster::Create(width, height, image::PixelFormat::kBgr24);
    draw::Clear(raster, 0xFF000000 | rgb);
    std::string error;
    // In a helper ASSERT_TRUE ends only the helper; the test itself runs on with a failure
    // recorded.
    ASSERT_TRUE(image::SaveImage(raster, path, image::kImageTypeJpeg, {}, &error)) << error;
}

class TransitionThumbnailsTest : public ::testing::Test {
protected:
    TransitionThumbnailsTest() {
        SetLogFilePath(m_folder / "log.txt");
        m_presets.SetProgramFolder(m_folder.Path());
        // Writing any file here makes sure the EffectCover folder exists before a test saves
        // covers in it.
        m_folder.Write("EffectCover/readme.txt", "");
    }
    // The body runs before the members are destroyed, so the log path is reset while the folder
    // still exists.
    ~TransitionThumbnailsTest() override { SetLogFilePath(""); }

    test::TempFolder m_folder;
    CTransitionPresets m_presets;
};

TEST_F(TransitionThumbnailsTest, CoversAreDrawnUnscaledAtTheTopLeftOverWhite) {
    WriteSolidJpeg(m_presets.GetCoverPath(1), 100, 70, 0xFF0000);  // larger: cut off
    WriteSolidJpeg(m_presets.GetCoverPath(5), 40, 30, 0x00FF00);   // smaller: white beside it
    const TransitionThumbnails thumbnails = TransitionThumbnails::Load(m_presets);

    const image::Raster* alpha = thumbnails.At(1);
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(alpha->Width(), 80);
    EXPECT_EQ(alpha->Height(), 60);
    EXPECT_EQ(alpha->Format(), image::PixelFormat::kBgr24);
    EXPECT_TRUE(Near(*alpha, 0, 0, 0xFF0000, 8));
    EXPECT_TRUE(Near(*alpha, 79, 59, 0xFF0000, 8));

    const image::Raster* clock = thumbnails.At(5);
    ASSERT_NE(clock, nullptr);
    EXPECT_TRUE(Near(*clock, 0, 0, 0x00FF00, 8));
    EXPECT_TRUE(Near(*clock, 39, 29, 0x00FF00, 8));
    // (40, 10) and (10, 30) are the first pixels outside the 40 x 30 cover. They come from the
    // white ground and not from JPEG data, so no tolerance is allowed.
    EXPECT_TRUE(Near(*clock, 40, 10, 0xFFFFFF, 0));
    EXPECT_TRUE(Near(*clock, 10, 30, 0xFFFFFF, 0));

    EXPECT_TRUE(thumbnails.HasCover(1));
    EXPECT_TRUE(thumbnails.HasCover(5));
    // Type plus 1 is the preset position: type 0 is entry 1 and type 4 is entry 5, returned as the
    // same raster.
    EXPECT_EQ(thumbnails.ForTransitionType(0), alpha);
    EXPECT_EQ(thumbnails.ForTransitionType(4), clock);
}

TEST_F(TransitionThumbnailsTest, MissingOrUnreadableCoversLeaveWhiteEntriesAndAreLogged) {
    m_folder.Write("EffectCover/random.jpg", "not a picture");
    const TransitionThumbnails thumbnails = TransitionThumbnails::Load(m_presets);
    for (int position = 0; position < TransitionThumbnails::kCount; ++position) {
        SCOPED_TRACE(position);
        EXPECT_FALSE(thumbnails.HasCover(position));
        const image::Raster* entry = thumbnails.At(position);
        ASSERT_NE(entry, nullptr);
        ASSERT_EQ(entry->Width(), 80);
        EXPECT_TRUE(Near(*entry, 0, 0, 0xFFFFFF, 0));
        EXPECT_TRUE(Near(*entry, 79, 59, 0xFFFFFF, 0));
    }
    const std::string log = test::ReadFile(m_folder / "log.txt");
    EXPECT_NE(log.find("random.jpg"), std::string::npos);
    EXPECT_NE(log.find("zoom.jpg"), std::string::npos);
}

TEST_F(TransitionThumbnailsTest, OnlyTransitionTypesWithCoversHaveAnIcon) {
    WriteSolidJpeg(m_presets.GetCoverPath(18), 80, 60, 0x0000FF);
    TransitionThumbnails thumbnails = TransitionThumbnails::Load(m_presets);
    EXPECT_NE(thumbnails.ForTransitionType(17), nullptr);
    EXPECT_EQ(thumbnails.ForTransitionType(16), nullptr);  // no cover
    EXPECT_EQ(thumbnails.ForTransitionType(-1), nullptr);
    EXPECT_EQ(thumbnails.ForTransitionType(18), nullptr);  // Random is never a picture's type
    EXPECT_EQ(thumbnails.At(-1), nullptr);
    EXPECT_EQ(thumbnails.At(19), nullptr);
    std::string error;
    // 19 is one past the last position, so even a readable cover file is refused, with an error
    // text.
    EXPECT_FALSE(thumbnails.LoadCover(19, m_presets.GetCoverPath(18), &error));
    EXPECT_FALSE(error.empty());
    // A failed reload takes the old cover away.
    EXPECT_FALSE(thumbnails.LoadCover(18, m_folder / "none.jpg", &error));
    EXPECT_EQ(thumbnails.ForTransitionType(17), nullptr);
    EXPECT_TRUE(Near(*thumbnails.At(18), 0, 0, 0xFFFFFF, 0));
}

}  // namespace
