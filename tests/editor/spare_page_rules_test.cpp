// The decisions of the editor's two spare pages with rules: the adjust sliders against a
// real canvas, the display-effect lists against a real picture.

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "canvas_fakes.h"
#include "editor/canvas/adjust_sliders.h"
#include "editor/canvas/display_effect_choices.h"
#include "editor/canvas/picture_canvas.h"
#include "model/name_tables.h"
#include "model/picture_effect.h"
#include "model/picture_item.h"
#include "platform/image/image_file.h"
#include "platform/sys/random15.h"
#include "support/temp_folder.h"

namespace editor {
namespace {

// Counts the calls an edit makes to its host and passes the mark on to the picture as two flags:
// modified, and edits not yet saved. Without a picture the call is still counted.
class FakeEditHost : public PictureEditHost {
public:
    CPictureItem* GetPicture() override { return picture; }
    void MarkPictureModified() override {
        ++marks;
        if (picture) {
            picture->SetModifiedInEditor(true);
            picture->SetEditsSaved(false);
        }
    }
    void PictureTimesChanged() override { ++recounts; }

    CPictureItem* picture = nullptr;
    int marks = 0;
    int recounts = 0;
};

// Holds a canvas and an edit host that share one picture. The canvas is built from canvasHost and
// painter, so both must be declared before it: members are made in that order and destroyed in
// reverse.
class SparePageRulesTest : public testing::Test {
protected:
    // Opens the same file twice, as the picture item and in the canvas, and hands the item to both
    // hosts. The hosts keep bare pointers, so the test must hold the returned shared_ptr for as
    // long as it uses them.
    std::shared_ptr<CPictureItem> OpenPicture() {
        std::string bytes;
        EXPECT_TRUE(image::EncodeImage(TestGradient(66, 48), image::kImageTypePng, bytes));
        const std::string path = folder.Write("p.png", bytes);
        auto picture = CPictureItem::Open(path);
        EXPECT_NE(picture, nullptr);
        EXPECT_TRUE(canvas.OpenPicture(path));
        edit.picture = picture.get();
        canvasHost.picture = picture.get();
        return picture;
    }
    // Byte 2 of a blue, green, red pixel. The copy is a temporary that lives until the value has
    // been read, so no pointer into it may be kept.
    int Red(int x, int y) const { return canvas.FullSizeCopy().Image().Pixel(x, y)[2]; }

