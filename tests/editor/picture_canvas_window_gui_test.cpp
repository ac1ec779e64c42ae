// The canvas window on a test frame: real pointer drags through the X server move a text to
// the canvas's edge and resize the crop frame, free and locked; screenshots of the items, the
// crop frame and a rubber band go to build/screenshots.

#include <chrono>
#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "controls/resource_bitmaps.h"
#include "editor/picture_canvas_window.h"
#include "model/picture_item.h"
#include "platform/image/image_file.h"
#include "support/gui/gui_support.h"
#include "support/temp_folder.h"

// Last: the X headers' macros would break the headers above.

namespace editor {
namespace {

// Stands in for the dialog around the canvas window, so a test can set what the window would ask
// it: the picture, the ratio lock and the aspect. The picture pointer is not owned; the fixture's
// shared_ptr keeps the picture alive, and the pointer must be cleared or replaced before that
// goes.
class Dialog final : public CanvasDialogServices {
public:
    CPictureItem* GetPicture() override { return picture; }
    bool IsRatioLocked() const override { return locked; }
    int GetAspectPreference() const override { return aspect; }
    void SetAddTextText(const std::string& value) override { addText = value; }
    std::string GetTempFolder() const override { return temp; }

    CPictureItem* picture = nullptr;
    bool locked = false;
    int aspect = kAspect16By9;
    std::string addText;
    std::string temp;
};

// A picture of soft colour bands.
std::string WritePicture(const std::string& path, int w, int h) {
    // Pixels are stored blue, green, red. Blue runs from 120 to 219 and green from 150 to 229, so
    // neither overflows its byte, and red is 200 everywhere. The tests below choose their colour
    // limits against these ranges. PNG is lossless, so the values survive the file.
    image::Raster raster = image::Raster::Create(w, h, image::PixelFormat::kBgr24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = raster.Pixel(x, y);
            p[0] = static_cast<std::uint8_t>(120 + 100 * x / w),
            p[1] = static_cast<std::uint8_t>(150 + 80 * y / h);
            p[2] = 200;
        }
    // EXPECT and not ASSERT, because an ASSERT returns without a value and this function returns
    // the path.
    EXPECT_TRUE(image::SaveImage(raster, path, image::kImageTypePng));
    return path;
}

// Puts the canvas window on the base fixture's frame, with an 800 x 600 picture open in it. The
// dialog is a member of the fixture because the window is built on a reference to it, and changes
// to its fields, such as the lock, are meant to be seen while the window lives.
class PictureCanvasWindowTest : public gui::FrameTest {
protected:
    void SetUp() override {
        gui::FrameTest::SetUp();
        // Larger than the canvas window, which leaves (700 - 640) / 2 = 30 and (520 - 480) / 2 =
        // 20 around it; the first test checks this position.
        frame->SetClientSize(700, 520);
        dialog.temp = folder / "temp";
        window = new PictureCanvasWindow(frame, dialog);
        const std::string path = WritePicture(folder / "beach.png", 800, 600);
        picture = CPictureItem::Open(path);
        // Set before the canvas opens the file, so that the dialog already answers with the same
        // picture the canvas shows.
        dialog.picture = picture.get();
        ASSERT_TRUE(window->Canvas().OpenPicture(path));
        // The drags use the real pointer and the screenshots read the real screen, so the frame
        // must lie on top of other windows.
        frame->Raise();
        gui::Pump(200);
    }
    void TearDown() override {
        dialog.picture = nullptr;
        gui::FrameTest::TearDown();
    }

    // Repaints and gives the screen time to show it before grabbing. The image covers just the
    // window, so its pixel positions are window positions. A file of the same name from an earlier
    // run is written over.
    wxImage Screenshot(const std::string& name) {
        window->Refresh();
        window->Update();
        gui::Pump(300);
        wxImage image = gui::GrabScreen(window->GetScreenRect());
        std::filesystem::create_directories(SLIDESHOW_SCREENSHOT_DIR);
        image.SaveFile(wxString::FromUTF8(std::string(SLIDESHOW_SCREENSHOT_DIR) + "/" + name + ".png"),
                       wxBITMAP_TYPE_PNG);
        return image;
    }

