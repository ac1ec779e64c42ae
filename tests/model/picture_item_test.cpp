/*
 * Tests a picture item from opening a file to its quarter turns, working copies, thumbnails and
 * edit records. A turn reads the current picture, writes the result as a copy in the temp folder
 * and leaves the original alone, and later turns and thumbnails use that copy. The expected pixels
 * are worked out from small pictures with distinct corners or halves. JPEG results are compared
 * with a tolerance, since that format does not keep exact values.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>
#include <vector>

#include "model/file_helpers.h"
#include "model/picture_item.h"
#include "picture_fixtures.h"
#include "support/damaged_jpeg.h"
#include "support/exif_jpeg.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;
using namespace test;

namespace {

// A picture size, the box it must fit into and the rectangle expected inside that box.
struct FitCase {
    int w, h, boxW, boxH;
    draw::IRect expected;
};

TEST(ThumbnailFit, ContainsAndCentresWithTheFloatScale) {
    // The smaller of the two ratios is the scale, and fractions are cut off. 600x800 in 80x60
    // gives 60 / 800 = 0.075, so 45x60 at x = (80 - 45) / 2 = 17. 1000x10 would be 0.8 high and is
    // raised to 1, at y = 29. A 1x1 picture is enlarged to 60x60, and a zero size in the picture
    // or the box gives an empty rectangle.
    const FitCase cases[] = {
        {800, 600, 80, 60, {0, 0, 80, 60}},
        {600, 800, 80, 60, {17, 0, 45, 60}},   // 17.5 truncated
        {4000, 3000, 80, 60, {0, 0, 79, 59}},  // the float scale times 4000 lies just below 80
        {1, 1, 80, 60, {10, 0, 60, 60}},
        {1000, 10, 80, 60, {0, 29, 79, 1}},  // never thinner than a pixel
        {1, 10000, 80, 60, {39, 0, 1, 60}},
        {600, 800, 60, 45, {13, 0, 33, 44}},
        {3000, 4000, 320, 240, {70, 0, 179, 239}},
        {0, 600, 80, 60, {}},
        {800, 600, 0, 60, {}},
    };
    for (const FitCase& c : cases)
        EXPECT_EQ(FitIntoBox(c.w, c.h, c.boxW, c.boxH), c.expected) << c.w << "x" << c.h << " in " << c.boxW;
}

// Thumbnail sizes are chosen by their row in this table, so the rows' order matters to callers.
// Rows 0 to 9 are valid, and row 5 is the one an item reports before it has a thumbnail.
TEST(ThumbnailFit, TableRows) {
    EXPECT_EQ(g_thumbnailSizes.size(), 10u);
    EXPECT_EQ(g_thumbnailSizes[1].width, 80);
    EXPECT_EQ(g_thumbnailSizes[1].height, 60);
    EXPECT_EQ(g_thumbnailSizes[5].width, 76);
    EXPECT_EQ(g_thumbnailSizes[9].height, 100);
}

class PictureItemTest : public ::testing::Test {
protected:
    // A 3x2 picture with four distinct corners on black.
    std::string WriteCorners(const std::string& name, int type) {
        // Red and green lie at the top, blue and white at the bottom, so one look at a corner
        // tells which way the picture was turned.
        image::Raster r = SolidRaster(3, 2, kBlack);
        SetPixel(r, 0, 0, kRed);
        SetPixel(r, 2, 0, kGreen);
        SetPixel(r, 0, 1, kBlue);
        SetPixel(r, 2, 1, kWhite);
        return WritePicture(dir / name, r, type);
    }

    std::string Working() const { return dir / "work"; }
    // The tests do not make this folder first; the turn has to create it below the working folder.
    std::string Temp() const { return dir / "work/temp"; }

    TempFolder dir;
};

TEST_F(PictureItemTest, OpenReadsTheFileFacts) {
    const std::string path = WritePicture(dir / "Beach.png", SolidRaster(4, 3, kRed), kImageTypePng);
    auto item = CPictureItem::Open(path);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->GetOriginalPath(), path);
    // Until the first turn the working copy is the original file itself.
    EXPECT_EQ(item->GetWorkingCopyPath(), path);
    EXPECT_EQ(item->GetFileName(), "Beach.png");
    EXPECT_EQ(item->GetFileSize(), static_cast<std::int64_t>(fs::file_size(path)));
    // The file is far smaller than a kilobyte, yet the text does not read 0KB.
    EXPECT_EQ(item->GetFileSizeText(), "1KB");
    EXPECT_EQ(item->GetTypeName(), "PNG image");
    EXPECT_EQ(item->GetIconIndex(), 0);
    EXPECT_GT(item->GetCreationTime(), 0);
    EXPECT_EQ(item->GetStartTimeText(), "00:00:00");
    EXPECT_EQ(item->GetThumbnailSizeIndex(), 5);
    EXPECT_FALSE(item->HasThumbnail());
    EXPECT_EQ(item->GetAdjustments(), PictureAdjustments{});
    EXPECT_FALSE(item->IsEdited() || item->IsModifiedInEditor() || item->AreEditsSaved());
}

TEST_F(PictureItemTest, OpenRefusesWhatCannotBeRead) {
    std::string error;
    EXPECT_FALSE(CPictureItem::Open(dir / "missing.jpg", &error));
    EXPECT_NE(error.find("missing.jpg"), std::string::npos);
    // A folder with a picture's extension exists but is no file. This call also leaves out the
    // error text, which is optional.
    fs::create_directories(dir / "folder.jpg");
    EXPECT_FALSE(CPictureItem::Open(dir / "folder.jpg"));
}

TEST(PictureStartTime, Texts) {
    TempFolder dir;
    // The content is no picture at all: opening does not decode the file.
    auto item = CPictureItem::Open(dir.Write("a.bmp", "x"));
    ASSERT_TRUE(item);
    // 3725 seconds are 1 hour, 2 minutes and 5 seconds. 360000 seconds show that the hours do not
    // wrap at a day and may take three digits.
    const std::pair<int, const char*> cases[] = {
        {0, "00:00:00"}, {59, "00:00:59"}, {61, "00:01:01"}, {3725, "01:02:05"}, {360000, "100:00:00"}};
    for (const auto& [seconds, text] : cases) {
        item->SetStartTime(seconds);
        EXPECT_EQ(item->GetStartSeconds(), seconds);
        EXPECT_EQ(item->GetStartTimeText(), text);
    }
}

// One direction with three corners of the result, enough to tell a quarter turn from a mirrored
// one.
struct TurnCase {
    bool left;
    Colour topLeft, topRight, bottomLeft;  // of the 2x3 result
    EditRecordKind kind;
};

TEST_F(PictureItemTest, QuarterTurnsWriteAWorkingCopyAndRecordTheTurn) {
    const TurnCase cases[] = {
        {true, kGreen, kWhite, kRed, EditRecordKind::RotateLeft90},   // the top-right corner comes first
        {false, kBlue, kRed, kWhite, EditRecordKind::RotateRight90},  // the bottom-left corner comes first
    };
    for (const TurnCase& c : cases) {
        // Each direction gets a file name of its own, so the second case does not meet the first
        // one's copy in the temp folder.
        const std::string original = WriteCorners(c.left ? "left.bmp" : "right.bmp", kImageTypeBmp);
        auto item = CPictureItem::Open(original);
        ASSERT_TRUE(item);
        ASSERT_EQ(c.left ? item->RotateLeft(Working()) : item->RotateRight(Working()), 0);
        const std::string copy = item->GetWorkingCopyPath();
        EXPECT_EQ(copy, Temp() + (c.left ? "/left.bmp" : "/right.bmp"));
        EXPECT_EQ(item->GetOriginalPath(), original);
        const image::Raster turned = LoadPicture(copy);
        ASSERT_EQ(turned.Width(), 2);
        ASSERT_EQ(turned.Height(), 3);
        EXPECT_EQ(PixelAt(turned, 0, 0), c.topLeft);
        EXPECT_EQ(PixelAt(turned, 1, 0), c.topRight);
        EXPECT_EQ(PixelAt(turned, 0, 2), c.bottomLeft);
        ASSERT_EQ(item->GetEditRecords().size(), 1u);
        EXPECT_EQ(item->GetEditRecords()[0]->GetKind(), c.kind);
        EXPECT_EQ(LoadPicture(original).Width(), 3) << "the original stays as it was";
    }
}

// A phone's portrait: stored on its side with the tag "turn clockwise". The user's turn is
// made on the upright picture and written upright without the tag, so it is turned once.
TEST_F(PictureItemTest, ATaggedPortraitTurnedByTheUserIsWrittenUprightOnce) {
    // Upright it is 32 x 64: red over green; stored turned back, 64 x 32: red | green.
    image::Raster stored = SolidRaster(64, 32, kRed);
    for (int y = 0; y < 32; ++y)
        for (int x = 32; x < 64; ++x) SetPixel(stored, x, y, kGreen);
    const std::string original = dir / "portrait.jpg";
    // EXIF orientation 6 means that a viewer turns the stored picture clockwise, which brings its
    // red left half to the top.
    ASSERT_TRUE(test::WriteTaggedJpeg(original, stored, 6));
    const image::Raster upright = LoadPicture(original);
    ASSERT_EQ(upright.Width(), 32);
    EXPECT_TRUE(PixelNear(upright, 16, 8, kRed, 12));
    EXPECT_TRUE(PixelNear(upright, 16, 56, kGreen, 12));

    auto item = CPictureItem::Open(original);
    ASSERT_EQ(item->RotateRight(Working()), 0);
    // Turned clockwise once from upright: 64 x 32, green | red.
    const auto expectTurned = [&](const std::string& path) {
        const image::LoadedImage again = image::LoadImage(path);
        ASSERT_TRUE(again.Ok()) << again.error;
        // If the tag were still there, the loader would turn the picture a second time.
        EXPECT_EQ(again.orientation, 1) << "written without the tag";
        ASSERT_EQ(again.raster.Width(), 64);
        ASSERT_EQ(again.raster.Height(), 32);
        EXPECT_TRUE(PixelNear(again.raster, 16, 16, kGreen, 12));
        EXPECT_TRUE(PixelNear(again.raster, 48, 16, kRed, 12));
    };
    expectTurned(item->GetWorkingCopyPath());
    ASSERT_TRUE(item->MakeThumbnail(1, true));
    // 64x32 in the 80x60 box becomes 80x40 at y = 10, so (20, 30) lies in the middle of the left
    // half.
    EXPECT_TRUE(PixelNear(*item->GetThumbnail(), 20, 30, kGreen, 12))
        << "the thumbnail shows it the same way";
    // Turning back gives the upright picture again.
    ASSERT_EQ(item->RotateLeft(Working()), 0);
    const image::Raster back = LoadPicture(item->GetWorkingCopyPath());
    ASSERT_EQ(back.Width(), 32);
    EXPECT_TRUE(PixelNear(back, 16, 8, kRed, 12));
}

TEST_F(PictureItemTest, TurningTwiceRewritesTheSameCopy) {
    auto item = CPictureItem::Open(WriteCorners("p.png", kImageTypePng));
    ASSERT_EQ(item->RotateLeft(Working()), 0);
    const std::string copy = item->GetWorkingCopyPath();
    ASSERT_EQ(item->RotateLeft(Working()), 0);
    EXPECT_EQ(item->GetWorkingCopyPath(), copy);
    const image::Raster half = LoadPicture(copy);
    EXPECT_EQ(half.Width(), 3);
    // Two left turns make a half turn, which brings the white bottom-right corner to the top left.
    EXPECT_EQ(PixelAt(half, 0, 0), kWhite);
    EXPECT_EQ(item->GetEditRecords().size(), 2u);
    // The second turn wrote over the first copy and left no other file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(Temp()), fs::directory_iterator()), 1);
}

TEST_F(PictureItemTest, CapitalExtensionsTurnAndUnknownOnesAreRefused) {
    image::Raster halves = SolidRaster(16, 8, kRed);
    image::FillRect(halves, 8, 0, 8, 8, 0xFF0000FF, image::BlendMode::kSourceCopy);
    auto jpeg = CPictureItem::Open(WritePicture(dir / "PHOTO.JPG", halves, kImageTypeJpeg));
    ASSERT_EQ(jpeg->RotateLeft(Working()), 0);
    const image::Raster turned = LoadPicture(jpeg->GetWorkingCopyPath());
    ASSERT_EQ(turned.Width(), 8);
    // The right half of the 16x8 picture becomes the top of the 8x16 result, so blue is looked for
    // near row 2 and red near row 13.
    EXPECT_TRUE(PixelNear(turned, 4, 2, kBlue, 40)) << std::hex << PixelAt(turned, 4, 2);
    EXPECT_TRUE(PixelNear(turned, 4, 13, kRed, 40)) << std::hex << PixelAt(turned, 4, 13);

    // The content is an ordinary JPEG; the extension alone makes the turn fail, and path and
    // records stay as they were.
    const std::string jpe = WritePicture(dir / "photo.jpe", halves, kImageTypeJpeg);
    auto refused = CPictureItem::Open(jpe);
    EXPECT_EQ(refused->RotateRight(Working()), -1);
    EXPECT_EQ(refused->GetWorkingCopyPath(), jpe);
    EXPECT_TRUE(refused->GetEditRecords().empty());
}

TEST_F(PictureItemTest, AFailedTurnChangesNothing) {
    // A correct PNG signature with nothing usable behind it: opening succeeds and the failure
    // comes when the turn decodes it.
    auto corrupt = CPictureItem::Open(dir.Write("broken.png", "\x89PNG\r\n\x1a\n but no more"));
    ASSERT_TRUE(corrupt);
    EXPECT_EQ(corrupt->RotateLeft(Working()), -1);
    EXPECT_EQ(corrupt->GetWorkingCopyPath(), dir / "broken.png");
    EXPECT_TRUE(corrupt->GetEditRecords().empty());

    auto item = CPictureItem::Open(WriteCorners("ok.bmp", kImageTypeBmp));
    fs::create_directories(Working());
    // A plain file at the temp folder's path keeps that folder from being made, so this turn fails
    // on writing, not on reading.
    dir.Write("work/temp", "a file where the temp folder should be");
    EXPECT_EQ(item->RotateRight(Working()), -1);
    EXPECT_EQ(item->GetWorkingCopyPath(), dir / "ok.bmp");
    EXPECT_TRUE(item->GetEditRecords().empty());
}

TEST_F(PictureItemTest, PicturesOfOneFileGetCopiesOfTheirOwn) {
    const std::string original = WriteCorners("same.png", kImageTypePng);
    auto a = CPictureItem::Open(original);
    auto b = CPictureItem::Open(original);
    ASSERT_EQ(a->RotateLeft(Working()), 0);
    ASSERT_EQ(b->RotateRight(Working()), 0);
    EXPECT_EQ(a->GetWorkingCopyPath(), Temp() + "/same.png");
    // The name is already taken by the first item's copy, so a number is added. Sharing one file
    // would let each item's turn overwrite the other's picture.
    EXPECT_EQ(b->GetWorkingCopyPath(), Temp() + "/same_2.png");
    EXPECT_EQ(PixelAt(LoadPicture(a->GetWorkingCopyPath()), 0, 0), kGreen);
    EXPECT_EQ(PixelAt(LoadPicture(b->GetWorkingCopyPath()), 0, 0), kBlue);

    // Moving the temp folder keeps each copy's own name.
    a->RebaseWorkingCopy("/moved/temp");
    b->RebaseWorkingCopy("/moved/temp");
    EXPECT_EQ(a->GetWorkingCopyPath(), "/moved/temp/same.png");
    EXPECT_EQ(b->GetWorkingCopyPath(), "/moved/temp/same_2.png");
    auto untouched = CPictureItem::Open(original);
    // An item still working on its original has nothing in the temp folder, so its path must not
    // move.
    untouched->RebaseWorkingCopy("/moved/temp");
    EXPECT_EQ(untouched->GetWorkingCopyPath(), original);
}

TEST_F(PictureItemTest, RebaseKeepsAnEditedCopysName) {
    auto item = CPictureItem::Open(WriteCorners("beach.jpeg", kImageTypeJpeg));
    // The copy differs from the original in both name and extension. A rebase that built the name
    // from the original would point to beach.jpeg.
    item->SetWorkingCopyPath(Temp() + "/beachg.bmp");
    item->SetEditedPicturePath(Temp() + "/beachg.bmp");
    item->RebaseWorkingCopy("/w2/temp");
    EXPECT_EQ(item->GetWorkingCopyPath(), "/w2/temp/beachg.bmp");
    EXPECT_EQ(item->GetEditedPicturePath(), "/w2/temp/beachg.bmp");
}

TEST_F(PictureItemTest, ThumbnailIsContainedAndCentredOnWhite) {
    auto item =
        CPictureItem::Open(WritePicture(dir / "tall.png", SolidRaster(600, 800, kRed), kImageTypePng));
    ASSERT_TRUE(item->MakeThumbnail(1, false));
    const auto thumb = item->GetThumbnail();
    ASSERT_TRUE(thumb);
    ASSERT_EQ(thumb->Width(), 80);
    ASSERT_EQ(thumb->Height(), 60);
    EXPECT_EQ(thumb->Format(), image::PixelFormat::kBgr24);
    // The picture is 45 wide from x = 17, so it covers columns 17 to 61 and the columns next to
    // these are background.
    EXPECT_EQ(PixelAt(*thumb, 16, 30), kWhite);
    EXPECT_EQ(PixelAt(*thumb, 17, 30), kRed);
    EXPECT_EQ(PixelAt(*thumb, 61, 0), kRed);
    EXPECT_EQ(PixelAt(*thumb, 62, 59), kWhite);
    EXPECT_EQ(item->GetThumbnailSizeIndex(), 1);

    EXPECT_TRUE(item->MakeThumbnail(1, false));
    // Compares the pointers, not the pixels: without the rebuild flag the same raster object is
    // returned.
    EXPECT_EQ(item->GetThumbnail(), thumb) << "an existing thumbnail of that size is kept";
    EXPECT_TRUE(item->MakeThumbnail(1, true));
    EXPECT_NE(item->GetThumbnail(), thumb) << "rebuild";
    EXPECT_TRUE(item->MakeThumbnail(3, false));
    EXPECT_EQ(item->GetThumbnail()->Width(), 320) << "another size is made afresh";
    // The table has rows 0 to 9. An index just outside is refused even with a rebuild, and the
    // thumbnail of size 3 stays.
    EXPECT_FALSE(item->MakeThumbnail(10, true));
    EXPECT_FALSE(item->MakeThumbnail(-1, true));
    EXPECT_EQ(item->GetThumbnailSizeIndex(), 3);
    // The pointer taken earlier shares ownership of its raster, so new thumbnails do not change or
    // free it.
    EXPECT_EQ(thumb->Width(), 80) << "an old snapshot stays valid";
}

TEST_F(PictureItemTest, AlphaIsLaidOverWhite) {
    image::Raster clear = image::Raster::Create(8, 6, image::PixelFormat::kBgra32);  // transparent black
    auto item = CPictureItem::Open(WritePicture(dir / "clear.png", clear, kImageTypePng));
    ASSERT_TRUE(item->MakeThumbnail(1, true));
    // 8x6 scaled by 10 fills the whole box, so this white pixel comes from the transparent picture
    // and not from a margin.
    EXPECT_EQ(PixelAt(*item->GetThumbnail(), 40, 30), kWhite);
}

TEST_F(PictureItemTest, APictureThatCannotBeReadLaterGivesABrokenPictureMark) {
    const image::Raster blue = SolidRaster(400, 300, kBlue);
    const std::string path = WritePicture(dir / "photo.jpg", blue, kImageTypeJpeg);
    auto item = CPictureItem::Open(path);
    ASSERT_TRUE(item->MakeThumbnail(0, false));
    // Size 0 is 60x45, so this is the centre pixel, where the red cross is looked for after the
    // damage.
    EXPECT_NE(PixelAt(*item->GetThumbnail(), 30, 22), kWhite);
    // The file is damaged on disk after it was added: its first 30 bytes are left.
    std::string bytes = test::ReadFile(path);
    dir.Write("photo.jpg", bytes.substr(0, 30));
    // The rebuild reports success although the file cannot be decoded, because the mark serves as
    // the thumbnail.
    ASSERT_TRUE(item->MakeThumbnail(0, true));
    const auto thumb = item->GetThumbnail();
    EXPECT_EQ(thumb->Width(), 60);
    EXPECT_EQ(PixelAt(*thumb, 0, 0), kWhite);
    EXPECT_EQ(PixelAt(*thumb, 59, 44), kWhite);
    EXPECT_EQ(PixelAt(*thumb, 30, 22), kRed) << "the red cross of the mark";
    // The cover goes the same way: an unreadable picture still gives a file, showing the mark at
    // 80x60.
    ASSERT_TRUE(item->SaveScaledBmp(dir / "cover.bmp"));
    EXPECT_EQ(PixelAt(LoadPicture(dir / "cover.bmp"), 40, 30), kRed);
    EXPECT_EQ(PixelAt(LoadPicture(dir / "cover.bmp"), 0, 0), kWhite);
}

// The thumbnail reads a file as the add does: what the add takes shows, what it refuses is
// the broken-picture mark.
TEST_F(PictureItemTest, TheThumbnailShowsWhatTheAddTakesAndMarksWhatItRefuses) {
    const image::Raster blue = SolidRaster(8, 6, kBlue);
    struct Case {
        const char* name;
        std::string path;
        int x, y;  // a pixel of the 80x60 thumbnail
        Colour colour;
    };
    const Case cases[] = {
        {"damaged jpeg", dir.Write("damaged.jpg", DamagedJpegBytes(64, 48, 0xE02020)), 40, 1, 0xE02020},
        {"10000x1", WritePicture(dir / "line.png", SolidRaster(10000, 1, kBlue), kImageTypePng), 40, 29,
         kBlue},
        {"tga", WritePicture(dir / "photo.tga", blue, kImageTypeTga), 40, 30, kRed},
        {"pcx", WritePicture(dir / "photo.pcx", blue, kImageTypePcx), 40, 30, kRed},
        {"ppm", WritePicture(dir / "photo.ppm", blue, kImageTypePnm), 40, 30, kRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Here kRed also stands for "refused", so a case that should load must not use exactly
        // that colour; the damaged JPEG uses 0xE02020.
        EXPECT_EQ(CheckPictureFile(c.path).Ok(), c.colour != kRed);
        auto item = CPictureItem::Open(c.path);
        ASSERT_TRUE(item);
        ASSERT_TRUE(item->MakeThumbnail(1, true));
        EXPECT_TRUE(PixelNear(*item->GetThumbnail(), c.x, c.y, c.colour, 40))
            << std::hex << PixelAt(*item->GetThumbnail(), c.x, c.y);
    }
}

TEST_F(PictureItemTest, SaveScaledBmpWritesAn80x60BmpAndLeavesTheThumbnail) {
    auto item =
        CPictureItem::Open(WritePicture(dir / "wide.png", SolidRaster(800, 600, kBlue), kImageTypePng));
    ASSERT_TRUE(item->MakeThumbnail(3, false));
    const auto thumb = item->GetThumbnail();
    ASSERT_TRUE(item->SaveScaledBmp(dir / "cover.bmp"));
    EXPECT_EQ(image::DetectImageFileType(dir / "cover.bmp"), kImageTypeBmp);
    const image::Raster cover = LoadPicture(dir / "cover.bmp");
    EXPECT_EQ(cover.Width(), 80);
    EXPECT_EQ(cover.Height(), 60);
    EXPECT_EQ(PixelAt(cover, 0, 0), kBlue);
    // The cover is made apart from the item's own thumbnail: object and size index are still those
    // of size 3.
    EXPECT_EQ(item->GetThumbnail(), thumb);
    EXPECT_EQ(item->GetThumbnailSizeIndex(), 3);
    // The target's folder does not exist and is not created, so the save reports failure.
    EXPECT_FALSE(item->SaveScaledBmp(dir / "no/such/folder/cover.bmp"));
}

TEST_F(PictureItemTest, ThumbnailsAreSafeFromTwoThreadsAtOnce) {
    auto item = CPictureItem::Open(WriteCorners("t.bmp", kImageTypeBmp));
    auto work = [&] {
        for (int i = 0; i < 20; ++i) {
            // Switches between sizes 0 and 1 and forces a rebuild every third round, so both
            // threads keep replacing the shared thumbnail.
            EXPECT_TRUE(item->MakeThumbnail(i % 2, i % 3 == 0));
            const auto snapshot = item->GetThumbnail();
            // The other thread may have changed the size in between, so a width of either size is
            // accepted, but there must be a thumbnail.
            EXPECT_TRUE(snapshot &&
                        snapshot->Width() == g_thumbnailSizes[snapshot->Width() == 60 ? 0 : 1].width);
            EXPECT_FALSE(item->GetWorkingCopyPath().empty());
        }
    };
    std::thread loader(work);
    // The same work runs here while the loader thread is busy, so the calls overlap on one item.
    work();
    loader.join();
    EXPECT_TRUE(item->HasThumbnail());
}

TEST_F(PictureItemTest, ATakenThumbnailIsKeptOnWhite) {
    image::Raster given = image::Raster::Create(80, 60, image::PixelFormat::kBgra32);
    // The file does not exist. With a ready thumbnail the item is made all the same and takes its
    // name from the path.
    auto item = CPictureItem::OpenWithThumbnail(dir / "missing.png", given, 1);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->GetFileName(), "missing.png");
    ASSERT_TRUE(item->HasThumbnail());
    // The given raster has an alpha channel and is fully transparent; it is laid over white and
    // kept as 24-bit.
    EXPECT_EQ(item->GetThumbnail()->Format(), image::PixelFormat::kBgr24);
    EXPECT_EQ(PixelAt(*item->GetThumbnail(), 10, 10), kWhite);
    EXPECT_EQ(item->GetThumbnailSizeIndex(), 1);
}

TEST_F(PictureItemTest, EditRecordsFromTheCanvas) {
    auto item = CPictureItem::Open(dir.Write("e.bmp", "x"));
    CanvasItemFacts textItem;
    textItem.kind = EditRecordKind::Text;
    textItem.text = "Hello";
    textItem.x = 1;
    textItem.y = 2;
    textItem.cx = 30;
    textItem.cy = 16;
    textItem.font.height = -16;
    textItem.font.weight = 700;
    textItem.font.italic = 1;
    textItem.font.SetFaceName("Verdana");
    textItem.colour = 0x0000FF;
    item->AddEditRecordFromCanvas(textItem);
    CanvasItemFacts decoration;
    decoration.kind = EditRecordKind::Image;
    decoration.imagePath = "/deco/star.png";
    decoration.x = 5;
    decoration.cx = 60;
    item->AddEditRecordFromCanvas(decoration);
    CanvasItemFacts other;
    // Only text and image items from the canvas become records, so this one adds nothing.
    other.kind = EditRecordKind::Crop;
    item->AddEditRecordFromCanvas(other);
    // The record takes the kind given here, while the null record after it is ignored. That leaves
    // three records from five calls.
    item->AddEditRecord(std::make_shared<CEditRecord>(), EditRecordKind::FlipVertically);
    item->AddEditRecord(nullptr, EditRecordKind::Rotate180);

    const auto& records = item->GetEditRecords();
    ASSERT_EQ(records.size(), 3u);
    // The kind alone does not give access to the text fields, so the test also checks that the
    // stored object has the matching derived type.
    const auto* text = dynamic_cast<const CTextEditRecord*>(records[0].get());
    ASSERT_TRUE(text);
    EXPECT_EQ(text->GetKind(), EditRecordKind::Text);
    EXPECT_EQ(text->text, "Hello");
    EXPECT_EQ(text->cx, 30);
    EXPECT_EQ(text->faceName, "Verdana");
    EXPECT_EQ(text->height, -16);
    EXPECT_EQ(text->weight, 700);
    EXPECT_EQ(text->italic, 1);
    EXPECT_EQ(text->colour, 0x0000FFu);
    EXPECT_EQ(text->font, textItem.font);
    const auto* image = dynamic_cast<const CImageEditRecord*>(records[1].get());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->path, "/deco/star.png");
    EXPECT_EQ(image->x, 5);
    EXPECT_EQ(image->cx, 60);
    EXPECT_EQ(records[2]->GetKind(), EditRecordKind::FlipVertically);
    item->ClearEditRecords();
    EXPECT_TRUE(item->GetEditRecords().empty());
}

}  // namespace
