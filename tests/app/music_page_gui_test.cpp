/*
 * Drives the music page inside the running program: the tests click its buttons, answer its file
 * chooser in advance, and compare the track list, the preview pane and the player with what the
 * project holds. Music and slideshow preview compete for the same player and the same buttons, so
 * many tests check who holds them after a play, a stop or a preview's natural end. Much of the
 * work arrives through queued window messages and a timer, which is why the tests pump events
 * before looking, or deliberately look before pumping. Some checks read real screen pixels instead
 * of the pane's own report.
 */
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <wx/statbox.h>

#include "app/music/track_rows.h"
#include "app/pages/audio_track_list.h"
#include "app/pages/music_page.h"
#include "app/pages/project_tree.h"
#include "app/pages/slideshow_preview.h"
#include "app_harness.h"
#include "controls/image_button.h"
#include "controls/wx_text.h"
#include "model/project_manager.h"
#include "platform/ui/messages.h"
#include "render/preview_requests.h"
#include "render/previews.h"
#include "support/audio_fixtures.h"

namespace {

namespace fs = std::filesystem;
using harness::PumpUntilIdle;
using music::TrackRow;
using testing::ElementsAre;

// The fixture reaches the page through the main window on every call and keeps no pointer to it.
// The helpers that use the page need the program started first, usually through StartOnMusicPage.
class MusicPageTest : public harness::MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // Comes after the base SetUp, so nothing done there can replace this setting, and before
        // the tests call Start.
        musicPageMaker = nullptr;  // the program's own music page
    }
    // Music and preview are stopped while the window and project still exist, before the base
    // class takes its turn. This also covers a test that an ASSERT ended halfway through playing.
    void TearDown() override {
        theProjectManager.StopAudio();
        StopPreview();
        MainWindowTest::TearDown();
    }

    /// The program with one slideshow of `pictures` (none: no slideshow), on the music page.
    void StartOnMusicPage(const std::vector<std::string>& pictures) {
        Start();
        if (!pictures.empty()) AddSlideshowOf(pictures);
        ClickStripCell(CMainDlg::kMusicPage);
        ASSERT_EQ(Window()->GetCurrentPage(), CMainDlg::kMusicPage);
    }

    // The cast is to a reference, so a page of another type at this index throws std::bad_cast
    // instead of giving a null pointer.
    CMusicPage& Music() const { return dynamic_cast<CMusicPage&>(Window()->GetPage(CMainDlg::kMusicPage)); }
    CAudioTrackList& Tracks() const { return *Music().GetTrackList(); }
    CSlideshowPreview& Pane() const { return *Music().GetPreview(); }
    // For checks on the settled state: the messages the command queued are handled before this
    // returns. Use Press where the state right after the command matters.
    void Click(int id) {
        Press(id);
        PumpUntilIdle();
    }
    /// A click, its state looked at before anything else runs (a preview may be short).
    void Press(int id) { Music().GetButton(id)->Click(); }
    std::string Tone(const std::string& name, double seconds) {
        return test::WriteWav(temp / name, 22050, 1, seconds);
    }
    /// "Add" with the chooser answering `paths`.
    void AddTracks(const std::vector<std::string>& paths) {
        // The answer has to be queued before the click, because the chooser opens, and takes it,
        // during the click.
        ui.openPaths.push_back(paths);
        Click(CMusicPage::kAddMusicId);
    }
    static bool Playing() { return theProjectManager.GetMusicPreview().IsPlaying(); }
    // True only when every music button is in the asked state. With some enabled and some not,
    // both MusicButtonsEnabled(true) and MusicButtonsEnabled(false) are false, so one is not the
    // negation of the other.
    bool MusicButtonsEnabled(bool enabled) const {
        for (int id : CMusicPage::kMusicButtonIds)
            if (Music().GetButton(id)->IsEnabled() != enabled) return false;
        return true;
    }
    // A false result means that at least one of the two is disabled, not that both are; a test
    // that needs both disabled has to ask each button.
    bool PreviewButtonsEnabled() const {
        return Music().GetButton(CMusicPage::kPreviewSlideshowId)->IsEnabled() &&
               Music().GetButton(CMusicPage::kStopPreviewId)->IsEnabled();
    }
    // Repaints the pane at once, then pumps for a while so that the new content can reach the
    // screen before it is grabbed. The result is what a user would see, not the canvas in memory.
    wxImage GrabPane() {
        Pane().Refresh();
        Pane().Update();
        gui::Pump(300);
        return gui::GrabScreen(Pane().GetScreenRect());
    }
};

