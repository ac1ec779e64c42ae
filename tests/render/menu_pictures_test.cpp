#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "platform/image/image_file.h"

// The two sample pictures the build draws into the program folder's menu_pic.

namespace {

image::Raster LoadMenuPicture(const std::string& name) {
    image::LoadedImage loaded = image::LoadImage(std::string(SLIDESHOW_PROGRAM_DIR) + "/menu_pic/" + name);
    EXPECT_TRUE(loaded.Ok()) << name << ": " << loaded.error;
    EXPECT_EQ(loaded.type, image::kImageTypeJpeg);
    return std::move(loaded.raster);
}

// The mean difference of neighbouring pixels across the picture (fine detail and edges),
// in channel steps.
double NeighbourContrast(const image::Raster& r) {
    long long sum = 0, count = 0;
    for (int y = 0; y < r.Height(); ++y)
        for (int x = 1; x < r.Width(); ++x, ++count)
            for (int c = 0; c < 3; ++c) sum += std::abs(r.Pixel(x, y)[c] - r.Pixel(x - 1, y)[c]);
    return static_cast<double>(sum) / static_cast<double>(count * 3);
}

// The colours at 5 bits a channel: many for pictures of smooth gradients.
std::size_t ColourCount(const image::Raster& r) {
    std::set<int> colours;
    for (int y = 0; y < r.Height(); ++y)
        for (int x = 0; x < r.Width(); ++x) {
            const std::uint8_t* p = r.Pixel(x, y);
            colours.insert((p[0] >> 3) | (p[1] >> 3) << 5 | (p[2] >> 3) << 10);
        }
    return colours.size();
}

TEST(MenuPictures, TwoClearlyDifferentDetailedScenesInFourToThree) {
    const image::Raster a = LoadMenuPicture("0.jpg");
    const image::Raster b = LoadMenuPicture("1.jpg");
    ASSERT_FALSE(a.IsEmpty());
    ASSERT_FALSE(b.IsEmpty());
    for (const image::Raster* r : {&a, &b}) {
        EXPECT_EQ(r->Width(), 1024);
        EXPECT_EQ(r->Height(), 768);
        // A smooth gradient alone stays far below 1 step; shapes and fine texture lift it.
        EXPECT_GT(NeighbourContrast(*r), 1.5);
        EXPECT_GT(ColourCount(*r), 1000u);
    }
    long long difference = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            for (int c = 0; c < 3; ++c) difference += std::abs(a.Pixel(x, y)[c] - b.Pixel(x, y)[c]);
    EXPECT_GT(static_cast<double>(difference) / (1024.0 * 768.0 * 3.0), 30.0);
}

}  // namespace
