/*
 * Pins the display names to their positions and the random choice of a motion effect to given
 * draws. The draws come from a script, so each result can be worked out beforehand.
 */
#include <gtest/gtest.h>

#include <vector>

#include "model/name_tables.h"
#include "platform/sys/random15.h"

TEST(NameTables, TransitionTextsByTypeAndByListPosition) {
    EXPECT_EQ(TransitionNames[0], "Alpha");
    EXPECT_EQ(TransitionNames[5], "Cube fly");
    EXPECT_EQ(TransitionNames[18], "random");
    EXPECT_EQ(TransitionListNames[0], "Random");
    // The list puts Random first, so names move down by one: "Cube fly" is type 5 but list
    // position 6.
    for (int position = 1; position < 19; ++position)
        EXPECT_EQ(TransitionListNames[position], TransitionNames[position - 1]) << position;
}

TEST(NameTables, MotionTexts) {
    EXPECT_EQ(MotionEffectNames[0], "pan from left to right");
    EXPECT_EQ(MotionEffectNames[8], "zoom center in");
    EXPECT_EQ(MotionEffectNames[17], "zoom right-down out");
    EXPECT_EQ(MotionEffectNames[19], "zoom out and rotate");
    EXPECT_EQ(MotionEffectNames[kMotionEffectNone], "none");
    EXPECT_EQ(MotionEffectNames[kMotionEffectRandom], "random");
    EXPECT_EQ(MotionKindNames[2], "Pan/Zoom");
    EXPECT_EQ(MotionKindNames[3], "Pan/Zoom/Rotate");
}

// The moving kinds 1, 2 and 3 choose among 8, 18 and 20 effects in steps of 4095, 1820 and 1638.
// For kind 1, 4094 gives 0 and 4095 gives 1; 32767 would reach 8 and is held at 7. Kind 0 gives
// 20, and 4 and -1 come back unchanged, without a draw.
TEST(RandomMotionEffect, DrawsOnceForTheMovingKindsAndNeverForTheOthers) {
    struct Case {
        int kind;
        int draw;
        int expected;
        std::size_t draws;
    };
    const std::vector<Case> cases = {
        {0, 7, 20, 0},     {1, 0, 0, 1}, {1, 4094, 0, 1}, {1, 4095, 1, 1},   {1, 32759, 7, 1},
        {1, 32767, 7, 1},  {2, 0, 0, 1}, {2, 1820, 1, 1}, {2, 32759, 17, 1}, {2, 32760, 17, 1},
        {2, 32767, 17, 1}, {3, 0, 0, 1}, {3, 1638, 1, 1}, {3, 32759, 19, 1}, {3, 32760, 19, 1},
        {3, 32767, 19, 1}, {4, 7, 4, 0}, {-1, 7, -1, 0},
    };
    for (const Case& c : cases) {
        sys::ScopedRandom15Script script({c.draw});
        EXPECT_EQ(RandomMotionEffect(c.kind), c.expected) << c.kind << " " << c.draw;
        // The script holds one value, so 1 minus what remains is the number of draws used.
        EXPECT_EQ(1 - script.Remaining(), c.draws) << c.kind;
    }
}
