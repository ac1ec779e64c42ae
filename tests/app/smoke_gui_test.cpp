// The program as a new user meets it: every page, a slideshow saved, a new project, the
// saved one opened again, and the close box.

#include <filesystem>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/main_dlg.h"
#include "app_harness.h"
#include "controls/image_button.h"
#include "controls/size_meter.h"
#include "model/project_manager.h"

namespace fs = std::filesystem;

namespace {

using Smoke = harness::MainWindowTest;

// How many pixels two pictures of one size differ in.
int DifferingPixels(const wxImage& a, const wxImage& b) {
    int count = 0;
    // The bounds come from a alone, so b has to be at least as large. A pixel counts once however
    // many of its channels differ.
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x)
            if (a.GetRed(x, y) != b.GetRed(x, y) || a.GetGreen(x, y) != b.GetGreen(x, y) ||
                a.GetBlue(x, y) != b.GetBlue(x, y))
                ++count;
    return count;
}

TEST_F(Smoke, ANewUserMakesSavesReopensAndCloses) {
    Start();
    ASSERT_NE(Window(), nullptr);
    EXPECT_THAT(TakeCalls(), testing::Contains("Slideshow.WM_SHOW_ADD_SLIDESHOW_HINT(0)"));

    // Each tab shows its own page.
    const char* names[] = {"slideshow", "effects", "music", "output"};
    std::vector<wxImage> pages;
    // Page 0 comes last, so that clicking it is a real change back from page 3 and the slideshow
    // page is current for the steps below. The vector therefore holds pages 1, 2, 3, 0: index 0 in
    // a failure message is the effects page and index 3 the slideshow page.
    for (int page : {1, 2, 3, 0}) {
        ClickStripCell(page);
        ASSERT_EQ(Window()->GetCurrentPage(), page);
        pages.push_back(Screenshot(std::string("main_window_") + names[page]));
    }
    for (std::size_t i = 0; i < pages.size(); ++i)
        for (std::size_t j = i + 1; j < pages.size(); ++j)
            EXPECT_GT(DifferingPixels(pages[i], pages[j]), 100)
                << "pages " << i << " and " << j << " look alike";

    Command(CMainDlg::kNewCommand);
    AddSlideshowOf({MakePicture("first.bmp", 0xC03020), MakePicture("second.bmp", 0x2040C0)});
    ASSERT_EQ(theProjectManager.GetSlideshowCount(), 1);
    // Copied into a string, because New empties the project before the name is compared again.
    const std::string name = theProjectManager.GetSlideshow(0)->GetName();
    EXPECT_GT(Window()->GetMeter()->GetPos(), 0);
    Screenshot("main_window_with_slideshow");

    const std::string file = theProjectManager.GetPreferences().m_projectFile;
    Press(CMainDlg::kSaveButtonId);
    ASSERT_TRUE(fs::is_regular_file(file));
    EXPECT_FALSE(theProjectManager.IsModified());

    Command(CMainDlg::kNewCommand);
    // An empty project here makes the single slideshow after Open proof that it came from the
    // file.
    EXPECT_EQ(theProjectManager.GetSlideshowCount(), 0);

    ui.openPaths.push_back({file});
    Press(CMainDlg::kOpenButtonId);
    ASSERT_EQ(theProjectManager.GetSlideshowCount(), 1);
    EXPECT_EQ(theProjectManager.GetSlideshow(0)->GetName(), name);
    EXPECT_EQ(theProjectManager.GetSlideshow(0)->GetPictureCount(), 2);
    EXPECT_GT(Window()->GetMeter()->GetPos(), 0);

    const std::string preferences = theProjectManager.GetPreferences().m_preferencesFile;
    // With the old file gone, finding one after the close shows that closing wrote it.
    fs::remove(preferences);
    // Earlier boxes are dropped so that ElementsAre sees only what closing asks, which has to be
    // exactly one question.
    ui.boxes.clear();
    ui.answers = {ui::kResultNo};
    CloseBox();
    EXPECT_EQ(Window(), nullptr) << "the run ends";
    EXPECT_THAT(ui.Texts(), testing::ElementsAre("Do you want to save this project?"));
    EXPECT_TRUE(fs::is_regular_file(preferences));
    // Read after the window is gone, since the last line belongs to the program's end.
    const std::vector<std::string> log = LogLines();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "Software start!");
    EXPECT_EQ(log.back(), "Quite software!");
}

}  // namespace
