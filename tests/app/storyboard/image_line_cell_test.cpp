/*
 * Checks storyboard cells by drawing them into a magenta buffer and reading the pixels back.
 * CellTest prepares transition covers, a default image and pictures; a test builds a cell from
 * them, draws it, and uses the helpers to compare fills, frames and text in cell coordinates. A
 * cell keeps what it took from its picture, so a later change to the picture shows only after the
 * matching Update call and another Draw. The last tests need no picture: they check the zone
 * functions, the hit tests of a single element and the opacity of selected text.
 */
#include "app/storyboard/image_line_cell.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "app/storyboard/cell_art.h"
#include "app/storyboard/transition_thumbnails.h"
#include "model/picture_item.h"
#include "model/transition.h"
#include "platform/draw/fill.h"
#include "platform/image/image_file.h"
#include "platform/sys/log.h"
#include "platform/text/text_engine.h"
#include "support/temp_folder.h"

namespace {

using image::PixelFormat;
using image::Raster;

// All colours are 0xAARRGGBB, the form At returns, and opaque. Magenta is used for the untouched
// buffer because no part of a cell is expected in it, so a stray pixel stands out.
constexpr std::uint32_t kMagenta = 0xFFFF00FF;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr std::uint32_t kGrey = 0xFFD3D3D3;
constexpr std::uint32_t kBlue = 0xFF0000FF;
constexpr std::uint32_t kGold = 0xFFFFD700;
constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kGreen = 0xFF00FF00;
constexpr std::uint32_t kTeal = 0xFF008080;

// Cells are drawn at the second place of a two-cell buffer, as the strip draws them.
constexpr int kOx = CImageLineCell::kWidth;
// Drawing is tested without a vertical offset; CellZones and the label rectangle checks use
// origins with a y other than 0.
constexpr int kOy = 0;

Raster Solid(int width, int height, PixelFormat format, std::uint32_t argb) {
    Raster raster = Raster::Create(width, height, format);
    draw::Clear(raster, argb);
    return raster;
}

Raster BackBuffer() {
    // The cell under test takes the right half. In cell coordinates the left half is x from -kOx
    // to -1, which is how a test looks for paint outside the cell.
    return Solid(2 * CImageLineCell::kWidth, CImageLineCell::kHeight, PixelFormat::kBgra32, kMagenta);
}

/// The pixel as 0xAARRGGBB.
std::uint32_t At(const Raster& raster, int x, int y) {
    // Bytes lie in the order blue, green, red, alpha. A raster without alpha reads as 255, so
    // 24-bit pixels compare equal to the opaque constants.
    const std::uint8_t* p = raster.Pixel(x, y);
    const std::uint32_t a = raster.HasAlpha() ? p[3] : 255;
    return (a << 24) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
}

/// The colour at cell coordinates (x, y) of a cell drawn at (kOx, kOy).
std::uint32_t CellAt(const Raster& buffer, int x, int y) {
    return At(buffer, kOx + x, kOy + y);
}

bool NearColour(std::uint32_t a, std::uint32_t b, int tolerance) {
    // Compares the four bytes one by one, alpha included. They become int first, since an unsigned
    // difference below zero would wrap. With tolerance 8, 0xFF03FA01 passes for 0xFF00FF00: the
    // bytes differ by 1, 5 and 3.
    for (int shift = 0; shift < 32; shift += 8) {
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) >
            tolerance)
            return false;
    }
    return true;
}

/// Every pixel of the rectangle (cell coordinates) has the colour.
::testing::AssertionResult AllOf(const Raster& buffer, const draw::IRect& r, std::uint32_t argb,
                                 int tolerance = 0) {
    // Coordinates may be negative to reach the left neighbour, but have to stay inside the buffer.
    // A rectangle without width or height passes, since no pixel is looked at.
    for (int y = r.y; y < r.y + r.height; ++y) {
        for (int x = r.x; x < r.x + r.width; ++x) {
            if (!NearColour(CellAt(buffer, x, y), argb, tolerance)) {
                return ::testing::AssertionFailure() << "cell pixel " << x << "," << y << " is " << std::hex
                                                     << CellAt(buffer, x, y) << ", not " << argb;
            }
        }
    }
    return ::testing::AssertionSuccess();
}

