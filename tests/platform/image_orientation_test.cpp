// Pictures whose file says how the camera held them (EXIF orientation in a JPEG, eXIf in a
// PNG) load upright, at full size and decoded to size, and their header says the upright size.

#include <gtest/gtest.h>

#include <zlib.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/image/image_file.h"
#include "platform/image/raster.h"
#include "support/exif_jpeg.h"
#include "support/temp_folder.h"

namespace {

using image::Raster;

enum Quadrant { kRed, kGreen, kBlue, kWhite };
constexpr std::array<std::array<int, 3>, 4> kBgr = {{{0, 0, 255}, {0, 255, 0}, {255, 0, 0}, {255, 255, 255}}};

// A picture of four solid quadrants: top-left, top-right, bottom-left, bottom-right.
Raster Quadrants(int w, int h, std::array<Quadrant, 4> corners) {
    Raster r = Raster::Create(w, h, image::PixelFormat::kBgr24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const auto& c = kBgr[corners[(y >= h / 2 ? 2 : 0) + (x >= w / 2 ? 1 : 0)]];
            for (int i = 0; i < 3; ++i) r.Pixel(x, y)[i] = static_cast<std::uint8_t>(c[i]);
        }
    return r;
}

// Upright the picture is 64 x 32: red, green over blue, white.
constexpr int kWidth = 64, kHeight = 32;
constexpr std::array<Quadrant, 4> kUpright = {kRed, kGreen, kBlue, kWhite};

// How a camera stores that picture for each orientation value: the quadrant in each stored
// corner (top-left, top-right, bottom-left, bottom-right); 5 to 8 lie on their side.
struct StoredCase {
    int orientation;
    std::array<Quadrant, 4> stored;
};
constexpr StoredCase kStored[] = {
    {1, {kRed, kGreen, kBlue, kWhite}}, {2, {kGreen, kRed, kWhite, kBlue}},
    {3, {kWhite, kBlue, kGreen, kRed}}, {4, {kBlue, kWhite, kRed, kGreen}},
    {5, {kRed, kBlue, kGreen, kWhite}}, {6, {kGreen, kWhite, kRed, kBlue}},
    {7, {kWhite, kGreen, kBlue, kRed}}, {8, {kBlue, kRed, kWhite, kGreen}},
};

Raster StoredPicture(const StoredCase& c) {
    const bool side = c.orientation >= 5;
    return Quadrants(side ? kHeight : kWidth, side ? kWidth : kHeight, c.stored);
}

// Each quadrant's centre has its colour (JPEG keeps solid blocks within a few levels).
void ExpectUpright(const Raster& r) {
    ASSERT_FALSE(r.IsEmpty());
    for (int q = 0; q < 4; ++q) {
        const int x = (q % 2 == 0 ? 1 : 3) * r.Width() / 4, y = (q < 2 ? 1 : 3) * r.Height() / 4;
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(r.Pixel(x, y)[i], kBgr[kUpright[q]][i], 12) << "quadrant " << q << " channel " << i;
    }
}

TEST(ImageOrientation, EveryOrientationOfAJpegLoadsUprightAtFullSizeAndDecodedToSize) {
    test::TempFolder folder;
    for (const StoredCase& c : kStored) {
        SCOPED_TRACE("orientation " + std::to_string(c.orientation));
        const std::string path = folder / ("photo" + std::to_string(c.orientation) + ".jpg");
        ASSERT_TRUE(test::WriteTaggedJpeg(path, StoredPicture(c), c.orientation, c.orientation % 2 == 0));

        const image::ImageInfo info = image::ProbeImage(path);
        ASSERT_TRUE(info.Ok()) << info.error;
        EXPECT_EQ(info.width, kWidth);
        EXPECT_EQ(info.height, kHeight);
        EXPECT_EQ(info.orientation, c.orientation);

        image::LoadedImage full = image::LoadImage(path);
        ASSERT_TRUE(full.Ok()) << full.error;
        EXPECT_EQ(full.raster.Width(), kWidth);
        EXPECT_EQ(full.raster.Height(), kHeight);
        EXPECT_EQ(full.fileWidth, kWidth);
        EXPECT_EQ(full.fileHeight, kHeight);
        ExpectUpright(full.raster);

        // Decoded at a quarter by DCT scaling, then turned: the small result is upright.
        image::LoadOptions quarter;
        quarter.coverWidth = kWidth / 4;
        quarter.coverHeight = kHeight / 4;
        image::LoadedImage small = image::LoadImage(path, quarter);
        ASSERT_TRUE(small.Ok()) << small.error;
        EXPECT_EQ(small.raster.Width(), kWidth / 4);
        EXPECT_EQ(small.raster.Height(), kHeight / 4);
        ExpectUpright(small.raster);

        image::LoadedImage sized =
            image::LoadImageAtSize(path, kWidth / 2, kHeight / 2, image::ResampleMode::kBilinear);
        ASSERT_TRUE(sized.Ok()) << sized.error;
        EXPECT_EQ(sized.raster.Width(), kWidth / 2);
        ExpectUpright(sized.raster);
    }
}

// A PNG's eXIf chunk holds the same block without the "Exif" prefix.
std::string WithExifChunk(const std::string& png, int orientation) {
    const std::string app1 = test::WithExifOrientation("\xFF\xD8", orientation).substr(2);
    const std::string tiff = app1.substr(4 + 6);  // marker, length, "Exif\0\0"
    std::string chunk = "eXIf" + tiff;
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(chunk.data()), static_cast<uInt>(chunk.size()));
    const auto be32 = [](std::uint32_t v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                           static_cast<char>(v)};
    };
    chunk = be32(static_cast<std::uint32_t>(tiff.size())) + chunk + be32(static_cast<std::uint32_t>(crc));
    return png.substr(0, 33) + chunk + png.substr(33);  // after the signature and IHDR
}

