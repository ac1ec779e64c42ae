/*
 * Opens the Settings dialog through the main window's command and checks what its controls show
 * and what Save or Cancel does to the project, the preferences file and the pages behind it.
 * WithDialog queues a callback that runs inside the dialog's modal loop, and there Click and Pick
 * work the controls. The project is the global theProjectManager and outlives each test, so a test
 * that depends on its contents sets them up, mostly in the function it gives to Start. Page makers
 * and profile folders must be in place before Start.
 */
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "app/dialogs/settings_dlg.h"
#include "app/pages/effects_page.h"
#include "app/pages/image_line.h"
#include "app/pages/output_page.h"
#include "app/pages/project_tree.h"
#include "app/storyboard/image_line_cell.h"
#include "app_harness.h"
#include "controls/image_button.h"
#include "controls/page_tab_ctrl.h"
#include "controls/wx_text.h"
#include "model/picture_item.h"
#include "model/project_manager.h"
#include "model/slideshow.h"
#include "model/transition.h"
#include "project_fixtures.h"
#include "render/previews.h"

namespace {

using testing::Contains;

// A click as the control sends it.
void Click(wxWindow* control) {
    // Setting a wx control's value from code sends no event, so the value is set first and the
    // event is then built by hand. Handlers run before Click returns.
    if (auto* radio = dynamic_cast<wxRadioButton*>(control)) {
        radio->SetValue(true);
        wxCommandEvent event(wxEVT_RADIOBUTTON, radio->GetId());
        event.SetEventObject(radio);
        event.SetInt(1);
        radio->ProcessWindowEvent(event);
    } else if (auto* box = dynamic_cast<wxCheckBox*>(control)) {
        // A click toggles: a ticked box becomes unticked, so the outcome depends on the value the
        // dialog opened with.
        box->SetValue(!box->GetValue());
        wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
        event.SetEventObject(box);
        event.SetInt(box->GetValue());
        box->ProcessWindowEvent(event);
    } else {
        // Any other control is treated as a button, which has no value to set first.
        wxCommandEvent event(wxEVT_BUTTON, control->GetId());
        event.SetEventObject(control);
        control->ProcessWindowEvent(event);
    }
}

void Pick(wxChoice* list, int seconds) {
    // Looks the entry up by its text, not its position: 9 seconds is the entry "9", at position 8.
    const int index = list->FindString(wxString::Format("%d", seconds));
    // Leaves only Pick when the entry is missing; the calling test goes on with the failure
    // recorded.
    ASSERT_NE(index, wxNOT_FOUND);
    list->SetSelection(index);
    wxCommandEvent event(wxEVT_CHOICE, list->GetId());
    event.SetEventObject(list);
    event.SetInt(index);
    list->ProcessWindowEvent(event);
}

std::string Selected(const wxChoice* list) {
    // With nothing selected the result is empty, which differs from each number the tests expect.
    return list->GetSelection() == wxNOT_FOUND ? "" : list->GetStringSelection().utf8_string();
}

class SettingsDialog : public harness::MainWindowTest {
protected:
    // Runs the Project menu's Settings command and, once the dialog is up, `act` on it;
    // `act` closes it. False when no dialog came up.
    bool WithDialog(const std::function<void(CSettingsDlg&)>& act) {
        // 0 while waiting for the dialog, 1 once it was found, 2 when WithDialog is over. It is
        // shared because a queued poll can run after this function has returned; that poll sees
        // the 2 and leaves before it touches the locals captured by reference.
        auto state = std::make_shared<int>(0);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        std::function<void()> poll = [&, state] {
            if (*state != 0) return;
            CSettingsDlg* dialog = nullptr;
            // Only a dialog that is already modal counts, since one still being built could not be
            // closed with EndModal.
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* d = dynamic_cast<CSettingsDlg*>(window); d && d->IsModal()) dialog = d;
            if (dialog) {
                *state = 1;
                // Ending the modal state does not destroy the dialog at once, so the callback may
                // still read its controls after it clicked Save.
                act(*dialog);
                // A dialog left open would keep the command below from returning and hang the
                // test, so it is cancelled and reported as a failure.
                if (dialog->IsModal()) {
                    ADD_FAILURE() << "the dialog stayed open";
                    dialog->EndModal(wxID_CANCEL);
                }
            } else if (std::chrono::steady_clock::now() < deadline) {
                // Queues itself again, so that the event loop goes on between two looks, for 20
                // seconds at most.
                wxTheApp->CallAfter(poll);
            } else {
                ADD_FAILURE() << "no dialog came up";
            }
        };
        // Queued before the command, because the command blocks in the dialog's modal loop, and it
        // is that loop which runs the poll.
        wxTheApp->CallAfter(poll);
        Command(CMainDlg::kSettingsCommand);
        // Read before the state moves on to 2, which would hide whether the dialog was found.
        const bool acted = *state == 1;
        *state = 2;
        return acted;
    }

