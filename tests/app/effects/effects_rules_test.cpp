/*
 * Checks the number and geometry rules behind the effects page as plain functions, with no window
 * open. Tests with several inputs walk a table, and SCOPED_TRACE names the row that failed. Random
 * draws come from a script object, so a test fixes the draw beforehand and then counts what is
 * left of it.
 */
#include "app/effects/effects_rules.h"

#include <gtest/gtest.h>

#include "platform/sys/random15.h"

namespace {

// Each preset owns 1820 draws: 1819 / 1820 is 0 and gives 1, 30940 / 1820 is 17 and gives 18.
// Since 18 * 1820 is only 32760, the draw 32767 would come out as 19 and has to be held at 18.
TEST(EffectsRules, RandomPresetDrawsAConcretePresetFromOneTo18) {
    struct Case {
        int draw;
        int preset;
    };
    for (const Case& c : {Case{0, 1}, Case{1819, 1}, Case{1820, 2}, Case{30939, 17}, Case{30940, 18},
                          Case{32759, 18}, Case{32767, 18}}) {
        SCOPED_TRACE(c.draw);
        EXPECT_EQ(effects::ConcretePresetForDraw(c.draw), c.preset);
        sys::ScopedRandom15Script script{c.draw};
        EXPECT_EQ(effects::PresetToPreview(0), c.preset);
        EXPECT_EQ(script.Remaining(), 0u);
    }
}

TEST(EffectsRules, AConcretePresetIsPreviewedAsItIsWithoutADraw) {
    sys::ScopedRandom15Script script{5};
    EXPECT_EQ(effects::PresetToPreview(7), 7);
    EXPECT_EQ(script.Remaining(), 1u);
}

TEST(EffectsRules, TypedTransitionSecondsTakeTheLeadingNumberWithinZeroToTen) {
    struct Case {
        const char* text;
        int seconds;
    };
    // The value to fall back on when the text has no leading number. No other row expects 4, so a
    // fallback cannot pass for a parsed or limited number.
    constexpr int kLast = 4;
    for (const Case& c :
         {Case{"0", 0}, Case{"7", 7}, Case{"10", 10}, Case{" 3", 3}, Case{"3.5", 3}, Case{"5 s", 5},
          Case{"12", 10}, Case{"99999999999999999999", 10}, Case{"-3", 0}, Case{"+2", 2}, Case{"", kLast},
          Case{"abc", kLast}, Case{"s5", kLast}, Case{"-", kLast}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(effects::TransitionSecondsFromText(c.text, kLast), c.seconds);
    }
}

// The entry is value - first, held between 0 and count - 1: 61 in a list of 60 starting at 1 gives
// 60, then 59. An empty list also gives 0, so the result alone does not prove that an entry
// exists.
TEST(EffectsRules, AValueOutsideAComboListSelectsTheNearestEntry) {
    struct Case {
        int value;
        int first;
        int count;
        int entry;
    };
    for (const Case& c :
         {Case{3, 1, 60, 2}, Case{0, 1, 60, 0}, Case{-5, 1, 60, 0}, Case{61, 1, 60, 59}, Case{-1, 0, 11, 0},
          Case{2, 0, 11, 2}, Case{15, 0, 11, 10}, Case{7, 0, 4, 3}, Case{5, 0, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.value << " in " << c.first << "+" << c.count);
        EXPECT_EQ(effects::NearestEntry(c.value, c.first, c.count), c.entry);
    }
}

// The larger of the two scales wins: 1600x900 grows to 298.667x168, so x is (224 - 298.667) / 2 =
// -37.333. A width of 0 gives an empty rectangle.
TEST(EffectsRules, IdlePictureCoversThePreviewAndIsCutAlongOneAxis) {
    struct Case {
        int width;
        int height;
        draw::RectF rect;
    };
    for (const Case& c :
         {Case{640, 480, {0.0f, 0.0f, 224.0f, 168.0f}},
          Case{1600,
               900,
               {(224.0f - 1600.0f * 168.0f / 900.0f) / 2.0f, 0.0f, 1600.0f * 168.0f / 900.0f, 168.0f}},
          Case{
              480, 640, {0.0f, (168.0f - 640.0f * 224.0f / 480.0f) / 2.0f, 224.0f, 640.0f * 224.0f / 480.0f}},
          Case{0, 480, {}}}) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        const draw::RectF rect = effects::IdlePictureRect(c.width, c.height);
        EXPECT_FLOAT_EQ(rect.x, c.rect.x);
        EXPECT_FLOAT_EQ(rect.y, c.rect.y);
        EXPECT_FLOAT_EQ(rect.width, c.rect.width);
        EXPECT_FLOAT_EQ(rect.height, c.rect.height);
        // Covered: the picture reaches every edge of the preview.
        if (c.width > 0) {
            EXPECT_LE(rect.x, 0.0f);
            EXPECT_LE(rect.y, 0.0f);
            EXPECT_GE(rect.x + rect.width, 224.0f - 1e-3f);
            EXPECT_GE(rect.y + rect.height, 168.0f - 1e-3f);
        }
    }
    EXPECT_NEAR(effects::IdlePictureRect(1600, 900).x, -37.333f, 1e-3f);
    EXPECT_NEAR(effects::IdlePictureRect(480, 640).y, -65.333f, 1e-3f);
}

// The smaller scale wins here: 1600x900 becomes 80x45, and half of the 15 rows left over, 7.5, is
// cut to 7. Small images are enlarged, as 40x30 shows.
TEST(EffectsRules, ListImageIsContainedAndCentredInItsBox) {
    struct Case {
        int width;
        int height;
        draw::IRect rect;
    };
    for (const Case& c : {Case{640, 480, {0, 0, 80, 60}}, Case{1600, 900, {0, 7, 80, 45}},
                          Case{480, 640, {17, 0, 45, 60}}, Case{40, 30, {0, 0, 80, 60}}}) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        EXPECT_EQ(effects::ListImageRect(c.width, c.height), c.rect);
    }
}

TEST(EffectsRules, ItemFramesLieOneInFromTheIconRectanglesSides) {
    EXPECT_EQ(effects::ItemFrameRect({10, 20, 96, 64}), (draw::IRect{11, 20, 94, 64}));
}

}  // namespace
