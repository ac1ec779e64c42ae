// The output page on a frame of its own: its windows, the settings list, Browse, and a real
// export of small slideshows through the encoder module, with the desktop replaced by a
// recording fake.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/settings.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "app/export/output_drive.h"
#include "app/pages/output_page.h"
#include "controls/image_button.h"
#include "controls/in_cell_choice_list.h"
#include "controls/remaining_time_clock.h"
#include "controls/wx_text.h"
#include "export_catalogue.h"
#include "export_fakes.h"
#include "model/project_fixtures.h"
#include "model/project_manager.h"
#include "modules/encoder/encoder_module.h"
#include "movie_probe.h"
#include "platform/sys/log.h"
#include "platform/sys/paths.h"
#include "platform/ui/messages.h"
#include "platform/ui/progress_range.h"
#include "platform/ui/wx/wx_user_interface.h"
#include "support/gui/gui_support.h"
#include "support/recording_ui.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

/// Saves what the screen shows of a window (the whole screen for none), for a person to
/// look at.
void SaveShot(wxWindow* window, const std::string& name) {
    // With a null window this rectangle goes to GrabScreen as it stands; the folder chooser test
    // passes null because the chooser is no window of the program.
    wxRect rect(0, 0, 4096, 4096);
    if (window) {
        // Refresh marks the window dirty and Update paints it at once; the pump then lets other
        // pending events run. The rectangle is read after that, so a move or resize still in the
        // queue is taken into account. Callers should expect the event loop to run in here.
        window->Refresh();
        window->Update();
        gui::Pump(150);
        rect = window->GetScreenRect();
    }
    gui::GrabScreen(rect).SaveFile(ToWx(gui::OutputFolder() + "/" + name), wxBITMAP_TYPE_PNG);
}

/// A program folder of its own with the encoder module, the silent track and a DVD NTSC
/// catalogue; the project started in it; the page on a shown frame.
class OutputPageTest : public ::testing::Test {
protected:
    // The order matters: the profiles, the encoder module and the silent track are put in the
    // temporary folder before the project is started on it, and the page comes last because it
    // takes the project and the services. The derived fixtures set their flags first and then call
    // this method.
    void SetUp() override {
        sys::SetProgramFolderForTesting(SLIDESHOW_PROGRAM_DIR);
        ui.ForwardTasksTo(&wx);
        if (shippedCatalogue)
            fs::copy(std::string(SLIDESHOW_PROGRAM_DIR) + "/profile", program / "profile",
                     fs::copy_options::recursive);
        else
            export_test::WriteChoiceCatalogue(program);
        // This form of copy_file throws when the source is missing or the target exists, so a
        // build without the encoder module fails here in the set-up rather than later in an
        // export.
        fs::copy_file(std::string(SLIDESHOW_PROGRAM_DIR) + "/" + kEncoderModuleFileName,
                      program / kEncoderModuleFileName);
        // copy_file makes no parent folders, so menu_pic has to exist before the track is copied
        // into it.
        fs::create_directories(program / "menu_pic");
        fs::copy_file(std::string(SLIDESHOW_PROGRAM_DIR) + "/menu_pic/silent.mp2",
                      program / "menu_pic/silent.mp2");
        project.Init(program.Path());
        // One second of picture and one of transition keep the exports short: a picture lasts 2
        // seconds, so two pictures make 4 seconds, about 120 frames at 30000/1001.
        project.GetDefaults().GetEffect().SetPictureSeconds(1);
        project.GetDefaults().GetEffect().SetTransitionSeconds(1);

        frame = new wxFrame(nullptr, wxID_ANY, "output page", wxPoint(0, 0), wxDefaultSize);
        frame->SetClientSize(COutputPage::kWidth, COutputPage::kHeight);
        OutputPageServices services;
        services.desktop = &desktop;
        // Without fakeDrives the member keeps its default, so the fake numbers reach the page just
        // in the fixtures that ask for them.
        if (fakeDrives) services.freeSpace = &freeSpace;
        // The frame is the page's parent and deletes it with itself, so the fixture keeps a plain
        // pointer and must not delete it.
        page = new COutputPage(frame, project, services);
        frame->Show();
        gui::Pump(50);
    }
    void TearDown() override {
        frame->Hide();
        // Destroy on a top-level window puts the deletion off until the event loop is idle. The
        // pump after it gives the loop that chance, so that the page goes before the project and
        // the fakes it was given, which are members of this fixture.
        frame->Destroy();
        gui::Pump(20);
        SetLogFilePath("");
        sys::SetProgramFolderForTesting("");
    }

