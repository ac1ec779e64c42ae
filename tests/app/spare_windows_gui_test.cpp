/*
 * Drives the effect setting dialog and the slideshow setting page through their own handlers,
 * against a real project in temporary folders. The fixture fills a program folder with two flat
 * pictures, gives the project a slideshow of one picture and clears its modified mark. A test sets
 * the selection of a choice or list, which sends no event in wxWidgets, and so calls the handler
 * itself. It then reads the result from the project, the preview request, the files on disk and
 * the messages kept by the recording user interface. Previews and music have to be stopped before
 * the window fixture is torn down.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <wx/choice.h>
#include <wx/listbox.h>

#include <filesystem>
#include "app/dialogs/effect_setting_dialog.h"
#include "app/dialogs/slideshow_setting_page.h"
#include "model/picture_item.h"
#include "model/project_manager.h"
#include "model/slideshow.h"
#include "model/transition.h"
#include "platform/image/image_file.h"

#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "platform/ui/messages.h"
#include "render/previews.h"
#include "support/audio_fixtures.h"
#include "support/gui/gui_support.h"
#include "support/recording_ui.h"
#include "support/temp_folder.h"

namespace {

// A program folder with the two sample pictures, a project with one slideshow of one
// picture writing into a temporary working folder, and a recording user interface.
class SpareWindowsTest : public gui::FrameTest {
protected:
    void SetUp() override {
        gui::FrameTest::SetUp();
        ASSERT_TRUE(std::filesystem::create_directories(program / "menu_pic"));
        for (const char* name : {"0.jpg", "1.jpg"}) {
            image::Raster picture = image::Raster::Create(64, 48, image::PixelFormat::kBgr24);
            // Every byte gets one value, 40 for 0.jpg and 220 for 1.jpg, so a dark and a light
            // picture stand at the two ends of a previewed transition.
            std::fill_n(picture.Data(), picture.SizeBytes(),
                        static_cast<std::uint8_t>(name[0] == '0' ? 40 : 220));
            std::string error;
            ASSERT_TRUE(image::SaveImage(picture, program / ("menu_pic/" + std::string(name)),
                                         image::kImageTypeJpeg, {}, &error))
                << error;
        }
        // This setting lives outside the fixture object, so TearDown has to set it again or it
        // would still name a deleted folder in later tests.
        sys::SetProgramFolderForTesting(program.Path());
        project.GetPreferences().m_workingFolder = work.Path();
        project.GetPreferences().m_projectFile = work / "project.xml";
        project.GetDefaults().SetBaseFolder(work.Path());
        // Both adds are expected to return 0, the index under which the tests look the slideshow
        // and its picture up again. The picture takes its effect from the defaults, which are
        // therefore prepared first.
        ASSERT_EQ(project.AddSlideshow("Show"), 0);
        ASSERT_EQ(project.GetSlideshow(0)->AddPicture(program / "menu_pic/0.jpg", project.GetDefaults()), 0);
        // Setup's own edits must not count as changes, because the Cancel test expects an
        // unmodified project at its end.
        project.ClearModified();
    }
    void TearDown() override {
        // The preview and the audio stop while the window, the project and the folders still
        // exist; the members are destroyed only after TearDown has returned.
        StopPreview();
        project.StopAudio();
        sys::SetProgramFolderForTesting("");
        gui::FrameTest::TearDown();
    }

    // Members are destroyed in reverse order, so both folders outlive the project whose paths
    // point into them.
    test::TempFolder program;
    test::TempFolder work;
    CProjectManager project;
    test::RecordingUi ui;
};

}  // namespace

TEST_F(SpareWindowsTest, EffectDialogPreviewsTheChosenTransitionType) {
    CEffectSettingDlg dialog(frame, project);
    EXPECT_EQ(dialog.GetTitle(), "Effect Setting");
    EXPECT_EQ(dialog.PreviewRequest().pictureA, program / "menu_pic/0.jpg");
    EXPECT_EQ(dialog.PreviewRequest().pictureB, program / "menu_pic/1.jpg");
    EXPECT_EQ(dialog.PreviewRequest().transition, nullptr);
    dialog.Show();
    for (int type : {3, 9, 17, static_cast<int>(kTransitionRandom)}) {
        SCOPED_TRACE(type);
        dialog.TransitionChoice()->SetSelection(type);
        // Taken before the handler runs, so that any frame shown from then on counts as the new
        // one.
        const std::uint64_t before = dialog.Presenter().FrameCount();
        dialog.OnTransitionChosen();
        const CTransition* shown = dialog.PreviewRequest().transition;
        ASSERT_NE(shown, nullptr);
        // Random is resolved to a real type before it reaches the request. Its number is also the
        // exclusive upper bound of the real types, so the result lies from 0 to kTransitionRandom
        // - 1.
        if (type == kTransitionRandom) {
            EXPECT_GE(shown->GetType(), 0);
            EXPECT_LT(shown->GetType(), kTransitionRandom);
        } else {
            EXPECT_EQ(shown->GetType(), type);
        }
        EXPECT_TRUE(gui::PumpUntil([&] { return dialog.Presenter().FrameCount() > before; }, 20000));
    }
    // The newest frame on the screen, for a person to look at.
    ui.RunPending();
    gui::PumpUntilIdle();
    const wxImage shot = gui::GrabScreen(dialog.GetScreenRect());
    EXPECT_TRUE(shot.SaveFile(wxString::FromUTF8(gui::OutputFolder() + "/effect_setting_dialog.png"),
                              wxBITMAP_TYPE_PNG));
    // A picture choice stops the preview and takes the transition out of the request.
    dialog.OnPictureChoiceChanged();
    EXPECT_FALSE(IsPreviewRunning());
    EXPECT_EQ(dialog.PreviewRequest().transition, nullptr);
}

TEST_F(SpareWindowsTest, EffectDialogSelectsTheNearestEntryForStoredDefaultsOutOfRange) {
    CPictureEffect& defaults = project.GetDefaults().GetEffect();
    // Stored before the dialog is built, because its constructor already selects the entries.
    // Seconds lists start at 1, so 500 falls back to the last entry, index 59 for 60 seconds, and
    // 0 rises to index 0 for 1 second. The motion effect -4 becomes entry 0.
    defaults.SetPictureSeconds(500);
    defaults.SetMotionEffect(-4);
    defaults.SetTransitionSeconds(0);
    CEffectSettingDlg dialog(frame, project);
    EXPECT_EQ(dialog.PictureSecondsChoice()->GetSelection(), 59);
    EXPECT_EQ(dialog.MotionEffectChoice()->GetSelection(), 0);
    EXPECT_EQ(dialog.TransitionSecondsChoice()->GetSelection(), 0);
}

TEST_F(SpareWindowsTest, EffectDialogSaveStoresTheChoicesAndGivesThemToEveryPicture) {
    CEffectSettingDlg dialog(frame, project);
    // An index in a seconds list stands for one second more: 6 stores 7 and 3 stores 4. The motion
    // and transition lists use the index itself as the stored number, 20 and 7.
    dialog.PictureSecondsChoice()->SetSelection(6);
    dialog.MotionEffectChoice()->SetSelection(20);
    dialog.TransitionSecondsChoice()->SetSelection(3);
    dialog.TransitionChoice()->SetSelection(7);
    dialog.Save();

    const CPictureEffect& defaults = project.GetDefaults().GetEffect();
    EXPECT_EQ(defaults.GetPictureSeconds(), 7);
    EXPECT_EQ(defaults.GetMotionEffect(), 20);
    EXPECT_EQ(defaults.GetTransitionSeconds(), 4);
    EXPECT_EQ(defaults.GetTransition().GetType(), 7);
    // This picture was added in SetUp with the earlier defaults, so the new values can only have
    // come from Save.
    const CPictureEffect& picture = project.GetSlideshow(0)->GetPicture(0)->GetEffect();
    EXPECT_EQ(picture.GetPictureSeconds(), 7);
    EXPECT_EQ(picture.GetMotionEffect(), 20);
    EXPECT_EQ(picture.GetTransitionSeconds(), 4);
    EXPECT_EQ(picture.GetTransition().GetType(), 7);
    // Save also writes the project file, which is why the project ends up unmodified in spite of
    // the new values.
    EXPECT_TRUE(sys::CheckRegularFile(work / "project.xml"));
    EXPECT_FALSE(project.IsModified());
    const std::vector<test::RecordingUi::Posted> posted = ui.posted;
    // Searched for instead of comparing the whole list, so other messages and the order of posting
    // do not matter. The -1 needs the cast because wParam is unsigned.
    EXPECT_NE(
        std::find(posted.begin(), posted.end(),
                  test::RecordingUi::Posted{ui::WM_SLIDESHOW_CHANGED, static_cast<std::uintptr_t>(-1), 0}),
        posted.end());
    EXPECT_NE(
        std::find(posted.begin(), posted.end(), test::RecordingUi::Posted{ui::WM_PROJECT_SIZE_CHANGED, 0, 0}),
        posted.end());
    EXPECT_EQ(dialog.GetReturnCode(), wxID_OK);
}

TEST_F(SpareWindowsTest, EffectDialogCancelStoresNothing) {
    const int seconds = project.GetDefaults().GetEffect().GetPictureSeconds();
    const int transition = project.GetDefaults().GetEffect().GetTransition().GetType();
    CEffectSettingDlg dialog(frame, project);
    dialog.Show();
    // Both selections are sure to differ from what is stored: index seconds + 4 stands for seconds
    // + 5, and type 2 gives way to 3 when 2 is the stored one. A value that leaked through Cancel
    // would show.
    dialog.PictureSecondsChoice()->SetSelection(seconds + 4);
    dialog.TransitionChoice()->SetSelection(transition == 2 ? 3 : 2);
    // Goes through the preview handler first, so that the check after Cancel covers a dialog in
    // which a transition was chosen.
    dialog.OnTransitionChosen();
    dialog.Cancel();
    EXPECT_FALSE(IsPreviewRunning());
    EXPECT_EQ(project.GetDefaults().GetEffect().GetPictureSeconds(), seconds);
    EXPECT_EQ(project.GetDefaults().GetEffect().GetTransition().GetType(), transition);
    EXPECT_FALSE(project.IsModified());
    EXPECT_FALSE(sys::CheckRegularFile(work / "project.xml"));
    for (const test::RecordingUi::Posted& message : ui.posted) {
        EXPECT_NE(message.message, ui::WM_SLIDESHOW_CHANGED);
        EXPECT_NE(message.message, ui::WM_PROJECT_SIZE_CHANGED);
    }
    EXPECT_EQ(dialog.GetReturnCode(), wxID_CANCEL);
}

TEST_F(SpareWindowsTest, PageAddsPlaysAndDeletesTracksWhilePlaying) {
    // The frame is the parent and destroys its child windows, as wxWidgets does, so the test never
    // deletes the page.
    auto* page = new CSlideshowSettingPage(frame, project);
    EXPECT_EQ(page->GetSize(), wxSize(CSlideshowSettingPage::kWidth, CSlideshowSettingPage::kHeight));
    gui::PumpUntilIdle();
    // The page offers up to 99 seconds, whereas the dialog's list ends at 60.
    EXPECT_EQ(page->PictureSecondsChoice()->GetCount(), 99u);
    EXPECT_EQ(page->TrackList()->GetCount(), 0u);

    // Nothing picked adds nothing.
    page->OnAdd();
    ASSERT_EQ(ui.requests.size(), 1u);
    // Both spellings have to be in the filter, since a file chooser may match patterns by case.
    EXPECT_NE(ui.requests[0].filter.find("*.mp3"), std::string::npos);
    EXPECT_NE(ui.requests[0].filter.find("*.MP3"), std::string::npos);
    EXPECT_FALSE(ui.requests[0].multiSelect);
    EXPECT_EQ(page->TrackList()->GetCount(), 0u);

    // The user interface answers the file request from this list, so it is filled before each
    // OnAdd. A new track goes to the end and becomes the selected one.
    ui.chosenFiles = {test::WriteWav(work / "first.wav", 22050, 1, 3.0)};
    page->OnAdd();
    ui.chosenFiles = {test::WriteWav(work / "second.wav", 22050, 2, 3.0)};
    page->OnAdd();
    ASSERT_EQ(page->TrackList()->GetCount(), 2u);
    EXPECT_EQ(page->TrackList()->GetString(0), "first.wav");
    EXPECT_EQ(page->TrackList()->GetString(1), "second.wav");
    EXPECT_EQ(page->TrackList()->GetSelection(), 1);

    // Adding left track 1 selected. Play and Delete both work on the selection, so it moves to 0
    // to make them meet on the same track.
    page->TrackList()->SetSelection(0);
    page->OnPlay();
    EXPECT_TRUE(project.GetMusicPreview().IsPlaying());
    // The playing track goes; the music plays on from its own copy of the list.
    page->OnDelete();
    ASSERT_EQ(page->TrackList()->GetCount(), 1u);
    EXPECT_EQ(page->TrackList()->GetString(0), "second.wav");
    EXPECT_EQ(project.GetSlideshow(0)->GetAudioCount(), 1);
    EXPECT_TRUE(project.GetMusicPreview().IsPlaying());
    // Lets events run while the deleted track's music is still playing, before Stop ends it.
    gui::Pump(100);
    page->OnStop();
    EXPECT_FALSE(project.GetMusicPreview().IsPlaying());
}

TEST_F(SpareWindowsTest, PagePictureSecondsBecomeTheDefaultOfEveryPicture) {
    auto* page = new CSlideshowSettingPage(frame, project);
    project.SetCurrentSlideshow(0);
    // Index 9 stands for 10 seconds, as the list starts at 1.
    page->PictureSecondsChoice()->SetSelection(9);
    page->OnPictureSecondsChosen();
    EXPECT_EQ(project.GetDefaults().GetEffect().GetPictureSeconds(), 10);
    EXPECT_EQ(project.GetSlideshow(0)->GetPicture(0)->GetEffect().GetPictureSeconds(), 10);
    // The fraction is cut off. The expected text has unpadded hours and minutes of 0, which holds
    // only for totals below 60 seconds; the one picture of 10 seconds stays under that.
    const int total = static_cast<int>(project.GetSlideshow(0)->GetTotalSeconds());
    EXPECT_EQ(page->TotalText(), "0:0:" + std::to_string(total));
    // Calling back() on an empty vector is undefined, so an empty list has to end the test here.
    ASSERT_FALSE(ui.posted.empty());
    EXPECT_EQ(ui.posted.back().message, ui::WM_SLIDESHOW_CHANGED);
    EXPECT_EQ(ui.posted.back().wParam, static_cast<std::uintptr_t>(-1));
}