TEST(ImageOrientation, APngsExifChunkTurnsItUpright) {
    test::TempFolder folder;
    const StoredCase& c = kStored[5];  // 6: turn clockwise
    std::string bytes;
    ASSERT_TRUE(image::EncodeImage(StoredPicture(c), image::kImageTypePng, bytes));
    const image::LoadedImage full = image::LoadImageFromMemory(WithExifChunk(bytes, c.orientation));
    ASSERT_TRUE(full.Ok()) << full.error;
    EXPECT_EQ(full.raster.Width(), kWidth);
    ExpectUpright(full.raster);
    image::LoadOptions half;
    half.coverWidth = kWidth / 2;
    half.coverHeight = kHeight / 2;
    half.resampleMode = image::ResampleMode::kBilinear;
    const image::LoadedImage small = image::LoadImageFromMemory(WithExifChunk(bytes, c.orientation), half);
    ASSERT_TRUE(small.Ok()) << small.error;
    EXPECT_EQ(small.raster.Width(), kWidth / 2);
    EXPECT_EQ(small.raster.Height(), kHeight / 2);
    ExpectUpright(small.raster);
}

TEST(ImageOrientation, AnUntaggedPictureLoadsBitForBitAsBefore) {
    test::TempFolder folder;
    Raster stored = Quadrants(kWidth, kHeight, kStored[5].stored);
    std::string plain;
    ASSERT_TRUE(image::EncodeImage(stored, image::kImageTypeJpeg, plain, {95}));
    const image::LoadedImage a = image::LoadImageFromMemory(plain);
    // A tag that says "as stored" and a block without an orientation change nothing either.
    const image::LoadedImage b = image::LoadImageFromMemory(test::WithExifOrientation(plain, 1));
    const image::LoadedImage c = image::LoadImageFromMemory(test::WithExifOrientation(plain, 0));
    ASSERT_TRUE(a.Ok() && b.Ok() && c.Ok());
    for (const image::LoadedImage* other : {&b, &c}) {
        ASSERT_EQ(other->raster.Width(), kWidth);
        ASSERT_EQ(other->raster.Height(), kHeight);
        for (int y = 0; y < kHeight; ++y)
            EXPECT_EQ(std::memcmp(a.raster.Row(y), other->raster.Row(y), kWidth * 3), 0) << "row " << y;
    }
    EXPECT_EQ(a.orientation, 1);
}

TEST(ImageOrientation, AWrittenPictureCarriesNoTagAndReloadsAsItWasSaved) {
    test::TempFolder folder;
    const StoredCase& c = kStored[7];  // 8: turn counter-clockwise
    const std::string tagged = folder / "tagged.jpg";
    ASSERT_TRUE(test::WriteTaggedJpeg(tagged, StoredPicture(c), c.orientation));
    image::LoadedImage upright = image::LoadImage(tagged);
    ASSERT_TRUE(upright.Ok());
    for (int type :
         {image::kImageTypeJpeg, image::kImageTypePng, image::kImageTypeBmp, image::kImageTypeTiff}) {
        SCOPED_TRACE(image::ImageTypeName(type));
        const std::string copy = folder / (std::string("copy.") + image::ImageTypeName(type));
        ASSERT_TRUE(image::SaveImage(upright.raster, copy, type));
        const image::LoadedImage again = image::LoadImage(copy);
        ASSERT_TRUE(again.Ok()) << again.error;
        EXPECT_EQ(again.orientation, 1);
        EXPECT_EQ(again.raster.Width(), kWidth);
        ExpectUpright(again.raster);
    }
}

}  // namespace