TEST_F(MusicPageTest, AddedTracksShowTheirIndexNameStartAndDuration) {
    StartOnMusicPage({MakePicture("a.bmp", 0xC02020)});
    // A new slideshow starts with the program's default music (14 seconds).
    ASSERT_THAT(Tracks().GetRows(), ElementsAre(TrackRow{"0", "default.mp3", "00:00:00", "00:00:14"}));
    // The fractions are not shown: 3.2 seconds appears as 00:00:03, and the third track starts at
    // 14 + 3.2, shown as 00:00:17. The capital extension must be accepted like the small one.
    AddTracks({Tone("one.wav", 3.2), Tone("two.WAV", 2.1)});

    ASSERT_EQ(ui.openRequests.size(), 2u);  // the pictures, then the music
    EXPECT_THAT(ui.openRequests[1].filter, testing::HasSubstr("*.mp3;*.mp2;*.wav;*.MP3;*.MP2;*.WAV"));
    EXPECT_THAT(Tracks().GetRows(), ElementsAre(TrackRow{"0", "default.mp3", "00:00:00", "00:00:14"},
                                                TrackRow{"1", "one.wav", "00:00:14", "00:00:03"},
                                                TrackRow{"2", "two.WAV", "00:00:17", "00:00:02"}));
    EXPECT_EQ(Tracks().GetColumnCount(), 4);
    wxListItem column;
    // GetColumn fills in the fields named by the mask, so the text must be asked for before the
    // call.
    column.SetMask(wxLIST_MASK_TEXT);
    ASSERT_TRUE(Tracks().GetColumn(0, column));
    EXPECT_EQ(FromWx(column.GetText()), "Index");
    EXPECT_TRUE(PreviewButtonsEnabled());
    EXPECT_TRUE(theProjectManager.IsModified());
    Screenshot("music_page_tracks_4x3");
}

TEST_F(MusicPageTest, ADeleteAndMovesLeaveEveryRowShowingTheTrackAtItsPosition) {
    StartOnMusicPage({MakePicture("a.bmp", 0x2020C0)});
    AddTracks({Tone("a.wav", 1.2), Tone("b.wav", 2.2), Tone("c.wav", 3.2)});
    ASSERT_EQ(Tracks().GetItemCount(), 4);

    // The rows below a deleted one take their new index and start.
    Tracks().SelectRow(0);
    Click(CMusicPage::kDeleteMusicId);
    EXPECT_THAT(Tracks().GetRows(), ElementsAre(TrackRow{"0", "a.wav", "00:00:00", "00:00:01"},
                                                TrackRow{"1", "b.wav", "00:00:01", "00:00:02"},
                                                TrackRow{"2", "c.wav", "00:00:03", "00:00:03"}));

    // Reads the rows afresh at each call, so it gives the order after the latest command.
    const auto names = [&] {
        std::vector<std::string> shown;
        for (const TrackRow& row : Tracks().GetRows()) shown.push_back(row.fileName);
        return shown;
    };
    Tracks().SelectRow(0);
    Click(CMusicPage::kMoveUpId);  // the first up: nothing
    EXPECT_THAT(names(), ElementsAre("a.wav", "b.wav", "c.wav"));
    Click(CMusicPage::kMoveDownId);
    EXPECT_THAT(names(), ElementsAre("b.wav", "a.wav", "c.wav"));
    // The selection travels with the moved track. That is what lets the next Move Down, without a
    // new SelectRow, carry a.wav on from row 1 to row 2.
    EXPECT_EQ(Tracks().GetSelectedIndex(), 1);
    Click(CMusicPage::kMoveDownId);
    Click(CMusicPage::kMoveDownId);  // the last down: nothing
    EXPECT_THAT(names(), ElementsAre("b.wav", "c.wav", "a.wav"));
    EXPECT_EQ(Tracks().GetSelectedIndex(), 2);
    Click(CMusicPage::kMoveUpId);
    EXPECT_EQ(Tracks().GetSelectedIndex(), 1);
    EXPECT_THAT(Tracks().GetRows(), ElementsAre(TrackRow{"0", "b.wav", "00:00:00", "00:00:02"},
                                                TrackRow{"1", "a.wav", "00:00:02", "00:00:01"},
                                                TrackRow{"2", "c.wav", "00:00:03", "00:00:03"}));

    // Row -1 clears the selection.
    Tracks().SelectRow(-1);
    Click(CMusicPage::kDeleteMusicId);  // no selection: nothing
    EXPECT_EQ(Tracks().GetItemCount(), 3);
    // Row 1 is a.wav. Once it is gone, c.wav moves up to index 1 and its start drops from 3 to 2
    // seconds, the length of b.wav alone.
    Tracks().SelectRow(1);
    Click(CMusicPage::kDeleteMusicId);
    EXPECT_THAT(Tracks().GetRows(), ElementsAre(TrackRow{"0", "b.wav", "00:00:00", "00:00:02"},
                                                TrackRow{"1", "c.wav", "00:00:02", "00:00:03"}));
    Tracks().SelectRow(1);
    Click(CMusicPage::kDeleteMusicId);
    ASSERT_THAT(Tracks().GetRows(), ElementsAre(TrackRow{"0", "b.wav", "00:00:00", "00:00:02"}));

    // Boxes are counted from here, so any shown earlier do not matter.
    const std::size_t boxes = ui.boxes.size();
    Tracks().SelectRow(0);
    Click(CMusicPage::kDeleteMusicId);
    ASSERT_EQ(ui.boxes.size(), boxes + 1);
    EXPECT_EQ(ui.boxes.back().text, "This is last audio, you can not delete it!");
    // Both the project and the list must still hold the track: a refused delete may not change
    // just one of them.
    EXPECT_EQ(theProjectManager.GetSlideshow(0)->GetAudioCount(), 1);
    EXPECT_EQ(Tracks().GetItemCount(), 1);
}

