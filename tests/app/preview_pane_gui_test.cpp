// The preview pane on a test frame, playing real transition previews of two small pictures.

#include "app/pages/preview_pane.h"

#include <memory>

#include <gtest/gtest.h>

#include "model/transition_presets.h"
#include "platform/image/image_file.h"
#include "platform/ui/ui.h"
#include "platform/ui/wx/wx_user_interface.h"
#include "render/previews.h"
#include "support/gui/gui_support.h"
#include "support/temp_folder.h"

namespace {

// Pixels are stored blue first, and each row is fetched through Row so that no row length is
// assumed.
image::Raster Solid(int width, int height, unsigned char red, unsigned char green, unsigned char blue) {
    image::Raster raster = image::Raster::Create(width, height, image::PixelFormat::kBgr24);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = raster.Row(y);
        for (int x = 0; x < width; ++x) {
            row[3 * x] = blue;
            row[3 * x + 1] = green;
            row[3 * x + 2] = red;
        }
    }
    return raster;
}

// Runs a pane inside the test frame, with wxUi installed as the user interface and two bitmap
// files in a temporary folder. Whether a preview runs is program-wide state, asked through
// IsPreviewRunning, so a test must not leave one running for the next.
class PreviewPaneGuiTest : public gui::FrameTest {
protected:
    void SetUp() override {
        gui::FrameTest::SetUp();
        ui::Install(&wxUi);
        ASSERT_TRUE(image::SaveImage(Solid(64, 48, 200, 0, 0), pictureA, image::kImageTypeBmp));
        ASSERT_TRUE(image::SaveImage(Solid(64, 48, 0, 0, 200), pictureB, image::kImageTypeBmp));
        pane = new PreviewPane(frame, wxID_ANY, wxPoint(10, 10), wxSize(224, 168));
        gui::PumpUntilIdle();
    }
    void TearDown() override {
        // The preview has to stop while the frame still exists. wxUi is uninstalled last, since it
        // is a member that dies with the fixture.
        StopPreview();
        gui::FrameTest::TearDown();
        ui::Install(nullptr);
    }
    // StartTransition fills in the request's presenter itself, so it is left unset here.
    TransitionPreviewRequest Request(int displaySeconds) const {
        TransitionPreviewRequest request;
        request.pictureA = pictureA;
        request.pictureB = pictureB;
        request.displaySeconds = displaySeconds;
        request.transitionSeconds = 1;
        request.transition = presets.GetAt(1);
        return request;
    }

    // Declared before the picture paths, whose initialisers use it.
    test::TempFolder dir;
    std::string pictureA = dir / "a.bmp";
    std::string pictureB = dir / "b.bmp";
    ui::WxUserInterface wxUi;
    CTransitionPresets presets;
    // Owned by the frame as its child window, so tests need not delete it.
    PreviewPane* pane = nullptr;
};

TEST_F(PreviewPaneGuiTest, FramesOfItsPreviewReachThePresenterAndArePainted) {
    // One second of display lets the preview run out by itself, which the last wait relies on.
    TransitionPreviewRequest request = Request(1);
    ASSERT_EQ(pane->StartTransition(request), 0);
    EXPECT_EQ(request.presenter, &pane->Presenter());
    EXPECT_TRUE(pane->IsShowingPreview());
    ASSERT_TRUE(gui::PumpUntil([&] { return pane->PaintedFrames() >= 3; }));
    EXPECT_GE(pane->Presenter().FrameCount(), pane->PaintedFrames());
    ASSERT_TRUE(gui::PumpUntil([] { return !IsPreviewRunning(); }));
    EXPECT_FALSE(pane->IsShowingPreview());
}