    std::string PreferencesBytes() const {
        return test::ReadFile(theProjectManager.GetPreferences().m_preferencesFile);
    }
};

TEST_F(SettingsDialog, OpensFromTheProjectMenuWithItsTwoTabsAndCancelChangesNothing) {
    // Aspect 0 is the one shown by the 4:3 radio; it is stored up front because the checks below
    // depend on it.
    Start([] { theProjectManager.GetPreferences().m_aspectRatio = 0; });
    std::unique_ptr<wxMenu> menu = CMainDlg::LoadMenuPopup(0);
    EXPECT_TRUE(menu->IsEnabled(CMainDlg::MenuItemId(CMainDlg::kSettingsCommand)));
    const std::string bytes = PreferencesBytes();
    const int seconds = theProjectManager.GetDefaults().GetEffect().GetPictureSeconds();
    // Throws away the calls recorded during the start, so that the last check sees only those made
    // from here on.
    TakeCalls();

    EXPECT_TRUE(WithDialog([&](CSettingsDlg& dialog) {
        EXPECT_EQ(dialog.GetTitle(), "Settings");
        EXPECT_EQ(dialog.GetParent(), Window());
        CPageTabCtrl& tabs = dialog.Tabs();
        EXPECT_EQ(tabs.GetId(), CSettingsDlg::kTabsId);
        // An ASSERT in here leaves only the callback. WithDialog then finds the dialog still open
        // and closes it.
        ASSERT_EQ(tabs.GetPageCount(), 2);
        wxString title;
        tabs.GetPageTitle(0, title);
        EXPECT_EQ(title, "Normal");
        tabs.GetPageTitle(1, title);
        EXPECT_EQ(title, "Option");
        EXPECT_EQ(tabs.GetPage(0), &dialog.NormalPage());
        EXPECT_EQ(tabs.GetPage(1), &dialog.OptionPage());
        EXPECT_EQ(tabs.GetPageData(1), 1);
        EXPECT_EQ(tabs.GetCurSel(), 0);
        EXPECT_EQ(dialog.SaveButton()->GetLabel(), "Save");
        EXPECT_EQ(dialog.CancelButton()->GetLabel(), "Cancel");

        CNormalSettingsPage& normal = dialog.NormalPage();
        EXPECT_EQ(normal.FolderEdit()->GetValue().utf8_string(), theProjectManager.GetWorkingFolder());
        // The working folder is for reading only here: its field cannot be edited and its Browse
        // button is hidden.
        EXPECT_FALSE(normal.FolderEdit()->IsEditable());
        EXPECT_FALSE(normal.BrowseButton()->IsShown());
        EXPECT_TRUE(normal.Ratio43()->GetValue());
        EXPECT_FALSE(normal.Ratio169()->GetValue());
        COptionSettingsPage& option = dialog.OptionPage();
        // The lists run from 1 to 60 and from 1 to 10 seconds, so an entry's text is its position
        // plus one.
        EXPECT_EQ(option.PictureSeconds()->GetCount(), 60u);
        EXPECT_EQ(option.TransitionSeconds()->GetCount(), 10u);
        EXPECT_EQ(Selected(option.PictureSeconds()), std::to_string(seconds));
        EXPECT_EQ(option.LoopAudio()->GetValue(), theProjectManager.GetPreferences().m_loopAudio);
        EXPECT_EQ(option.RandomTransition()->GetValue(),
                  theProjectManager.GetPreferences().m_randomTransition);
        ScreenshotOf(&dialog, "settings_normal");
        EXPECT_EQ(gui::TextsThatDoNotFit(&normal), std::vector<std::string>{});
        // The second page has to be the active one before its picture is taken and its texts are
        // measured.
        tabs.SetActivePage(1);
        ScreenshotOf(&dialog, "settings_option");
        EXPECT_EQ(gui::TextsThatDoNotFit(&option), std::vector<std::string>{});

        // Changes settings on both pages first; otherwise a Cancel that saved would go unnoticed.
        Click(normal.Ratio169());
        Pick(option.PictureSeconds(), 9);
        Click(option.RandomImageEffect());
        Click(dialog.CancelButton());
    }));
    EXPECT_EQ(PreferencesBytes(), bytes);
    EXPECT_EQ(theProjectManager.GetPreferences().m_aspectRatio, 0);
    EXPECT_EQ(theProjectManager.GetDefaults().GetEffect().GetPictureSeconds(), seconds);
    EXPECT_FALSE(theProjectManager.GetPreferences().m_randomImageEffect);
    // A Save makes this call on the music page, so its absence shows that the main window was not
    // told of a change.
    EXPECT_THAT(TakeCalls(), testing::Not(Contains("Music.RelayoutPreview")));
}