TEST_F(MusicPageTest, PlayNeedsASelectedTrackAndTakesThePreviewButtonsUntilAStop) {
    StartOnMusicPage({MakePicture("a.bmp", 0x20C020)});
    AddTracks({Tone("long.wav", 20), Tone("short.wav", 2)});

    Tracks().SelectRow(-1);
    Click(CMusicPage::kPlayMusicId);
    EXPECT_FALSE(Playing());
    EXPECT_TRUE(PreviewButtonsEnabled());

    // Row 0 is the default music, so row 1 is long.wav; its 20 seconds keep it playing through the
    // checks that follow.
    Tracks().SelectRow(1);
    Click(CMusicPage::kPlayMusicId);
    EXPECT_TRUE(Playing());
    // The player reports 0 although row 1 is selected, so its track number must not be read as a
    // row of the list.
    EXPECT_EQ(theProjectManager.GetMusicPreview().CurrentTrack(), 0);
    EXPECT_FALSE(Music().GetButton(CMusicPage::kPreviewSlideshowId)->IsEnabled());
    EXPECT_FALSE(Music().GetButton(CMusicPage::kStopPreviewId)->IsEnabled());
    EXPECT_TRUE(MusicButtonsEnabled(true));
    // Waits for the button timer to come to rest by itself. The preview buttons that return below
    // are then the work of Stop Music and not of a late timer tick.
    EXPECT_TRUE(gui::PumpUntil([&] { return !Music().IsButtonTimerRunning(); }, 20000));

    Click(CMusicPage::kStopMusicId);
    EXPECT_FALSE(Playing());
    EXPECT_TRUE(PreviewButtonsEnabled());

    // A track command stops the music too.
    Click(CMusicPage::kPlayMusicId);
    ASSERT_TRUE(Playing());
    // Row 1 is still selected, so this really moves long.wav below short.wav while it plays.
    Click(CMusicPage::kMoveDownId);
    EXPECT_FALSE(Playing());
    EXPECT_TRUE(PreviewButtonsEnabled());
}

