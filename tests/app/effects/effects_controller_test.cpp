/*
 * Tests the effects page's controller without a window: a real project manager over a temporary
 * folder, and fakes for the page, the picture strip and the previewer. A test sets the fake page's
 * fields as a user would set the controls, calls a command, then reads what the strip, the
 * previewer or the recording UI received. The controller is made on first use, so project defaults
 * set before that are what its start-up request sees. Making it already stops the previewer once,
 * and the stop counts in the tests include that.
 */
#include "app/effects/effects_controller.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/name_tables.h"
#include "model/project_manager.h"
#include "model/slideshow.h"
#include "model/transition_presets.h"
#include "platform/sys/log.h"
#include "platform/sys/random15.h"
#include "platform/ui/messages.h"
#include "project_fixtures.h"
#include "support/recording_ui.h"
#include "support/temp_folder.h"

namespace {

// Stands for the page's controls as plain fields that the controller reads when a command runs.
// The mark and the selection are separate: previewing goes by the mark, applying a transition by
// the selection, and -1 means none.
class FakeView final : public EffectsPageView {
public:
    int GetSelectionMark() const override { return mark; }
    int GetSelectedPreset() const override { return selected; }
    int GetMotionKindSelection() const override { return motionKind; }
    int GetDisplaySecondsSelection() const override { return displayEntry; }
    std::string GetTransitionSecondsText() const override { return transitionText; }
    void RebuildProjectTree() override { ++rebuilds; }

    int mark = -1;
    int selected = -1;
    int motionKind = 0;
    // An index, not seconds: entry 0 is 1 second, so entry 4 is applied as 5.
    int displayEntry = 2;
    std::string transitionText = "2";
    int rebuilds = 0;
};

class FakeStrip final : public EffectsStrip {
public:
    void SetSlideshow(std::shared_ptr<CSlideshow> slideshow) override { bound.push_back(slideshow); }
    void ClearSlideshow() override { bound.push_back(nullptr); }
    void ApplyMotionKind(bool selectedOnly, int kind) override { Record("motion", selectedOnly, kind); }
    void ApplyPictureDuration(bool selectedOnly, int seconds) override {
        Record("picture", selectedOnly, seconds);
    }
    // A transition has no number to record, so its line ends in 0. The preset's address is kept so
    // a test can tell that the project's own preset was passed, not one equal to it.
    void ApplyTransition(bool selectedOnly, const CTransition& preset) override {
        Record("transition", selectedOnly, 0);
        presets.push_back(&preset);
    }
    void ApplyTransitionDuration(bool selectedOnly, int seconds) override {
        Record("transitionSeconds", selectedOnly, seconds);
    }
    // Gives one line per call, for example "picture selected 5", so that a single comparison
    // checks order, scope and value.
    void Record(const std::string& what, bool selectedOnly, int value) {
        calls.push_back(what + (selectedOnly ? " selected " : " all ") + std::to_string(value));
    }

    std::vector<std::shared_ptr<CSlideshow>> bound;
    std::vector<std::string> calls;
    std::vector<const CTransition*> presets;
};

// Keeps a copy of each request it is given, as the preview takes what it needs at its start.
class FakePreviewer final : public EffectsPreviewer {
public:
    bool IsStopping() const override { return stopping; }
    void Stop() override { ++stops; }
    int Start(TransitionPreviewRequest& request) override {
        started.push_back(request);
        return 0;
    }

    bool stopping = false;
    int stops = 0;
    std::vector<TransitionPreviewRequest> started;
};

class EffectsControllerTest : public testing::Test {
protected:
    void SetUp() override {
        test::WriteCatalogue(dir);
        ASSERT_EQ(pm.Init(dir.Path()), 0);
    }
    void TearDown() override { SetLogFilePath(""); }