TEST_F(SettingsDialog, TheAspectRadiosAreNeverBothCheckedAndCarryTheButtonsIdsWithoutPressingThem) {
    Start();
    EXPECT_TRUE(WithDialog([&](CSettingsDlg& dialog) {
        CNormalSettingsPage& normal = dialog.NormalPage();
        // The radios carry the same ids as Save and Cancel, so a handler that goes by id alone
        // could take a radio for a button.
        EXPECT_EQ(normal.Ratio43()->GetId(), CSettingsDlg::kSaveId);
        EXPECT_EQ(normal.Ratio169()->GetId(), CSettingsDlg::kCancelId);
        Click(normal.Ratio169());
        EXPECT_TRUE(normal.Ratio169()->GetValue());
        EXPECT_FALSE(normal.Ratio43()->GetValue());
        // Clicked in both directions, because each radio has to clear the other.
        Click(normal.Ratio43());
        EXPECT_TRUE(normal.Ratio43()->GetValue());
        EXPECT_FALSE(normal.Ratio169()->GetValue());
        // A radio button's click neither saves nor cancels.
        wxCommandEvent asButton(wxEVT_BUTTON, CSettingsDlg::kCancelId);
        asButton.SetEventObject(normal.Ratio169());
        // A button event travels up through the parent windows. Sent from the radio with Cancel's
        // id, it must still not close the dialog.
        normal.Ratio169()->ProcessWindowEvent(asButton);
        EXPECT_TRUE(dialog.IsModal());
        Click(dialog.CancelButton());
    }));

    // A stored aspect that is neither shows neither.
    theProjectManager.GetPreferences().m_aspectRatio = 4;
    EXPECT_TRUE(WithDialog([&](CSettingsDlg& dialog) {
        EXPECT_FALSE(dialog.NormalPage().Ratio43()->GetValue());
        EXPECT_FALSE(dialog.NormalPage().Ratio169()->GetValue());
        Click(dialog.CancelButton());
    }));
}