TEST_F(MusicPageTest, PlayOnATrackThatCannotBePlayedSaysWhyAndLeavesThePreviewButtonsUsable) {
    StartOnMusicPage({MakePicture("a.bmp", 0x20C020)});
    // The path is kept because the message box has to name this very file. The file must be a
    // valid wave when it is added and is spoiled only afterwards.
    const std::string broken = Tone("broken.wav", 2);
    AddTracks({Tone("long.wav", 20), broken});
    // The file changes on disk after it was added: it no longer holds music.
    temp.Write("broken.wav", "no longer a wave file");

    Tracks().SelectRow(1);
    Click(CMusicPage::kPlayMusicId);  // music plays: the preview buttons are taken
    ASSERT_TRUE(Playing());
    ASSERT_FALSE(PreviewButtonsEnabled());
    const std::size_t boxes = ui.boxes.size();
    // Row 2 is broken.wav, after the default music and long.wav. Starting it while long.wav plays
    // shows that a failed play still ends the old music and returns the buttons it had taken.
    Tracks().SelectRow(2);
    Click(CMusicPage::kPlayMusicId);
    EXPECT_FALSE(Playing());
    ASSERT_EQ(ui.boxes.size(), boxes + 1);
    EXPECT_THAT(ui.boxes.back().text, testing::HasSubstr("The music cannot be played"));
    EXPECT_THAT(ui.boxes.back().text, testing::HasSubstr(broken));
    EXPECT_TRUE(PreviewButtonsEnabled());
    EXPECT_TRUE(MusicButtonsEnabled(true));
}

TEST_F(MusicPageTest, ThePreviewPlaysWithTheMusicAndGivesTheButtonsBackAtItsEnd) {
    StartOnMusicPage({MakePicture("a.bmp", 0xC0C020)});
    AddTracks({Tone("tune.wav", 30)});
    ASSERT_EQ(Pane().GetShownSlideshow(), 0);
    // The count before the preview; the same count at the end proves that the whole run raised no
    // message box.
    const std::size_t ended = ui.boxes.size();

    Press(CMusicPage::kPreviewSlideshowId);
    EXPECT_TRUE(IsPreviewRunning());
    EXPECT_TRUE(Music().IsButtonTimerRunning());
    // The reverse of playing music: here the music buttons are taken, while both preview buttons
    // stay enabled so that the preview can be stopped.
    EXPECT_TRUE(MusicButtonsEnabled(false));
    EXPECT_TRUE(PreviewButtonsEnabled());
    EXPECT_TRUE(Playing());
    EXPECT_TRUE(Pane().IsShowingPreview());
    // Waits for painted frames, not merely for a running preview, so the pictures are known to
    // have reached the pane.
    ASSERT_TRUE(gui::PumpUntil([&] { return Pane().PaintedFrames() >= 3; }, 30000));
    EXPECT_GE(Pane().Presenter().FrameCount(), 3u);

    // At its end the main window stops the preview's music and the timer gives the buttons back.
    ASSERT_TRUE(gui::PumpUntil([&] { return !IsPreviewRunning() && MusicButtonsEnabled(true); }, 60000));
    // Waited for separately, because the music ends through the main window and the buttons come
    // back through the timer, and either may happen first.
    EXPECT_TRUE(gui::PumpUntil([&] { return !Playing(); }, 10000));
    EXPECT_FALSE(Music().IsButtonTimerRunning());
    EXPECT_EQ(ui.boxes.size(), ended);
}

TEST_F(MusicPageTest, PlayMusicRightAfterStopPreviewKeepsPlayingWhenThePreviewsEndArrives) {
    StartOnMusicPage({MakePicture("a.bmp", 0x20C0C0)});
    AddTracks({Tone("tune.wav", 30)});
    Press(CMusicPage::kPreviewSlideshowId);
    ASSERT_TRUE(IsPreviewRunning());
    // Read while the preview still runs: the end message posted below must carry the number of
    // this preview, the one about to be stopped.
    const std::uintptr_t generation = ProgramPreviews().GetGeneration();

    // Both commands before the stopped preview's end is handled: its message is still queued
    // (posted again here, as the thread posts it, so that it surely comes after Play Music).
    Tracks().SelectRow(0);
    // The handlers are called directly, since Click would pump between them and deliver the end
    // message before the music starts.
    Music().OnStopPreview();
    Music().OnPlayMusic();
    ASSERT_TRUE(Playing());
    ui::PostMessage(ui::WM_PREVIEW_ENDED, generation, 0);
    PumpUntilIdle();
    // The end belongs to a preview already stopped, so it must not stop the music that was started
    // since.
    EXPECT_TRUE(Playing());
    EXPECT_FALSE(IsPreviewRunning());
    EXPECT_TRUE(MusicButtonsEnabled(true));
}

