/*
 * Exercises ReadSettingsValues and ApplySettings without a dialog. A test reads the values from
 * the fixture's CProjectManager, edits some, applies them, then looks at the project defaults, the
 * preferences and their file, the pictures and the posted messages. Duration selections are list
 * positions counted from 0, so selection 11 means 12 seconds. ChooseForEachPicture and ChoiceOf
 * take snapshots of the pictures, which show whether a Save changed more than it should.
 */
#include "app/settings/settings_rules.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/name_tables.h"
#include "model/project_manager.h"
#include "platform/sys/log.h"
#include "platform/ui/messages.h"
#include "project_fixtures.h"
#include "render/picture_loader.h"
#include "render/previews.h"

namespace {

// The Settings dialog's Save over a real project in a temporary program folder.
class SettingsRulesTest : public ::testing::Test {
protected:
    // A test that needs other rates calls Start again, which rewrites the catalogue and
    // initialises the same manager a second time.
    void SetUp() override { Start({}); }
    // The log path is set through a free function, so it would outlive the fixture. It is reset
    // here, while the temporary folders still exist.
    void TearDown() override { SetLogFilePath(""); }

    void Start(const test::ProfileRates& rates) {
        // The catalogue has to be in the folder before Init is given that folder.
        test::WriteCatalogue(dir, rates);
        pm.Init(dir.Path());
    }

    // A slideshow of `pictures` pictures of the defaults' durations.
    void AddSlideshow(int pictures) {
        // An ASSERT leaves only this helper, not the test that called it.
        ASSERT_EQ(pm.AddSlideshow(pm.MakeSlideshowName()), 0);
        // The slideshow just added is the last one, hence count - 1.
        std::shared_ptr<CSlideshow> slideshow = pm.GetSlideshow(pm.GetSlideshowCount() - 1);
        for (int i = 0; i < pictures; ++i)
            ASSERT_EQ(slideshow->AddPicture(test::WritePicture(pictureDir, std::to_string(i) + ".bmp"),
                                            pm.GetDefaults()),
                      0);
        // The project size is counted once, after the last picture, so that later size checks
        // include them all.
        pm.UpdateProjectSize();
    }

    // Flattens the slideshows in order, so an index runs on across them: after slideshows of 3 and
    // 2 pictures, index 3 is the first picture of the second.
    std::vector<std::shared_ptr<CPictureItem>> Pictures() const {
        std::vector<std::shared_ptr<CPictureItem>> all;
        for (const auto& slideshow : pm.GetSlideshows())
            for (const auto& picture : slideshow->GetPictures()) all.push_back(picture);
        return all;
    }

    std::string PreferencesText() const { return test::ReadFile(pm.GetPreferences().m_preferencesFile); }

    // Members are destroyed in reverse order: the manager goes first, then the recording ui, then
    // the folders that hold its files.
    test::TempFolder dir;
    test::TempFolder pictureDir;
    test::RecordingUi ui;
    CProjectManager pm;
};

// What one picture shows, to tell whether a Save touched it.
struct OwnChoice {
    int pictureSeconds, transitionSeconds, motionEffect, transitionType;
    // Compared by address, so a transition replaced by another of the same type counts as a
    // change.
    const CTransition* transition;
    friend bool operator==(const OwnChoice&, const OwnChoice&) = default;
};

OwnChoice ChoiceOf(const CPictureItem& picture) {
    const CPictureEffect& effect = picture.GetSetting().GetEffect();
    // The address is only meant for comparing; the snapshot does not own the transition.
    return {effect.GetPictureSeconds(), effect.GetTransitionSeconds(), effect.GetMotionEffect(),
            effect.GetTransition().GetType(), &effect.GetTransition()};
}

// Gives every picture its own durations, motion and transition, as the effects page does.
std::vector<OwnChoice> ChooseForEachPicture(const std::vector<std::shared_ptr<CPictureItem>>& pictures) {
    std::vector<OwnChoice> chosen;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        CPictureEffect& effect = pictures[i]->GetSetting().GetEffect();
        // Display times start at 4, above the default of 3, and differ for each picture: index 4
        // gets 8 seconds, a transition of 1 + 4 % 3 = 2 seconds and motion 4.
        effect.SetPictureSeconds(4 + static_cast<int>(i));
        effect.SetTransitionSeconds(1 + static_cast<int>(i % 3));
        effect.SetMotionEffect(static_cast<int>(i % 19));
        // A new object for each picture gives each snapshot its own transition address.
        effect.SetTransition(NewTransitionOfType(kTransitionWipe));
        // Taken after the setters, so the snapshot holds the values a Save is expected to keep.
        chosen.push_back(ChoiceOf(*pictures[i]));
    }
    return chosen;
}