    // Adds a slideshow of generated pictures. The seconds are written into the project's defaults
    // and stay there, but a later call sets them again, to 1 when the argument is left out. A
    // failed ASSERT leaves this helper and not the calling test.
    void AddSlideshow(const std::string& name, int pictures, int pictureSeconds = 1) {
        // This has to come before the loop, because AddPicture is handed the defaults: with 2 here
        // and the 1 second transition of SetUp, a picture lasts 3 seconds.
        project.GetDefaults().GetEffect().SetPictureSeconds(pictureSeconds);
        ASSERT_EQ(project.AddSlideshow(name), 0);
        // The slideshow just added is the last one, so its index is the count less one.
        std::shared_ptr<CSlideshow> slideshow = project.GetSlideshow(project.GetSlideshowCount() - 1);
        for (int i = 0; i < pictures; ++i) {
            const std::string path = pictureFolder / (name + std::to_string(i) + ".png");
            // Red and blue take turns, so neighbouring pictures differ, and 64 by 48 has the 4:3
            // shape.
            test::WritePicture(path, test::SolidRaster(64, 48, i % 2 ? test::kBlue : test::kRed),
                               image::kImageTypePng);
            ASSERT_EQ(slideshow->AddPicture(path, project.GetDefaults()), 0);
        }
        project.UpdateProjectSize();
    }
    /// Runs the event loop until the export has ended; false after a minute.
    bool PumpUntilIdle() {
        // The end of an export reaches the page through the event loop, so the wait has to pump
        // and not sleep. The extra 20 ms let events still queued at the end run before the caller
        // checks the page.
        if (!gui::PumpUntil([&] { return !page->IsExportRunning(); }, 60000)) return false;
        gui::Pump(20);
        return true;
    }
    // Builds the path from the slideshow's name and the output folder of the moment; it does not
    // look whether the file exists. The ending fits the test's DVD profile, so a test that exports
    // with another kind of profile needs its own path.
    std::string Movie(const std::string& name) const {
        return project.GetDefaults().GetOutputFolder() + "/" + name + ".mpg";
    }

    // Both flags are read once, in OutputPageTest::SetUp. Setting one in a test's body comes too
    // late and changes nothing.
    bool fakeDrives = false;
    bool shippedCatalogue = false;  ///< the program's own profiles in place of the test's
    // Members are destroyed in reverse order, so the folders outlast the project that works in
    // them, and wx outlasts ui, which forwards tasks to it. Keep that order when adding members.
    test::TempFolder program;
    test::TempFolder pictureFolder;
    ui::WxUserInterface wx;  // runs what the worker posts, as in the program
    test::RecordingUi ui;
    CProjectManager project;
    export_test::FakeDesktop desktop;
    export_test::FakeFreeSpace freeSpace;
    wxFrame* frame = nullptr;
    COutputPage* page = nullptr;
};

// Gives the page a drive with fixed numbers: 120000 MB in all and 45000 free, so 75000 used. A
// test can put another drive behind one folder through freeSpace.drives; other folders get the
// fallback.
class OutputPageOnFakeDrives : public OutputPageTest {
protected:
    void SetUp() override {
        fakeDrives = true;
        freeSpace.fallback = OutputDrive{true, 9, "/media/video", 120000, 45000};
        OutputPageTest::SetUp();
    }
};

// Runs the page on the catalogue the program ships, for tests that must hold for the real profile
// names and their number.
class OutputPageWithShippedProfiles : public OutputPageTest {
protected:
    void SetUp() override {
        shippedCatalogue = true;
        OutputPageTest::SetUp();
    }
};

// --- The windows ------------------------------------------------------------------------