// Counts the threads of the whole process, not just those of the preview: Linux keeps one entry
// per live thread in this folder.
int ThreadCount() {
    int count = 0;
    for ([[maybe_unused]] const auto& task : fs::directory_iterator("/proc/self/task")) ++count;
    return count;
}

TEST_F(MusicPageTest, ManyPreviewAndStopRoundsLeaveNoPreviewThreadBehind) {
    StartOnMusicPage({MakePicture("a.bmp", 0x808080), MakePicture("b.bmp", 0x404040)});
    AddTracks({Tone("tune.wav", 30)});
    // One full round comes before the count, so threads that start with the first preview and then
    // stay on are part of the baseline and not taken for leftovers.
    Click(CMusicPage::kPreviewSlideshowId);
    Click(CMusicPage::kStopPreviewId);
    const int threads = ThreadCount();
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        Press(CMusicPage::kPreviewSlideshowId);
        ASSERT_TRUE(IsPreviewRunning());
        // Rounds 0, 5, 10, 15, 20 and 25 wait for a first frame; the others stop the preview right
        // after its start. The stop is thus tried both on a thread at work and on one barely
        // begun.
        if (round % 5 == 0) gui::PumpUntil([&] { return Pane().Presenter().FrameCount() > 0; }, 30000);
        Click(CMusicPage::kStopPreviewId);
        ASSERT_FALSE(IsPreviewRunning());
        ASSERT_FALSE(Playing());
    }
    PumpUntilIdle();
    // Fewer threads than before are fine, as one from the baseline may have ended meanwhile; more
    // would mean that a round left one behind.
    EXPECT_LE(ThreadCount(), threads);
    EXPECT_TRUE(MusicButtonsEnabled(true));
}

TEST_F(MusicPageTest, ThePaneShowsTheSlideshowTheTreeSelectsAndTheRootTheFirst) {
    Start();
    AddSlideshowOf({MakePicture("a.bmp", 0xFF0000)});
    AddSlideshowOf({MakePicture("b.bmp", 0x0000FF)});
    ClickStripCell(CMainDlg::kMusicPage);
    CProjectTree& tree = *Music().GetTree();
    // The page switch selects the current slideshow, the second, and shows it.
    ASSERT_EQ(tree.GetSelectedSlideshow(), 1);
    EXPECT_EQ(Pane().GetShownSlideshow(), 1);
    // The current slideshow changed elsewhere: the next visit follows it.
    ClickStripCell(CMainDlg::kOutputPage);
    theProjectManager.SetCurrentSlideshow(0);
    ClickStripCell(CMainDlg::kMusicPage);
    EXPECT_EQ(tree.GetSelectedSlideshow(), 0);
    EXPECT_EQ(Pane().GetShownSlideshow(), 0);
    // This time the change comes while the music page is still open, so the page has to be left
    // and entered again for the tree to follow.
    theProjectManager.SetCurrentSlideshow(1);
    ClickStripCell(CMainDlg::kOutputPage);
    ClickStripCell(CMainDlg::kMusicPage);
    EXPECT_EQ(tree.GetSelectedSlideshow(), 1);
    EXPECT_EQ(Pane().GetShownSlideshow(), 1);
    // The root stands for no single slideshow; the pane then falls back to the first, index 0.
    tree.SelectItem(tree.GetRootItem());
    PumpUntilIdle();
    EXPECT_EQ(Pane().GetShownSlideshow(), 0);
    tree.SelectItem(tree.ItemOf(TreeNodeRef::Slideshow(1)));
    PumpUntilIdle();
    EXPECT_EQ(Pane().GetShownSlideshow(), 1);
    tree.SelectItem(tree.GetRootItem());
    PumpUntilIdle();
    EXPECT_EQ(Pane().GetShownSlideshow(), 0);
    EXPECT_EQ(Pane().GetPlacedPicture(), (draw::IRect{0, 0, 224, 168}));
}