TEST_F(SettingsDialog, SaveAppliesTheValuesWritesThePreferencesAndTellsTheMainWindow) {
    // With the project emptied first, slideshow 0 below is the one this test adds.
    Start([] { theProjectManager.DeleteAllSlideshows(); });
    AddSlideshowOf({MakePicture("a.bmp", 0xFF0000), MakePicture("b.bmp", 0x00FF00)});
    // Adding the slideshow may itself reach the pages; those calls must not count as the Save's.
    TakeCalls();
    EXPECT_TRUE(WithDialog([&](CSettingsDlg& dialog) {
        // The settings changed here lie on both pages, so one Save has to gather them all.
        Click(dialog.NormalPage().Ratio169());
        COptionSettingsPage& option = dialog.OptionPage();
        Pick(option.PictureSeconds(), 8);
        Pick(option.TransitionSeconds(), 4);
        Click(option.LoopAudio());
        Click(option.RandomImageEffect());
        Click(dialog.SaveButton());
    }));
    const CPreferences& preferences = theProjectManager.GetPreferences();
    EXPECT_EQ(preferences.m_aspectRatio, 1);
    EXPECT_TRUE(preferences.m_randomImageEffect);
    for (const auto& picture : theProjectManager.GetSlideshow(0)->GetPictures()) {
        EXPECT_EQ(picture->GetSetting().GetEffect().GetPictureSeconds(), 8);
        EXPECT_EQ(picture->GetSetting().GetEffect().GetTransitionSeconds(), 4);
        // The motion is picked at random, so only the range of codes can be checked: below 20.
        EXPECT_LT(picture->GetSetting().GetEffect().GetMotionEffect(), 20);
    }
    const std::string text = PreferencesBytes();
    EXPECT_THAT(text, testing::HasSubstr("<AspectRatio>1</AspectRatio>"));
    EXPECT_THAT(text, testing::HasSubstr("<transmitTime>4</transmitTime>"));
    // The click toggled whatever value was stored before, so the file is compared with the
    // preference and not with a fixed digit.
    EXPECT_THAT(text, testing::HasSubstr(std::string("<LoopAudio>") + (preferences.m_loopAudio ? "1" : "0")));
    const std::vector<std::string> calls = TakeCalls();
    // One call for each page that depends on the saved values: the slideshow page's duration, the
    // effects page's preview and the music page's preview layout.
    EXPECT_THAT(calls, Contains("Slideshow.ShowProjectDuration"));
    EXPECT_THAT(calls, Contains("Effects.ResetPreview"));
    EXPECT_THAT(calls, Contains("Music.RelayoutPreview"));
}

// The pixels of one cell of the strip's back buffer.
std::vector<std::uint8_t> CellPixels(const CImageLine& strip, int place) {
    // The buffer has 4 bytes a pixel. The place counts cells from its left edge, so place 1 starts
    // kCellWidth * 4 bytes into each row. The rows are joined without padding, and the result can
    // be indexed with a stride of kCellWidth * 4.
    const image::Raster& back = strip.GetBackBuffer();
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < back.Height(); ++y) {
        const std::uint8_t* row = back.Row(y) + place * storyboard::kCellWidth * 4;
        pixels.insert(pixels.end(), row, row + storyboard::kCellWidth * 4);
    }
    return pixels;
}