TEST_F(OutputPageOnFakeDrives, EveryControlHasItsIdPlaceAndText) {
    struct Place {
        int id;
        wxRect rect;
    };
    // These controls have a fixed place and size. Those whose size follows their text or their
    // face are checked one by one further down, partly with lower bounds, as fonts differ between
    // machines.
    const Place places[] = {
        {COutputPage::kFolderLabelId, {30, 20, 95, 25}},
        {COutputPage::kFolderEditId, {130, 18, 550, 25}},
        {COutputPage::kBrowseButtonId, {695, 15, 120, 32}},
        {COutputPage::kProfileLabelId, {100, 110, 100, 24}},
        {COutputPage::kSettingsLabelId, {100, 140, 120, 24}},
        {COutputPage::kSettingsListId, {270, 140, 400, 150}},
        {COutputPage::kStatusTextId, {100, 300, 160, 24}},
        {COutputPage::kProgressBarId, {270, 300, 500, 24}},
        {COutputPage::kCreateButtonId, {360, 340, 100, 24}},
    };
    for (const Place& p : places) {
        wxWindow* window = page->FindWindow(p.id);
        ASSERT_NE(window, nullptr) << p.id;
        EXPECT_EQ(window->GetRect(), p.rect) << p.id;
    }
    // The free-space text is as wide as its text, the disk bar takes the rest of its row.
    const wxRect freeSpace = page->GetFreeSpaceText()->GetRect(), bar = page->GetDiskBar()->GetRect();
    EXPECT_EQ(freeSpace.GetPosition(), wxPoint(30, 70));
    EXPECT_GE(freeSpace.width, 100);
    EXPECT_EQ(bar.y, 65);
    EXPECT_EQ(bar.height, 24);
    // wxRect::GetRight is the last pixel inside the rectangle, so a greater x means that text and
    // bar do not overlap. By the same rule the bar's right edge of 829 means x plus width is 830,
    // within the page's 848.
    EXPECT_GT(bar.x, freeSpace.GetRight());
    EXPECT_EQ(bar.GetRight(), 829);
    EXPECT_EQ(gui::TextsThatDoNotFit(page), std::vector<std::string>{});
    EXPECT_EQ(page->GetShutdownBox()->GetPosition(), wxPoint(320, 395));
    EXPECT_GE(page->GetShutdownBox()->GetSize().GetWidth(), 250) << "wider where its text needs it";
    EXPECT_EQ(page->GetProfileCombo()->GetPosition(), wxPoint(270, 110));
    EXPECT_EQ(page->GetProfileCombo()->GetSize().GetWidth(), 300) << "at least as wide as planned";
    EXPECT_EQ(page->GetClock()->GetPosition(), wxPoint(67, 340));
    EXPECT_EQ(page->GetClock()->GetSize(), wxSize(151, 41)) << "the clock takes its face's size";
    EXPECT_EQ(page->GetSize(), wxSize(848, 428));

    EXPECT_EQ(page->GetCreateButton()->GetLabel(), "Create Video Files");
    EXPECT_EQ(page->GetBrowseButton()->GetLabel(), "Browse...");
    EXPECT_EQ(page->GetShutdownBox()->GetLabel(), "Shut down computer when mission accomplished");
    EXPECT_FALSE(page->GetShutdownBox()->GetValue());
    EXPECT_EQ(page->GetStatusText()->GetLabel(), "Main progress:");
    EXPECT_EQ(page->GetFolderEdit()->GetValue().utf8_string(), project.GetDefaults().GetOutputFolder());
    EXPECT_FALSE(page->GetFolderEdit()->IsEditable());
    EXPECT_EQ(page->GetFreeSpaceText()->GetLabel(), "/media/video 45000M free!");
    EXPECT_EQ(page->GetDiskBar()->GetRange(), 120000) << "a drive above 65535 MB shows whole";
    // The bar shows the used space, not the free: 120000 - 45000 = 75000.
    EXPECT_EQ(page->GetDiskBar()->GetValue(), 75000);
    EXPECT_EQ(page->GetProgressBar()->GetRange(), ui::kProgressMax);
    ASSERT_EQ(page->GetProfileCombo()->GetCount(), 1u);
    EXPECT_EQ(page->GetProfileCombo()->GetString(0), "DVD NTSC");
    EXPECT_EQ(page->GetProfileCombo()->GetSelection(), 0);
    SaveShot(frame, "output_page_idle.png");
}

