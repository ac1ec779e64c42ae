/*
 * Checks the canvas while it lays out a disc-style menu: entering with a background, adding
 * numbered buttons, paging, dragging, captions, frames and the television preview. The fixture
 * writes solid PNG files to a temporary folder, enters the layout, adds buttons and plays mouse
 * events. Results are read from the back buffer, from the texts the fake painter recorded and from
 * the messages the fake host received. Colours tell the layers apart: the background is strong in
 * red, a button's picture is pure green and the frame is pure blue. Enter must come before
 * AddButtons or a drag.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "canvas_fakes.h"
#include "editor/canvas/menu_items.h"
#include "editor/canvas/picture_canvas.h"
#include "platform/image/image_file.h"
#include "support/temp_folder.h"

namespace editor {
namespace {

image::Raster Solid(int w, int h, std::uint8_t b, std::uint8_t g, std::uint8_t r) {
    image::Raster raster = image::Raster::Create(w, h, image::PixelFormat::kBgr24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = raster.Pixel(x, y);
            p[0] = b, p[1] = g, p[2] = r;
        }
    return raster;
}

class MenuLayoutTest : public testing::Test {
protected:
    // PNG loses nothing, so tests can expect the exact colours back. The check is EXPECT_TRUE
    // because ASSERT_TRUE cannot be used in a function that returns a value.
    std::string WriteSolid(const std::string& name, std::uint8_t b, std::uint8_t g, std::uint8_t r) {
        std::string bytes;
        EXPECT_TRUE(image::EncodeImage(Solid(50, 40, b, g, r), image::kImageTypePng, bytes));
        return folder.Write(name, bytes);
    }
    // A failed ASSERT here leaves only this helper; the calling test goes on.
    void Enter() { ASSERT_TRUE(canvas.EnterMenuLayout(WriteSolid("back.png", 200, 100, 250))); }
    // Captions count from 1 while MenuButtons() is indexed from 0, so "b31" is at index 30.
    void AddButtons(int count) {
        const std::string picture = WriteSolid("button.png", 0, 255, 0);
        for (int i = 1; i <= count; ++i)
            ASSERT_NE(canvas.AddMenuButton(picture, "b" + std::to_string(i)), nullptr);
    }
    // The move halfway gives the canvas two moves before the release, as in a real drag.
    void Drag(int x0, int y0, int x1, int y1) {
        canvas.OnLButtonDown({x0, y0});
        canvas.OnMouseMove({(x0 + x1) / 2, (y0 + y1) / 2});
        canvas.OnMouseMove({x1, y1});
        canvas.OnLButtonUp({x1, y1});
    }
    // Looks through everything recorded so far, so clear painter.calls first to ask about a single
    // redraw. Case matters: "Next" and "next" are different texts.
    bool Drew(const std::string& value) const {
        return std::any_of(painter.calls.begin(), painter.calls.end(),
                           [&](const FakeTextPainter::Call& call) { return call.value == value; });
    }

    // Order matters: the canvas is built from the host and painter, so they must be constructed
    // before it and destroyed after it.
    test::TempFolder folder;
    FakeCanvasHost host;
    FakeTextPainter painter;
    CPictureCanvas canvas{host, painter};
};

TEST_F(MenuLayoutTest, BackgroundTakesTheSizeOfTheAspectAndABadFileIsReported) {
    // The same canvas enters twice, so the second round also shows that entering again takes up
    // the new aspect. The 50x40 file is stretched to 375 wide, and the bottom-right pixel proves
    // that it reaches the far corner.
    for (const auto& [aspect, height] : {std::pair{0, 300}, std::pair{1, 250}}) {
        SCOPED_TRACE(aspect);
        host.aspect = aspect;
        Enter();
        EXPECT_TRUE(canvas.IsMenuLayout());
        EXPECT_EQ(canvas.GetCanvasSize(), (draw::ISize{375, height}));
        EXPECT_EQ(canvas.BackBuffer().Height(), height);
        EXPECT_EQ(canvas.BackBuffer().Pixel(374, height - 1)[2], 250);
    }
    // The fixture's canvas is already in the layout, so a new one is needed to show that a failed
    // load does not enter it.
    CPictureCanvas fresh{host, painter};
    const std::string missing = folder.Path() + "/none.png";
    EXPECT_FALSE(fresh.EnterMenuLayout(missing));
    EXPECT_FALSE(fresh.IsMenuLayout());
    EXPECT_EQ(host.messages.back(), "Can not load file " + missing);
}

TEST_F(MenuLayoutTest, TheLayoutIsNeverSavedAndOpeningAPictureLeavesIt) {
    host.tempFolder = folder.Path();
    const std::string picture = WriteSolid("picture.png", 1, 2, 3);
    ASSERT_TRUE(canvas.OpenPicture(picture));
    Enter();
    AddButtons(2);
    // Refused although a picture was opened earlier: entering the layout means no picture counts
    // as open.
    EXPECT_FALSE(canvas.SaveEdits());
    EXPECT_EQ(host.messages.back(), "Can not save the picture: no picture is open");
    ASSERT_TRUE(canvas.OpenPicture(picture));
    EXPECT_FALSE(canvas.IsMenuLayout());
    EXPECT_TRUE(canvas.Items().empty());
    // The 50x40 picture is enlarged 12 times, since 480 / 40 = 12 is less than 660 / 50 = 13.2.
    EXPECT_EQ(canvas.GetCanvasSize(), (draw::ISize{600, 480}));
}

TEST_F(MenuLayoutTest, ButtonsAreLaidOutInRowsByTheirNumberInsideTheBackground) {
    Enter();
    AddButtons(13);
    const auto buttons = canvas.MenuButtons();
    struct Case {
        int number, x, y;
    };
    // Four to a row, 92 apart; the fourth row no longer fits and stays at the foot.
    for (const Case& c : {Case{1, 4, 4}, Case{2, 96, 4}, Case{4, 280, 4}, Case{5, 4, 96}, Case{10, 96, 188},
                          Case{13, 4, 215}}) {
        SCOPED_TRACE(c.number);
        // Button 13 has index 12, so row 3, column 0. Its row would start at 4 + 3 * 92 = 280, but
        // it is held at 215 to stay on the 300-high background.
        const CMenuButtonItem& button = *buttons[static_cast<std::size_t>(c.number - 1)];
        EXPECT_EQ(button.x, c.x);
        EXPECT_EQ(button.y, c.y);
        EXPECT_EQ(button.Caption().y, c.y + 69);
        EXPECT_EQ(button.Caption().GetText(), "b" + std::to_string(c.number));
    }
    // The button's picture is drawn at (10, 10) inside its box.
    EXPECT_EQ(canvas.BackBuffer().Pixel(96 + 30, 4 + 30)[1], 255);
}

TEST_F(MenuLayoutTest, ThirtyButtonsMakeAPageAndOnlyTheShownPageIsDrawnAndHit) {
    Enter();
    AddButtons(31);
    EXPECT_EQ(canvas.GetMenuPageCount(), 2);
    // Pages count from 0. Adding the 31st button has switched to its page, where it takes the
    // place that button 1 has on the first.
    EXPECT_EQ(canvas.GetMenuPage(), 1);
    const CMenuButtonItem& first = *canvas.MenuButtons()[30];
    EXPECT_EQ(first.x, 4);
    EXPECT_EQ(first.y, 4);

    // Drops the texts recorded while adding, so the checks see just the redraw for page 0.
    painter.calls.clear();
    canvas.SetMenuPage(0);
    EXPECT_TRUE(Drew("b1"));
    EXPECT_TRUE(Drew("b30"));
    EXPECT_TRUE(Drew("Next"));
    EXPECT_FALSE(Drew("b31"));
    EXPECT_FALSE(Drew("Previous"));
    EXPECT_EQ(canvas.MenuNextRect(), (draw::EdgeRect{275, 280, 315, 292}));

    painter.calls.clear();
    canvas.SetMenuPage(5);  // past the last page: the last
    EXPECT_EQ(canvas.GetMenuPage(), 1);
    EXPECT_TRUE(Drew("b31"));
    EXPECT_TRUE(Drew("Previous"));
    EXPECT_TRUE(Drew("next"));
    EXPECT_FALSE(Drew("b1"));

    // Button 1 lies under button 31's place on the hidden page: a click takes only 31.
    canvas.OnLButtonDown({40, 40});
    canvas.OnLButtonUp({40, 40});
    ASSERT_EQ(canvas.Selection().size(), 1u);
    EXPECT_EQ(canvas.Selection()[0], &first);
}

TEST_F(MenuLayoutTest, ReleaseReportsTheFirstButtonThatOverlaps) {
    struct Case {
        const char* name;
        int buttons;
        int fromX, fromY, toX, toY;
        const char* message;  // null for none
    };
    // Three buttons sit at x = 4, 96 and 188. Pulling the third 80 to the left puts it at 108,
    // over the second, and the message names the one it landed on. With 31 buttons the second page
    // is showing and holds just the last one, which the messages call Button 1 because numbers
    // restart on each page.
    for (const Case& c : {
             Case{"onto another", 3, 230, 40, 150, 40, "Button 2 overlap with other buttons!"},
             Case{"onto NEXT", 31, 40, 40, 300, 270, "Button 1 overlap with button NEXT!"},
             Case{"onto PREVIOUS", 31, 40, 40, 40, 270, "Button 1 overlap with button PREVIOUS!"},
             Case{"into the clear", 31, 40, 40, 140, 100, nullptr},
         }) {
        SCOPED_TRACE(c.name);
        CPictureCanvas fresh{host, painter};
        // The host outlives each canvas in the loop, so messages from the previous case must go
        // before the count is checked.
        host.messages.clear();
        ASSERT_TRUE(fresh.EnterMenuLayout(WriteSolid("back.png", 200, 100, 250)));
        const std::string picture = WriteSolid("button.png", 0, 255, 0);
        for (int i = 0; i < c.buttons; ++i) fresh.AddMenuButton(picture, "b");
        fresh.OnLButtonDown({c.fromX, c.fromY});
        fresh.OnMouseMove({c.toX, c.toY});
        fresh.OnLButtonUp({c.toX, c.toY});
        if (c.message) {
            ASSERT_EQ(host.messages.size(), 1u);
            EXPECT_EQ(host.messages[0], c.message);
        } else {
            EXPECT_TRUE(host.messages.empty());
        }
    }
}

TEST_F(MenuLayoutTest, CaptionChangesOnlyWhenTheNameIsFreeAndTheFrameIsShared) {
    Enter();
    AddButtons(2);
    std::vector<std::string> asked;
    // Set after the buttons were added, so the list holds just the names asked for by the caption
    // changes below.
    canvas.SetMenuNameCheck([&](const std::string& name) {
        asked.push_back(name);
        return name != "taken";
    });
    EXPECT_FALSE(canvas.SetMenuButtonCaption(0, "taken"));
    EXPECT_EQ(canvas.MenuButtons()[0]->Caption().GetText(), "b1");
    EXPECT_TRUE(canvas.SetMenuButtonCaption(0, "Intro"));
    EXPECT_EQ(canvas.MenuButtons()[0]->Caption().GetText(), "Intro");
    // There is no third button, so this fails before the name check is asked; the list below has
    // no second "Intro".
    EXPECT_FALSE(canvas.SetMenuButtonCaption(2, "Intro"));
    EXPECT_EQ(asked, (std::vector<std::string>{"taken", "Intro"}));

    ASSERT_TRUE(canvas.SetMenuFrame(WriteSolid("frame.png", 255, 0, 0)));
    // The frame shows round each button's picture, at both buttons' places.
    for (const int left : {4, 96}) {
        SCOPED_TRACE(left);
        // Three pixels in from the box corner lies outside the button's picture and shows the
        // frame; thirty pixels in is still the green picture.
        const std::uint8_t* p = canvas.BackBuffer().Pixel(left + 3, 4 + 3);
        EXPECT_EQ(p[0], 255);
        EXPECT_EQ(p[1], 0);
        EXPECT_EQ(canvas.BackBuffer().Pixel(left + 30, 4 + 30)[1], 255);
    }
    // A frame that cannot be loaded leaves the previous one in use.
    EXPECT_FALSE(canvas.SetMenuFrame(folder.Path() + "/none.png"));
    EXPECT_EQ(canvas.BackBuffer().Pixel(4 + 3, 4 + 3)[0], 255);
}

TEST(MenuGreyRect, MergesOrInvertsInsideTheRectangleOnly) {
    // For blue 0x10, ORing gives 0x10 | 0x80 = 0x90 and inverting gives 0xFF - 0x10 = 0xEF. Green
    // 0x90 already has that bit, so merging leaves it alone.
    struct Case {
        MenuRasterOp op;
        std::uint8_t b, g, r;
    };
    // Under (0x10, 0x90, 0xFF): ORed with 0x80, or inverted.
    for (const Case& c :
         {Case{MenuRasterOp::kMerge, 0x90, 0x90, 0xFF}, Case{MenuRasterOp::kInvert, 0xEF, 0x6F, 0x00}}) {
        SCOPED_TRACE(static_cast<int>(c.op));
        image::Raster raster = Solid(8, 6, 0x10, 0x90, 0xFF);
        PaintGreyRect(raster, {2, 1, 5, 4}, c.op);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x) {
                // Right and bottom are exclusive, so {2, 1, 5, 4} covers columns 2 to 4 and rows 1
                // to 3.
                const bool inside = x >= 2 && x < 5 && y >= 1 && y < 4;
                const std::uint8_t* p = raster.Pixel(x, y);
                EXPECT_EQ(p[0], inside ? c.b : 0x10) << x << "," << y;
                EXPECT_EQ(p[1], inside ? c.g : 0x90) << x << "," << y;
                EXPECT_EQ(p[2], inside ? c.r : 0xFF) << x << "," << y;
            }
        // A rectangle past the edges is clipped.
        PaintGreyRect(raster, {-5, -5, 100, 100}, c.op);
        // The probe lies outside the first rectangle, so it has been painted once. A pixel inside
        // both would be back at its old value after two inversions.
        EXPECT_EQ(raster.Pixel(7, 5)[0], c.b);
    }
}

TEST_F(MenuLayoutTest, PreviewIsTelevisionSizedWithRedLoweredInsideTheBand) {
    Enter();
    // There are no buttons, so the drag starts on bare background and pulls out a selection band.
    Drag(75, 60, 150, 120);
    struct Case {
        bool pal;
        int height, top, bottom;  // the band (75, 60)-(150, 120) scaled to the preview
    };
    // The background is 375x300. Across, 720 / 375 = 1.92 turns 75 to 150 into 144 to 288. Down,
    // 480 / 300 = 1.6 gives 96 to 192, while 576 / 300 = 1.92 gives 115.2 to 230.4, truncated to
    // 115 and 230.
    for (const Case& c : {Case{false, 480, 96, 192}, Case{true, 576, 115, 230}}) {
        SCOPED_TRACE(c.pal);
        const image::Raster preview = canvas.MenuPreview(c.pal);
        ASSERT_EQ(preview.Width(), 720);
        ASSERT_EQ(preview.Height(), c.height);
        struct Probe {
            int x, y;
            std::uint8_t red;
        };
        // The first two probes are opposite corners just inside the band; the others lie one pixel
        // beyond its right, left, bottom and top edges. Blue and green must stay as they were on
        // both sides.
        for (const Probe& p :
             {Probe{144, c.top, 100}, Probe{287, c.bottom - 1, 100}, Probe{288, c.top, 250},
              Probe{143, c.top, 250}, Probe{200, c.bottom, 250}, Probe{200, c.top - 1, 250}}) {
            SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
            const std::uint8_t* px = preview.Pixel(p.x, p.y);
            EXPECT_EQ(px[2], p.red);
            EXPECT_EQ(px[0], 200);
            EXPECT_EQ(px[1], 100);
        }
    }
    // The display copy itself is untouched.
    EXPECT_EQ(canvas.DisplayCopy().Image().Pixel(100, 80)[2], 250);
}

}  // namespace
}  // namespace editor