TEST_F(SettingsDialog, SaveShowsTheNewSecondsOnTheShownStoryboardAtOnceWithEveryTransitionKept) {
    // Puts the program's own effects page into the window; it has to be set before Start builds
    // the pages.
    effectsPageMaker = [](wxWindow* parent) -> EffectsMainPage* {
        return new CEffectsPage(parent, theProjectManager);
    };
    Start([] {
        theProjectManager.DeleteAllSlideshows();
        // New pictures take their durations from the defaults, so these are fixed before the
        // pictures are added: 5 seconds now, 9 after the Save.
        theProjectManager.GetDefaults().GetEffect().SetPictureSeconds(5);
        theProjectManager.GetDefaults().GetEffect().SetTransitionSeconds(2);
    });
    AddSlideshowOf(
        {MakePicture("a.bmp", 0xFF0000), MakePicture("b.bmp", 0x00FF00), MakePicture("c.bmp", 0x0000FF)});
    // A second slideshow gives the strip and the tree something wrong to show, should the Save
    // lose the current one.
    AddSlideshowOf({MakePicture("d.bmp", 0x808080)});
    ASSERT_EQ(theProjectManager.SetCurrentSlideshow(0), 0);
    CSlideshow& show = *theProjectManager.GetSlideshow(0);
    // Picture 1 fades in with a clock, picture 2 with a wipe: their cells show those icons.
    show.SetTransition(std::vector<int>{1}, *theProjectManager.GetPresets().GetAt(5));
    show.SetTransition(std::vector<int>{2}, *theProjectManager.GetPresets().GetAt(17));
    const int clock = show.GetPicture(1)->GetEffect().GetTransition().GetType();
    // A type of 0 would make the later comparison say little about the chosen transition.
    ASSERT_NE(clock, 0);
    ClickStripCell(CMainDlg::kEffectsPage);
    // Lets the page paint, so that the back buffer holds the cells before it is copied.
    gui::PumpUntilIdle();
    auto& page = dynamic_cast<CEffectsPage&>(Window()->GetPage(CMainDlg::kEffectsPage));
    CImageLine& strip = *page.GetStrip();
    ASSERT_EQ(strip.GetSlideshow().get(), &show);
    const std::vector<std::uint8_t> clockCell = CellPixels(strip, 1);
    // Picture 2 starts after the two pictures before it, so its start time must move when they go
    // from 5 to 9 seconds.
    const std::string startBefore = strip.GetCell(2)->GetStartTimeLabelText();

    EXPECT_TRUE(WithDialog([&](CSettingsDlg& dialog) {
        Pick(dialog.OptionPage().PictureSeconds(), 9);
        Click(dialog.SaveButton());
    }));
    gui::PumpUntilIdle();
    ASSERT_EQ(Window()->GetCurrentPage(), CMainDlg::kEffectsPage);
    ASSERT_EQ(strip.GetSlideshow().get(), &show);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(show.GetPicture(i)->GetEffect().GetPictureSeconds(), 9);
        EXPECT_EQ(strip.GetCell(i)->GetPictureLabelText(), "9");
        // The label must match the model's own text, which shows that the start times were counted
        // anew and not only the seconds.
        EXPECT_EQ(strip.GetCell(i)->GetStartTimeLabelText(), show.GetPicture(i)->GetStartTimeText());
    }
    EXPECT_NE(strip.GetCell(2)->GetStartTimeLabelText(), startBefore);
    EXPECT_EQ(show.GetPicture(1)->GetEffect().GetTransition().GetType(), clock);
    // The clock's cell differs from before in its seconds only: its icon is the clock's still.
    const std::vector<std::uint8_t> clockAfter = CellPixels(strip, 1);
    ASSERT_EQ(clockAfter.size(), clockCell.size());
    const int stride = storyboard::kCellWidth * 4;
    // Compares only columns 6 to 45 and rows 25 to 54, where the icon lies. The seconds are drawn
    // outside this area and are meant to differ.
    for (int y = 25; y < 55; ++y)
        for (int x = 6 * 4; x < 46 * 4; ++x)
            ASSERT_EQ(clockAfter[static_cast<std::size_t>(y * stride + x)],
                      clockCell[static_cast<std::size_t>(y * stride + x)])
                << "icon pixel " << x / 4 << "," << y;
    // The tree beside it shows the slideshow the strip shows, with its new seconds.
    CProjectTree& tree = *page.GetTree();
    // The selection must still be on slideshow 0 and not on the second one.
    EXPECT_EQ(tree.RefOf(tree.GetSelection()), TreeNodeRef::Slideshow(0));
    EXPECT_EQ(tree.RecordOf(TreeNodeRef::Slideshow(0)).seconds, static_cast<int>(show.GetTotalSeconds()));
    StopPreview();
}

