/*
 * Drives a picture canvas through real image files and checks the geometry, pixels and edit
 * history it ends up with. Each test writes a synthetic PNG to a temporary folder, opens it,
 * applies edits or drawing calls, then reads the state back. The canvas holds a full-size copy and
 * a display copy fitted into 660 x 480, and edits must keep the two in step. Fakes for the host
 * and the text painter record placements, messages and draw calls, so no window is needed. Most
 * expected numbers follow from the fit scale, which is full-size pixels per canvas pixel.
 */
#include "editor/canvas/picture_canvas.h"

#include <gtest/gtest.h>

#include <cstring>

#include "canvas_fakes.h"
#include "platform/image/image_file.h"
#include "support/temp_folder.h"

namespace editor {
namespace {

// A picture whose pixel (x, y) holds B = x % 251, G = y % 251, R = 7.
image::Raster Gradient(int w, int h) {
    // Position-dependent colours let a test tell where a pixel came from after a crop or turn. The
    // remainder keeps the value within a byte, so columns 251 apart look alike: x = 625 gives 123,
    // as does x = 374.
    image::Raster raster = image::Raster::Create(w, h, image::PixelFormat::kBgr24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = raster.Pixel(x, y);
            p[0] = static_cast<std::uint8_t>(x % 251), p[1] = static_cast<std::uint8_t>(y % 251), p[2] = 7;
        }
    return raster;
}

bool SamePixels(const image::Raster& a, const image::Raster& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
    // Compares row by row and only the three bytes of each pixel, so any padding at the end of a
    // row has no effect. Both rasters must be 24-bit.
    for (int y = 0; y < a.Height(); ++y)
        if (std::memcmp(a.Row(y), b.Row(y), static_cast<std::size_t>(a.Width()) * 3) != 0) return false;
    return true;
}

class PictureCanvasTest : public testing::Test {
protected:
    std::string WritePicture(const std::string& name, int w, int h) {
        std::string bytes;
        // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
        // returns a value. PNG is lossless, so the gradient's exact values survive the round trip.
        EXPECT_TRUE(image::EncodeImage(Gradient(w, h), image::kImageTypePng, bytes));
        return folder.Write(name, bytes);
    }
    // What opening does for the geometry: both copies, the fit, the placement, the frame.
    void Open(const std::string& path) {
        // A failure here leaves only this helper; the calling test still runs on. The later steps
        // build on the fit: placement and crop frame both depend on the canvas size it sets.
        ASSERT_TRUE(canvas.LoadFullImage(path));
        canvas.FitPicture(path, 660, 480);
        canvas.PlaceCanvas();
        canvas.ResetCropFrame();
    }

