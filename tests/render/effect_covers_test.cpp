#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>

#include "model/transition_presets.h"
#include "platform/image/image_file.h"
#include "platform/image/resample.h"

// The transition presets' cover pictures the build renders into the program folder's
// EffectCover from the two sample pictures.

namespace {

constexpr int kCoverWidth = 80;  // the effects page's transition icons
constexpr int kCoverHeight = 60;

// The mean channel difference of two pictures of the same size.
double MeanDifference(const image::Raster& a, const image::Raster& b) {
    long long sum = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            for (int c = 0; c < 3; ++c) sum += std::abs(a.Pixel(x, y)[c] - b.Pixel(x, y)[c]);
    return static_cast<double>(sum) / (static_cast<double>(a.Width()) * a.Height() * 3.0);
}

image::Raster SamplePictureAtCoverSize(const std::string& name) {
    image::LoadedImage loaded =
        image::LoadImageAtSize(std::string(SLIDESHOW_PROGRAM_DIR) + "/menu_pic/" + name, kCoverWidth,
                               kCoverHeight, image::ResampleMode::kBilinear);
    EXPECT_TRUE(loaded.Ok()) << name << ": " << loaded.error;
    return std::move(loaded.raster);
}

TEST(EffectCovers, EveryPresetHasAnIconSizedJpegOfItsOwnTransitionInMidCourse) {
    CTransitionPresets presets;
    presets.SetProgramFolder(SLIDESHOW_PROGRAM_DIR);
    std::array<image::Raster, CTransitionPresets::kCount> covers;
    for (int i = 0; i < CTransitionPresets::kCount; ++i) {
        const std::string path = presets.GetCoverPath(i);
        image::LoadedImage loaded = image::LoadImage(path);
        ASSERT_TRUE(loaded.Ok()) << path << ": " << loaded.error;
        EXPECT_EQ(loaded.type, image::kImageTypeJpeg) << path;
        ASSERT_EQ(loaded.raster.Width(), kCoverWidth) << path;
        ASSERT_EQ(loaded.raster.Height(), kCoverHeight) << path;
        covers[i] = std::move(loaded.raster);
    }
    const image::Raster outgoing = SamplePictureAtCoverSize("0.jpg");
    const image::Raster incoming = SamplePictureAtCoverSize("1.jpg");
    ASSERT_FALSE(outgoing.IsEmpty());
    ASSERT_FALSE(incoming.IsEmpty());
    // Each cover is a frame in mid-course, far from either picture alone and from every
    // other cover.
    for (int i = 0; i < CTransitionPresets::kCount; ++i) {
        SCOPED_TRACE(CTransitionPresets::kCoverFileNames[i]);
        EXPECT_GT(MeanDifference(covers[i], outgoing), 10.0);
        EXPECT_GT(MeanDifference(covers[i], incoming), 10.0);
        for (int j = i + 1; j < CTransitionPresets::kCount; ++j)
            EXPECT_GT(MeanDifference(covers[i], covers[j]), 8.0) << CTransitionPresets::kCoverFileNames[j];
    }
}

}  // namespace