    test::TempFolder folder;
    FakeCanvasHost canvasHost;
    FakeTextPainter painter;
    CPictureCanvas canvas{canvasHost, painter};
    FakeEditHost edit;
};

// Brightness and contrast take a stored value above 0, at most 80, and otherwise start at 40.
// Sharpness starts at 30 and moves 3 for each pass: 3 sharpens and 1 soften give 30 + 3 * 2 = 36.
// Negative counts are taken as 0 before that, and the result is kept within 0 to 60, so 25
// sharpens give 60 and not 105.
TEST(AdjustSliders, StartAtThePicturesPositiveValuesElseInTheMiddle) {
    struct Case {
        const char* name;
        PictureAdjustments values;  // brightness, contrast, sharpen, soften
        int brightness, contrast, sharpness;
    };
    const Case cases[] = {
        {"untouched", {0, 0, 0, 0}, 40, 40, 30},
        {"stored positions", {25, 12, 0, 0}, 25, 12, 30},
        {"negative and too large", {-5, 100, 0, 0}, 40, 80, 30},
        {"three sharpens and one soften", {0, 0, 3, 1}, 40, 40, 36},
        {"two softens", {0, 0, 0, 2}, 40, 40, 24},
        {"a negative count is 0", {0, 0, -4, 2}, 40, 40, 24},
        {"more sharpens than the range", {0, 0, 25, 0}, 40, 40, 60},
        {"more softens than the range", {0, 0, 0, 25}, 40, 40, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AdjustSliders::StartPosition(AdjustSliders::kBrightness, c.values), c.brightness);
        EXPECT_EQ(AdjustSliders::StartPosition(AdjustSliders::kContrast, c.values), c.contrast);
        EXPECT_EQ(AdjustSliders::StartPosition(AdjustSliders::kSharpness, c.values), c.sharpness);
    }
}

TEST_F(SparePageRulesTest, ASliderReachesTheCanvasOnlyFromThreePositionsOn) {
    auto picture = OpenPicture();
    // Set first, so that the check further down can show that an applied move clears it.
    picture->SetEditsSaved(true);
    AdjustSliders sliders(canvas, edit);
    ASSERT_EQ(sliders.AppliedPosition(AdjustSliders::kBrightness), 40);
    const int before = Red(10, 10);

    // 42 is only 2 from the applied 40. The move is dropped whole: no pixel changes, nothing is
    // marked, and 40 stays the position that the next move is measured from.
    EXPECT_FALSE(sliders.Move(AdjustSliders::kBrightness, 42));
    EXPECT_EQ(Red(10, 10), before);
    EXPECT_EQ(edit.marks, 0);
    EXPECT_FALSE(picture->IsModifiedInEditor());

    // Two and then one more: three since the last applied position, so by the movement.
    EXPECT_TRUE(sliders.Move(AdjustSliders::kBrightness, 43));
    EXPECT_EQ(Red(10, 10), before + 3);
    EXPECT_EQ(canvas.GetAdjustments().brightness, 43);
    EXPECT_EQ(sliders.AppliedPosition(AdjustSliders::kBrightness), 43);
    EXPECT_TRUE(picture->IsModifiedInEditor());
    EXPECT_FALSE(picture->AreEditsSaved());
    // 41 is 2 from the applied 43 and is dropped. 36 is 7 below 43, so the red that stood 3 above
    // its start falls by 7 and ends 4 below it, the same as going from 40 to 36 at once.
    EXPECT_FALSE(sliders.Move(AdjustSliders::kBrightness, 41));
    EXPECT_TRUE(sliders.Move(AdjustSliders::kBrightness, 36));
    EXPECT_EQ(Red(10, 10), before - 4);
    EXPECT_EQ(canvas.GetAdjustments().brightness, 36);

    // "Saturation" sets the contrast: 40 to 50 stretches about the middle by 110 percent.
    const int grey = canvas.FullSizeCopy().Image().Pixel(30, 30)[1];
    EXPECT_TRUE(sliders.Move(AdjustSliders::kContrast, 50));
    EXPECT_EQ(canvas.FullSizeCopy().Image().Pixel(30, 30)[1],
              std::clamp((grey - 128) * 110 / 100 + 128, 0, 255));
    EXPECT_EQ(canvas.GetAdjustments().contrast, 50);
    EXPECT_EQ(canvas.GetAdjustments().brightness, 36);

    // Right sharpens, left softens, one pass per applied move whatever its size.
    EXPECT_TRUE(sliders.Move(AdjustSliders::kSharpness, 33));
    EXPECT_TRUE(sliders.Move(AdjustSliders::kSharpness, 60));
    EXPECT_FALSE(sliders.Move(AdjustSliders::kSharpness, 90)) << "past the range is the end, already applied";
    EXPECT_TRUE(sliders.Move(AdjustSliders::kSharpness, 10));
    EXPECT_EQ(canvas.GetAdjustments().sharpen, 2);
    EXPECT_EQ(canvas.GetAdjustments().soften, 1);
    EXPECT_EQ(edit.marks, 6);
}

// Both moves are far beyond three positions, so only the missing picture can stop them. The
// applied position stays too, and a later move would still be measured from 40.
TEST_F(SparePageRulesTest, WithoutAPictureOnTheCanvasNoMoveApplies) {
    AdjustSliders sliders(canvas, edit);
    EXPECT_FALSE(sliders.Move(AdjustSliders::kBrightness, 80));
    EXPECT_FALSE(sliders.Move(AdjustSliders::kSharpness, 0));
    EXPECT_EQ(sliders.AppliedPosition(AdjustSliders::kBrightness), 40);
    EXPECT_EQ(edit.marks, 0);
}

// An entry's place in the two effect lists is the effect's number, so the order of the name tables
// matters: a choice stores its index. In the two time lists the place is the seconds less one.
TEST(DisplayEffectChoices, ListsComeFromTheNameTablesAndTheSeconds) {
    const auto motion = DisplayEffectChoices::Entries(DisplayEffectChoices::kDisplayEffect);
    ASSERT_EQ(motion.size(), MotionEffectNames.size());
    EXPECT_EQ(motion[0], "pan from left to right");
    EXPECT_EQ(motion[20], "none");
    const auto transitions = DisplayEffectChoices::Entries(DisplayEffectChoices::kTransformEffect);
    ASSERT_EQ(transitions.size(), TransitionNames.size());
    EXPECT_EQ(transitions[16], "Wipe");
    const auto display = DisplayEffectChoices::Entries(DisplayEffectChoices::kDisplayTime);
    ASSERT_EQ(display.size(), 60u);
    EXPECT_EQ(display.front(), "1 Sec");
    EXPECT_EQ(display.back(), "60 Sec");
    const auto transform = DisplayEffectChoices::Entries(DisplayEffectChoices::kTransformTime);
    ASSERT_EQ(transform.size(), 10u);
    EXPECT_EQ(transform.back(), "10 Sec");
}

TEST_F(SparePageRulesTest, AChoiceWritesIntoThePicturesEffectAndMarksIt) {
    auto picture = OpenPicture();
    // A reference into the picture, so whatever a choice writes shows here without fetching the
    // effect again.
    CPictureEffect& effect = picture->GetEffect();
    effect.SetPictureSeconds(7);
    effect.SetTransitionSeconds(4);
    effect.SetMotionEffect(5);
    using L = DisplayEffectChoices;
    // 7 seconds is entry 6 and 4 seconds is entry 3, as the lists begin at 1. The motion effect's
    // number is its entry unchanged.
    EXPECT_EQ(L::SelectedEntry(L::kDisplayTime, effect), 6);
    EXPECT_EQ(L::SelectedEntry(L::kTransformTime, effect), 3);
    EXPECT_EQ(L::SelectedEntry(L::kDisplayEffect, effect), 5);
    EXPECT_EQ(L::SelectedEntry(L::kTransformEffect, effect), effect.GetTransition().GetType());
    // 0 lies below the display times and 11 above the ten transform times. Neither has an entry,
    // so -1 stands for no selection instead of the nearest one.
    effect.SetPictureSeconds(0);
    effect.SetTransitionSeconds(11);
    EXPECT_EQ(L::SelectedEntry(L::kDisplayTime, effect), -1);
    EXPECT_EQ(L::SelectedEntry(L::kTransformTime, effect), -1);

    DisplayEffectChoices choices(edit);
    // The way back adds the one again: entry 59 is 60 seconds and entry 0 is 1 second.
    EXPECT_TRUE(choices.Choose(L::kDisplayTime, 59));
    EXPECT_EQ(effect.GetPictureSeconds(), 60);
    EXPECT_TRUE(choices.Choose(L::kTransformTime, 0));
    EXPECT_EQ(effect.GetTransitionSeconds(), 1);
    EXPECT_EQ(edit.recounts, 2);
    EXPECT_TRUE(choices.Choose(L::kDisplayEffect, 13));
    EXPECT_EQ(effect.GetMotionEffect(), 13);
    EXPECT_TRUE(choices.Choose(L::kTransformEffect, 16));
    EXPECT_EQ(effect.GetTransition().GetType(), 16);
    EXPECT_EQ(edit.recounts, 2) << "only the times change the slideshow's length";
    EXPECT_EQ(edit.marks, 4);
    EXPECT_TRUE(picture->IsModifiedInEditor());

    // "random" draws a concrete choice.
    sys::SeedRandom15(3);
    EXPECT_TRUE(choices.Choose(L::kDisplayEffect, kMotionEffectRandom));
    EXPECT_GE(effect.GetMotionEffect(), 0);
    EXPECT_LT(effect.GetMotionEffect(), kMotionEffectNone);
    EXPECT_TRUE(choices.Choose(L::kTransformEffect, 18));
    EXPECT_LT(effect.GetTransition().GetType(), 18);

    // Outside the lists nothing changes.
    const std::pair<L::List, int> outside[] = {
        {L::kDisplayTime, 60}, {L::kTransformTime, 10}, {L::kDisplayEffect, -1}, {L::kTransformEffect, 19}};
    for (const auto& [list, index] : outside) {
        SCOPED_TRACE(index);
        EXPECT_FALSE(choices.Choose(list, index));
    }
    EXPECT_EQ(effect.GetPictureSeconds(), 60);
    EXPECT_EQ(edit.marks, 6);
    // Entry 2 is a valid time, so the refusal here comes from the missing picture alone.
    edit.picture = nullptr;
    EXPECT_FALSE(choices.Choose(L::kDisplayTime, 2));
}

}  // namespace
}  // namespace editor
