/*
 * Checks single canvas items without a canvas around them: hit tests, clamped moves, the marching
 * outline, loading a picture, and drawing pictures and texts. Items draw into small solid rasters
 * whose pixels are then probed, while texts go through the fake painter, whose recorded calls show
 * the box and font used. The outline depends on the global g_antsPhase, so the test that changes
 * it must put it back to 0.
 */
#include "editor/canvas/canvas_item.h"

#include <gtest/gtest.h>

#include "canvas_fakes.h"
#include "platform/image/image_file.h"
#include "support/temp_folder.h"

namespace editor {
namespace {

// All three channels get the same value, so probing one channel is enough.
image::Raster Solid(int w, int h, std::uint8_t value) {
    image::Raster raster = image::Raster::Create(w, h, image::PixelFormat::kBgr24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w * 3; ++x) raster.Row(y)[x] = value;
    return raster;
}

TEST(CanvasItem, HitTestsTheBoxAndOnlyThreeHandles) {
    CCanvasItem item;
    item.x = 10, item.y = 20, item.cx = 100, item.cy = 50;  // right 110, bottom 70
    struct Case {
        int px, py;
        bool hit;
        int handle;
    };
    // Handle 1 is the bottom-right corner, 2 the middle of the bottom and 3 the middle of the
    // right side. A handle reaches 3 pixels before its point and 2 after it: around x = 60, 57
    // hits and 63 misses. That lets (112, 72) hit although it lies outside the box. The top-left
    // corner counts as part of the box but gives handle 0.
    const Case cases[] = {
        {10, 20, true, 0},   {109, 69, true, 1}, {110, 70, true, 1}, {112, 72, true, 1},
        {113, 70, false, 0}, {8, 18, false, 0},  {60, 70, true, 2},  {110, 45, true, 3},
        {57, 67, true, 2},   {63, 70, false, 0}, {7, 45, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.px << ", " << c.py << ")");
        EXPECT_EQ(item.HitTest(c.px, c.py), c.hit);
        EXPECT_EQ(item.HitTestHandle(c.px, c.py), c.handle);
    }
    // Right and bottom edges are exclusive: sharing the single pixel (109, 69) counts, while
    // merely touching at x = 110 or at the corner (10, 20) does not.
    EXPECT_TRUE(item.HitTestRect({109, 69, 200, 200}));
    EXPECT_FALSE(item.HitTestRect({110, 20, 200, 200}));
    EXPECT_FALSE(item.HitTestRect({0, 0, 10, 20}));
}

TEST(CanvasItem, MoveClampsTextsToTheAreaAndPicturesWithAMargin) {
    CCanvasTextItem textItem({10, 0, 110, 16}, 0, "t");
    textItem.MoveTo(600, 0, 0, 0, 660, 480);
    // A text may touch the edge: 660 - 100 = 560.
    EXPECT_EQ(textItem.x, 560);
    CCanvasImageItem picture({10, 0, 110, 30});
    picture.MoveTo(600, 470, 0, 0, 660, 480);
    // The picture stops 10 short of the right edge, 660 - 100 - 10, and 26 short of the foot, 480
    // - 30 - 26.
    EXPECT_EQ(picture.x, 550);
    EXPECT_EQ(picture.y, 424);
    CCanvasTextItem wide({0, 0, 700, 16}, 0, "t");
    wide.MoveTo(0, 0, 0, 0, 660, 480);
    // When the item is wider than the area the right-hand limit wins, so x goes negative: 660 -
    // 700.
    EXPECT_EQ(wide.x, -40);
}

TEST(CanvasItem, OutlineMarchesWithThePhaseAndHandlesInvert) {
    CCanvasItem item;
    item.x = 0, item.y = 1, item.cx = 20, item.cy = 20;  // right 20, bottom 21
    image::Raster buffer = Solid(30, 30, 100);
    g_antsPhase = 0;
    item.DrawTracker(buffer, 0, 0, false);
    EXPECT_EQ(buffer.Pixel(1, 1)[0], 255);    // top edge: (1 + 1 + 0) % 6 = 2, white
    EXPECT_EQ(buffer.Pixel(2, 1)[0], 0);      // 3: black
    EXPECT_EQ(buffer.Pixel(0, 3)[0], 0);      // left edge: (0 + 3 - 0) % 6 = 3, black
    EXPECT_EQ(buffer.Pixel(5, 5)[0], 100);    // inside untouched
    EXPECT_EQ(buffer.Pixel(20, 21)[0], 100);  // no side reaches the bottom-right corner
    g_antsPhase = 1;
    // Drawn over the first outline without clearing. This works because the outline writes black
    // or white outright instead of inverting.
    item.DrawTracker(buffer, 0, 0, false);
    EXPECT_EQ(buffer.Pixel(1, 1)[0], 0);    // pattern A moved on: 3
    EXPECT_EQ(buffer.Pixel(0, 3)[0], 255);  // pattern B the other way: 2

    // Handles invert what lies beneath, so they need a fresh raster: 255 - 100 = 155.
    image::Raster plain = Solid(30, 30, 100);
    item.DrawTracker(plain, 0, 0, true);
    EXPECT_EQ(plain.Pixel(12, 23)[0], 155);  // bottom-middle handle square (7..12, 18..23)
    EXPECT_EQ(plain.Pixel(13, 23)[0], 100);
    EXPECT_EQ(plain.Pixel(0, 0)[0], 155);  // top-left handle, drawn though it answers no hit test
    // The phase is global and would otherwise carry over into later tests.
    g_antsPhase = 0;
}

TEST(CanvasItem, LoadFileChoosesTheFormatByTheLastExtension) {
    test::TempFolder folder;
    std::string png;
    ASSERT_TRUE(image::EncodeImage(Solid(4, 3, 50), image::kImageTypePng, png));
    std::string jpeg;
    ASSERT_TRUE(image::EncodeImage(Solid(4, 3, 50), image::kImageTypeJpeg, jpeg));
    struct Case {
        std::string name, bytes;
        bool loads;
    };
    // The bytes are valid in every row, so a failure comes from the name alone. Case does not
    // matter, and a name with no extension or an unsupported one is refused.
    const Case cases[] = {
        {"a.b.png", png, true},
        {"photo.JPEG", jpeg, true},
        {"noext", png, false},
        {"pic.webp", png, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCanvasImageItem item;
        const std::string path = folder.Write(c.name, c.bytes);
        EXPECT_EQ(item.LoadFile(path), c.loads);
        // The path is kept even when loading fails; the image then stays empty.
        EXPECT_EQ(item.Path(), path);
        EXPECT_EQ(item.Image().IsEmpty(), !c.loads);
    }
    EXPECT_EQ(CCanvasImageItem::FormatOfPath("/x/y.tiff"), image::kImageTypeTiff);
    // The dot belongs to the folder, not to the file name.
    EXPECT_EQ(CCanvasImageItem::FormatOfPath("/x.d/y"), image::kImageTypeUnknown);
}

TEST(CanvasItem, EmptyPictureItemAdoptsTheImageSizeOnFirstDraw) {
    CCanvasImageItem item;
    item.SetImage(Solid(7, 5, 9));
    FakeTextPainter painter;
    image::Raster buffer = Solid(20, 20, 0);
    item.Draw(buffer, 3, 3, painter);
    EXPECT_EQ(item.cx, 7);
    EXPECT_EQ(item.cy, 5);
    EXPECT_EQ(buffer.Pixel(6, 4)[0], 9);
    EXPECT_EQ(buffer.Pixel(7, 0)[0], 0);
    // The box is no longer empty, so a 3x3 image is fitted to it and the width stays 7.
    item.SetImage(Solid(3, 3, 9));
    item.Draw(buffer, 0, 0, painter);
    EXPECT_EQ(item.cx, 7);
}

TEST(CanvasItem, DrawAtOriginStretchesIntoTheGivenSizeWhateverTheBox) {
    CCanvasImageItem item({30, 30, 40, 40});
    item.SetImage(Solid(2, 2, 9));
    image::Raster buffer = Solid(20, 20, 0);
    item.DrawAtOrigin(buffer, 6, 4);
    EXPECT_EQ(buffer.Pixel(0, 0)[0], 9);
    EXPECT_EQ(buffer.Pixel(5, 3)[0], 9);
    EXPECT_EQ(buffer.Pixel(6, 0)[0], 0);
    EXPECT_EQ(buffer.Pixel(0, 4)[0], 0);
    EXPECT_EQ(item.x, 30);
    EXPECT_EQ(item.cx, 10);

    // The whole image has the key colour, so nothing is painted and the buffer stays 0.
    item.transparentColour = image::Rgb{9, 9, 9};
    image::Raster keyed = Solid(20, 20, 0);
    item.DrawAtOrigin(keyed, 6, 4);
    EXPECT_EQ(keyed.Pixel(2, 2)[0], 0);
}

TEST(CanvasItem, TextDrawsInItsBoxMeasuresAndFallsBackToArial24) {
    text::LogFont font = CCanvasTextItem::DefaultFont();
    font.weight = 700;
    // The separate weight and italic arguments override the font passed in: 700 becomes 400.
    CCanvasTextItem item({10, 20, 110, 36}, "Hello", font, 0x0000FF, 400, true);
    EXPECT_EQ(item.kind, CanvasItemKind::kText);
    EXPECT_EQ(item.GetLogFont().weight, 400);
    EXPECT_EQ(item.GetLogFont().italic, 1);
    // The width is unknown until a draw has measured the text; "Hello" then gives 5 * 6 = 30.
    EXPECT_EQ(item.TextWidth(), 0);
    FakeTextPainter painter;
    image::Raster buffer = Solid(200, 100, 0);
    item.Draw(buffer, 5, 1, painter);
    ASSERT_EQ(painter.calls.size(), 1u);
    EXPECT_EQ(painter.calls[0].box, (draw::EdgeRect{15, 21, 115, 37}));
    EXPECT_EQ(item.TextWidth(), 30);

    // The fake refuses this face, so drawing replaces the item's own font for good, not just for
    // that one call.
    item.SetFaceName("Broken");
    item.Draw(buffer, 0, 0, painter);
    EXPECT_EQ(item.GetLogFont(), CCanvasTextItem::FallbackFont());
    EXPECT_EQ(painter.calls.back().font.height, 24);
    EXPECT_EQ(painter.calls.back().font.FaceName(), "Arial");
}

}  // namespace
}  // namespace editor
