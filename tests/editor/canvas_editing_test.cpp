#include <gtest/gtest.h>

#include "canvas_fakes.h"
#include "editor/canvas/engine_text_painter.h"
#include "editor/canvas/picture_canvas.h"
#include "platform/image/image_file.h"
#include "support/temp_folder.h"

namespace editor {
namespace {

class CanvasEditingTest : public testing::Test {
protected:
    // Opens a w x h picture: the canvas is the fitted size (660 x 480 for the default).
    void Open(int w = 660, int h = 480) {
        std::string bytes;
        ASSERT_TRUE(image::EncodeImage(TestGradient(w, h), image::kImageTypePng, bytes));
        ASSERT_TRUE(canvas.OpenPicture(folder.Write("p.png", bytes)));
    }
    std::string Decoration() {
        std::string bytes;
        EXPECT_TRUE(image::EncodeImage(TestGradient(20, 20), image::kImageTypePng, bytes));
        return folder.Write("deco.png", bytes);
    }
    void Drag(std::initializer_list<CanvasMouseEvent> points) {
        const CanvasMouseEvent* last = nullptr;
        for (const CanvasMouseEvent& p : points) {
            if (!last)
                canvas.OnLButtonDown(p);
            else
                canvas.OnMouseMove(p);
            last = &p;
        }
        canvas.OnLButtonUp(*last);
    }
    CCanvasTextItem& Text(std::size_t i) { return dynamic_cast<CCanvasTextItem&>(*canvas.Items()[i]); }