    // Makes the controller and its request on the first call; later calls return the same one.
    // Tests that begin with a bare Controller() get the start-up stop and request out of the way
    // before they change the fakes.
    EffectsController& Controller() {
        if (!controller) {
            controller = std::make_unique<EffectsController>(pm, view, strip, previewer, dir.Path());
            controller->InitRequest();
        }
        return *controller;
    }
    void AddSlideshow(const std::string& name, int pictures) {
        ASSERT_EQ(pm.AddSlideshow(name), 0);
        // The new slideshow is taken to be the last one. Its pictures are named after it and
        // numbered, so slideshows of different names do not write the same file.
        std::shared_ptr<CSlideshow> slideshow = pm.GetSlideshow(pm.GetSlideshowCount() - 1);
        for (int i = 0; i < pictures; ++i)
            ASSERT_EQ(slideshow->AddPicture(test::WritePicture(pictureDir, name + std::to_string(i) + ".bmp"),
                                            pm.GetDefaults()),
                      0);
    }

    test::TempFolder dir;
    test::TempFolder pictureDir;
    test::RecordingUi ui;
    CProjectManager pm;
    FakeView view;
    FakeStrip strip;
    FakePreviewer previewer;
    // Declared last and so destroyed first, before the manager and the fakes it was given.
    std::unique_ptr<EffectsController> controller;
};

TEST_F(EffectsControllerTest, StartUpRequestShowsTheSamplePicturesWithoutMotionOrTransition) {
    pm.GetDefaults().SetTvStandard(1);
    view.transitionText = "3";
    const TransitionPreviewRequest& request = Controller().Request();
    EXPECT_EQ(request.tvStandard, 1);
    EXPECT_EQ(request.aspect, 0);
    EXPECT_EQ(request.pictureA, dir.Path() + "/menu_pic/0.jpg");
    EXPECT_EQ(request.pictureB, dir.Path() + "/menu_pic/1.jpg");
    EXPECT_EQ(request.motionEffect, 20);
    EXPECT_EQ(request.transition, nullptr);
    EXPECT_EQ(request.transitionSeconds, 3);
    EXPECT_EQ(request.background, 0xFF000000u);
    EXPECT_EQ(previewer.stops, 1);
    EXPECT_TRUE(previewer.started.empty());
}

TEST_F(EffectsControllerTest, PreviewStopsThenStartsTheMarkedPresetWithTheCombosValues) {
    Controller();
    view.mark = 5;
    view.displayEntry = 4;
    view.transitionText = "7";
    view.motionKind = 0;
    Controller().PreviewSelectedTransition();
    ASSERT_EQ(previewer.started.size(), 1u);
    // One stop from start-up and one from the preview command.
    EXPECT_EQ(previewer.stops, 2);
    const TransitionPreviewRequest& request = previewer.started[0];
    EXPECT_EQ(request.displaySeconds, 5);
    EXPECT_EQ(request.transitionSeconds, 7);
    EXPECT_EQ(request.motionEffect, 20);
    EXPECT_EQ(request.transition, pm.GetPresets().GetAt(5));
    EXPECT_EQ(request.transition->GetType(), CTransitionPresets::TypeAtPosition(5));
    EXPECT_EQ(request.pictureB, dir.Path() + "/menu_pic/1.jpg");
}

TEST_F(EffectsControllerTest, RandomPresetDrawsAfterTheMotionCodeAndPreviewsAConcretePreset) {
    Controller();
    view.mark = 0;
    struct Case {
        int motionKind;
        std::vector<int> draws;
        int preset;
    };
    // Kind 0 takes no draw and gives code 20, so its single draw goes to the preset; kinds 1 and 3
    // use up the first draw. Draw 0 gives preset 1, and both 32759 and 32767 give 18, so the top
    // of the range stays on the last preset instead of passing it.
    for (const Case& c : {Case{0, {0}, 1}, Case{0, {32759}, 18}, Case{0, {32767}, 18}, Case{1, {16000, 0}, 1},
                          Case{3, {32767, 32759}, 18}}) {
        SCOPED_TRACE(testing::Message() << "kind " << c.motionKind << " preset " << c.preset);
        int motionCode = 20;
        if (c.motionKind != 0) {
            // Finds the expected code from the first draw alone. This script ends with the block,
            // before the full one for the command is installed.
            sys::ScopedRandom15Script motionOnly{c.draws[0]};
            motionCode = RandomMotionEffect(c.motionKind);
        }
        view.motionKind = c.motionKind;
        previewer.started.clear();
        sys::ScopedRandom15Script script(c.draws);
        Controller().PreviewSelectedTransition();
        EXPECT_EQ(script.Remaining(), 0u);
        ASSERT_EQ(previewer.started.size(), 1u);
        EXPECT_EQ(previewer.started[0].transition, pm.GetPresets().GetAt(c.preset));
        EXPECT_EQ(previewer.started[0].motionEffect, motionCode);
    }
}

TEST_F(EffectsControllerTest, NoPreviewWithoutAMarkOrWhileAPreviewIsBeingStopped) {
    Controller();
    Controller().PreviewSelectedTransition();
    view.mark = 3;
    previewer.stopping = true;
    Controller().PreviewSelectedTransition();
    EXPECT_TRUE(previewer.started.empty());
    // Still the one stop from start-up: without a mark, or while a stop is under way, the command
    // returns before it asks for another.
    EXPECT_EQ(previewer.stops, 1);
}

TEST_F(EffectsControllerTest, TypedTransitionSecondsReachPreviewAndStripWithinZeroToTen) {
    Controller();
    view.mark = 2;
    // The cases build on each other and must keep their order: "abc" keeps 4 from the case before,
    // 25 is cut to 10, and the empty text then keeps that 10.
    struct Case {
        const char* text;
        int seconds;
    };
    // A text without a number keeps the last valid value.
    for (const Case& c : {Case{"4", 4}, Case{"abc", 4}, Case{"25", 10}, Case{"", 10}, Case{"1 second", 1}}) {
        SCOPED_TRACE(c.text);
        view.transitionText = c.text;
        previewer.started.clear();
        strip.calls.clear();
        Controller().PreviewSelectedTransition();
        ASSERT_EQ(previewer.started.size(), 1u);
        EXPECT_EQ(previewer.started[0].transitionSeconds, c.seconds);
        Controller().ApplyTransitionDuration(false);
        EXPECT_EQ(strip.calls,
                  std::vector<std::string>{"transitionSeconds all " + std::to_string(c.seconds)});
    }
}

TEST_F(EffectsControllerTest, DefaultsOutsideTheListsSelectTheNearestEntries) {
    struct Case {
        int kind;
        int pictureSeconds;
        int transitionSeconds;
        EffectsController::Entries entries;
    };
    // Picture seconds and entries differ by one, so 5 gives entry 4 and 300 ends at 59, the last
    // of 60. Transition seconds are their own entry from 0 to 10, so 42 gives 10 and -1 gives 0.
    // Motion kinds are held within 0 to 3.
    for (const Case& c :
         {Case{2, 5, 3, {2, 4, 3}}, Case{9, 0, -1, {3, 0, 0}}, Case{-2, 300, 42, {0, 59, 10}}}) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.pictureSeconds << " " << c.transitionSeconds);
        CPictureEffect& effect = pm.GetDefaults().GetEffect();
        effect.SetMotionKind(c.kind);
        effect.SetPictureSeconds(c.pictureSeconds);
        effect.SetTransitionSeconds(c.transitionSeconds);
        // The controller is the same in each pass, so the defaults have to be read anew on every
        // call.
        const EffectsController::Entries entries = Controller().DefaultEntries();
        EXPECT_EQ(entries.motionKind, c.entries.motionKind);
        EXPECT_EQ(entries.displaySeconds, c.entries.displaySeconds);
        EXPECT_EQ(entries.transitionSeconds, c.entries.transitionSeconds);
    }
}