/// The label's inside (its rectangle without the frame's top and left lines and its last
/// column) looks as the text engine draws the text over `background`.
::testing::AssertionResult LabelShows(const Raster& buffer, const draw::IRect& r, const std::string& text,
                                      text::Align align, std::uint32_t background) {
    // The expected picture has the buffer's size and the text sits at the same absolute place, so
    // glyphs fall on the same pixels and can be compared exactly, without a tolerance.
    Raster expected = Solid(buffer.Width(), buffer.Height(), PixelFormat::kBgra32, background);
    text::DrawSingleLine(expected, text::MakeLogFont("Arial", 9), text,
                         {kOx + r.x, kOy + r.y, r.width, r.height}, align, 0xFF000000);
    int ink = 0;
    // Leaves out the pixels a frame would cover. For the picture label {54, 78, 80, 13} that means
    // rows 79 to 90 and columns 55 to 132; the bottom line, in row 91, is outside the rectangle
    // anyway.
    for (int y = r.y + 1; y < r.y + r.height; ++y) {
        for (int x = r.x + 1; x < r.x + r.width - 1; ++x) {
            const std::uint32_t want = At(expected, kOx + x, kOy + y);
            if (CellAt(buffer, x, y) != want) {
                return ::testing::AssertionFailure()
                       << "label \"" << text << "\" differs at cell pixel " << x << "," << y;
            }
            if (want != background) ++ink;
        }
    }
    // Without the ink count, a text that the engine failed to draw would match an equally blank
    // label.
    if (ink == 0) return ::testing::AssertionFailure() << "label \"" << text << "\" shows no ink";
    return ::testing::AssertionSuccess();
}

/// A frame of the element rectangle: top and left edges, the last column inside, the row
/// below.
::testing::AssertionResult FramedAt(const Raster& buffer, const draw::IRect& r) {
    // The right line is the last column inside the rectangle, but the bottom line is the first row
    // below it, so the side lines are one pixel longer than the height. For the icon {6, 25, 40,
    // 30} the lines are columns 6 and 45 and rows 25 and 55.
    for (const draw::IRect& line : {draw::IRect{r.x, r.y, r.width, 1}, draw::IRect{r.x, r.y, 1, r.height + 1},
                                    draw::IRect{r.x + r.width - 1, r.y, 1, r.height + 1},
                                    draw::IRect{r.x, r.y + r.height, r.width, 1}}) {
        ::testing::AssertionResult result = AllOf(buffer, line, kGrey);
        if (!result) return result;
    }
    return ::testing::AssertionSuccess();
}

// Each Inside rectangle is what the frame leaves free: two columns less but only one row less,
// because the bottom line is already below the element. Here 80 x 60 at (54, 17) becomes 78 x 59
// at (55, 18). A moved element needs both constants changed.
constexpr draw::IRect kThumbnail{54, 17, 80, 60};
constexpr draw::IRect kThumbnailInside{55, 18, 78, 59};
constexpr draw::IRect kIcon{6, 25, 40, 30};
constexpr draw::IRect kIconInside{7, 26, 38, 29};
constexpr draw::IRect kTransitionLabel{6, 56, 40, 13};
constexpr draw::IRect kPictureLabel{54, 78, 80, 13};
constexpr draw::IRect kStartLabel{84, 1, 53, 13};
constexpr draw::IRect kIndexLabel{51, 1, 32, 13};

class CellTest : public ::testing::Test {
protected:
    CellTest() {
        // The log goes into the fixture's folder, where the test of the missing default image
        // reads it back.
        SetLogFilePath(m_folder / "log.txt");
        CTransitionPresets presets;
        presets.SetProgramFolder(m_folder.Path());
        m_folder.Write("EffectCover/readme.txt", "");
        // A green cover for the Alpha preset (type 0) only.
        Raster cover = Solid(80, 60, PixelFormat::kBgr24, kGreen);
        // Cover numbers start at 1 while transition types start at 0, so cover 1 belongs to type
        // 0. JPEG is lossy, hence the tolerance of 8 wherever this green is checked.
        EXPECT_TRUE(image::SaveImage(cover, presets.GetCoverPath(1), image::kImageTypeJpeg));
        // Loaded only after the cover is on disk, or type 0 would have no icon either.
        m_thumbnails = TransitionThumbnails::Load(presets);
    }
    // The destructor's body runs before the members go, so the log path is changed while the
    // folder it names still exists.
    ~CellTest() override { SetLogFilePath(""); }