// The effects page's seconds lists show the defaults a Save sets at once, as the strip shows
// the pictures' new seconds: on the page shown and on the page shown later.
TEST_F(SettingsDialog, SaveSetsTheEffectsPagesSecondsListsToTheNewDefaults) {
    effectsPageMaker = [](wxWindow* parent) -> EffectsMainPage* {
        return new CEffectsPage(parent, theProjectManager);
    };
    // The lists start at 3 and 2 seconds. The pictures added afterwards take these defaults.
    Start([] {
        theProjectManager.DeleteAllSlideshows();
        theProjectManager.GetDefaults().GetEffect().SetPictureSeconds(3);
        theProjectManager.GetDefaults().GetEffect().SetTransitionSeconds(2);
    });
    AddSlideshowOf({MakePicture("a.bmp", 0xFF0000), MakePicture("b.bmp", 0x00FF00)});
    ClickStripCell(CMainDlg::kEffectsPage);
    gui::PumpUntilIdle();
    auto& page = dynamic_cast<CEffectsPage&>(Window()->GetPage(CMainDlg::kEffectsPage));
    // Confirms the starting values, so that a match after the Save can only come from the Save.
    ASSERT_EQ(Selected(page.GetDisplaySecondsCombo()), "3");
    ASSERT_EQ(FromWx(page.GetTransitionSecondsCombo()->GetValue()), "2");

    // Each case picks numbers unlike the state before it, from 3 and 2 to 4 and 1 and then to 6
    // and 3, so a list that was not refreshed cannot pass by chance.
    const struct {
        const char* what;
        int page;
        int pictureSeconds, transitionSeconds;
    } cases[] = {
        {"on the effects page", CMainDlg::kEffectsPage, 4, 1},
        {"on another page", CMainDlg::kSlideshowPage, 6, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Chooses the page that is in front while the dialog saves.
        ClickStripCell(c.page);
        gui::PumpUntilIdle();
        EXPECT_TRUE(WithDialog([&](CSettingsDlg& dialog) {
            Pick(dialog.OptionPage().PictureSeconds(), c.pictureSeconds);
            Pick(dialog.OptionPage().TransitionSeconds(), c.transitionSeconds);
            Click(dialog.SaveButton());
        }));
        gui::PumpUntilIdle();
        // Comes back to the effects page before reading its lists; in the first case it is already
        // shown.
        ClickStripCell(CMainDlg::kEffectsPage);
        gui::PumpUntilIdle();
        EXPECT_EQ(Selected(page.GetDisplaySecondsCombo()), std::to_string(c.pictureSeconds));
        // The transition seconds are read as the text of a combo box, unlike the display seconds,
        // which are a list selection.
        EXPECT_EQ(FromWx(page.GetTransitionSecondsCombo()->GetValue()), std::to_string(c.transitionSeconds));
        EXPECT_EQ(page.GetStrip()->GetCell(1)->GetPictureLabelText(), std::to_string(c.pictureSeconds));
        // What the lists show is what a preview and "Apply to" take.
        EXPECT_EQ(page.Controller().TransitionSeconds(), c.transitionSeconds);
    }
    StopPreview();
}

// A tooltip shown over a scrolled storyboard does not outlast a Save, which shows the
// storyboard from its start: the pointer that stayed where it was names the picture now
// under it.
TEST_F(SettingsDialog, SaveLeavesNoStaleTooltipOverTheStoryboard) {
    // The tooltip depends on the real pointer, so the test is skipped where the pointer cannot be
    // moved.
    if (!gui::CanDriveRealPointer()) GTEST_SKIP() << "no X test extension library";
    effectsPageMaker = [](wxWindow* parent) -> EffectsMainPage* {
        return new CEffectsPage(parent, theProjectManager);
    };
    Start([] { theProjectManager.DeleteAllSlideshows(); });
    std::vector<std::string> pictures;
    // Eight pictures are enough for the strip to scroll by a page.
    for (int i = 0; i < 8; ++i)
        pictures.push_back(MakePicture("p" + std::to_string(i) + ".bmp", 0x102030u * i));
    AddSlideshowOf(pictures);
    ClickStripCell(CMainDlg::kEffectsPage);
    gui::PumpUntilIdle();
    auto& page = dynamic_cast<CEffectsPage&>(Window()->GetPage(CMainDlg::kEffectsPage));
    CImageLine& strip = *page.GetStrip();
    // The scroll event is sent by hand to the bar itself; one page moves the first visible picture
    // from 0 to 3.
    wxScrollEvent pageRight(wxEVT_SCROLL_PAGEDOWN, CImageLine::kScrollBarId);
    pageRight.SetEventObject(strip.GetScrollBar());
    strip.GetScrollBar()->HandleWindowEvent(pageRight);
    gui::PumpUntilIdle();
    ASSERT_EQ(strip.GetFirstVisible(), 3);

    // The main window is brought to the front, as the pointer would otherwise act on a window
    // lying over the strip.
    Window()->Raise();
    gui::PumpUntilIdle();
    wxUIActionSimulator person;
    // A point in the fourth visible cell, 90 pixels from its left edge. With picture 3 first it
    // lies over index 3 + 3 = 6; once the strip is back at its start, over 0 + 3 = 3.
    const wxPoint place(3 * storyboard::kCellWidth + 90, 40);
    person.MouseMove(strip.ClientToScreen(place));
    // Pointer moves arrive through the desktop, so the text is waited for, up to 10 seconds, and
    // not read at once.
    ASSERT_TRUE(gui::PumpUntil(
        [&] { return FromWx(strip.GetToolTipText()) == "Index:6   Single Effect: none."; }, 10000))
        << FromWx(strip.GetToolTipText());

    EXPECT_TRUE(WithDialog([&](CSettingsDlg& dialog) {
        Pick(dialog.OptionPage().PictureSeconds(), 7);
        Click(dialog.SaveButton());
    }));
    gui::PumpUntilIdle();
    ASSERT_EQ(strip.GetFirstVisible(), 0);
    // The pointer has not moved since, so the new text can only come from the strip's own refresh.
    EXPECT_EQ(FromWx(strip.GetToolTipText()), "Index:3   Single Effect: none.");
    StopPreview();
}

// Nothing is picked here. The lists open on their nearest ends, 60 for 99 and 1 for 0, and the
// Save stores those, so the defaults change although no list was touched.
TEST_F(SettingsDialog, AStoredDurationOutsideTheListShowsTheNearestEntry) {
    Start([] {
        theProjectManager.GetDefaults().GetEffect().SetPictureSeconds(99);
        theProjectManager.GetDefaults().GetEffect().SetTransitionSeconds(0);
    });
    EXPECT_TRUE(WithDialog([&](CSettingsDlg& dialog) {
        EXPECT_EQ(Selected(dialog.OptionPage().PictureSeconds()), "60");
        EXPECT_EQ(Selected(dialog.OptionPage().TransitionSeconds()), "1");
        Click(dialog.SaveButton());
    }));
    EXPECT_EQ(theProjectManager.GetDefaults().GetEffect().GetPictureSeconds(), 60);
    EXPECT_EQ(theProjectManager.GetDefaults().GetEffect().GetTransitionSeconds(), 1);
}

TEST_F(SettingsDialog, ADurationThatWouldPassTheSizeLimitStaysAsItWasInModelAndList) {
    // A catalogue of one profile of about 100 MB a second: three pictures of 3 + 2 seconds
    // stay below the warning, of 60 + 2 seconds they pass the limit.
    test::TempFolder catalogue;
    test::WriteCatalogue(catalogue, {780000, 224, "25"});
    namespace fs = std::filesystem;
    // The folder is emptied first, so that the copied profile is the only one, and this happens
    // before Start so that the program begins with it.
    fs::remove_all(fs::path(programFolder) / "profile");
    fs::copy(catalogue / "profile", fs::path(programFolder) / "profile", fs::copy_options::recursive);
    // The project outlives each test: its defaults start from here.
    Start([] {
        theProjectManager.DeleteAllSlideshows();
        theProjectManager.GetDefaults().GetEffect().SetPictureSeconds(3);
        theProjectManager.GetDefaults().GetEffect().SetTransitionSeconds(2);
    });
    std::vector<std::string> pictures;
    // Three pictures of 3 + 2 seconds are 15 seconds, about 1.5 GB. With 60 seconds each they make
    // 3 x 62 = 186 seconds, about 18.6 GB.
    for (int i = 0; i < 3; ++i) pictures.push_back(MakePicture("p" + std::to_string(i) + ".bmp", 0x808080));
    AddSlideshowOf(pictures);
    const int seconds = theProjectManager.GetDefaults().GetEffect().GetPictureSeconds();
    ASSERT_FALSE(theProjectManager.IsOverSizeLimit());
    // Enough OK answers for the message boxes that passing the limit may raise; their number is
    // not checked.
    ui.answers.assign(8, ui::kResultOk);
    EXPECT_TRUE(WithDialog([&](CSettingsDlg& dialog) {
        Pick(dialog.OptionPage().PictureSeconds(), 60);
        Click(dialog.SaveButton());
        // Read inside the callback, after the Save but while the dialog still exists: the list
        // itself has gone back from 60 to the old entry.
        EXPECT_EQ(Selected(dialog.OptionPage().PictureSeconds()), std::to_string(seconds));
    }));
    EXPECT_EQ(theProjectManager.GetDefaults().GetEffect().GetPictureSeconds(), seconds);
    // The pictures get their old time back along with the defaults, which is what brings the
    // project below the limit again.
    EXPECT_EQ(theProjectManager.GetSlideshow(0)->GetPicture(0)->GetSetting().GetEffect().GetPictureSeconds(),
              seconds);
    EXPECT_FALSE(theProjectManager.IsOverSizeLimit());
}

}  // namespace