TEST_F(MusicPageTest, TheAspectMessageMovesThePaneAndItsFrameAndTheFrameSize) {
    StartOnMusicPage({MakePicture("a.bmp", 0xFF0000), MakePicture("b.bmp", 0x00FF00)});
    EXPECT_EQ(Pane().GetRect(), wxRect(422, 17, 224, 168));
    EXPECT_EQ(Music().GetPaneFrame()->GetRect(), wxRect(419, 7, 230, 182));
    EXPECT_EQ(Pane().GetRequest()->height, 168);
    EXPECT_EQ(Pane().GetRequest()->notifyWindow, nullptr);
    Screenshot("music_page_pane_4x3");

    // Set before the message is posted, because the page takes its new layout from this preference
    // when it handles the message.
    theProjectManager.GetPreferences().m_aspectRatio = 1;
    Post(ui::WM_ASPECT_CHANGED);
    EXPECT_EQ(Pane().GetRect(), wxRect(422, 38, 224, 126));
    EXPECT_EQ(Music().GetPaneFrame()->GetRect(), wxRect(419, 28, 230, 140));
    EXPECT_EQ(Pane().GetRequest()->width, 224);
    EXPECT_EQ(Pane().GetRequest()->height, 126);
    EXPECT_EQ(Pane().GetShownSlideshow(), 0);
    EXPECT_EQ(Pane().GetClipRect(), (draw::IRect{0, 0, 224, 126}));
    // The 4:3 picture: 168 x 126 at x 28, black at both sides.
    EXPECT_EQ(Pane().GetPlacedPicture(), (draw::IRect{28, 0, 168, 126}));
    const wxImage pane = GrabPane();
    ASSERT_EQ(pane.GetWidth(), 224);
    ASSERT_EQ(pane.GetHeight(), 126);
    // The picture covers columns 28 to 28 + 168 - 1 = 195, so 27 and 196 are the nearest black
    // ones. Row 63 is the middle of the 126.
    for (const auto& [x, red] : {std::pair{0, false}, {27, false}, {28, true}, {195, true}, {196, false}}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(gui::PixelAt(pane, x, 63), red ? wxColour(255, 0, 0) : wxColour(0, 0, 0));
    }
    Screenshot("music_page_pane_16x9");

    Click(CMusicPage::kPreviewSlideshowId);
    ASSERT_TRUE(gui::PumpUntil([&] { return Pane().PaintedFrames() >= 40; }, 60000));
    Screenshot("music_page_preview_frame");
    Click(CMusicPage::kStopPreviewId);
    EXPECT_FALSE(IsPreviewRunning());
}

TEST_F(MusicPageTest, APictureThatCannotBeReadLeavesThePaneBlack) {
    const std::string gone = MakePicture("gone.bmp", 0xFFFFFF);
    StartOnMusicPage({gone});
    fs::remove(gone);
    // The project may read from a working copy of its own, so that file has to go as well. When
    // both paths are the same, the file is already removed.
    const std::string copy = theProjectManager.GetSlideshow(0)->GetPicture(0)->GetWorkingCopyPath();
    if (copy != gone) fs::remove(copy);
    // The pane drew the picture when the page opened; showing the slideshow again makes it go back
    // to the files that are now gone.
    Music().ShowSlideshowPreview(theProjectManager.GetSlideshow(0));
    PumpUntilIdle();
    // The slideshow still counts as shown when its picture fails; the empty placed rectangle is
    // what tells the two cases apart.
    EXPECT_EQ(Pane().GetShownSlideshow(), 0);
    EXPECT_EQ(Pane().GetPlacedPicture(), draw::IRect{});
    const wxImage pane = GrabPane();
    // The first corner, the middle and the last pixel of the 224 x 168 pane.
    for (const wxPoint& at : {wxPoint(0, 0), wxPoint(112, 84), wxPoint(223, 167)})
        EXPECT_EQ(gui::PixelAt(pane, at.x, at.y), wxColour(0, 0, 0));
}