    /// A picture with a red thumbnail, transition type 0 of 3 seconds, 7 seconds shown,
    /// starting at 1:15.
    std::shared_ptr<CPictureItem> Picture(int transitionType = 0) const {
        Raster thumbnail = Solid(80, 60, PixelFormat::kBgr24, kRed);
        // No picture.jpg is ever written: the thumbnail is handed over here, so the cell can be
        // drawn without the picture file.
        std::shared_ptr<CPictureItem> picture = CPictureItem::OpenWithThumbnail(
            m_folder / "picture.jpg", thumbnail, CPictureItem::kNewThumbnailSizeIndex);
        picture->GetEffect().SetTransition(NewDefaultTransition(transitionType));
        picture->GetEffect().SetTransitionSeconds(3);
        picture->GetEffect().SetPictureSeconds(7);
        picture->SetStartTime(75);
        return picture;
    }

    CellArt Art() const { return {m_thumbnails, m_defaultImage}; }

    test::TempFolder m_folder;
    TransitionThumbnails m_thumbnails;
    Raster m_defaultImage = Solid(80, 60, PixelFormat::kBgr24, kTeal);
};

TEST_F(CellTest, PictureCellShowsThumbnailIconLabelsAndFramesInsideItsOwnRectangle) {
    const auto picture = Picture();
    // The index is shown as given, 4 as "4", without adding one.
    const CImageLineCell cell(*picture, 4, Art());
    EXPECT_EQ(cell.GetTransitionLabelText(), "3");
    EXPECT_EQ(cell.GetPictureLabelText(), "7");
    EXPECT_EQ(cell.GetStartTimeLabelText(), "00:01:15");
    EXPECT_EQ(cell.GetIndexLabelText(), "4");

    Raster buffer = BackBuffer();
    cell.Draw(buffer, kOx, kOy);
    // The neighbour's half of the buffer has to keep its magenta, so nothing was painted left of
    // the cell.
    EXPECT_TRUE(AllOf(buffer, {-kOx, 0, kOx, CImageLineCell::kHeight}, kMagenta));
    EXPECT_TRUE(AllOf(buffer, kThumbnailInside, kRed));
    // The icon comes from the JPEG cover and needs room for error; the red thumbnail above was
    // never encoded and has to match exactly.
    EXPECT_TRUE(AllOf(buffer, kIconInside, kGreen, 8));
    EXPECT_TRUE(FramedAt(buffer, kThumbnail));
    EXPECT_TRUE(FramedAt(buffer, kIcon));
    EXPECT_TRUE(FramedAt(buffer, kTransitionLabel));
    EXPECT_TRUE(FramedAt(buffer, kPictureLabel));
    EXPECT_TRUE(FramedAt(buffer, kStartLabel));
    // The divider and the right border run from the top to row 98.
    EXPECT_TRUE(AllOf(buffer, {50, 0, 1, 99}, kGrey));
    EXPECT_TRUE(AllOf(buffer, {137, 0, 1, 99}, kGrey));
    EXPECT_EQ(CellAt(buffer, 50, 99), kWhite);
    EXPECT_EQ(CellAt(buffer, 137, 99), kWhite);
    // Background above the icon, which starts at row 25, and below the transition label, whose
    // bottom line is row 69. Both areas stop short of the divider in column 50.
    EXPECT_TRUE(AllOf(buffer, {0, 0, 50, 20}, kWhite));
    EXPECT_TRUE(AllOf(buffer, {0, 70, 50, 30}, kWhite));

    EXPECT_TRUE(LabelShows(buffer, kTransitionLabel, "3", text::Align::kCentre, kWhite));
    EXPECT_TRUE(LabelShows(buffer, kPictureLabel, "7", text::Align::kCentre, kWhite));
    EXPECT_TRUE(LabelShows(buffer, kStartLabel, "00:01:15", text::Align::kFar, kWhite));
    // The index label has no frame: the whole rectangle is text over white.
    EXPECT_TRUE(LabelShows(buffer, kIndexLabel, "4", text::Align::kNear, kWhite));
    // LabelShows skips the top row and left column, so this corner is checked on its own to show
    // that no frame starts here.
    EXPECT_EQ(CellAt(buffer, kIndexLabel.x, kIndexLabel.y), kWhite);
}