TEST_F(EffectsControllerTest, ApplyCommandsReachTheStripWithTheirValues) {
    Controller();
    view.motionKind = 2;
    view.displayEntry = 4;
    view.transitionText = "6";
    Controller().ApplyMotionKind(false);
    Controller().ApplyMotionKind(true);
    Controller().ApplyPictureDuration(false);
    Controller().ApplyPictureDuration(true);
    Controller().ApplyTransitionDuration(true);
    EXPECT_EQ(strip.calls, (std::vector<std::string>{"motion all 2", "motion selected 2", "picture all 5",
                                                     "picture selected 5", "transitionSeconds selected 6"}));
    // Each duration change recounts the size, tells the main window and rebuilds the tree.
    EXPECT_EQ(test::PostedMessages(ui), std::vector<unsigned>(3, ui::WM_PROJECT_SIZE_CHANGED));
    // Five commands but three rebuilds: the two motion changes neither post a message nor rebuild
    // the tree.
    EXPECT_EQ(view.rebuilds, 3);
}

TEST_F(EffectsControllerTest, TransitionApplyNeedsASelectedPreset) {
    Controller();
    view.mark = 4;  // marked but not selected
    Controller().ApplyTransition(false);
    EXPECT_TRUE(strip.calls.empty());
    view.selected = 4;
    Controller().ApplyTransition(true);
    ASSERT_EQ(strip.presets.size(), 1u);
    EXPECT_EQ(strip.presets[0], pm.GetPresets().GetAt(4));
    EXPECT_EQ(strip.calls, std::vector<std::string>{"transition selected 0"});
}