    // Presses the left button at `from` (client pixels), moves in steps to `to` and releases,
    // with the real pointer, driven from a thread while this one runs the event loop.
    void RealDrag(wxPoint from, wxPoint to) {
        // A skip or a failed ASSERT leaves only this function, so each caller must look at
        // HasFatalFailure and IsSkipped before it checks any result.
        if (!gui::CanDriveRealPointer()) GTEST_SKIP() << "no X test extension library";
        gui::PointerDrag pace;
        pace.steps = 15, pace.stepMs = 30, pace.pressMs = 100, pace.settleMs = 100;
        ASSERT_TRUE(gui::RealPointerDrag(
            window->ClientToScreen(from), window->ClientToScreen(to),
            [&] { return !window->Canvas().IsButtonDown(); }, pace));
        gui::Pump(100);
    }

    test::TempFolder folder;
    Dialog dialog;
    std::shared_ptr<CPictureItem> picture;
    PictureCanvasWindow* window = nullptr;
};

TEST_F(PictureCanvasWindowTest, WindowIsPlacedAtItsIdTicksAndPaintsItems) {
    EXPECT_EQ(window->GetId(), 1045);
    EXPECT_EQ(window->GetPosition(), wxPoint(30, 20));  // 640 x 480 centred in the work area
    EXPECT_EQ(window->GetSize(), wxSize(640, 480));
    EXPECT_TRUE(window->IsTicking());
    for (const int id : {148, 220, 221, 222, 223}) EXPECT_TRUE(LoadResourceCursor(id).IsOk()) << id;
    CPictureCanvas& canvas = window->Canvas();
    text::LogFont font = *canvas.GetDefaultFont();
    font.height = -28;
    canvas.AddTextItem("Summer by the sea", font);
    // The low byte is red: 0x0000C0 is red 192, which the search for ink at the end of the test
    // looks for.
    canvas.SetSelectedColor(0x0000C0);
    const std::string deco = folder / "star.png";
    {
        image::Raster star = image::Raster::Create(30, 30, image::PixelFormat::kBgr24);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 30; ++x) {
                // A yellow diamond around (15, 15) on black. The corners stay black, which gives
                // the test one point that must be drawn and one that must show through.
                const bool in = std::abs(x - 15) + std::abs(y - 15) < 14;
                std::uint8_t* p = star.Pixel(x, y);
                p[0] = 0, p[1] = in ? 200 : 0, p[2] = in ? 255 : 0;
            }
        ASSERT_TRUE(image::SaveImage(star, deco, image::kImageTypePng));
    }
    canvas.AddDecoration(deco);
    canvas.AddDecoration(deco);
    const wxImage shot = Screenshot("canvas_items");
    // The second decoration (selected, at x 80) shows its yellow; black stays the picture.
    const wxColour inside = gui::PixelAt(shot, 80 + 30, 30);
    // The picture's red is 200 and its blue at least 120, so these two limits hold only if the
    // star's yellow covers it.
    EXPECT_GT(inside.Red(), 200);
    EXPECT_LT(inside.Blue(), 60);
    const wxColour corner = gui::PixelAt(shot, 80 + 8, 8);
    // Drawn black would have blue 0 here; the picture beneath has at least 120.
    EXPECT_GT(corner.Blue(), 100);
    // Some of the text's dark red ink is on screen inside its box.
    const CCanvasItem& text = *canvas.Items()[0];
    const wxRect ink =
        gui::BoundsOf(shot.GetSubImage(wxRect(text.x, text.y, text.cx, 40)),
                      [](const wxColour& c) { return c.Red() > 150 && c.Green() < 80 && c.Blue() < 80; });
    EXPECT_FALSE(ink.IsEmpty());
}

TEST_F(PictureCanvasWindowTest, DraggingATextTakesItToTheEdgeAndNoFurther) {
    CPictureCanvas& canvas = window->Canvas();
    canvas.AddTextItem("edge", *canvas.GetDefaultFont());  // (40, 320) 100 x 16
    // The press lands at (20, 6) inside the text and the pointer moves by (579, 144). That would
    // put x at 619, so the edge holds it at 540, while y comes to 464 by the movement alone.
    RealDrag({60, 326}, {639, 470});
    if (HasFatalFailure() || IsSkipped()) return;
    const CCanvasItem& text = *canvas.Items()[0];
    EXPECT_EQ(text.x, 540);  // 640 - 100
    EXPECT_EQ(text.y, 464);  // 480 - 16
    EXPECT_TRUE(picture->IsModifiedInEditor());
    EXPECT_EQ(canvas.GetMouseState(), 3);
}

TEST_F(PictureCanvasWindowTest, CropFrameResizesFreeAndLockedWithTheMouse) {
    CPictureCanvas& canvas = window->Canvas();
    canvas.ShowCropFrame();
    canvas.SetCropFrame({100, 100, 400, 300});
    canvas.Render();
    // Grabs the frame 3 pixels inside its bottom right corner. The tolerance of 3 below allows for
    // that distance being kept or dropped during the drag.
    RealDrag({397, 297}, {500, 350});
    if (HasFatalFailure() || IsSkipped()) return;
    const draw::EdgeRect free = canvas.GetCropFrame();
    EXPECT_EQ(free.left, 100);
    EXPECT_EQ(free.top, 100);
    EXPECT_NEAR(free.right, 500, 3);
    EXPECT_NEAR(free.bottom, 350, 3);
    Screenshot("canvas_crop_frame");

    dialog.locked = true;
    // 320 x 180 is already 16:9, the dialog's default aspect. The drag then pulls 103 across but
    // only 13 down, so a frame that followed the pointer freely would lose the ratio.
    canvas.SetCropFrame({0, 0, 320, 180});
    canvas.Render();
    RealDrag({317, 177}, {420, 190});
    if (HasFatalFailure()) return;
    const draw::EdgeRect locked = canvas.GetCropFrame();
    EXPECT_EQ(locked.left, 0);
    EXPECT_EQ(locked.top, 0);
    EXPECT_GT(locked.bottom, 180);
    EXPECT_NEAR(locked.right - locked.left, (locked.bottom - locked.top) * 16 / 9, 2);
    Screenshot("canvas_crop_frame_locked");
}

TEST_F(PictureCanvasWindowTest, RubberBandIsDrawnInvertedWhileTheButtonIsHeld) {
    CPictureCanvas& canvas = window->Canvas();
    canvas.AddItem(std::make_unique<CCanvasTextItem>(draw::EdgeRect{200, 200, 300, 216}, 0, "band"),
                   CanvasItemKind::kText);
    // With nothing selected beforehand, the one selected item at the end can only come from the
    // band.
    canvas.ClearSelection();
    // Calls the canvas directly instead of using the pointer, so that the button stays down while
    // the screenshot is taken.
    canvas.OnLButtonDown({150, 150});
    canvas.OnMouseMove({350, 260});
    const wxImage shot = Screenshot("canvas_rubber_band");
    canvas.OnLButtonUp({350, 260});
    // The band's top edge runs along y 150, and y 152 lies just inside it. The picture's red is
    // 200 in both places, so the inverted edge comes to about 55.
    const wxColour edge = gui::PixelAt(shot, 250, 150), inside = gui::PixelAt(shot, 250, 152);
    EXPECT_NEAR(edge.Red(), 255 - inside.Red(), 12);
    ASSERT_EQ(canvas.Selection().size(), 1u);
    // A lost capture while dragging counts as the release.
    canvas.OnLButtonDown({10, 10});
    // wxWidgets sends this event when the mouse is taken away from a window, and no button release
    // need follow. Without handling it the canvas would go on dragging.
    wxMouseCaptureLostEvent lost(window->GetId());
    lost.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(lost);
    EXPECT_FALSE(canvas.IsButtonDown());
    EXPECT_FALSE(window->HasCapture());
}

}  // namespace
}  // namespace editor