TEST_F(CellTest, EmptyCellShowsWhiteBoxesAndPlaceholders) {
    // A cell made from an index alone has no picture and shows fixed placeholder texts. Their
    // quote mark sets them apart from a picture's labels, which hold only digits.
    const CImageLineCell cell(9);
    EXPECT_EQ(cell.GetIndex(), 9);
    EXPECT_EQ(cell.GetTransitionLabelText(), "10\"");
    EXPECT_EQ(cell.GetPictureLabelText(), "60\"");
    EXPECT_EQ(cell.GetStartTimeLabelText(), "00:00:00");
    EXPECT_EQ(cell.GetIndexLabelText(), "9");

    Raster buffer = BackBuffer();
    cell.Draw(buffer, kOx, kOy);
    EXPECT_TRUE(AllOf(buffer, kThumbnailInside, kWhite));
    EXPECT_TRUE(AllOf(buffer, kIconInside, kWhite));
    EXPECT_TRUE(FramedAt(buffer, kThumbnail));
    EXPECT_TRUE(FramedAt(buffer, kIcon));
    EXPECT_TRUE(LabelShows(buffer, kTransitionLabel, "10\"", text::Align::kCentre, kWhite));
    EXPECT_TRUE(LabelShows(buffer, kPictureLabel, "60\"", text::Align::kCentre, kWhite));
    EXPECT_TRUE(LabelShows(buffer, kStartLabel, "00:00:00", text::Align::kFar, kWhite));
    EXPECT_TRUE(LabelShows(buffer, kIndexLabel, "9", text::Align::kNear, kWhite));
}

TEST_F(CellTest, SelectedLookIsBlueWithoutDropMark) {
    const auto picture = Picture();
    CImageLineCell cell(*picture, 0, Art());
    // The mark is switched on so that DrawSelected has something to leave out. A point at x 10
    // puts the bar in columns 1 and 2, inside the first area checked below.
    cell.SetDropMark(true, kOx + 10, 40, kOx, kOy);
    Raster buffer = BackBuffer();
    cell.DrawSelected(buffer, kOx, kOy);
    EXPECT_TRUE(AllOf(buffer, {0, 0, 50, 20}, kBlue));  // the drop mark's place too
    // Column 136 is where a mark after the picture would start. The check begins at row 20 because
    // the start time label also reaches column 136, 84 + 53 - 1, in the rows above.
    EXPECT_TRUE(AllOf(buffer, {136, 20, 1, 80}, kBlue));
    EXPECT_TRUE(AllOf(buffer, kThumbnailInside, kRed));
    EXPECT_TRUE(AllOf(buffer, kIconInside, kGreen, 8));
    EXPECT_TRUE(AllOf(buffer, {50, 0, 1, 99}, kGrey));
    EXPECT_EQ(CellAt(buffer, 50, 99), kBlue);
    EXPECT_TRUE(LabelShows(buffer, kPictureLabel, "7", text::Align::kCentre, kBlue));
    EXPECT_TRUE(AllOf(buffer, {-kOx, 0, kOx, CImageLineCell::kHeight}, kMagenta));
}