    test::TempFolder folder;
    FakeCanvasHost host;
    FakeTextPainter painter;
    // Declared last because members are constructed in order: host and painter must exist before
    // the canvas receives them, and they outlive it on destruction.
    CPictureCanvas canvas{host, painter};
};

TEST_F(PictureCanvasTest, CropCropsBothCopiesRecordsItAndRecentres) {
    Open(WritePicture("big.png", 4000, 3000));
    // The height limits the fit: 3000 / 480 = 6.25, and 4000 / 6.25 = 640 stays within 660.
    EXPECT_EQ(canvas.GetCanvasSize(), (draw::ISize{640, 480}));
    EXPECT_EQ(canvas.GetScale(), 6.25f);
    EXPECT_EQ(host.placements.back(), (draw::EdgeRect{30, 20, 670, 500}));
    canvas.ShowCropFrame();
    canvas.SetCropFrame({100, 50, 400, 350});
    ASSERT_TRUE(canvas.Crop());
    // Full size (625, 312)-(2500, 2187): its top-left pixel was (625, 312).
    const image::Raster& full = canvas.FullSizeCopy().Image();
    EXPECT_EQ(full.Width(), 1875);
    EXPECT_EQ(full.Height(), 1875);
    EXPECT_EQ(full.Pixel(0, 0)[0], 625 % 251);
    EXPECT_EQ(full.Pixel(0, 0)[1], 312 % 251);
    EXPECT_EQ(canvas.DisplayCopy().Image().Width(), 300);
    EXPECT_EQ(canvas.GetCanvasSize(), (draw::ISize{300, 300}));
    EXPECT_EQ(canvas.BackBuffer().Width(), 300);
    // The canvas stays centred on (350, 260), the middle of the earlier placement, so 300 x 300
    // spans 200 to 500 and 110 to 410.
    EXPECT_EQ(host.placements.back(), (draw::EdgeRect{200, 110, 500, 410}));
    EXPECT_EQ(canvas.GetCropFrame(), (draw::EdgeRect{0, 0, 300, 300}));
    EXPECT_EQ(canvas.GetMoveArea(), (draw::EdgeRect{0, 0, 300, 300}));
    EXPECT_FALSE(canvas.IsCropVisible());
    // The scale survives the crop, since 1875 / 300 is again 6.25.
    EXPECT_EQ(canvas.GetScale(), 6.25f);
    ASSERT_EQ(canvas.EditHistory().size(), 1u);
    const auto* record = dynamic_cast<const CCropEditRecord*>(canvas.EditHistory()[0].get());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetKind(), EditRecordKind::Crop);
    // The record keeps canvas coordinates, not full-size ones, which are the units ReplayCrop
    // takes.
    EXPECT_EQ(record->upLeftX, 100);
    EXPECT_EQ(record->upLeftY, 50);
    EXPECT_EQ(record->downRightX, 400);
    EXPECT_EQ(record->downRightY, 350);
}

TEST_F(PictureCanvasTest, RefusedCropChangesNothing) {
    Open(WritePicture("p.png", 200, 150));  // canvas 640 x 480, scale 0.3125
    // Opening has already placed the canvas, so the check is that this count doesn't grow.
    const std::size_t placements = host.placements.size();
    struct Case {
        draw::EdgeRect rect;
    };
    // The first lies wholly right of the 640-wide canvas and the second has no width. In the
    // third, 2 * 0.3125 = 0.625 truncates to 0, leaving an empty full-size area.
    const Case cases[] = {
        {{700, 0, 800, 100}}, {{10, 10, 10, 200}}, {{0, 0, 2, 2}}};  // last: no full-size pixel
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rect.left << "," << c.rect.top << "," << c.rect.right);
        EXPECT_FALSE(canvas.ReplayCrop(c.rect.left, c.rect.top, c.rect.right, c.rect.bottom));
        EXPECT_EQ(canvas.GetCanvasSize(), (draw::ISize{640, 480}));
        EXPECT_EQ(canvas.FullSizeCopy().Image().Width(), 200);
        EXPECT_EQ(canvas.DisplayCopy().Image().Width(), 640);
        EXPECT_TRUE(canvas.EditHistory().empty());
        EXPECT_EQ(host.placements.size(), placements);
    }
}

TEST_F(PictureCanvasTest, CropFrameReachingPastThePictureCropsToWhatIsThere) {
    Open(WritePicture("p.png", 640, 480));
    ASSERT_TRUE(canvas.ReplayCrop(600, 400, 700, 500));
    EXPECT_EQ(canvas.GetCanvasSize(), (draw::ISize{40, 80}));
    const auto* record = dynamic_cast<const CCropEditRecord*>(canvas.EditHistory()[0].get());
    ASSERT_NE(record, nullptr);
    // The record holds the clipped corner, not the requested (700, 500).
    EXPECT_EQ(record->downRightX, 640);
    EXPECT_EQ(record->downRightY, 480);
}

TEST_F(PictureCanvasTest, FailedLoadIsReportedAndKeepsThePicture) {
    Open(WritePicture("first.png", 400, 300));
    const std::string missing = folder / "missing.png";
    EXPECT_FALSE(canvas.LoadFullImage(missing));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], "Can not load file " + missing);
    EXPECT_EQ(canvas.FullSizeCopy().Image().Width(), 400);
    // With a missing file the earlier fit is returned: 400 x 300 had been enlarged to 640 x 480.
    EXPECT_EQ(canvas.FitPicture(missing, 660, 480), (draw::ISize{640, 480}));
    EXPECT_EQ(host.messages.size(), 2u);
    EXPECT_EQ(canvas.DisplayCopy().Image().Width(), 640);
    EXPECT_EQ(canvas.DisplayCopy().Path(), folder / "first.png");
}