TEST_F(SettingsRulesTest, ASaveThatChangesNoPictureDefaultKeepsEveryPicturesOwnChoices) {
    AddSlideshow(3);
    AddSlideshow(2);
    const std::vector<OwnChoice> chosen = ChooseForEachPicture(Pictures());
    pm.GetDefaults().SetOutputFolder("/somewhere/else");
    // Read before the first Save, when the new output folder is only in memory. Both passes
    // compare with this text.
    const std::string before = PreferencesText();

    // Nothing changed; then only "Loop audio".
    for (bool toggleLoop : {false, true}) {
        SCOPED_TRACE(toggleLoop ? "loop audio changed" : "nothing changed");
        // Forgets the messages of the setup or of the previous pass, so that the list below is
        // this Save's alone.
        ui.posted.clear();
        SettingsValues values = ReadSettingsValues(pm);
        EXPECT_EQ(values.workingFolder, pm.GetWorkingFolder());
        if (toggleLoop) values.loopAudio = !values.loopAudio;
        const SettingsSaveResult result = ApplySettings(pm, values);

        EXPECT_FALSE(result.durationsTakenBack);
        EXPECT_EQ(result.preferencesWritten, 0);
        std::vector<OwnChoice> after;
        for (const auto& picture : Pictures()) after.push_back(ChoiceOf(*picture));
        // Covers the transition addresses too, so a Save that gave a picture an equal copy of its
        // transition would fail here.
        EXPECT_EQ(after, chosen);
        EXPECT_EQ(pm.GetDefaults().GetOutputFolder(), "/somewhere/else") << "the chosen folder stays";
        // Even a Save that changes no value writes the file, which then takes in the output folder
        // set above.
        EXPECT_NE(PreferencesText(), before);
        EXPECT_NE(PreferencesText().find("/somewhere/else"), std::string::npos);
        // The same two messages go out in this order whether or not a value changed.
        EXPECT_EQ(test::PostedMessages(ui),
                  (std::vector<unsigned>{ui::WM_PROJECT_SIZE_CHANGED, ui::WM_ASPECT_CHANGED}));
    }
    EXPECT_EQ(pm.GetPreferences().m_loopAudio, ReadSettingsValues(pm).loopAudio);
}

// The output folder follows the working folder only when that really changes. A different spelling
// of the same path must not replace a folder the user chose elsewhere.
TEST_F(SettingsRulesTest, OnlyAChangedWorkingFolderBringsItsOwnOutputFolder) {
    pm.GetDefaults().SetOutputFolder("/media/usb/movies");
    SettingsValues values = ReadSettingsValues(pm);
    values.workingFolder += "/";  // the same folder, spelt with its slash
    ApplySettings(pm, values);
    EXPECT_EQ(pm.GetDefaults().GetOutputFolder(), "/media/usb/movies");

    test::TempFolder other;
    values.workingFolder = other.Path();
    ApplySettings(pm, values);
    EXPECT_EQ(pm.GetWorkingFolder(), other.Path());
    // A real change drops the chosen folder and derives both the output and the temp folder from
    // the new path.
    EXPECT_EQ(pm.GetDefaults().GetOutputFolder(), other.Path() + "/Output");
    EXPECT_EQ(pm.GetDefaults().GetTempFolder(), other.Path() + "/temp");
}