TEST_F(CellTest, DropMarkIsAGoldBarBeforeOrAfterThePicture) {
    // A point at x 10 lies in the transition part and gives a bar before the picture, in columns 1
    // and 2. A point at x 60 lies in the picture part and gives one after it, in columns 136 and
    // 137.
    struct Case {
        int pointX;
        bool before;
        int barX;
    };
    for (const Case& c : {Case{10, true, 1}, Case{60, false, 136}}) {
        SCOPED_TRACE(c.pointX);
        const auto picture = Picture();
        CImageLineCell cell(*picture, 0, Art());
        cell.SetDropMark(true, kOx + c.pointX, 40, kOx, kOy);
        EXPECT_EQ(cell.IsDropBefore(), c.before);
        Raster buffer = BackBuffer();
        cell.Draw(buffer, kOx, kOy);
        EXPECT_TRUE(AllOf(buffer, {c.barX, 0, 2, 100}, kGold));
        EXPECT_NE(CellAt(buffer, c.barX - 1, 50), kGold);
        // For the bar after the picture, barX + 2 is 138, the first column past the cell. The cell
        // is the last one in the buffer, so reading there would leave the buffer.
        if (c.barX + 2 < CImageLineCell::kWidth) {
            EXPECT_NE(CellAt(buffer, c.barX + 2, 50), kGold);
        }
        // The place of the other bar has to be free, so that only one side is marked at a time.
        const int otherX = c.before ? 136 : 1;
        EXPECT_NE(CellAt(buffer, otherX, 50), kGold);
    }
}

TEST_F(CellTest, DropMarkSideFollowsThePartAndHidesWhenOff) {
    const auto picture = Picture();
    CImageLineCell cell(*picture, 0, Art());
    // Column 50 belongs to neither part, so a point there leaves the side as it was. It is tried
    // once after a point on the right and once after one on the left, which rules out a fixed
    // answer for the divider.
    cell.SetDropMark(true, kOx + 60, 40, kOx, kOy);
    EXPECT_FALSE(cell.IsDropBefore());
    cell.SetDropMark(true, kOx + 50, 40, kOx, kOy);  // the divider keeps the side
    EXPECT_FALSE(cell.IsDropBefore());
    cell.SetDropMark(true, kOx + 49, 40, kOx, kOy);
    EXPECT_TRUE(cell.IsDropBefore());
    cell.SetDropMark(true, kOx + 50, 40, kOx, kOy);
    EXPECT_TRUE(cell.IsDropBefore());
    EXPECT_TRUE(cell.HasDropMark());

    cell.SetDropMark(false, 0, 0, kOx, kOy);
    EXPECT_FALSE(cell.HasDropMark());
    Raster buffer = BackBuffer();
    cell.Draw(buffer, kOx, kOy);
    // The last side was before the picture, so a mark still drawn would turn columns 1 and 2 gold
    // here.
    EXPECT_TRUE(AllOf(buffer, {1, 0, 2, 20}, kWhite));
}

TEST_F(CellTest, HighlightBlendsHalfBlueOverTheIcon) {
    // Both cells have the same index and are drawn at the same place in separate buffers, so the
    // highlight is the only thing that can make them differ.
    const CImageLineCell plain(3);
    CImageLineCell highlighted(3);
    highlighted.SetHighlight(true);
    Raster before = BackBuffer();
    Raster after = BackBuffer();
    plain.Draw(before, kOx, kOy);
    highlighted.Draw(after, kOx, kOy);
    // White under 0x80 blue: (c * 128 + 255 * 127 + 127) / 255 per channel.
    EXPECT_TRUE(AllOf(after, kIconInside, 0xFF7F7FFF));
    // Over the frame's grey 211: 105 in red and green, (255 * 128 + 211 * 127 + 127) / 255 = 233 in blue.
    EXPECT_EQ(CellAt(after, kIcon.x, kIcon.y), 0xFF6969E9u);
    // Nothing else changes.
    for (int y = 0; y < CImageLineCell::kHeight; ++y) {
        for (int x = 0; x < CImageLineCell::kWidth; ++x) {
            // The rectangle takes in the frame's top row 25 and side columns 6 and 45, but not its
            // bottom line in row 55, which therefore has to stay unblended.
            const bool inIcon =
                x >= kIcon.x && x < kIcon.x + kIcon.width && y >= kIcon.y && y < kIcon.y + kIcon.height;
            if (!inIcon) {
                // An assertion ends the test at the first differing pixel instead of reporting
                // thousands of them.
                ASSERT_EQ(CellAt(after, x, y), CellAt(before, x, y)) << x << "," << y;
            }
        }
    }
}