TEST_F(OutputPageOnFakeDrives, ALongDriveNameShowsWholeWithItsFreeSpace) {
    const std::string folder = program / "Holiday pictures of the whole family";
    fs::create_directories(folder);
    // The entry is keyed by the folder's path, so the fake answers with this drive as soon as
    // Browse has made that folder the output folder.
    freeSpace.drives[folder] = OutputDrive{true, 4, "/media/someone/Holiday Backup Disk 2026", 2000, 1660};
    ui.chosenFolder = folder;
    page->OnBrowse();
    EXPECT_EQ(page->GetFreeSpaceText()->GetLabel(), "/media/someone/Holiday Backup Disk 2026 1660M free!");
    EXPECT_EQ(gui::TextsThatDoNotFit(page), std::vector<std::string>{});
    // The bar has to start further right when the text grows; a bar left at its old place would
    // cover the end of the drive's name.
    EXPECT_GT(page->GetDiskBar()->GetRect().x, page->GetFreeSpaceText()->GetRect().GetRight());
    SaveShot(frame, "output_page_long_drive.png");
}

// The free space is what the drive has now: space freed before a press of Create shows with
// the check the press makes, and what the export wrote shows once it has ended.
TEST_F(OutputPageOnFakeDrives, TheFreeSpaceIsReadAgainByEveryCheckAndAfterEveryExport) {
    AddSlideshow("Trip", 2);
    const std::string output = project.GetDefaults().GetOutputFolder();
    fs::create_directories(output);
    // The fake takes one MB off the free space for a KB found in the filling folder, so small
    // files move the number visibly: this file of 26 KB brings 45000 down to 44974.
    export_test::WriteTextFile(output + "/old movie.mpg", std::string(26 * 1024, 'x'));
    freeSpace.fillingFolder = output;
    // The page read the drive when it was made, before the file and the filling folder were set,
    // so it has to be told to read it again.
    page->ShowOutputFolder();
    // Cuts the number out of the label. "/media/video " is 13 characters long, and stoll stops at
    // the M, so "/media/video 44974M free!" gives 44974. The EXPECT does not stop the test, but it
    // prints the whole text when the label has another form.
    const auto freeMB = [&] {
        const std::string text = FromWx(page->GetFreeSpaceText()->GetLabel());
        EXPECT_TRUE(text.starts_with("/media/video ") && text.ends_with("M free!")) << text;
        return std::stoll(text.substr(13));
    };
    ASSERT_EQ(freeMB(), 45000 - 26);
    EXPECT_EQ(page->GetDiskBar()->GetValue(), 120000 - (45000 - 26));

    fs::remove(output + "/old movie.mpg");
    page->GetCreateButton()->Click();
    ASSERT_TRUE(page->IsExportRunning());
    // No event loop has run since the click, so the label still holds what the press itself read,
    // not what a finished export would show.
    EXPECT_EQ(freeMB(), 45000) << "the 26 freed before the press";
    ASSERT_TRUE(PumpUntilIdle());
    ASSERT_EQ(test::BoxTexts(ui), std::vector<std::string>{"Make video files successful!"});
    // Whole KB, rounded down, in step with the fake's scale: a movie of 5000 bytes counts as 4 and
    // would leave 44996. The check for more than 0 matters, since with 0 the label would be right
    // even if it were not read again.
    const std::int64_t movieKB = static_cast<std::int64_t>(fs::file_size(Movie("Trip")) / 1024);
    ASSERT_GT(movieKB, 0);
    EXPECT_EQ(freeMB(), 45000 - movieKB) << "the movie the export wrote";
    EXPECT_EQ(page->GetDiskBar()->GetValue(), 120000 - (45000 - movieKB));
}