TEST_F(PreviewPaneGuiTest, StopOwnPreviewEndsItAndShowsTheIdlePictureAgain) {
    pane->SetIdlePicture(Solid(224, 168, 0, 200, 0));
    // Sixty seconds keep the preview from ending by itself, so its end can be put down to
    // StopOwnPreview.
    TransitionPreviewRequest request = Request(60);
    ASSERT_EQ(pane->StartTransition(request), 0);
    ASSERT_TRUE(gui::PumpUntil([&] { return pane->PaintedFrames() >= 1; }));
    pane->StopOwnPreview();
    EXPECT_FALSE(IsPreviewRunning());
    EXPECT_FALSE(pane->IsShowingPreview());
    // No frame is left to paint over the idle picture.
    EXPECT_FALSE(pane->Presenter().PaintLatest([](const image::Raster&) {}));
}

TEST_F(PreviewPaneGuiTest, APaneDestroyedWhileItsPreviewRunsStopsIt) {
    TransitionPreviewRequest request = Request(60);
    ASSERT_EQ(pane->StartTransition(request), 0);
    ASSERT_TRUE(gui::PumpUntil([&] { return pane->Presenter().FrameCount() >= 1; }));
    ASSERT_TRUE(IsPreviewRunning());
    // Destroy deletes a child window at once, so the pointer dangles from here on; TearDown does
    // not touch it.
    pane->Destroy();
    gui::PumpUntilIdle();
    EXPECT_FALSE(IsPreviewRunning());
}

TEST_F(PreviewPaneGuiTest, ARepaintAskedForAfterThePaneWentDoesNothing) {
    // While it plays, the pane's place shows the preview's pictures.
    const wxColour background = frame->GetBackgroundColour();
    TransitionPreviewRequest request = Request(60);
    ASSERT_EQ(pane->StartTransition(request), 0);
    ASSERT_TRUE(gui::PumpUntil([&] { return pane->PaintedFrames() >= 1; }));
    gui::Pump(50);
    // Taken before the pane goes, because the later screen grab needs the same place.
    const wxRect place = pane->GetScreenRect();
    const wxPoint centre(place.width / 2, place.height / 2);
    EXPECT_NE(gui::PixelAt(gui::GrabScreen(place), centre.x, centre.y), background);

    // A frame handed over queues a repaint; the pane goes before the repaint runs. Its place
    // then shows the frame's own background: neither the late frame nor the preview.
    pane->Presenter().Present(Solid(224, 168, 10, 20, 30));
    delete pane;
    pane = nullptr;
    gui::PumpUntilIdle();
    EXPECT_FALSE(IsPreviewRunning());
    frame->Refresh();
    gui::Pump(100);
    const wxImage after = gui::GrabScreen(place);
    // The centre and two opposite corners, 2 pixels inside the edges: for a width of 224 the outer
    // points are x = 2 and x = 224 - 3 = 221.
    for (const wxPoint at : {centre, wxPoint(2, 2), wxPoint(place.width - 3, place.height - 3)})
        EXPECT_EQ(gui::PixelAt(after, at.x, at.y), background) << at.x << "," << at.y;
}

TEST_F(PreviewPaneGuiTest, AnotherWindowsPreviewIsNotShownAsThePanes) {
    // Placed at x = 250, clear of the first pane, which ends at 10 + 224 = 234.
    PreviewPane* other = new PreviewPane(frame, wxID_ANY, wxPoint(250, 10), wxSize(224, 168));
    TransitionPreviewRequest first = Request(60);
    ASSERT_EQ(pane->StartTransition(first), 0);
    TransitionPreviewRequest second = Request(60);
    // Starting the second preview ends the first pane's showing without a call to stop it.
    ASSERT_EQ(other->StartTransition(second), 0);
    EXPECT_FALSE(pane->IsShowingPreview());
    EXPECT_TRUE(other->IsShowingPreview());
    // Stopping its own preview leaves the other window's running.
    pane->StopOwnPreview();
    EXPECT_TRUE(IsPreviewRunning());
    other->Destroy();
    gui::PumpUntilIdle();
    EXPECT_FALSE(IsPreviewRunning());
}

}  // namespace