TEST_F(CellTest, TransitionWithoutCoverShowsAWhiteIcon) {
    // Only type 0 has a cover, so type 5 leaves the icon without an image.
    const auto picture = Picture(5);
    CImageLineCell cell(*picture, 0, Art());
    Raster buffer = BackBuffer();
    cell.Draw(buffer, kOx, kOy);
    EXPECT_TRUE(AllOf(buffer, kIconInside, kWhite));
    EXPECT_TRUE(FramedAt(buffer, kIcon));

    // The icon follows the picture's transition both ways.
    picture->GetEffect().SetTransition(NewDefaultTransition(0));
    // The cell does not follow the picture by itself: the icon has to be fetched again and the
    // cell redrawn. The buffer is not cleared in between, so the last check also shows that an
    // icon without an image paints white over the earlier green.
    cell.UpdateTransitionIcon(*picture, m_thumbnails);
    cell.Draw(buffer, kOx, kOy);
    EXPECT_TRUE(AllOf(buffer, kIconInside, kGreen, 8));
    picture->GetEffect().SetTransition(NewDefaultTransition(17));
    cell.UpdateTransitionIcon(*picture, m_thumbnails);
    cell.Draw(buffer, kOx, kOy);
    EXPECT_TRUE(AllOf(buffer, kIconInside, kWhite));
}

TEST_F(CellTest, PictureWithoutThumbnailShowsTheDefaultImageUntilItHasOne) {
    const std::string path = m_folder / "shot.png";
    ASSERT_TRUE(image::SaveImage(Solid(80, 60, PixelFormat::kBgr24, kRed), path, image::kImageTypePng));
    // Opening a picture makes no thumbnail, which is the state this test starts from.
    const std::shared_ptr<CPictureItem> picture = CPictureItem::Open(path);
    ASSERT_TRUE(picture);
    ASSERT_FALSE(picture->HasThumbnail());
    CImageLineCell cell(*picture, 0, Art());
    Raster buffer = BackBuffer();
    cell.Draw(buffer, kOx, kOy);
    EXPECT_TRUE(AllOf(buffer, kThumbnailInside, kTeal));

    cell.UpdateThumbnail(*picture);  // still none: the default image stays
    cell.Draw(buffer, kOx, kOy);
    EXPECT_TRUE(AllOf(buffer, kThumbnailInside, kTeal));

    ASSERT_TRUE(picture->MakeThumbnail(kCoverThumbnailSizeIndex, false));  // 80 x 60
    // Making the thumbnail changes only the picture; the cell shows the default image until this
    // call and the next Draw.
    cell.UpdateThumbnail(*picture);
    cell.Draw(buffer, kOx, kOy);
    // Looks at columns 60 to 119 and rows 30 to 59, well inside the frame, and allows 2 per
    // channel because this thumbnail was computed from the file.
    EXPECT_TRUE(AllOf(buffer, {60, 30, 60, 30}, kRed, 2));
}

TEST_F(CellTest, MissingDefaultImageLeavesTheThumbnailWhite) {
    // The file was never written. Loading then gives an empty raster instead of failing, and
    // leaves the file's name in the log.
    const Raster missing = LoadCellDefaultImage(m_folder / "res/defaultImage.bmp");
    EXPECT_TRUE(missing.IsEmpty());
    EXPECT_NE(test::ReadFile(m_folder / "log.txt").find("defaultImage.bmp"), std::string::npos);

    const std::string path = m_folder / "shot.png";
    ASSERT_TRUE(image::SaveImage(Solid(8, 6, PixelFormat::kBgr24, kRed), path, image::kImageTypePng));
    const std::shared_ptr<CPictureItem> picture = CPictureItem::Open(path);
    ASSERT_TRUE(picture);
    // Neither a thumbnail nor a default image is there to draw, so the white box has to remain.
    const CImageLineCell cell(*picture, 0, CellArt{m_thumbnails, missing});
    Raster buffer = BackBuffer();
    cell.Draw(buffer, kOx, kOy);
    EXPECT_TRUE(AllOf(buffer, kThumbnailInside, kWhite));
}

