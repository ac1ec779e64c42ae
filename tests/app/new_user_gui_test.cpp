// The program as a new user meets it: every page the program's own, in a fresh home, driven
// through its windows with real keys and the real pointer where a person types and clicks,
// and the choosers and boxes answered by the harness. One long walk: import a folder, type a
// picture's seconds in the storyboard, put a text on a picture in the editor, add music,
// preview, make a DVD and an MP4 movie and look into both, save, quit, open, compare.

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/uiaction.h>

#include "app/pages/effects_page.h"
#include "app/pages/image_line.h"
#include "app/pages/music_page.h"
#include "app/pages/output_page.h"
#include "app/pages/slideshow_page.h"
#include "app/pages/thumbnail_list.h"
#include "controls/image_button.h"
#include "editor/modify_picture_dlg.h"
#include "editor/tool_pages.h"
#include "model/picture_fixtures.h"
#include "model/picture_item.h"
#include "model/project_manager.h"
#include "model/slideshow.h"
#include "movie_probe.h"
#include "platform/image/image_type.h"
#include "program_pages_fixture.h"
#include "render/previews.h"
#include "support/audio_fixtures.h"

namespace {

namespace fs = std::filesystem;
using harness::PumpUntilIdle;

class NewUser : public harness::ProgramPagesTest {
protected:
    void TearDown() override {
        SetPictureEditorHook({});
        ProgramPagesTest::TearDown();
    }

    /// A real click at a client point of a window.
    void RealClick(wxWindow* window, wxPoint at) {
        Window()->Raise();
        PumpUntilIdle();
        pointer.MouseMove(window->ClientToScreen(at));
        PumpUntilIdle();
        pointer.MouseClick();
        PumpUntilIdle();
    }
    void RealClick(wxWindow* window) {
        const wxSize size = window->GetClientSize();
        RealClick(window, wxPoint(size.x / 2, size.y / 2));
    }
    void Type(int key) {
        keys.Char(key);
        PumpUntilIdle();
    }
    void WaitForThumbnails() {
        ASSERT_TRUE(gui::PumpUntil([this] { return !Slides().GetThumbnailList()->IsLoaderBusy(); }, 120000));
        PumpUntilIdle();
    }
    /// Makes the movies with the profile of that name in the list; the movie's path.
    std::string Export(const std::string& profile) {
        EXPECT_TRUE(PickProfile(profile)) << profile;
        const std::size_t boxes = ui.boxes.size();
        RealClick(Output().GetCreateButton());
        EXPECT_TRUE(
            gui::PumpUntil([&] { return !Output().IsExportRunning() && ui.boxes.size() > boxes; }, 600000));
        PumpUntilIdle();
        EXPECT_EQ(ui.Texts().back(), "Make video files successful!");
        return theProjectManager.GetSlideshow(0)->GetVideoOutputPath();
    }

    wxUIActionSimulator pointer;
    wxUIActionSimulator& keys = pointer;
};

/// Frames of a movie of the slideshow at 30000/1001 frames a second: the whole frames of
/// every picture's seconds, the first included, added up before they are counted.
std::size_t ExpectedFrames(const CSlideshow& slideshow) {
    long long seconds = 0;
    for (int i = 0; i < slideshow.GetPictureCount(); ++i) {
        const CPictureEffect& effect = slideshow.GetPicture(i)->GetEffect();
        seconds += effect.GetPictureSeconds() + effect.GetTransitionSeconds();
    }
    return static_cast<std::size_t>(seconds * 30000 / 1001);
}

/// Pixels of the last frame that stand out of its middle colour: the text's strokes.
int MarkedPixels(const test::MovieProbe& movie) {
    if (movie.lastLuma.empty()) return 0;
    std::vector<std::uint8_t> sorted = movie.lastLuma;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(sorted.size() / 2), sorted.end());
    const int middle = sorted[sorted.size() / 2];
    return static_cast<int>(std::count_if(movie.lastLuma.begin(), movie.lastLuma.end(),
                                          [&](std::uint8_t y) { return std::abs(y - middle) > 80; }));
}

double DisplayAspect(const test::MovieProbe& movie) {
    const AVRational sar = movie.sampleAspect.num > 0 ? movie.sampleAspect : AVRational{1, 1};
    return static_cast<double>(movie.width) * sar.num / (static_cast<double>(movie.height) * sar.den);
}

}  // namespace