    test::TempFolder folder;
    FakeCanvasHost host;
    FakeTextPainter painter;
    CPictureCanvas canvas{host, painter};
};

TEST_F(CanvasEditingTest, NewTextsFillTheirGridAndTheThirtyFirstIsRefusedUntilReopened) {
    Open();
    for (int i = 0; i < 31; ++i) canvas.AddTextItem("t" + std::to_string(i), CCanvasTextItem::DefaultFont());
    ASSERT_EQ(canvas.Items().size(), 30u);
    const struct {
        std::size_t index;
        draw::EdgeRect box;
    } cases[] = {{0, {18, 340, 118, 356}},
                 {1, {146, 340, 246, 356}},
                 {5, {18, 360, 118, 376}},
                 {29, {530, 440, 630, 456}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        const CCanvasItem& item = *canvas.Items()[c.index];
        EXPECT_EQ((draw::EdgeRect{item.x, item.y, item.x + item.cx, item.y + item.cy}), c.box);
        EXPECT_EQ(item.kind, CanvasItemKind::kText);
    }
    // The last one added is the only one selected and its text went to the AddText page.
    ASSERT_EQ(canvas.Selection().size(), 1u);
    EXPECT_EQ(canvas.Selection()[0], canvas.Items()[29].get());
    EXPECT_EQ(host.addTextTexts.back(), "t29");
    canvas.DeleteSelectedItems();
    canvas.AddTextItem("again", CCanvasTextItem::DefaultFont());
    EXPECT_EQ(canvas.Items().size(), 29u);
    Open();
    canvas.AddTextItem("again", CCanvasTextItem::DefaultFont());
    EXPECT_EQ(canvas.Items().size(), 1u);
}

// The first texts added on a picture shown at each size, the crop of a portrait to 16:9 and a
// panorama among them, all lie on the picture, where they show and a save draws them; on the
// whole work area they stand where the grid puts them.
TEST_F(CanvasEditingTest, NewTextsLieOnThePictureWhateverItsShownSize) {
    const struct {
        int width, height;
        std::vector<draw::EdgeRect> boxes;  // the first boxes, when they are given
    } cases[] = {
        {660, 480, {{18, 340, 118, 356}, {146, 340, 246, 356}, {274, 340, 374, 356}}},
        // The grid's rows start at y = -50, -30, -10: they come down to the top edge.
        {358, 270, {{46, 0, 146, 16}, {202, 0, 302, 16}, {46, 0, 146, 16}}},
        {660, 110, {}},
        {300, 480, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        Open();
        if (c.width != 660 || c.height != 480) {
            // A crop shows the picture at the crop's size in the work area.
            canvas.SetCropFrame({0, 0, c.width, c.height});
            ASSERT_TRUE(canvas.Crop());
        }
        ASSERT_EQ(canvas.GetCanvasSize(), (draw::ISize{c.width, c.height}));
        for (int i = 0; i < 8; ++i)
            canvas.AddTextItem("t" + std::to_string(i), CCanvasTextItem::DefaultFont());
        ASSERT_EQ(canvas.Items().size(), 8u);
        for (std::size_t i = 0; i < canvas.Items().size(); ++i) {
            SCOPED_TRACE(i);
            const CCanvasItem& item = *canvas.Items()[i];
            const draw::EdgeRect box{item.x, item.y, item.x + item.cx, item.y + item.cy};
            EXPECT_EQ(box.Width(), 100);
            EXPECT_EQ(box.Height(), 16);
            EXPECT_TRUE(box.left >= 0 && box.top >= 0 && box.right <= c.width && box.bottom <= c.height)
                << box.left << "," << box.top << " " << box.right << "," << box.bottom;
            if (i < c.boxes.size()) {
                EXPECT_EQ(box, c.boxes[i]);
            }
        }
    }
}

// A text that fits its box on one line, given a large font, gets a box that holds its line as
// the new font lays it out, inside the picture; wider than the picture at that size, the
// letters become the largest whose line fits it.
TEST_F(CanvasEditingTest, ANewLargeFontFitsTheBoxToTheLineMeasuredInItAndKeepsItOnThePicture) {
    EngineTextPainter engine;
    CPictureCanvas real{host, engine};
    std::string bytes;
    ASSERT_TRUE(image::EncodeImage(TestGradient(660, 480), image::kImageTypePng, bytes));
    const std::string path = folder.Write("p.png", bytes);
    text::LogFont serif = CCanvasTextItem::DefaultFont();
    serif.SetFaceName("Liberation Serif");
    serif.weight = 700;
    serif.italic = 1;
    const struct {
        int cropWidth;    // 0: the whole work area
        int height;       // of the new font
        bool sameHeight;  // the letters keep the size asked for
    } cases[] = {{0, -60, true}, {0, 60, true}, {358, -90, false}, {0, -200, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cropWidth << " " << c.height);
        ASSERT_TRUE(real.OpenPicture(path));
        if (c.cropWidth > 0) {
            real.SetCropFrame({0, 0, c.cropWidth, 270});
            ASSERT_TRUE(real.Crop());
        }
        real.AddTextItem("HELLO TEN", CCanvasTextItem::DefaultFont());
        auto& item = dynamic_cast<CCanvasTextItem&>(*real.Items().back());
        ASSERT_LE(item.TextWidth(), item.cx) << "one line before";
        text::LogFont font = serif;
        font.height = c.height;
        real.SetSelectedFont(font);
        const draw::ISize size = real.GetCanvasSize();
        EXPECT_EQ(item.GetLogFont().height == c.height, c.sameHeight) << item.GetLogFont().height;
        EXPECT_EQ(item.GetLogFont().height < 0, c.height < 0) << "the kind of height stays";
        // The width of the line in the font it now has, as the last draw measured it.
        EXPECT_EQ(item.TextWidth(), engine.MeasureLineWidth("HELLO TEN", item.GetLogFont()));
        EXPECT_LE(item.TextWidth(), item.cx) << "the box holds the line";
        EXPECT_GE(item.cy, std::abs(item.GetLogFont().height));
        EXPECT_TRUE(item.x >= 0 && item.y >= 0 && item.x + item.cx <= size.width &&
                    item.y + item.cy <= size.height)
            << item.x << "," << item.y << " " << item.cx << "x" << item.cy;
        if (!c.sameHeight) {
            // The largest size: one pixel more would not fit the picture's width or height.
            text::LogFont larger = item.GetLogFont();
            larger.height += larger.height < 0 ? -1 : 1;
            EXPECT_TRUE(engine.MeasureLineWidth("HELLO TEN", larger) + 10 > size.width ||
                        std::abs(larger.height) + 4 > size.height);
        }
    }
}

TEST_F(CanvasEditingTest, DecorationsFillTheirGridKeyBlackAndDeletingFreesAPlace) {
    Open();
    const std::string deco = Decoration();
    for (int i = 0; i < 11; ++i) canvas.AddDecoration(deco);
    canvas.AddDecoration(folder / "missing.png");  // dropped silently, still counted
    ASSERT_EQ(canvas.Items().size(), 11u);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(canvas.GetPictureCount(), 12);
    const CCanvasItem& eleventh = *canvas.Items()[10];
    EXPECT_EQ((draw::EdgeRect{eleventh.x, eleventh.y, eleventh.cx, eleventh.cy}),
              (draw::EdgeRect{5, 65, 60, 60}));
    EXPECT_EQ(canvas.Items()[1]->x, 70);
    const auto& image = dynamic_cast<const CCanvasImageItem&>(eleventh);
    ASSERT_TRUE(image.transparentColour.has_value());
    EXPECT_EQ(*image.transparentColour, (image::Rgb{0, 0, 0}));
    canvas.DeleteSelectedItems();
    EXPECT_EQ(canvas.GetPictureCount(), 11);
    canvas.RemoveAllItems();
    EXPECT_TRUE(canvas.Items().empty());
    EXPECT_EQ(canvas.GetPictureCount(), 11);
}

TEST_F(CanvasEditingTest, ClicksSelectEveryItemUnderThePointAndFeedTheTextPage) {
    Open();
    canvas.AddTextItem("hello", CCanvasTextItem::DefaultFont());  // (18, 340) 100 x 16
    canvas.AddItem(std::make_unique<CCanvasImageItem>(draw::EdgeRect{50, 330, 110, 390}),
                   CanvasItemKind::kImage);
    canvas.AddItem(std::make_unique<CCanvasImageItem>(draw::EdgeRect{300, 100, 360, 160}),
                   CanvasItemKind::kImage);
    canvas.ClearSelection();
    host.addTextTexts.clear();
    // Text and picture overlap: both selected, two hits, the page keeps its text.
    Drag({{60, 345}});
    EXPECT_EQ(canvas.Selection().size(), 2u);
    EXPECT_TRUE(host.addTextTexts.empty());
    // A click on the lone picture empties the page's text; the picture has none to change.
    Drag({{320, 120}});
    ASSERT_EQ(canvas.Selection().size(), 1u);
    EXPECT_EQ(canvas.Selection()[0], canvas.Items()[2].get());
    ASSERT_EQ(host.addTextTexts.size(), 1u);
    EXPECT_EQ(host.addTextTexts[0], "");
    // A press on empty canvas clears the selection.
    Drag({{600, 20}});
    EXPECT_TRUE(canvas.Selection().empty());
    EXPECT_EQ(canvas.GetMouseState(), 3);
    EXPECT_EQ(host.captures, 0);
}

TEST_F(CanvasEditingTest, DraggingMovesSelectedItemsClampedAndMarksThePictureModified) {
    Open();
    auto picture = CPictureItem::OpenWithThumbnail(folder / "p.png", TestGradient(8, 6), 1);
    host.picture = picture.get();
    canvas.AddTextItem("hello", CCanvasTextItem::DefaultFont());  // (18, 340)
    Drag({{20, 345}, {60, 365}, {900, 900}});
    const CCanvasItem& text = *canvas.Items()[0];
    EXPECT_EQ(text.x, 560);  // 660 - 100
    EXPECT_EQ(text.y, 464);  // 480 - 16
    EXPECT_TRUE(picture->IsModifiedInEditor());
    EXPECT_EQ(host.cursors.front(), CanvasCursor::kMove);
    EXPECT_EQ(canvas.GetMouseState(), 3);
    // Pictures stop 10 pixels from the right and 26 from the bottom.
    canvas.AddItem(std::make_unique<CCanvasImageItem>(draw::EdgeRect{100, 100, 130, 130}),
                   CanvasItemKind::kImage);
    Drag({{110, 110}, {950, 950}});
    EXPECT_EQ(canvas.Items()[1]->x, 620);
    EXPECT_EQ(canvas.Items()[1]->y, 424);
    host.picture = nullptr;
}

TEST_F(CanvasEditingTest, ResizingATextSetsItsFontFromTheBoxAndKeepsItOnePixelAtLeast) {
    Open();
    canvas.AddTextItem("0123456789", CCanvasTextItem::DefaultFont());  // 60 pixels wide in the fake
    CCanvasTextItem& text = Text(0);
    ASSERT_EQ(text.TextWidth(), 60);
    // Hover the bottom-right handle, then drag it to make the box 120 by 40.
    canvas.OnMouseMove({118, 356});
    EXPECT_EQ(canvas.GetResizeMode(), 4);
    Drag({{118, 356}, {138, 380}});
    EXPECT_EQ(text.cx, 120);
    EXPECT_EQ(text.cy, 40);
    EXPECT_EQ(text.GetLogFont().height, 32);
    EXPECT_EQ(canvas.GetCurrentFontHeight(), 32);
    // Narrower than its text: the height follows the width.
    Drag({{138, 380}, {58, 380}});
    EXPECT_EQ(text.cx, 40);
    EXPECT_EQ(text.cy, 40 * 40 / 120);
    EXPECT_EQ(text.GetLogFont().height, 16 * (40 * 40 / 120) / 20);
    // Past the item's own corner the box stays one pixel.
    Drag({{58, 353}, {0, 0}});
    EXPECT_EQ(text.cx, 1);
    EXPECT_EQ(text.cy, 1);
    canvas.Render();
    canvas.SetSelectedFont(CCanvasTextItem::DefaultFont());  // divides by the old height
    EXPECT_GE(text.cx, 1);
    EXPECT_EQ(text.cy, 20);
}

TEST_F(CanvasEditingTest, ResizesAndMovesAfterASaveCountAsUnsavedButCropFrameDragsDoNot) {
    Open();
    auto picture = CPictureItem::OpenWithThumbnail(folder / "p.png", TestGradient(8, 6), 1);
    host.picture = picture.get();
    canvas.AddTextItem("0123456789", CCanvasTextItem::DefaultFont());
    auto saved = [&] {
        picture->SetModifiedInEditor(false);
        picture->SetEditsSaved(true);
    };
    saved();
    canvas.OnMouseMove({118, 356});
    ASSERT_EQ(canvas.GetResizeMode(), 4);
    Drag({{118, 356}, {138, 380}});
    EXPECT_TRUE(picture->IsModifiedInEditor()) << "a resize";
    EXPECT_FALSE(picture->AreEditsSaved());
    saved();
    Drag({{30, 345}, {60, 300}});
    EXPECT_TRUE(picture->IsModifiedInEditor()) << "a move";
    EXPECT_FALSE(picture->AreEditsSaved());
    saved();
    canvas.ClearSelection();
    canvas.ShowCropFrame();
    Drag({{300, 100}, {310, 110}});
    EXPECT_FALSE(picture->IsModifiedInEditor()) << "the crop frame is no change of the picture";
    EXPECT_TRUE(picture->AreEditsSaved());
    host.picture = nullptr;
}

TEST_F(CanvasEditingTest, NewFontFitsTheSelectedTextsBoxes) {
    Open();
    canvas.AddTextItem("0123456789", CCanvasTextItem::DefaultFont());
    text::LogFont big = CCanvasTextItem::DefaultFont();
    big.height = -30;
    canvas.SetSelectedFont(big);
    // cy 16 < 30: cx = 100 * 34 / 16 = 212, cy = 34; then 34 > |-26| so again 212 * 34 / 34.
    EXPECT_EQ(Text(0).cx, 212);
    EXPECT_EQ(Text(0).cy, 34);
    EXPECT_EQ(canvas.GetDefaultFont()->height, -30);
    canvas.SetSelectedColor(0x0000FF);
    EXPECT_EQ(Text(0).GetColor(), 0x0000FFu);
    EXPECT_EQ(canvas.GetCurrentColor(), 0u);
    canvas.SetSelectedText("other");
    EXPECT_EQ(Text(0).GetText(), "other");
}

TEST_F(CanvasEditingTest, CropFrameMovesOnlyWhileItFitsAndDragsItsCorners) {
    Open(640, 480);
    canvas.ShowCropFrame();
    canvas.SetCropFrame({10, 10, 110, 110});
    // Inside, away from the corners: a move; past the left edge it stays and measures from
    // where it last moved.
    canvas.OnLButtonDown({50, 50});
    EXPECT_EQ(canvas.GetMouseState(), 4);
    canvas.OnMouseMove({45, 50});
    EXPECT_EQ(canvas.GetCropFrame(), (draw::EdgeRect{5, 10, 105, 110}));
    canvas.OnMouseMove({30, 50});
    EXPECT_EQ(canvas.GetCropFrame(), (draw::EdgeRect{5, 10, 105, 110}));
    canvas.OnMouseMove({60, 50});
    EXPECT_EQ(canvas.GetCropFrame(), (draw::EdgeRect{20, 10, 120, 110}));
    canvas.OnLButtonUp({60, 50});
    // The bottom-right corner square, free.
    canvas.OnMouseMove({118, 108});
    Drag({{118, 108}, {200, 150}});
    EXPECT_EQ(canvas.GetCropFrame(), (draw::EdgeRect{20, 10, 200, 150}));
    // Locked 16:9 from (0, 0)-(320, 180): mostly across, the height follows the mouse.
    host.ratioLocked = true;
    host.aspect = kAspect16By9;
    canvas.SetCropFrame({0, 0, 320, 180});
    canvas.OnMouseMove({318, 178});
    canvas.OnLButtonDown({318, 178});
    canvas.OnMouseMove({400, 181});
    EXPECT_EQ(canvas.GetCropFrame(), (draw::EdgeRect{0, 0, 321, 181}));
    canvas.OnLButtonUp({400, 181});
    EXPECT_FALSE(canvas.IsButtonDown());
}

TEST_F(CanvasEditingTest, RubberBandSelectsWhatItTouchesAndPaintsInverted) {
    Open();
    canvas.AddItem(std::make_unique<CCanvasImageItem>(draw::EdgeRect{100, 100, 160, 160}),
                   CanvasItemKind::kImage);
    canvas.AddItem(std::make_unique<CCanvasImageItem>(draw::EdgeRect{300, 100, 360, 160}),
                   CanvasItemKind::kImage);
    canvas.OnLButtonDown({50, 50});
    EXPECT_TRUE(canvas.IsRubberBand());
    canvas.OnMouseMove({200, 120});
    const image::Raster frame = canvas.Paint();
    EXPECT_EQ(frame.Pixel(80, 50)[0], 255 - canvas.BackBuffer().Pixel(80, 50)[0]);
    EXPECT_EQ(frame.Pixel(80, 51)[0], canvas.BackBuffer().Pixel(80, 51)[0]);
    canvas.OnLButtonUp({200, 120});
    EXPECT_FALSE(canvas.IsRubberBand());
    ASSERT_EQ(canvas.Selection().size(), 1u);
    EXPECT_EQ(canvas.Selection()[0], canvas.Items()[0].get());
    // Up-left drags are normalised.
    canvas.OnLButtonDown({400, 200});
    canvas.OnMouseMove({250, 90});
    canvas.OnLButtonUp({250, 90});
    ASSERT_EQ(canvas.Selection().size(), 1u);
    EXPECT_EQ(canvas.Selection()[0], canvas.Items()[1].get());
}

TEST_F(CanvasEditingTest, LostCaptureEndsTheDragWhereTheMouseLastWas) {
    Open();
    canvas.AddTextItem("hello", CCanvasTextItem::DefaultFont());
    canvas.OnLButtonDown({20, 345});
    canvas.OnMouseMove({30, 345});
    EXPECT_EQ(host.captures, 1);
    canvas.OnCaptureLost();
    EXPECT_FALSE(canvas.IsButtonDown());
    EXPECT_EQ(canvas.GetMouseState(), 3);
    canvas.OnMouseMove({300, 100});  // no button: nothing moves
    EXPECT_EQ(canvas.Items()[0]->x, 28);
}

TEST_F(CanvasEditingTest, DrawingToolsAddWhatTheDraggedRectangleHolds) {
    Open();
    canvas.SetDrawingTool(5);
    Drag({{10, 10}, {110, 40}});
    ASSERT_EQ(canvas.Items().size(), 1u);
    EXPECT_EQ(Text(0).GetText(), "your text here");
    EXPECT_EQ((draw::EdgeRect{Text(0).x, Text(0).y, Text(0).cx, Text(0).cy}),
              (draw::EdgeRect{10, 10, 100, 30}));
    static std::string chosen;
    chosen = folder / "none.png";
    canvas.SetDrawingTool(7);
    canvas.SetPictureChooser([] { return chosen; });
    Drag({{200, 200}, {260, 260}});
    EXPECT_EQ(canvas.Items().size(), 1u);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], "Can not open file " + chosen);
    chosen = Decoration();
    Drag({{200, 200}, {260, 260}});
    EXPECT_EQ(canvas.Items().size(), 2u);
}

TEST_F(CanvasEditingTest, AdjustmentsChangeBothCopies) {
    Open(1320, 960);
    const int displayBefore = canvas.DisplayCopy().Image().Pixel(10, 10)[2];
    const int fullBefore = canvas.FullSizeCopy().Image().Pixel(10, 10)[2];
    canvas.BrightnessStep(true);
    EXPECT_EQ(canvas.DisplayCopy().Image().Pixel(10, 10)[2], displayBefore + 5);
    EXPECT_EQ(canvas.FullSizeCopy().Image().Pixel(10, 10)[2], fullBefore + 5);
    canvas.Soften();
    canvas.Sharpen();
    EXPECT_EQ(canvas.FullSizeCopy().Image().Pixel(10, 10)[2], fullBefore + 5);  // a flat channel stays
}

}  // namespace
}  // namespace editor