TEST_F(MusicPageTest, ASlideshowWithoutPicturesShowsBlackAndPlaysNothing) {
    StartOnMusicPage({MakePicture("a.bmp", 0xFFFFFF)});
    ASSERT_EQ(theProjectManager.GetSlideshow(0)->RemovePicture(0), 0);
    Music().ShowSlideshowPreview(theProjectManager.GetSlideshow(0));
    EXPECT_EQ(Pane().GetShownSlideshow(), 0);
    EXPECT_EQ(Pane().GetPlacedPicture(), draw::IRect{});

    Click(CMusicPage::kPreviewSlideshowId);
    // With no picture to show, the command may start neither the preview nor its music.
    EXPECT_FALSE(IsPreviewRunning());
    EXPECT_FALSE(Playing());
    EXPECT_TRUE(gui::PumpUntil([&] { return MusicButtonsEnabled(true); }, 10000));
    const wxImage pane = GrabPane();
    EXPECT_EQ(gui::PixelAt(pane, 112, 84), wxColour(0, 0, 0));
}

TEST_F(MusicPageTest, ASlideshowThatLeftTheProjectIsNoLongerShownNorPlayed) {
    StartOnMusicPage({MakePicture("a.bmp", 0xFF0000)});
    ASSERT_EQ(Pane().GetShownSlideshow(), 0);
    // A new project: the old slideshow goes; then one of another picture takes its place.
    theProjectManager.DeleteAllSlideshows();
    Music().RebuildProjectTree();
    // -1 means that no slideshow is shown.
    EXPECT_EQ(Pane().GetShownSlideshow(), -1);
    EXPECT_EQ(Pane().GetPlacedPicture(), draw::IRect{});
    EXPECT_EQ(gui::PixelAt(GrabPane(), 112, 84), wxColour(0, 0, 0));

    // The new slideshow takes index 0, which the old one had. The pane must not adopt it on that
    // ground: the preview stays off until ShowSlideshowPreview names it.
    AddSlideshowOf({MakePicture("b.bmp", 0x0000FF)});
    Click(CMusicPage::kPreviewSlideshowId);
    EXPECT_FALSE(IsPreviewRunning());
    EXPECT_TRUE(gui::PumpUntil([&] { return MusicButtonsEnabled(true); }, 10000));
    Music().ShowSlideshowPreview(theProjectManager.GetSlideshow(0));
    EXPECT_EQ(Pane().GetShownSlideshow(), 0);
    EXPECT_EQ(gui::PixelAt(GrabPane(), 112, 84), wxColour(0, 0, 255));
}

TEST_F(MusicPageTest, AnAspectChangeHandledWhileAStopWaitsRenewsTheRequestSafely) {
    StartOnMusicPage({MakePicture("a.bmp", 0xFF0000), MakePicture("b.bmp", 0x00FF00)});
    Click(CMusicPage::kPreviewSlideshowId);
    // A first frame proves that the thread is at work with the old request before the aspect
    // changes.
    ASSERT_TRUE(gui::PumpUntil([&] { return Pane().Presenter().FrameCount() > 0; }, 30000));

    // The stop pumps the window messages while it waits: the aspect change queued before it
    // renews the pane's request under the running thread.
    theProjectManager.GetPreferences().m_aspectRatio = 1;
    // Only queued here; nothing pumps until the stop below, so the message is handled during that
    // command.
    ui::PostMessage(ui::WM_ASPECT_CHANGED, 0, 0);
    Click(CMusicPage::kStopPreviewId);
    EXPECT_FALSE(IsPreviewRunning());
    EXPECT_EQ(Pane().GetRect(), wxRect(422, 38, 224, 126));
    EXPECT_EQ(Pane().GetRequest()->height, 126);
    EXPECT_EQ(Pane().GetPlacedPicture(), (draw::IRect{28, 0, 168, 126}));

    // The renewed request plays at the new size.
    Click(CMusicPage::kPreviewSlideshowId);
    ASSERT_TRUE(gui::PumpUntil([&] { return Pane().PaintedFrames() >= 2; }, 30000));
    // The painted frames waited for above ensure that there is one to look at. Its size shows that
    // the thread took the 16:9 request and not the earlier 224 x 168 one.
    Pane().Presenter().PaintLatest([](const image::Raster& frame) {
        EXPECT_EQ(frame.Width(), 224);
        EXPECT_EQ(frame.Height(), 126);
    });
    Click(CMusicPage::kStopPreviewId);
}

}  // namespace