TEST_F(OutputPageWithShippedProfiles, TheProfileChoiceOffersEveryShippedProfile) {
    // The expected number is counted from the shipped files, so a new profile needs no change
    // here. profile_group.xml is left out because it is not offered as a choice.
    int files = 0;
    for (const fs::directory_entry& entry :
         fs::recursive_directory_iterator(std::string(SLIDESHOW_PROGRAM_DIR) + "/profile/avoutput"))
        if (entry.is_regular_file() && entry.path().extension() == ".xml" &&
            entry.path().filename() != "profile_group.xml")
            ++files;
    // With a single profile, picking the last one would pick what is selected already and prove
    // nothing.
    ASSERT_GT(files, 1);
    wxChoice* choice = page->GetProfileCombo();
    ASSERT_EQ(static_cast<int>(choice->GetCount()), files);
    EXPECT_TRUE(choice->GetString(0).StartsWith("DVD NTSC")) << choice->GetString(0);
    // Every profile's whole name shows, the longest ("Super Video CD NTSC 480x480 (MPEG-2,
    // 29.97 frames/s)") too, and the list stays inside the page.
    EXPECT_EQ(gui::TextsThatDoNotFit(page), std::vector<std::string>{});
    EXPECT_LE(choice->GetRect().GetRight(), COutputPage::kWidth);
    EXPECT_EQ(choice->GetSelection(), 0);
    // Picking the last one makes it the profile the export takes.
    choice->SetSelection(files - 1);
    // SetSelection changes the control without sending an event, so the event a user's pick would
    // send is built by hand, with the index in it, and given to the control's handler.
    wxCommandEvent picked(wxEVT_CHOICE, choice->GetId());
    picked.SetEventObject(choice);
    picked.SetInt(files - 1);
    choice->GetEventHandler()->ProcessEvent(picked);
    const COutputProfile* current = project.GetProfiles().GetCurrentProfile();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->desc_l(), choice->GetString(static_cast<unsigned>(files - 1)).utf8_string());
}

TEST_F(OutputPageOnFakeDrives, TheSettingsListShowsTheProfilesOptionsWithTheirChoices) {
    InCellChoiceList* list = page->GetSettingsList();
    // Two headings, rows 0 and 5, each with four options below. The headings are bold, have an
    // empty value and offer no choices, which is what the loop tests by row number.
    ASSERT_EQ(list->GetRowCount(), 10);
    const char* items[] = {
        "  Video", "  Video Codec", "  Video Size",    "  Video Bitrate", "  Video Frame Rate",
        "Audio",   "  Audio Codec", "  Audio Bitrate", "  Sample Rate",   "  Audio Channel"};
    const char* values[] = {"", "mpeg2video", "720x480", "6000", "29.97", "", "mp2", "224", "48000", "2"};
    for (int row = 0; row < 10; ++row) {
        EXPECT_EQ(list->GetCellText(row, 0), items[row]) << row;
        EXPECT_EQ(list->GetCellText(row, 1), values[row]) << row;
        EXPECT_EQ(list->HasChoices(row, 1), row != 0 && row != 5) << row;
        EXPECT_EQ(list->GetCellFont(row, 0).GetWeight() == wxFONTWEIGHT_BOLD, row == 0 || row == 5) << row;
    }
    EXPECT_EQ(list->GetCellChoices(7, 1), (std::vector<std::string>{"128", "224", "384"}));
    EXPECT_EQ(list->GetColLabelValue(0), "Item");
    EXPECT_EQ(list->GetColLabelValue(1), "Value");
    // The two columns, the scroll bar and the margins add up to the list's 400 pixels, so the
    // columns fill the list and still leave room for the vertical bar. With a bar of 16 pixels the
    // columns share 380.
    EXPECT_EQ(list->GetColSize(0) + list->GetColSize(1) + 2 +
                  wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, list) + 2,
              400);
}

