// The storyboard strip on a test frame: binding, selection, the in-place edit, deletes, drops
// through the drop target's handlers with real data objects, the menu, auto-scroll, tooltips
// and thumbnail notices; screenshots go to build/screenshots.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <wx/frame.h>

#include "app/pages/image_line.h"
#include "controls/wx_text.h"
#include "model/picture_item.h"
#include "model/project_manager.h"
#include "model/transition.h"
#include "platform/ui/messages.h"
#include "platform/ui/wx/window_message_event.h"
#include "platform/ui/wx/wx_user_interface.h"
#include "slideshow/slideshow_fixtures.h"
#include "support/gui/gui_support.h"

using slideshow_test::PictureSlideshow;

namespace {

constexpr int kW = storyboard::kCellWidth;

class StripTest : public gui::FrameTest {
protected:
    void SetUp() override {
        gui::FrameTest::SetUp();
        recording.ForwardTasksTo(&real);
        frame->SetClientSize(620, 120);
        frame->Bind(ui::evt::WM_STORYBOARD_CHANGED, [this](ui::WindowMessageEvent&) { ++changed; });
        frame->Bind(ui::evt::WM_TRANSITION_ICON_CLICKED, [this](ui::WindowMessageEvent&) { ++iconClicks; });
        strip = new CImageLine(frame, CImageLine::kControlId, wxPoint(0, 0), wxSize(620, 120));
        strip->SetTransitionThumbnails(std::make_shared<const TransitionThumbnails>());
        strip->SetDefaultImage(image::Raster());
        strip->SetMenuChooser([this](wxWindow*, wxMenu& menu, const wxPoint& at) {
            menus.push_back({menu.GetMenuItemCount() > 0
                                 ? FromWx(menu.FindItemByPosition(0)->GetItemLabelText())
                                 : std::string(),
                             at});
            return chosen;
        });
        gui::PumpUntilIdle();
    }
    void TearDown() override {
        strip->ClearSlideshow();
        gui::FrameTest::TearDown();
    }

    // A press at a client point, with the keys held, then its release.
    void Click(wxPoint at, bool ctrl = false, bool shift = false) {
        wxMouseEvent down(wxEVT_LEFT_DOWN);
        down.SetPosition(at);
        down.SetLeftDown(true);
        down.SetControlDown(ctrl);
        down.SetShiftDown(shift);
        down.SetEventObject(strip);
        strip->HandleWindowEvent(down);
        wxMouseEvent up(wxEVT_LEFT_UP);
        up.SetPosition(at);
        up.SetControlDown(ctrl);
        up.SetShiftDown(shift);
        up.SetEventObject(strip);
        strip->HandleWindowEvent(up);
    }
    void RightClick(wxPoint at) {
        wxMouseEvent down(wxEVT_RIGHT_DOWN);
        down.SetPosition(at);
        down.SetEventObject(strip);
        strip->HandleWindowEvent(down);
    }
    void StripKey(int code, bool ctrl = false) {
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.m_keyCode = code;
        key.SetControlDown(ctrl);
        key.SetEventObject(strip);
        strip->HandleWindowEvent(key);
    }
    // The middle of a visible cell's picture.
    static wxPoint PictureOf(int place) { return wxPoint(place * kW + 90, 40); }
    int Changes() {
        gui::PumpUntilIdle();
        return changed;
    }
    wxImage Screenshot(const std::string& name) {
        strip->Refresh();
        strip->Update();
        gui::Pump(300);
        wxImage image = gui::GrabScreen(strip->GetScreenRect());
        std::filesystem::create_directories(SLIDESHOW_SCREENSHOT_DIR);
        image.SaveFile(ToWx(std::string(SLIDESHOW_SCREENSHOT_DIR) + "/" + name + ".png"), wxBITMAP_TYPE_PNG);
        return image;
    }

    struct Menu {
        std::string firstItem;
        wxPoint at;
    };

    ui::WxUserInterface real;
    slideshow_test::ThreadSafeUi recording;
    CImageLine* strip = nullptr;
    int changed = 0;
    int iconClicks = 0;
    int chosen = wxID_NONE;
    std::vector<Menu> menus;
};

std::shared_ptr<CSlideshow> Share(PictureSlideshow& show) {
    return std::shared_ptr<CSlideshow>(&show.slideshow, [](CSlideshow*) {});
}

}  // namespace

TEST_F(StripTest, UnboundStripShowsEmptyCellsAndIgnoresClicks) {
    EXPECT_EQ(strip->GetVisibleCount(), 5);
    EXPECT_EQ(strip->GetCellCount(), 5);
    EXPECT_EQ(strip->GetCell(0)->GetTransitionLabelText(), "10\"");
    Click(PictureOf(0));
    EXPECT_TRUE(strip->GetSelectedIndices().empty());
    EXPECT_EQ(strip->GetEdit(), nullptr);
    Screenshot("storyboard_unbound");
}

TEST_F(StripTest, BindingMakesPictureCellsThenEmptyOnes) {
    PictureSlideshow show(3);
    strip->SetSlideshow(Share(show));
    EXPECT_EQ(strip->GetCellCount(), 7);
    EXPECT_EQ(strip->GetCell(2)->GetIndexLabelText(), "2");
    EXPECT_EQ(strip->GetCell(3)->GetPictureLabelText(), "60\"");
    EXPECT_EQ(strip->GetScrollBar()->GetRange(), 7 * kW);
}