TEST_F(SettingsRulesTest, AChangedDisplayTimeReachesOnlyEveryPicturesDisplayTime) {
    AddSlideshow(4);
    const std::vector<OwnChoice> chosen = ChooseForEachPicture(Pictures());
    const int framesBefore = pm.GetSlideshow(0)->GetTotalFrames();
    SettingsValues values = ReadSettingsValues(pm);
    // Position 11 is 12 seconds. The first slideshow's four pictures showed for 4 + 5 + 6 + 7 = 22
    // seconds and now show for 48.
    values.pictureSelection = 11;
    ApplySettings(pm, values);

    const std::vector<std::shared_ptr<CPictureItem>> pictures = Pictures();
    ASSERT_EQ(pictures.size(), chosen.size());
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        // Starts from the picture's own snapshot and changes one field, so the comparison also
        // proves that transition time, motion and transition stayed.
        OwnChoice expected = chosen[i];
        expected.pictureSeconds = 12;
        EXPECT_EQ(ChoiceOf(*pictures[i]), expected) << "picture " << i;
    }
    // The times are counted afresh from the longer display times.
    EXPECT_GT(pm.GetSlideshow(0)->GetTotalFrames(), framesBefore);
}

TEST_F(SettingsRulesTest, DurationsThatWouldPassTheSizeLimitAreTakenBackInModelAndLists) {
    // About 100 MB a second: three pictures of 3 + 2 seconds stay below the warning, of
    // 60 + 10 seconds pass the limit.
    Start({780000, 224, "25"});
    AddSlideshow(3);
    // This sets the effect directly, past the project's size count, so UpdateProjectSize has to
    // follow. The odd 5 later tells a restored picture from one that merely got the default.
    Pictures()[1]->GetSetting().GetEffect().SetPictureSeconds(5);
    pm.UpdateProjectSize();
    ASSERT_FALSE(pm.IsOverSizeLimit());
    SettingsValues values = ReadSettingsValues(pm);
    // ApplySettings writes the selections back into the values it is given, so the opening state
    // needs its own copy.
    const SettingsValues opened = values;
    // Positions 59 and 9 are 60 and 10 seconds: three pictures make 3 x 70 = 210 seconds, about 21
    // GB, against 17 seconds or 1.7 GB before.
    values.pictureSelection = 59;
    values.transitionSelection = 9;
    values.loopAudio = !values.loopAudio;

    const SettingsSaveResult result = ApplySettings(pm, values);

    EXPECT_TRUE(result.durationsTakenBack);
    EXPECT_FALSE(pm.IsOverSizeLimit());
    // The refused positions were replaced in the caller's values, which lets a dialog show the old
    // durations again.
    EXPECT_EQ(values.pictureSelection, opened.pictureSelection);
    EXPECT_EQ(values.transitionSelection, opened.transitionSelection);
    const CPictureEffect& defaults = pm.GetDefaults().GetEffect();
    EXPECT_EQ(defaults.GetPictureSeconds(), CPictureEffect::kDefaultPictureSeconds);
    EXPECT_EQ(defaults.GetTransitionSeconds(), CPictureEffect::kDefaultTransitionSeconds);
    // Every picture has its own durations back.
    std::vector<int> seconds;
    for (const auto& picture : Pictures()) {
        seconds.push_back(picture->GetSetting().GetEffect().GetPictureSeconds());
        EXPECT_EQ(picture->GetSetting().GetEffect().GetTransitionSeconds(),
                  CPictureEffect::kDefaultTransitionSeconds);
    }
    // Picture 1 has its own 5 back, not the default of 3.
    EXPECT_EQ(seconds, (std::vector<int>{3, 5, 3}));
    // The other settings stay applied.
    EXPECT_EQ(pm.GetPreferences().m_loopAudio, values.loopAudio);
}