// Rows half out of sight are scrolled into it by a click, also after a value's choice was
// opened and left by a click on the page: GTK is given no hidden control to place (a critical
// would end the test here).
TEST_F(OutputPageOnFakeDrives, ClickingHalfHiddenRowsAfterAChoiceWasOpenWarnsNothing) {
    gui::FatalToolkitCriticals fatal;
    InCellChoiceList* list = page->GetSettingsList();
    ASSERT_EQ(list->GetRowCount(), 10);
    // The simulated pointer clicks whatever window is on top at that point of the screen, so the
    // frame has to be in front.
    frame->Raise();
    gui::Pump(50);
    wxUIActionSimulator person;
    // The middle of a cell's part in sight, in screen pixels.
    const auto cellOnScreen = [&](int row, int column) {
        // CellToRect ignores scrolling; CalcScrolledPosition turns it into a position in the
        // window, which is negative for a row cut off at the top. The part in sight is clamped to
        // the window: a row 24 high at y = -10 is seen from 0 to 14 and clicked at 7. Rows move
        // when the list scrolls, so work the point out anew before a click.
        wxWindow* cells = list->GetGridWindow();
        const wxRect rect = list->CellToRect(row, column);
        const wxPoint at = list->CalcScrolledPosition(rect.GetPosition());
        const int top = std::max(at.y, 0), bottom = std::min(at.y + rect.height, cells->GetClientSize().y);
        EXPECT_LT(top, bottom) << "row " << row << " is partly in sight";
        return cells->ClientToScreen(wxPoint(at.x + rect.width / 2, (top + bottom) / 2));
    };
    const auto click = [&](wxPoint at, bool twice = false) {
        person.MouseMove(at);
        gui::Pump(30);
        if (twice)
            person.MouseDblClick();
        else
            person.MouseClick();
        gui::Pump(100);
    };
    // The last argument of IsVisible asks for the whole cell when true and for some part of it
    // when false. The pair says the row is cut off, which is the state this test needs; another
    // row height or list height could undo it.
    ASSERT_TRUE(list->IsVisible(5, 0, false) && !list->IsVisible(5, 0, true))
        << "the Audio row is half hidden";

    click(cellOnScreen(5, 0));  // "Audio", at the bottom
    ASSERT_TRUE(list->IsVisible(6, 1, false));
    click(cellOnScreen(6, 1), true);  // the Audio Codec value
    EXPECT_TRUE(gui::PumpUntil([&] { return list->GetOpenChoiceWindow() != nullptr; }, 5000));
    // This point lies left of the list, which starts at x = 270, and between the label and status
    // rows, so the click meets no control.
    click(page->ClientToScreen(wxPoint(50, 250)));  // the empty page beside the list
    ASSERT_TRUE(list->IsVisible(1, 0, false));
    click(cellOnScreen(1, 0));  // "Video Codec", half hidden at the top
    EXPECT_TRUE(list->IsVisible(1, 0, true)) << "the row clicked is in sight";
    EXPECT_EQ(list->GetGridCursorRow(), 1);
    EXPECT_EQ(test::BoxTexts(ui), std::vector<std::string>{});
    // Opening the choice and leaving it without a pick must not change the option.
    EXPECT_EQ(project.GetProfiles().GetCurrentProfile()->CurrentText(ProfileOption::kAudioCodec), "mp2");

    // The closed choice opens again, with its texts, and scrolls along while it is open.
    click(cellOnScreen(2, 1));  // "Video Size"'s value
    ASSERT_TRUE(gui::PumpUntil([&] { return list->GetOpenChoiceWindow() != nullptr; }, 5000));
    // The editor is closed first, so that the wait after the next click sees a newly opened choice
    // and not the one still open.
    list->DisableCellEditControl();
    click(cellOnScreen(6, 1));
    ASSERT_TRUE(gui::PumpUntil([&] { return list->GetOpenChoiceWindow() != nullptr; }, 5000));
    auto* combo = dynamic_cast<wxComboBox*>(list->GetOpenChoiceWindow());
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->GetCount(), list->GetCellChoices(6, 1).size());
    // Closes the editor while the list still exists; the pump lets the closing finish before
    // TearDown destroys the frame.
    list->DisableCellEditControl();
    gui::Pump(20);
}

TEST_F(OutputPageOnFakeDrives, OnlyAUsersPickInTheListIsApplied) {
    AddSlideshow("Trip", 2);
    // Drops what was posted while the slideshow was added, so that the list holds just what the
    // filling and the pick cause.
    ui.posted.clear();
    page->FillSettingsList();
    EXPECT_TRUE(ui.posted.empty()) << "filling applies nothing";
    ASSERT_EQ(project.GetDefaults().GetTvStandard(), kTvNtsc);

    InCellChoiceList* list = page->GetSettingsList();
    // Row 4 is the frame rate and column 1 its value.
    ASSERT_TRUE(list->OpenChoice(4, 1));
    auto* combo = dynamic_cast<wxComboBox*>(list->GetOpenChoiceWindow());
    ASSERT_NE(combo, nullptr);
    // Selecting a string sends no event. The new value is applied when the grid closes its editor
    // on the next line, so both calls are needed.
    combo->SetStringSelection("25");
    list->DisableCellEditControl();
    gui::Pump(20);

    EXPECT_EQ(project.GetProfiles().GetCurrentProfile()->CurrentText(ProfileOption::kFrameRate), "25");
    // The frame rate carries the TV standard with it: 25 turns NTSC into PAL, in the defaults and
    // also in the picture added earlier. One size message is posted for it all.
    EXPECT_EQ(project.GetDefaults().GetTvStandard(), kTvPal);
    EXPECT_EQ(project.GetSlideshow(0)->GetPicture(0)->GetSetting().GetTvStandard(), kTvPal);
    EXPECT_EQ(test::PostedMessages(ui), std::vector<unsigned>{ui::WM_PROJECT_SIZE_CHANGED});
    EXPECT_EQ(project.GetProfiles().GetCurrentProfile()->CurrentText(ProfileOption::kAudioCodec), "mp2")
        << "the other options keep their texts";
    EXPECT_EQ(project.GetProfiles().GetCurrentProfile()->CurrentText(ProfileOption::kAudioBitrate), "224");
}