namespace {

// The folder chosen with the output page's Browse stays the export's through a Save that
// leaves the working folder as it is.
TEST_F(SettingsDialog, SaveKeepsTheOutputFolderChosenOnTheOutputPage) {
    // Without a maker the window builds the real output page, whose Browse button is needed here.
    outputPageMaker = nullptr;  // the program's own output page
    Start();
    ClickStripCell(CMainDlg::kOutputPage);
    auto& output = dynamic_cast<COutputPage&>(Window()->GetPage(CMainDlg::kOutputPage));
    const std::string chosen = temp / "movies";
    std::filesystem::create_directories(chosen);
    // The recording ui answers the folder question with this path, so no real folder dialog opens.
    ui.folderPaths.push_back(chosen);
    Click(output.GetBrowseButton());
    // Confirms that Browse reached the project defaults; otherwise the check after the Save would
    // test nothing.
    ASSERT_EQ(theProjectManager.GetDefaults().GetOutputFolder(), chosen);

    // Saves with nothing changed, so the working folder stays and must not bring back its own
    // output folder.
    EXPECT_TRUE(WithDialog([&](CSettingsDlg& dialog) { Click(dialog.SaveButton()); }));
    EXPECT_EQ(theProjectManager.GetDefaults().GetOutputFolder(), chosen);
    // Leaves the output page and returns to it, so that the field is checked as the page shows it
    // after the Save.
    ClickStripCell(CMainDlg::kSlideshowPage);
    ClickStripCell(CMainDlg::kOutputPage);
    EXPECT_EQ(FromWx(output.GetFolderEdit()->GetValue()), chosen);
}

}  // namespace