TEST_F(NewUser, ImportsTypesEditsAddsMusicPreviewsExportsTwiceSavesAndOpensAgain) {
    Start();
    ASSERT_EQ(theProjectManager.GetSlideshowCount(), 0) << "a new user has no slideshow";

    // A folder of three light pictures, imported on the slideshow page.
    const fs::path folder = temp / "Holiday";
    fs::create_directories(folder);
    const test::Colour colours[] = {0xF0E0A0, 0xA0E0F0, 0xE0F0A0};
    for (int i = 0; i < 3; ++i)
        test::WritePicture(folder / ("shot" + std::to_string(i) + ".jpg"),
                           test::SolidRaster(320, 240, colours[i]), image::kImageTypeJpeg);
    AnswerImportDialog({folder});
    RealClick(Slides().GetButton(CSlideshowPage::kImportButtonId));
    WaitForThumbnails();
    ASSERT_EQ(theProjectManager.GetSlideshowCount(), 1);
    CSlideshow& show = *theProjectManager.GetSlideshow(0);
    ASSERT_EQ(show.GetPictureCount(), 3);

    // The last picture's seconds, typed in the storyboard.
    ClickStripCell(CMainDlg::kEffectsPage);
    ASSERT_EQ(Window()->GetCurrentPage(), CMainDlg::kEffectsPage);
    RealClick(&Strip(), wxPoint(2 * 138 + 90, 84));
    ASSERT_TRUE(gui::PumpUntil(
        [&] { return Strip().GetEdit() && wxWindow::FindFocus() == Strip().GetEdit(); }, 10000));
    Type('1');
    Type(WXK_RETURN);
    EXPECT_EQ(Strip().GetEdit(), nullptr);
    EXPECT_EQ(show.GetPicture(2)->GetEffect().GetPictureSeconds(), 1);
    EXPECT_EQ(Strip().GetCell(2)->GetPictureLabelText(), "1");

    // The editor on the last picture: a text, saved.
    int edited = -1;
    SetPictureEditorHook([&edited](wxWindow* parent, CSlideshow& slideshow, int index) {
        edited = index;
        editor::CModifyPictureDlg dialog(parent, slideshow, index,
                                         editor::CModifyPictureDlg::ProjectServices(theProjectManager));
        dialog.CallAfter([&dialog] {
            const auto click = [](wxWindow* button) {
                ASSERT_NE(button, nullptr);
                wxCommandEvent event(wxEVT_BUTTON, button->GetId());
                event.SetEventObject(button);
                button->HandleWindowEvent(event);
            };
            click(dialog.AddTextPage()->FindWindow(editor::CAddTextPage::kAdd));
            click(dialog.DialogButton(editor::CModifyPictureDlg::kSave));
            click(dialog.DialogButton(editor::CModifyPictureDlg::kCancel));
        });
        dialog.ShowModal();
    });
    ClickStripCell(CMainDlg::kSlideshowPage);
    WaitForThumbnails();
    Slides().GetThumbnailList()->SelectItems(1, 3);  // the third picture alone
    RealClick(Slides().GetButton(CSlideshowPage::kEditPictureButtonId));
    WaitForThumbnails();
    EXPECT_EQ(edited, 2);
    ASSERT_EQ(show.GetPicture(2)->GetEditRecords().size(), 1u) << "the text is the picture's edit";

    // Music, then the preview on the music page.
    ClickStripCell(CMainDlg::kMusicPage);
    ui.openPaths.push_back({test::WriteWav(temp / "song.wav", 22050, 2, 4.0)});
    RealClick(Music().GetButton(CMusicPage::kAddMusicId));
    ASSERT_EQ(show.GetAudioTracks().size(), 2u) << "the default music and the song";
    EXPECT_EQ(show.GetAudioTracks()[1].GetFileName(), "song.wav");
    RealClick(Music().GetButton(CMusicPage::kPreviewSlideshowId));
    EXPECT_TRUE(gui::PumpUntil([] { return IsPreviewRunning(); }, 30000));
    gui::Pump(500);
    RealClick(Music().GetButton(CMusicPage::kStopPreviewId));
    EXPECT_TRUE(gui::PumpUntil([] { return !IsPreviewRunning(); }, 30000));

    // A DVD movie and an MP4 movie, decoded.
    struct Movie {
        const char* profile;
        int width, height;
    } movies[] = {{"DVD NTSC 720x480 (MPEG-2, 29.97 frames/s)", 720, 480}, {"MP4 H.264 640x480", 640, 480}};
    std::vector<std::string> made;
    for (const Movie& m : movies) {
        SCOPED_TRACE(m.profile);
        const std::string path = Export(m.profile);
        made.push_back(path);
        const test::MovieProbe movie = test::ProbeMovie(path);
        ASSERT_TRUE(movie.opened) << movie.error;
        EXPECT_EQ(movie.width, m.width);
        EXPECT_EQ(movie.height, m.height);
        EXPECT_NEAR(DisplayAspect(movie), 4.0 / 3.0, 0.02);
        EXPECT_EQ(movie.frames.size(), ExpectedFrames(show));
        EXPECT_EQ(movie.frames.size(), static_cast<std::size_t>(show.GetTotalFrames()));
        EXPECT_GT(MarkedPixels(movie), 50) << "the text is in the last frame";
    }
    EXPECT_NE(made[0], made[1]);
    EXPECT_EQ(desktop.openedFolders.size(), 2u);

    // Saved, quit, opened again: the same project.
    const std::vector<std::string> before = {
        std::to_string(show.GetPictureCount()),
        std::to_string(show.GetPicture(2)->GetEffect().GetPictureSeconds()),
        std::to_string(show.GetPicture(2)->GetEditRecords().size()), show.GetAudioTracks()[1].GetFileName(),
        show.GetName()};
    RealClick(Window()->GetButton(CMainDlg::kSaveButtonId));
    EXPECT_FALSE(theProjectManager.IsModified());
    const std::string projectFile = theProjectManager.GetPreferences().m_projectFile;
    ASSERT_TRUE(fs::exists(projectFile)) << projectFile;
    Reopen();
    ui.openPaths.push_back({projectFile});
    RealClick(Window()->GetButton(CMainDlg::kOpenButtonId));
    WaitForThumbnails();
    ASSERT_EQ(theProjectManager.GetSlideshowCount(), 1);
    CSlideshow& opened = *theProjectManager.GetSlideshow(0);
    ASSERT_EQ(opened.GetPictureCount(), 3);
    ASSERT_EQ(opened.GetAudioTracks().size(), 2u);
    const std::vector<std::string> after = {
        std::to_string(opened.GetPictureCount()),
        std::to_string(opened.GetPicture(2)->GetEffect().GetPictureSeconds()),
        std::to_string(opened.GetPicture(2)->GetEditRecords().size()),
        opened.GetAudioTracks()[1].GetFileName(), opened.GetName()};
    EXPECT_EQ(after, before);
    Screenshot("new_user_opened_again");
}
