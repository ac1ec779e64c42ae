/*
 * Checks ImageKitPictureLoader against real files in a temporary folder that each test creates for
 * itself. Load hands the file's size to a callback and returns the picture at the size the
 * callback answers, as an opaque raster. A failed load shows as an empty raster, and counting the
 * callback's calls tells whether the file was turned down before a size was asked for.
 */
#include <gtest/gtest.h>

#include <utility>

#include "platform/draw/fill.h"
#include "platform/image/image_file.h"
#include "render/picture_loader.h"
#include "render_fakes.h"
#include "support/temp_folder.h"

using namespace render_test;

TEST(ImageKitPictureLoader, DecodesOnceToTheChosenSize) {
    test::TempFolder folder;
    const std::string path = folder / "picture.png";
    ASSERT_TRUE(image::SaveImage(Solid(40, 30, kBlue), path, image::kImageTypePng));
    ImageKitPictureLoader loader;
    int asked = 0;
    draw::ISize seen;
    const image::Raster r = loader.Load(path, [&](draw::ISize file) {
        ++asked;
        seen = file;
        return draw::ISize{20, 15};
    });
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(seen, (draw::ISize{40, 30}));
    // These stop the test on a wrong size, before any pixels are compared.
    ASSERT_EQ(r.Width(), 20);
    ASSERT_EQ(r.Height(), 15);
    EXPECT_FALSE(r.HasAlpha());
    EXPECT_LE(MaxDistanceTo(r, kBlue), 1);
}

TEST(ImageKitPictureLoader, TransparencyLiesOverBlack) {
    test::TempFolder folder;
    const std::string path = folder / "half.png";
    ASSERT_TRUE(
        image::SaveImage(Solid(8, 8, 0x80FFFFFF, image::PixelFormat::kBgra32), path, image::kImageTypePng));
    const image::Raster r = ImageKitPictureLoader().Load(path, [](draw::ISize file) { return file; });
    ASSERT_FALSE(r.IsEmpty());
    EXPECT_FALSE(r.HasAlpha());
    // White at alpha 0x80 over black gives 255 * 128 / 255 = 128, so each channel is 0x80; one
    // step of rounding is allowed.
    EXPECT_LE(MaxDistanceTo(r, 0xFF808080), 1);
}

TEST(ImageKitPictureLoader, UnreadableFilesGiveNothing) {
    test::TempFolder folder;
    ImageKitPictureLoader loader;
    int asked = 0;
    auto choose = [&](draw::ISize file) {
        ++asked;
        return file;
    };
    EXPECT_TRUE(loader.Load(folder / "missing.jpg", choose).IsEmpty());
    EXPECT_TRUE(loader.Load(folder.Write("garbage.jpg", "not a picture at all"), choose).IsEmpty());
    // Formats the image kit reads but the program does not take: the add refuses them too.
    const std::pair<int, const char*> others[] = {{image::kImageTypeTga, "photo.tga"},
                                                  {image::kImageTypePcx, "photo.pcx"},
                                                  {image::kImageTypePnm, "photo.ppm"}};
    for (const auto& [type, name] : others) {
        SCOPED_TRACE(name);
        const std::string other = folder / name;
        // The save must succeed, or the empty result below could come from a missing file instead
        // of a refused format.
        ASSERT_TRUE(image::SaveImage(Solid(4, 4, kRed), other, type));
        EXPECT_TRUE(loader.Load(other, choose).IsEmpty());
    }
    // The count spans all five loads above: none got as far as choosing a size.
    EXPECT_EQ(asked, 0);
    const std::string path = folder / "ok.png";
    ASSERT_TRUE(image::SaveImage(Solid(4, 4, kRed), path, image::kImageTypePng));
    // The file is readable here, so the zero width alone makes the result empty.
    EXPECT_TRUE(loader.Load(path, [](draw::ISize) { return draw::ISize{0, 3}; }).IsEmpty());
}