TEST_F(PictureCanvasTest, QuarterTurnRefitsAndRemakesTheBackBuffer) {
    Open(WritePicture("tall.png", 300, 400));
    EXPECT_EQ(canvas.GetCanvasSize(), (draw::ISize{360, 480}));
    ASSERT_TRUE(canvas.RotateLeft());
    // The turned picture is 400 x 300, so it is fitted afresh; swapping the sides of 360 x 480
    // would give 480 x 360 instead.
    EXPECT_EQ(canvas.GetCanvasSize(), (draw::ISize{640, 480}));
    EXPECT_EQ(canvas.BackBuffer().Width(), 640);
    EXPECT_EQ(canvas.BackBuffer().Height(), 480);
    EXPECT_EQ(canvas.DisplayCopy().Image().Width(), 640);
    EXPECT_EQ(canvas.FullSizeCopy().Image().Width(), 400);
    EXPECT_EQ(host.placements.back(), (draw::EdgeRect{30, 20, 670, 500}));
    EXPECT_EQ(canvas.GetCropFrame(), (draw::EdgeRect{0, 0, 640, 480}));
    // Counter-clockwise: the picture's top-right pixel (299, 0) is now the top-left one.
    EXPECT_EQ(canvas.FullSizeCopy().Image().Pixel(0, 0)[0], 299 % 251);
    ASSERT_TRUE(canvas.RotateRight());
    EXPECT_EQ(canvas.GetCanvasSize(), (draw::ISize{360, 480}));
    ASSERT_EQ(canvas.EditHistory().size(), 2u);
    EXPECT_EQ(canvas.EditHistory()[0]->GetKind(), EditRecordKind::RotateLeft90);
    EXPECT_EQ(canvas.EditHistory()[1]->GetKind(), EditRecordKind::RotateRight90);
}

TEST_F(PictureCanvasTest, FlipThenMirrorEqualsHalfTurnOnBothCopies) {
    const std::string path = WritePicture("p.png", 330, 240);
    Open(path);
    canvas.Flip();
    canvas.Mirror();
    // A second canvas on the same host and painter starts from the same file, giving an
    // independent result to compare with.
    CPictureCanvas turned(host, painter);
    ASSERT_TRUE(turned.LoadFullImage(path));
    turned.FitPicture(path, 660, 480);
    turned.Rotate180();
    EXPECT_TRUE(SamePixels(canvas.FullSizeCopy().Image(), turned.FullSizeCopy().Image()));
    EXPECT_TRUE(SamePixels(canvas.DisplayCopy().Image(), turned.DisplayCopy().Image()));
    ASSERT_EQ(canvas.EditHistory().size(), 2u);
    EXPECT_EQ(canvas.EditHistory()[0]->GetKind(), EditRecordKind::FlipHorizontally);
    EXPECT_EQ(canvas.EditHistory()[1]->GetKind(), EditRecordKind::FlipVertically);
    EXPECT_EQ(turned.EditHistory()[0]->GetKind(), EditRecordKind::Rotate180);
    EXPECT_EQ(canvas.GetCanvasSize(), (draw::ISize{660, 480}));
}

TEST_F(PictureCanvasTest, EveryItemIsDrawnAndHitTested) {
    Open(WritePicture("p.png", 660, 480));
    for (int i = 0; i < 31; ++i) {
        // Five items per row, 20 pixels apart vertically. Item 30 therefore starts at (0, 120) and
        // is alone in its row.
        const int x = (i % 5) * 128, y = (i / 5) * 20;
        canvas.AddItem(std::make_unique<CCanvasTextItem>(draw::EdgeRect{x, y, x + 100, y + 16}, 0,
                                                         "t" + std::to_string(i)),
                       CanvasItemKind::kText);
    }
    // Drops anything painted while adding, so the count covers a single Render.
    painter.calls.clear();
    canvas.Render();
    EXPECT_EQ(painter.calls.size(), 31u);
    canvas.ClearSelection();
    EXPECT_EQ(canvas.SelectAt(50, 6 * 20 + 5), 1);  // the 31st item's place
    ASSERT_EQ(canvas.Selection().size(), 1u);
    EXPECT_EQ(canvas.Selection()[0], canvas.Items()[30].get());
    // Item 25, directly above, ends at y = 116, so this rectangle touches item 30 only.
    EXPECT_EQ(canvas.SelectInRect({0, 121, 10, 125}), 1);
}