TEST_F(SettingsRulesTest, RandomImageEffectGivesEveryPictureAMotionOnThisSaveAndUntickingGivesNone) {
    AddSlideshow(6);
    SettingsValues values = ReadSettingsValues(pm);
    ASSERT_FALSE(values.randomImageEffect);
    values.randomImageEffect = true;
    ApplySettings(pm, values);
    EXPECT_TRUE(pm.GetPreferences().m_randomImageEffect);
    // The defaults hold a kind of motion, while each picture holds the code of one motion, from 0
    // to 19.
    EXPECT_EQ(pm.GetDefaults().GetEffect().GetMotionKind(), kMotionKindPanZoomRotate);
    for (const auto& picture : Pictures()) {
        const int code = picture->GetSetting().GetEffect().GetMotionEffect();
        EXPECT_GE(code, 0);
        EXPECT_LE(code, 19);
    }

    // The same values go in again with only this box changed, so the loss of motion comes from the
    // untick.
    values.randomImageEffect = false;
    ApplySettings(pm, values);
    EXPECT_EQ(pm.GetDefaults().GetEffect().GetMotionKind(), kMotionKindNone);
    for (const auto& picture : Pictures())
        EXPECT_EQ(picture->GetSetting().GetEffect().GetMotionEffect(), kMotionEffectNone);
}

TEST_F(SettingsRulesTest, RandomTransitionGivesTheDefaultsARandomTransitionAndUntickingAnAlpha) {
    SettingsValues values = ReadSettingsValues(pm);
    // Off comes before on, so the last check needs a Save that turns an alpha transition into a
    // random one.
    values.randomTransition = false;
    ApplySettings(pm, values);
    EXPECT_EQ(pm.GetDefaults().GetEffect().GetTransition().GetType(), kTransitionAlpha);
    EXPECT_FALSE(pm.GetPreferences().m_randomTransition);
    values.randomTransition = true;
    ApplySettings(pm, values);
    EXPECT_EQ(pm.GetDefaults().GetEffect().GetTransition().GetType(), kTransitionRandom);
}

