/*
 * Writes picture files to a temporary folder, has MakePreviewCanvas draw them on a canvas 224
 * pixels wide and probes the result. The expected rectangle is compared with the reported one and
 * also steers the pixel probes, so a wrong report and a wrong drawing show up separately. Inputs
 * that give no picture must yield an error text and a black canvas.
 */
#include "app/music/preview_canvas.h"

#include <gtest/gtest.h>

#include "model/picture_fixtures.h"
#include "platform/image/image_type.h"
#include "support/temp_folder.h"

namespace {

// The picture's colour reaches each of its edges, and black lies just outside each edge
// that is inside the canvas.
void ExpectPlaced(const image::Raster& canvas, const draw::IRect& r, test::Colour colour) {
    // The probes sit at the middle of each edge. Width and height count pixels, so the last column
    // is r.x + r.width - 1 and the first one outside is r.x + r.width.
    const int midX = r.x + r.width / 2, midY = r.y + r.height / 2;
    const int tolerance = 12;  // JPEG
    EXPECT_TRUE(test::PixelNear(canvas, r.x, midY, colour, tolerance));
    EXPECT_TRUE(test::PixelNear(canvas, r.x + r.width - 1, midY, colour, tolerance));
    EXPECT_TRUE(test::PixelNear(canvas, midX, r.y, colour, tolerance));
    EXPECT_TRUE(test::PixelNear(canvas, midX, r.y + r.height - 1, colour, tolerance));
    if (r.x > 0) {
        EXPECT_EQ(test::PixelAt(canvas, r.x - 1, midY), test::kBlack);
    }
    if (r.x + r.width < canvas.Width()) {
        EXPECT_EQ(test::PixelAt(canvas, r.x + r.width, midY), test::kBlack);
    }
    if (r.y > 0) {
        EXPECT_EQ(test::PixelAt(canvas, midX, r.y - 1), test::kBlack);
    }
    if (r.y + r.height < canvas.Height()) {
        EXPECT_EQ(test::PixelAt(canvas, midX, r.y + r.height), test::kBlack);
    }
    // The corner is black exactly when the picture starts away from the left or top edge: true for
    // {28, 0, 168, 126}, false for {0, 0, 224, 168}.
    EXPECT_EQ(test::PixelAt(canvas, 0, 0) == test::kBlack, r.x > 0 || r.y > 0);
}

TEST(PreviewCanvas, APictureIsFittedIntoTheCanvasKeepingItsProportions) {
    test::TempFolder folder;
    // The smaller scale wins: 64 x 48 in 224 x 126 takes 126 / 48 = 2.625, not 224 / 64 = 3.5,
    // giving 168 x 126 at x (224 - 168) / 2 = 28.
    const struct {
        const char* name;
        int width, height, type;
        int canvasHeight;
        draw::IRect placed;
    } cases[] = {
        {"4x3 in 16x9.bmp", 64, 48, image::kImageTypeBmp, 126, {28, 0, 168, 126}},
        {"3x4 in 4x3.png", 48, 64, image::kImageTypePng, 168, {49, 0, 126, 168}},
        {"16x9 in 4x3.bmp", 160, 90, image::kImageTypeBmp, 168, {0, 21, 224, 126}},
        {"4x3 in 4x3.bmp", 64, 48, image::kImageTypeBmp, 168, {0, 0, 224, 168}},
        {"large 4x3 photo in 4x3.jpg", 2400, 1800, image::kImageTypeJpeg, 168, {0, 0, 224, 168}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path =
            test::WritePicture(folder / c.name, test::SolidRaster(c.width, c.height, test::kRed), c.type);
        const music::PreviewCanvas made = music::MakePreviewCanvas(path, 224, c.canvasHeight);
        EXPECT_TRUE(made.error.empty()) << made.error;
        ASSERT_EQ(made.canvas.Width(), 224);
        ASSERT_EQ(made.canvas.Height(), c.canvasHeight);
        EXPECT_EQ(made.placed, c.placed);
        ExpectPlaced(made.canvas, c.placed, test::kRed);
    }
}

TEST(PreviewCanvas, AMissingOrUnreadablePictureLeavesTheCanvasBlack) {
    test::TempFolder folder;
    const std::string corrupt = folder.Write("corrupt.jpg", "not a picture at all");
    for (const std::string& path : {std::string(), folder / "missing.jpg", corrupt}) {
        SCOPED_TRACE(path);
        const music::PreviewCanvas made = music::MakePreviewCanvas(path, 224, 126);
        EXPECT_FALSE(made.error.empty());
        EXPECT_EQ(made.placed, draw::IRect{});
        ASSERT_EQ(made.canvas.Height(), 126);
        // The steps end at row 125 and column 222, so the last row is sampled too.
        for (int y = 0; y < 126; y += 25)
            for (int x = 0; x < 224; x += 37) ASSERT_EQ(test::PixelAt(made.canvas, x, y), test::kBlack);
    }
}

}  // namespace