TEST_F(EffectsControllerTest, CustomWithoutAMarkSaysSoAndChangesNothing) {
    Controller();
    // The mark keeps its initial -1, so the command has no preset to open and says so in a message
    // box.
    Controller().TransitionCustom();
    EXPECT_EQ(test::BoxTexts(ui), std::vector<std::string>{"No select Transtion Effect in list!"});
}

TEST_F(EffectsControllerTest, PickingAnotherSlideshowBindsTheStripAndTheCurrentOneOnlyPosts) {
    AddSlideshow("First", 2);
    AddSlideshow("Second", 3);
    ASSERT_EQ(pm.SetCurrentSlideshow(0), 0);
    Controller();
    // Drops what adding and selecting slideshows may have posted, leaving the messages of the
    // picks below.
    ui.posted.clear();
    Controller().OnSlideshowSelChanged(1);
    EXPECT_EQ(pm.GetCurrentSlideshowIndex(), 1);
    ASSERT_EQ(strip.bound.size(), 1u);
    EXPECT_EQ(strip.bound[0], pm.GetSlideshow(1));
    Controller().OnSlideshowSelChanged(1);
    EXPECT_EQ(strip.bound.size(), 1u);
    Controller().OnSlideshowSelChanged(2);
    Controller().OnSlideshowSelChanged(-1);
    // Four picks leave two messages, both for index 1. With two slideshows 2 is past the end and
    // -1 is no selection, so those picks post nothing.
    EXPECT_EQ(ui.posted, (std::vector<test::RecordingUi::Posted>{{ui::WM_SELECT_SLIDESHOW, 1, 0},
                                                                 {ui::WM_SELECT_SLIDESHOW, 1, 0}}));
}

TEST_F(EffectsControllerTest, ResetPreviewStopsAndTakesTheProjectsTvStandardAgain) {
    Controller();
    // Changed after the start-up request was made, so the new value gets into the request through
    // ResetPreview.
    pm.GetDefaults().SetTvStandard(1);
    const int stops = previewer.stops;
    Controller().ResetPreview();
    EXPECT_EQ(previewer.stops, stops + 1);
    EXPECT_EQ(Controller().Request().tvStandard, 1);
    EXPECT_EQ(Controller().Request().aspect, 0);
}

}  // namespace