TEST_F(CellTest, DefaultImageLoadsAsTwentyFourBits) {
    const std::string path = m_folder / "defaultImage.bmp";
    ASSERT_TRUE(image::SaveImage(Solid(80, 60, PixelFormat::kBgr24, kTeal), path, image::kImageTypeBmp));
    const Raster loaded = LoadCellDefaultImage(path);
    ASSERT_FALSE(loaded.IsEmpty());
    EXPECT_EQ(loaded.Format(), PixelFormat::kBgr24);
    // The loaded raster has no alpha, so At supplies 255 and the pixel can equal the opaque teal.
    EXPECT_EQ(At(loaded, 40, 30), kTeal);
}

TEST_F(CellTest, LabelsFollowThePictureAndTheIndex) {
    const auto picture = Picture();
    CImageLineCell cell(*picture, 2, Art());
    picture->GetEffect().SetTransitionSeconds(8);
    picture->GetEffect().SetPictureSeconds(42);
    // 3725 seconds are 1 x 3600 + 2 x 60 + 5, shown as 01:02:05.
    picture->SetStartTime(3725);
    // Refreshes the transition label and the start time together, but not the picture label, which
    // stays at "7" until its own update. A caller that changed both durations needs both calls.
    cell.UpdateTransitionLabel(*picture);
    EXPECT_EQ(cell.GetTransitionLabelText(), "8");
    EXPECT_EQ(cell.GetPictureLabelText(), "7");
    EXPECT_EQ(cell.GetStartTimeLabelText(), "01:02:05");
    cell.UpdatePictureLabel(*picture);
    EXPECT_EQ(cell.GetPictureLabelText(), "42");
    cell.SetIndex(11);
    EXPECT_EQ(cell.GetIndex(), 11);
    EXPECT_EQ(cell.GetIndexLabelText(), "11");
    // These setters take the text directly, without a picture; the next update from a picture
    // replaces it.
    cell.SetTransitionLabelText("5");
    cell.SetPictureLabelText("6");
    EXPECT_EQ(cell.GetTransitionLabelText(), "5");
    EXPECT_EQ(cell.GetPictureLabelText(), "6");

    Raster buffer = BackBuffer();
    cell.Draw(buffer, kOx, kOy);
    EXPECT_TRUE(LabelShows(buffer, kStartLabel, "01:02:05", text::Align::kFar, kWhite));
    EXPECT_TRUE(LabelShows(buffer, kIndexLabel, "11", text::Align::kNear, kWhite));

    // The cell's origin is added to the label's place within the cell: 276 + 6 = 282 and 5 + 56 =
    // 61, then 276 + 54 = 330 and 5 + 78 = 83.
    EXPECT_EQ(CImageLineCell::GetTransitionLabelRect(276, 5), (draw::IRect{282, 61, 40, 13}));
    EXPECT_EQ(CImageLineCell::GetPictureLabelRect(276, 5), (draw::IRect{330, 83, 80, 13}));
}

