// Seconds typed on the storyboard one edit after another, each edit ended as a person ends
// it: a click on the transition list above, a click on another page, or Tab. The program
// keeps running and keeps every value typed.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <wx/uiaction.h>

#include "app/pages/effects_page.h"
#include "app/pages/image_line.h"
#include "app/pages/project_tree.h"
#include "app/pages/slideshow_page.h"
#include "app/pages/transition_list.h"
#include "app/storyboard/image_line_layout.h"
#include "app/tab_strip_button.h"
#include "model/picture_item.h"
#include "model/project_manager.h"
#include "model/slideshow.h"
#include "program_pages_fixture.h"

namespace {

using harness::PumpUntilIdle;

constexpr int kW = storyboard::kCellWidth;

class StoryboardTyping : public harness::ProgramPagesTest {
protected:
    CEffectsPage& Effects() const { return PageAt<CEffectsPage>(CMainDlg::kEffectsPage); }

    void RealClick(wxWindow* window, wxPoint at) {
        Window()->Raise();
        PumpUntilIdle();
        person.MouseMove(window->ClientToScreen(at));
        PumpUntilIdle();
        person.MouseClick();
        PumpUntilIdle();
    }
    /// A real click on the tab strip's cell of a page.
    void RealClickTab(int page) {
        const wxSize size = Window()->GetTabStrip()->GetClientSize();
        RealClick(Window()->GetTabStrip(), wxPoint(size.x / 4 * page + size.x / 8, size.y / 2));
        ASSERT_EQ(Window()->GetCurrentPage(), page);
    }
    /// Opens the edit at a strip point with the real pointer and types the seconds, leaving
    /// the edit open.
    void TypeWithoutEnding(wxPoint at, int seconds) {
        RealClick(&Strip(), at);
        ASSERT_TRUE(gui::PumpUntil(
            [&] { return Strip().GetEdit() && wxWindow::FindFocus() == Strip().GetEdit(); }, 10000))
            << Strip().GetEdit() << " focus " << wxWindow::FindFocus() << " "
            << (wxWindow::FindFocus() ? wxWindow::FindFocus()->GetClassInfo()->GetClassName() : L"");
        for (char digit : std::to_string(seconds)) {
            person.Char(digit);
            PumpUntilIdle();
        }
    }

    wxUIActionSimulator person;
};

// The first transition's seconds and then the first picture's display seconds, each edit
// ended by the way of the case, twice over: every value is stored, the program runs on, and
// the list, the strip and the page's other controls still take clicks and keys.
TEST_F(StoryboardTyping, TwoEditsInARowEndedByAClickElsewhereOrTabKeepTheProgramRunning) {
    if (!gui::CanDriveRealPointer()) GTEST_SKIP() << "no X test extension library";
    Start();
    std::vector<std::string> pictures;
    for (int i = 0; i < 3; ++i)
        pictures.push_back(MakePicture("p" + std::to_string(i) + ".bmp", 0x305070u + 0x200000u * i));
    AddSlideshowOf(pictures);
    CSlideshow& show = *theProjectManager.GetSlideshow(0);

    const struct {
        const char* name;
        std::function<void()> end;
    } endings[] = {
        {"a click on the transition list", [&] { RealClick(Effects().GetList(), wxPoint(40, 30)); }},
        {"a click on another page's control",
         [&] {
             RealClickTab(CMainDlg::kSlideshowPage);
             RealClick(Slides().GetTree(), wxPoint(20, 10));
             RealClickTab(CMainDlg::kEffectsPage);
         }},
        {"Tab",
         [&] {
             person.Char(WXK_TAB);
             PumpUntilIdle();
         }},
    };
    int value = 2;
    for (const auto& ending : endings) {
        SCOPED_TRACE(ending.name);
        RealClickTab(CMainDlg::kEffectsPage);
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            const int transition = value++ % 10, display = value++;
            ASSERT_NO_FATAL_FAILURE(TypeWithoutEnding(wxPoint(20, 60), transition));
            ending.end();
            ASSERT_TRUE(gui::PumpUntil([&] { return Strip().GetEdit() == nullptr; }, 10000));
            EXPECT_EQ(show.GetPicture(0)->GetEffect().GetTransitionSeconds(), transition);
            ASSERT_NO_FATAL_FAILURE(TypeWithoutEnding(wxPoint(90, 84), display));
            ending.end();
            ASSERT_TRUE(gui::PumpUntil([&] { return Strip().GetEdit() == nullptr; }, 10000));
            EXPECT_EQ(show.GetPicture(0)->GetEffect().GetPictureSeconds(), display);
            EXPECT_EQ(Strip().GetCell(0)->GetPictureLabelText(), std::to_string(display));
        }
        // The list and the strip still answer: a click on the list's second preset selects
        // it, and a click in the strip selects a picture.
        RealClick(Effects().GetList(), wxPoint(40, 30));
        RealClick(&Strip(), wxPoint(kW + 90, 40));
        EXPECT_EQ(Strip().GetSelectedIndices(), (std::vector<int>{1}));
    }
}

}  // namespace