TEST_F(PictureCanvasTest, LockedCropFrameShadesTheBandsOutsideIt) {
    Open(WritePicture("p.png", 640, 480));
    host.ratioLocked = true;
    host.aspect = kAspect16By9;
    canvas.ShowCropFrame();
    // 640 * 9 / 16 = 360 rows, centred in 480, leaves bands of 60 above and below.
    EXPECT_EQ(canvas.GetCropFrame(), (draw::EdgeRect{0, 60, 640, 420}));
    const image::Raster& buffer = canvas.BackBuffer();
    const image::Raster& display = canvas.DisplayCopy().Image();
    // Darkens to 159/255 with rounding: 200 becomes 31927 / 255 = 125.
    const auto shaded = [](int v) { return (v * 159 + 127) / 255; };
    EXPECT_EQ(buffer.Pixel(200, 59)[0], shaded(display.Pixel(200, 59)[0]));
    // Row 60 is the first inside the frame and row 420 the first below it, as the bottom edge is
    // exclusive.
    EXPECT_EQ(buffer.Pixel(200, 60)[0], display.Pixel(200, 60)[0]);
    EXPECT_EQ(buffer.Pixel(200, 420)[1], shaded(display.Pixel(200, 420)[1]));
    host.aspect = kAspect4By3;
    canvas.SetCropFrame({0, 0, 640, 480});
    canvas.Render();
    EXPECT_EQ(canvas.GetCropFrame(), (draw::EdgeRect{0, 0, 640, 480}));
}

TEST_F(PictureCanvasTest, PaintInvertsOverlaysIntoANewFrameOnly) {
    Open(WritePicture("p.png", 640, 480));
    canvas.ShowCropFrame();
    canvas.SetCropFrame({10, 10, 100, 100});
    canvas.Render();
    // BackBuffer hands out a reference, so a clone is needed to notice Paint changing it.
    const image::Raster before = canvas.BackBuffer().Clone();
    const image::Raster first = canvas.Paint();
    const image::Raster second = canvas.Paint();
    EXPECT_TRUE(SamePixels(first, second));
    EXPECT_TRUE(SamePixels(before, canvas.BackBuffer()));
    EXPECT_EQ(first.Pixel(50, 10)[0], 255 - before.Pixel(50, 10)[0]);  // outline
    EXPECT_EQ(first.Pixel(12, 12)[0], 255 - before.Pixel(12, 12)[0]);  // corner square
    // Inverting twice restores the value, so the corner pixel shows its original colour.
    EXPECT_EQ(first.Pixel(10, 10)[0], before.Pixel(10, 10)[0]);        // outline and square: twice
    EXPECT_EQ(first.Pixel(50, 50)[0], before.Pixel(50, 50)[0]);
    EXPECT_EQ(canvas.HitTestCropHandle(95, 99), 3);
    // The frame's right edge is exclusive: x = 100 is already outside, and 0 means no handle.
    EXPECT_EQ(canvas.HitTestCropHandle(100, 99), 0);
    EXPECT_EQ(canvas.HitTestCropHandle(10, 94), 4);
}

TEST_F(PictureCanvasTest, TickMarchesTheAntsOfSelectedItemsInTheBackBuffer) {
    Open(WritePicture("p.png", 640, 480));
    canvas.AddItem(std::make_unique<CCanvasImageItem>(draw::EdgeRect{0, 1, 60, 61}), CanvasItemKind::kImage);
    // Starts at the wrap point: the next tick gives 0 and the one after gives 1.
    g_antsPhase = 6;
    canvas.OnTick();
    EXPECT_EQ(g_antsPhase, 0);
    EXPECT_EQ(canvas.BackBuffer().Pixel(1, 1)[0], 255);  // (1 + 1 + 0) % 6 = 2
    canvas.OnTick();
    EXPECT_EQ(g_antsPhase, 1);
    // With phase 1 the sum is (1 + 1 + 1) % 6 = 3, which falls in the black part of the dash.
    EXPECT_EQ(canvas.BackBuffer().Pixel(1, 1)[0], 0);
    // The phase is a global shared by all canvases, so it is put back for later tests in the same
    // process.
    g_antsPhase = 0;
}

}  // namespace
}  // namespace editor