TEST_F(OutputPageOnFakeDrives, BrowseTakesAnExistingFolderAndCancelChangesNothing) {
    test::TempFolder chosen;
    const std::string before = project.GetDefaults().GetOutputFolder();
    ui.chosenFolder = "";
    page->OnBrowse();
    EXPECT_EQ(project.GetDefaults().GetOutputFolder(), before);
    ASSERT_EQ(ui.folderRequests.size(), 1u);
    EXPECT_EQ(ui.folderRequests[0].title, "Please select a destination folder");
    EXPECT_TRUE(before.starts_with(ui.folderRequests[0].initialFolder)) << "the folder or its nearest parent";

    // Clears the flag the set-up may have left, so that IsModified below can be credited to
    // Browse.
    project.ClearModified();
    ui.chosenFolder = chosen.Path();
    freeSpace.drives[chosen.Path()] = OutputDrive{true, 3, "/media/usb", 2000, 10};
    page->OnBrowse();
    EXPECT_EQ(project.GetDefaults().GetOutputFolder(), chosen.Path());
    EXPECT_TRUE(project.IsModified());
    EXPECT_EQ(page->GetFolderEdit()->GetValue().utf8_string(), chosen.Path());
    EXPECT_EQ(page->GetFreeSpaceText()->GetLabel(), "/media/usb 10M free!");
}

TEST_F(OutputPageTest, TheFolderChooserShowsOverThePage) {
    // The desktop's own folder chooser is no window of the program: the screen is taken
    // while it shows, and Esc, typed as a user would, closes it.
    ui::WxUserInterface real(frame);
    // OnBrowse asks the installed interface, so the real one takes the recording one's place for
    // this test. It is a local object: ui has to be installed again before the test ends, or a
    // dead object would stay installed.
    ui::Install(&real);
    int ticks = 0;
    wxTimer closer(frame);
    // OnBrowse does not return while the chooser shows, so the work is done from a timer that
    // ticks in the meantime. The first tick takes the picture before it types Esc; further ticks
    // type Esc again in case the chooser missed it.
    frame->Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (++ticks == 1) SaveShot(nullptr, "output_page_folder_dialog.png");
        wxUIActionSimulator().Char(WXK_ESCAPE);
    });
    closer.Start(1500);
    const std::string before = project.GetDefaults().GetOutputFolder();
    page->OnBrowse();
    // The handler uses the local tick counter by reference, so the timer must not run on past this
    // test.
    closer.Stop();
    ui::Install(&ui);
    EXPECT_GE(ticks, 1) << "the chooser was shown";
    EXPECT_EQ(project.GetDefaults().GetOutputFolder(), before) << "Esc chose nothing";
}

// --- Exports through the encoder module --------------------------------------------------