TEST(CellZones, PointsFallInTheirZonesAtTheOrigin) {
    // The picture label's flag stands before the transition label's, so a new row has to keep that
    // order. Icon and label zones lie inside one of the two parts, so such a point has two flags
    // set.
    struct Case {
        int x;
        int y;
        bool icon;
        bool transitionPart;
        bool picturePart;
        bool pictureLabel;
        bool transitionLabel;
    };
    // Points sit on both sides of each edge, since zones include their first pixel and exclude the
    // one after the last. The icon covers x 6 to 45 and y 25 to 54, so (45, 54) is in while (46,
    // 30) and (20, 55) are out. Column 50, the divider, is in neither part.
    const Case cases[] = {
        {0, 0, false, true, false, false, false},    {49, 99, false, true, false, false, false},
        {50, 40, false, false, false, false, false}, {51, 0, false, false, true, false, false},
        {137, 99, false, false, true, false, false}, {138, 40, false, false, false, false, false},
        {-1, 40, false, false, false, false, false}, {20, 100, false, false, false, false, false},
        {6, 25, true, true, false, false, false},    {45, 54, true, true, false, false, false},
        {46, 30, false, true, false, false, false},  {20, 55, false, true, false, false, false},
        {6, 56, false, true, false, false, true},    {45, 68, false, true, false, false, true},
        {46, 60, false, true, false, false, false},  {20, 69, false, true, false, false, false},
        {54, 78, false, false, true, true, false},   {133, 90, false, false, true, true, false},
        {134, 80, false, false, true, false, false}, {60, 91, false, false, true, false, false},
        {53, 80, false, false, true, false, false},  {60, 77, false, false, true, false, false},
    };
    // An origin away from zero shows that both offsets are taken off the point. With x -1 the
    // point is 275, just left of this cell.
    constexpr int ox = 276;
    constexpr int oy = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "(" << c.x << ", " << c.y << ")");
        const int x = ox + c.x;
        const int y = oy + c.y;
        EXPECT_EQ(CImageLineCell::IsInIconZone(x, y, ox, oy), c.icon);
        EXPECT_EQ(CImageLineCell::IsInTransitionPart(x, y, ox, oy), c.transitionPart);
        EXPECT_EQ(CImageLineCell::IsInPicturePart(x, y, ox, oy), c.picturePart);
        EXPECT_EQ(CImageLineCell::IsInPictureLabel(x, y, ox, oy), c.pictureLabel);
        EXPECT_EQ(CImageLineCell::IsInTransitionLabel(x, y, ox, oy), c.transitionLabel);
    }
}

TEST(ImageLineElement, HitTestsUseTheOwnRectangleWithHalfOpenEdges) {
    // Covers x 10 to 39 and y 20 to 59.
    const CImageLineElement element(10, 20, 30, 40, false);
    EXPECT_TRUE(element.HitTestPoint(10, 20));
    EXPECT_TRUE(element.HitTestPoint(39, 59));
    EXPECT_FALSE(element.HitTestPoint(40, 30));
    EXPECT_FALSE(element.HitTestPoint(20, 60));
    // This rectangle ends at pixel (10, 20) and shares just that one with the element. One column
    // less, as in the next check, ends at x 9 and misses.
    EXPECT_TRUE(element.HitTestRect(0, 0, 11, 21));
    EXPECT_FALSE(element.HitTestRect(0, 0, 10, 100));
    EXPECT_TRUE(element.HitTestRect(39, 59, 5, 5));
    EXPECT_FALSE(element.HitTestRect(40, 20, 5, 5));
    // The point lies inside the element, but a rectangle without width covers nothing and hits
    // nothing.
    EXPECT_FALSE(element.HitTestRect(15, 25, 0, 5));
}

TEST(ImageLineText, SelectedLookDrawsTheColourOpaque) {
    const text::LogFont font = text::MakeLogFont("Arial", 9);
    // The colour is black with alpha 0x40, 64 of 255, so a normal draw can only tint the white
    // while the selected look has to ignore that alpha.
    const CImageLineText label(0, 0, 40, 13, false, "88", font, 0x40000000, text::Align::kCentre);
    Raster normal = Solid(40, 13, PixelFormat::kBgr24, kWhite);
    Raster selected = Solid(40, 13, PixelFormat::kBgr24, kWhite);
    label.Draw(normal, 0, 0);
    label.DrawSelected(selected, 0, 0);
    // Start at white and keep the lowest blue byte found, the darkest spot of each drawing.
    int darkest = 255;
    int darkestSelected = 255;
    for (int y = 0; y < 13; ++y) {
        for (int x = 0; x < 40; ++x) {
            darkest = std::min<int>(darkest, normal.Pixel(x, y)[0]);
            darkestSelected = std::min<int>(darkestSelected, selected.Pixel(x, y)[0]);
        }
    }
    EXPECT_LT(darkestSelected, 60);
    // A fully covered pixel comes to about 255 - 64 = 191, well above 160, while opaque black goes
    // close to 0. Antialiased edges are lighter, so only the darkest pixel is compared.
    EXPECT_GT(darkest, 160);  // a quarter of black at most
}

}  // namespace