TEST_F(SettingsRulesTest, LoopAudioAndTheTransitionDurationLandInThePreferencesFile) {
    AddSlideshow(2);
    SettingsValues values = ReadSettingsValues(pm);
    values.loopAudio = !pm.GetPreferences().m_loopAudio;
    // Positions 6 and 11 are 7 and 12 seconds. In the file the transition time is transmitTime and
    // the display time is singleTime.
    values.transitionSelection = 6;
    values.pictureSelection = 11;
    ApplySettings(pm, values);

    const std::string text = PreferencesText();
    EXPECT_NE(text.find(std::string("<LoopAudio>") + (values.loopAudio ? "1" : "0") + "</LoopAudio>"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("<transmitTime>7</transmitTime>"), std::string::npos);
    EXPECT_NE(text.find("<singleTime>12</singleTime>"), std::string::npos);
    for (const auto& picture : Pictures())
        EXPECT_EQ(picture->GetSetting().GetEffect().GetTransitionSeconds(), 7);
}

// A stored duration outside the list selects the nearest end, and the Save then stores what is
// selected: 99 selects position 59 and is stored as 60, while -4 selects position 0 and is stored
// as 1.
TEST_F(SettingsRulesTest, StoredDurationsOutsideTheListsSelectTheNearestEntryAndSaveKeepsThem) {
    struct Case {
        int pictureSeconds, transitionSeconds, pictureSelection, transitionSelection;
    };
    // The last two cases are the ends of the lists themselves, which must come through unchanged.
    for (const Case& c : {Case{99, 15, 59, 9}, Case{0, -4, 0, 0}, Case{60, 10, 59, 9}, Case{1, 1, 0, 0}}) {
        SCOPED_TRACE(std::to_string(c.pictureSeconds) + " and " + std::to_string(c.transitionSeconds));
        pm.GetDefaults().GetEffect().SetPictureSeconds(c.pictureSeconds);
        pm.GetDefaults().GetEffect().SetTransitionSeconds(c.transitionSeconds);
        SettingsValues values = ReadSettingsValues(pm);
        EXPECT_EQ(values.pictureSelection, c.pictureSelection);
        EXPECT_EQ(values.transitionSelection, c.transitionSelection);
        ApplySettings(pm, values);
        EXPECT_EQ(pm.GetDefaults().GetEffect().GetPictureSeconds(), c.pictureSelection + 1);
        EXPECT_EQ(pm.GetDefaults().GetEffect().GetTransitionSeconds(), c.transitionSelection + 1);
    }
}

TEST_F(SettingsRulesTest, AnAspectNeitherRadioShowsIsKeptAndACheckedOneIsStored) {
    pm.GetPreferences().m_aspectRatio = 5;
    SettingsValues values = ReadSettingsValues(pm);
    // -1 means that neither radio is checked. ApplySettings then leaves the stored aspect alone,
    // so the 5 survives.
    EXPECT_EQ(values.aspect, -1);
    ApplySettings(pm, values);
    EXPECT_EQ(pm.GetPreferences().m_aspectRatio, 5);
    values.aspect = 1;
    ApplySettings(pm, values);
    EXPECT_EQ(pm.GetPreferences().m_aspectRatio, 1);
    EXPECT_NE(PreferencesText().find("<AspectRatio>1</AspectRatio>"), std::string::npos);
}

TEST_F(SettingsRulesTest, APreferencesFileThatCannotBeWrittenIsReportedAndTheRestStillHappens) {
    AddSlideshow(1);
    // The parent folder does not exist, so the file cannot be created.
    pm.GetPreferences().m_preferencesFile = (dir / "no such folder") + "/referenceFile.xml";
    SettingsValues values = ReadSettingsValues(pm);
    values.pictureSelection = 7;
    ui.posted.clear();
    const SettingsSaveResult result = ApplySettings(pm, values);
    EXPECT_EQ(result.preferencesWritten, -1);
    // Position 7 is 8 seconds: the pictures are updated although the write failed.
    EXPECT_EQ(Pictures()[0]->GetSetting().GetEffect().GetPictureSeconds(), 8);
    EXPECT_EQ(test::PostedMessages(ui),
              (std::vector<unsigned>{ui::WM_PROJECT_SIZE_CHANGED, ui::WM_ASPECT_CHANGED}));
    // The failure is told by the return value only; no message box is raised.
    EXPECT_TRUE(ui.boxes.empty());
}

// Pictures of one grey, made on the preview thread.
class GreyLoader final : public PictureLoader {
public:
    image::Raster Load(const std::string&, const SizeChooser& choose) override {
        // The chooser is offered a picture of 32 x 24 and answers with the size the raster must
        // have.
        const draw::ISize size = choose({32, 24});
        image::Raster raster = image::Raster::Create(size.width, size.height, image::PixelFormat::kBgr24);
        // Filled row by row through Row(), at 3 bytes a pixel; equal bytes in all three channels
        // give grey.
        for (int y = 0; y < raster.Height(); ++y)
            std::fill_n(raster.Row(y), raster.Width() * 3, std::uint8_t{128});
        return raster;
    }
};

TEST_F(SettingsRulesTest, SaveStopsARunningSlideshowPreviewFirst) {
    AddSlideshow(2);
    GreyLoader loader;
    // The previews are program-wide and keep a pointer to this local loader, so the services are
    // cleared at the end of the test, before the loader goes.
    ProgramPreviews().SetServices({nullptr, {}, nullptr, &loader});
    SlideshowPreviewRequest request;
    // The request holds a raw pointer; this shared pointer keeps the slideshow alive while the
    // preview uses it.
    std::shared_ptr<CSlideshow> slideshow = pm.GetSlideshow(0);
    request.slideshow = slideshow.get();
    ASSERT_EQ(StartSlideshowPreview(&request), 0);
    // Without a preview that really runs, the check after the Save would prove nothing.
    ASSERT_TRUE(IsPreviewRunning());

    SettingsValues values = ReadSettingsValues(pm);
    ApplySettings(pm, values);
    EXPECT_FALSE(IsPreviewRunning());
    ProgramPreviews().SetServices({});
}

}  // namespace
