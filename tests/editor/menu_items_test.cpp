/*
 * Checks the geometry and drawing of two composite menu items: a button made of a picture with a
 * caption, and a framed picture. Sizes are measured on files written for the test, and drawing
 * goes to a small raster or is recorded by the fake painter.
 */
#include "editor/canvas/menu_items.h"

#include <gtest/gtest.h>

#include "canvas_fakes.h"
#include "platform/image/image_file.h"
#include "support/temp_folder.h"

namespace editor {
namespace {

std::string WritePicture(const test::TempFolder& folder, const std::string& name, int w, int h) {
    std::string bytes;
    EXPECT_TRUE(image::EncodeImage(TestGradient(w, h), image::kImageTypePng, bytes));
    return folder.Write(name, bytes);
}

TEST(MenuItems, ButtonMovesItsPictureAndCaptionAlong) {
    test::TempFolder folder;
    CMenuButtonItem button(20, 30, WritePicture(folder, "b.png", 64, 49), "Show 1");
    EXPECT_EQ(button.kind, CanvasItemKind::kMenuButton);
    // The width is 64 + 2 x 10 = 84. The height is 49 + 2 x 10 = 69 plus 16 for the caption, 85 in
    // all.
    EXPECT_EQ((draw::EdgeRect{button.x, button.y, button.cx, button.cy}), (draw::EdgeRect{20, 30, 84, 85}));
    const CCanvasImageItem& picture = button.Picture();
    EXPECT_EQ((draw::EdgeRect{picture.x, picture.y, picture.cx, picture.cy}),
              (draw::EdgeRect{30, 40, 64, 49}));
    // A left edge of 600 would put the right one at 684, beyond the limit of 660, so the button is
    // pushed back to 576. Its caption starts 69 below the new top of 100.
    button.MoveTo(600, 100, 0, 0, 660, 480);
    EXPECT_EQ(button.x, 576);                      // 660 - 84
    EXPECT_EQ(button.Picture().x, 660 - 64 - 10);  // the picture's own margin
    EXPECT_EQ(button.Caption().x, 576);            // 660 - 84 as a text
    EXPECT_EQ(button.Caption().y, 169);
    FakeTextPainter painter;
    image::Raster target = image::Raster::Create(660, 480, image::PixelFormat::kBgr24);
    button.SetCaption("Other");
    button.Draw(target, 0, 0, painter);
    ASSERT_EQ(painter.calls.size(), 1u);
    EXPECT_EQ(painter.calls[0].value, "Other");
}

TEST(MenuItems, PictureKeepsItsShapeCentredInItsFrame) {
    test::TempFolder folder;
    const std::string wide = WritePicture(folder, "w.png", 400, 100);
    const struct {
        draw::EdgeRect box;
        float sx, sy;
        // Here picture holds x, y, width and height, while background holds four edges. In the
        // first case 400 x 100 shrinks to 187 x 46 and is centred in the frame: 27 + (146 - 46) /
        // 2 = 77.
        draw::EdgeRect background, picture;
    } cases[] = {
        {{0, 0, 300, 200}, 1.0f, 1.0f, {56, 27, 243, 173}, {56, 77, 187, 46}},  // 187 x 146 frame
        {{0, 0, 160, 200}, 1.0f, 1.0f, {6, 45, 153, 155}, {6, 82, 147, 36}},    // too narrow: 147 x 110
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box.right);
        CMenuPictureItem item(c.box, wide, nullptr, 0x00FF00, c.sx, c.sy);
        EXPECT_EQ(item.kind, CanvasItemKind::kMenuPicture);
        EXPECT_EQ(item.BackgroundRect(), c.background);
        const CCanvasImageItem& p = item.Picture();
        EXPECT_EQ((draw::EdgeRect{p.x, p.y, p.cx, p.cy}), c.picture);
        EXPECT_EQ(p.Image().Width(), c.picture.right);
    }
    CMenuPictureItem item({0, 0, 300, 200}, wide, nullptr, 0x00FF00, 1.0f, 1.0f);
    FakeTextPainter painter;
    image::Raster target = image::Raster::Create(300, 200, image::PixelFormat::kBgr24);
    item.Draw(target, 0, 0, painter);
    // Row 30 is inside the frame, which starts at 27, but above the picture, which starts at 77.
    EXPECT_EQ(target.Pixel(60, 30)[1], 255);  // background, green
    EXPECT_EQ(target.Pixel(60, 30)[0], 0);
    EXPECT_EQ(target.Pixel(10, 10)[1], 0);  // outside the frame
}

}  // namespace
}  // namespace editor
