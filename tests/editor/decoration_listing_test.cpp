/*
 * Checks which files of a category folder are offered as decorations, where those folders lie, and
 * how a decoration is shrunk to its 70 x 70 thumbnail. The listing tests fill a temporary folder
 * with one-byte files, since names and not contents decide there. The thumbnail tests work on
 * sizes and on a picture made in memory.
 */
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>

#include "editor/decoration_listing.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;
using namespace decorations;

namespace {

void Touch(const fs::path& path) {
    std::ofstream(path) << "x";
}

std::string Name(const std::string& path) {
    return fs::path(path).filename().string();
}

}  // namespace

TEST(DecorationListing, OnlyNamesWhoseFirstDotIsFollowedByLowerCasePngCount) {
    test::TempFolder temp;
    const fs::path folder = temp / "Animal";
    fs::create_directories(folder);
    // b.PNG fails on its capitals, c.b.png because its first dot is followed by b, e.pngx on the
    // extra letter and png for want of a dot. The folder f.png made below has a fitting name but
    // is no file.
    for (const char* name : {"a.png", "b.PNG", "c.b.png", "d.jpg", "e.pngx", "png"}) Touch(folder / name);
    fs::create_directories(folder / "f.png");
    const std::vector<std::string> files = ListDecorationFiles(folder.string());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0], (folder / "a.png").generic_string());
}

TEST(DecorationListing, FilesComeSortedByNameAndTheCurrentFolderStays) {
    test::TempFolder temp;
    const fs::path folder = temp / "Mark";
    fs::create_directories(folder);
    // Made out of order, so the sorted result cannot come from the order of creation.
    for (const char* name : {"e.png", "b.png", "d.png", "a.png", "c.png"}) Touch(folder / name);
    const fs::path before = fs::current_path();
    const std::vector<std::string> files = ListDecorationFiles(folder.string());
    EXPECT_EQ(fs::current_path(), before);
    ASSERT_EQ(files.size(), 5u);
    EXPECT_EQ(Name(files[0]), "a.png");
    EXPECT_EQ(Name(files[1]), "b.png");
    EXPECT_EQ(Name(files[2]), "c.png");
    EXPECT_TRUE(ListDecorationFiles(temp / "missing").empty());
}

TEST(DecorationListing, CategoryFoldersLieUnderTheProgramFolder) {
    EXPECT_EQ(CategoryFolder("/opt/prog", 0), "/opt/prog/decorate_pics/Animal");
    EXPECT_EQ(CategoryFolder("/opt/prog/", 4), "/opt/prog/decorate_pics/Other");
    // Categories run from 0 to 4; an index outside gives an empty path.
    EXPECT_EQ(CategoryFolder("/opt/prog", 5), "");
    EXPECT_EQ(CategoryFolder("/opt/prog", -1), "");
}

TEST(DecorationThumbnail, TallAndWidePicturesKeepTheirShapeCentred) {
    struct Case {
        int width, height;
        draw::IRect place;
    };
    // A place is left, top, width, height. 100 x 200 shrinks to 35 x 70 and starts at (70 - 35) /
    // 2 = 17. For 1000 x 1 the height would round to nothing, so it is held at one pixel.
    const Case cases[] = {
        {100, 200, {17, 0, 35, 70}}, {200, 100, {0, 17, 70, 35}}, {70, 70, {0, 0, 70, 70}},
        {512, 512, {0, 0, 70, 70}},  {1000, 1, {0, 34, 70, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        EXPECT_EQ(FitThumbnail(c.width, c.height), c.place);
    }
}

TEST(DecorationThumbnail, APictureIsDrawnOverWhiteInsideASilverFrame) {
    image::Raster tall = image::Raster::Create(100, 200, image::PixelFormat::kBgra32);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 100; ++x) {
            std::uint8_t* p = tall.Pixel(x, y);
            p[0] = 200, p[1] = 20, p[2] = 10, p[3] = y < 100 ? 255 : 0;  // top half blue, bottom clear
        }
    const image::Raster thumb = MakeThumbnail(tall);
    ASSERT_EQ(thumb.Width(), 70);
    ASSERT_EQ(thumb.Height(), 70);
    auto at = [&](int x, int y) {
        const std::uint8_t* p = thumb.Pixel(x, y);
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    // The picture covers columns 17 to 51, so column 8 is background inside the frame. Row 10
    // falls into the opaque upper half and row 60 into the clear lower one.
    EXPECT_EQ(at(0, 0), (std::array<int, 3>{0xC0, 0xC0, 0xC0}));
    EXPECT_EQ(at(69, 35), (std::array<int, 3>{0xC0, 0xC0, 0xC0}));
    EXPECT_EQ(at(8, 20), (std::array<int, 3>{255, 255, 255})) << "left of the picture";
    EXPECT_EQ(at(34, 10), (std::array<int, 3>{200, 20, 10})) << "the opaque half";
    EXPECT_EQ(at(34, 60), (std::array<int, 3>{255, 255, 255})) << "the clear half shows white";
    EXPECT_TRUE(MakeThumbnail(image::Raster()).IsEmpty());
}