TEST_F(OutputPageTest, TwoPicturesBecomeADvdNtscMovieOfTheFramesTheyLast) {
    AddSlideshow("Trip", 2);
    const std::string output = project.GetDefaults().GetOutputFolder();
    fs::create_directories(output);
    // A file that is not the export's own, put in the output folder to check at the end that the
    // export leaves it as it was.
    export_test::WriteTextFile(output + "/notes.txt", "mine");

    page->GetCreateButton()->Click();
    EXPECT_TRUE(page->IsExportRunning());
    EXPECT_EQ(page->GetCreateButton()->GetLabel(), "Cancel");
    EXPECT_EQ(page->GetStatusText()->GetLabel(), "Making Video Files...");
    EXPECT_TRUE(page->GetClock()->IsRunning());
    EXPECT_FALSE(page->GetBrowseButton()->IsEnabled());
    // Taking the picture pumps the event loop, in which the export may move on or end, so the
    // checks of the running state stand before it.
    SaveShot(frame, "output_page_running.png");
    ASSERT_TRUE(PumpUntilIdle());

    EXPECT_EQ(test::BoxTexts(ui), std::vector<std::string>{"Make video files successful!"});
    EXPECT_EQ(desktop.openedFolders, std::vector<std::string>{output});
    EXPECT_EQ(page->GetCreateButton()->GetLabel(), "Create Video Files");
    EXPECT_EQ(page->GetStatusText()->GetLabel(), "Main progress:");
    EXPECT_FALSE(page->GetClock()->IsRunning());
    EXPECT_TRUE(page->GetBrowseButton()->IsEnabled());
    EXPECT_EQ(test::ReadFile(output + "/notes.txt"), "mine");

    const test::MovieProbe movie = test::ProbeMovie(Movie("Trip"));
    ASSERT_TRUE(movie.opened) << movie.error;
    EXPECT_EQ(movie.width, 720);
    EXPECT_EQ(movie.height, 480);
    const CPictureEffect& second = project.GetSlideshow(0)->GetPicture(1)->GetSetting().GetEffect();
    // The movie holds the frames the project counts: both pictures' own seconds at 29.97.
    const CPictureEffect& first = project.GetSlideshow(0)->GetPicture(0)->GetSetting().GetEffect();
    // Four parts of 1 second each, 4 seconds in all. A movie holds whole frames: 119 frames last
    // 3.97 seconds, which the tolerance of two frames, about 0.067 seconds, lets pass.
    const double seconds = first.GetPictureSeconds() + first.GetTransitionSeconds() +
                           second.GetPictureSeconds() + second.GetTransitionSeconds();
    EXPECT_EQ(movie.frames.size(), static_cast<std::size_t>(project.GetSlideshow(0)->GetTotalFrames()));
    EXPECT_NEAR(static_cast<double>(movie.frames.size()) * 1001 / 30000, seconds, 2 * 1001.0 / 30000);
    EXPECT_EQ(movie.frameRate.num, 30000);
    EXPECT_EQ(movie.frameRate.den, 1001);
    SaveShot(frame, "output_page_done.png");
}

TEST_F(OutputPageTest, ACancelPastAThirdStopsWithoutAMovieAndTheNextRunSucceeds) {
    // Eight pictures of 2 + 1 seconds make 24 seconds, enough for the export to be still at work
    // when a third is reached.
    AddSlideshow("Long", 8, 2);
    page->GetCreateButton()->Click();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    // The loop ends when the progress passes a third, when the export ends, or after a minute, so
    // a stuck export cannot hang the test. The short pump keeps the cancel close to the third.
    while (page->GetProgressBar()->GetValue() <= ui::kProgressMax / 3 && page->IsExportRunning() &&
           std::chrono::steady_clock::now() < deadline)
        gui::Pump(5);
    ASSERT_TRUE(page->IsExportRunning()) << "the export ended before a third";
    // The same button cancels while an export runs. Nothing is pumped between this click and the
    // checks, so the export has to be stopped, and the box shown, by the time the click returns.
    page->GetCreateButton()->Click();
    EXPECT_FALSE(page->IsExportRunning());
    EXPECT_EQ(test::BoxTexts(ui), std::vector<std::string>{"STOPED!"});
    EXPECT_TRUE(desktop.openedFolders.empty());
    EXPECT_FALSE(fs::exists(Movie("Long")));
    EXPECT_EQ(page->GetStatusText()->GetLabel(), "Ready to Sate");
    EXPECT_TRUE(page->GetCreateButton()->IsEnabled());

    // Takes the cancelled slideshow out, so the next run has just the short one to make. That run
    // also shows that a cancel leaves the page fit for another export.
    ASSERT_EQ(project.DeleteSlideshow(0), 0);
    AddSlideshow("Short", 2);
    page->GetCreateButton()->Click();
    ASSERT_TRUE(PumpUntilIdle());
    // The recorded boxes add up over the test, so both results are expected, in their order.
    EXPECT_EQ(test::BoxTexts(ui), (std::vector<std::string>{"STOPED!", "Make video files successful!"}));
    EXPECT_TRUE(test::ProbeMovie(Movie("Short")).opened);
}

}  // namespace
