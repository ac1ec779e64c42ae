#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <utility>
#include <vector>

#include "model/frame_timing.h"
#include "model/picture_effect.h"
#include "model/transition.h"

namespace {

TEST(FrameTiming, SecondsBecomeFramesInWholeNumbers) {
    const struct {
        long long seconds;
        FrameRate rate;
        int frames;
    } cases[] = {
        // A float 29.97 makes 2996 of a hundred seconds: the movie plays 2997 in them.
        {100, kNtscFrameRate, 2997},
        {200, kNtscFrameRate, 5994},
        {26, kNtscFrameRate, 779},
        {9, kNtscFrameRate, 269},
        {1, kNtscFrameRate, 29},
        {1001, kNtscFrameRate, 30000},
        {3600, kNtscFrameRate, 107892},
        {26, kPalFrameRate, 650},
        {0, kNtscFrameRate, 0},
        {-5, kPalFrameRate, 0},
        {5, FrameRate{}, 0},
        {5, FrameRate{25, 0}, 0},
        // Beyond the int range the count stays at its top.
        {LLONG_MAX, kNtscFrameRate, INT_MAX},
        {100000000, kPalFrameRate, INT_MAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.seconds) + " s at " + std::to_string(c.rate.num) + "/" +
                     std::to_string(c.rate.den));
        EXPECT_EQ(FrameAtSeconds(c.seconds, c.rate), c.frames);
    }
}

TEST(FrameTiming, TheRateTextGivesTheRateTheMoviePlays) {
    const struct {
        const char* text;
        FrameRate rate;
    } cases[] = {
        {"29.97", {30000, 1001}},
        {"25", {25, 1}},
        {" 30 ", {30, 1}},
        {"30000/1001", {30000, 1001}},
        {"23.976", {24000, 1001}},
        {"59.94", {60000, 1001}},
        {"12.5", {25, 2}},
        {"50/2", {25, 1}},
        {"", {}},
        {"fast", {}},
        {"-5", {}},
        {"25fps", {}},
        {"0", {}},
        {"1/0", {}},
        {"2.5/2", {}},
        {"1e9", {}},
        {"0.5", {}},
        {"241", {}},
        {"99999999999999999999", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FrameRateFromText(c.text), c.rate);
    }
}

// Seconds of transition and display of each picture, as typed.
using Typed = std::vector<std::pair<int, int>>;

struct Counted {
    std::vector<int> starts, transitionEnds;
    int total = 0;
    long long seconds = 0;
};

Counted CountShow(const Typed& pictures, FrameRate rate, int unresolved = -1) {
    Counted counted;
    PictureFrames frames;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        CPictureEffect effect;
        effect.SetTransitionSeconds(pictures[i].first);
        effect.SetPictureSeconds(pictures[i].second);
        if (static_cast<int>(i) == unresolved) effect.SetTransition(std::make_unique<CTransitionRandom>());
        frames = CountPictureFrames(effect, i == 0, frames.endSeconds, rate);
        counted.starts.push_back(frames.start);
        counted.transitionEnds.push_back(frames.start + frames.transition);
    }
    counted.total = frames.end;
    counted.seconds = frames.endSeconds;
    return counted;
}

// Each picture starts on the frame its running total of seconds reaches, so no picture loses
// the share of a frame its own seconds leave: the show holds the frames of all its seconds.
TEST(FrameTiming, PicturesCountFromOneRunningTotalOfSeconds) {
    const Typed four = {{3, 6}, {1, 2}, {2, 5}, {4, 3}};
    const Counted ntsc = CountShow(four, kNtscFrameRate);
    EXPECT_EQ(ntsc.starts, (std::vector<int>{0, 269, 359, 569}));
    // Transitions end on trunc((S + t) x F): 3, 10, 14 and 23 seconds in.
    EXPECT_EQ(ntsc.transitionEnds, (std::vector<int>{89, 299, 419, 689}));
    EXPECT_EQ(ntsc.total, 779);
    EXPECT_EQ(ntsc.seconds, 26);
    const Counted pal = CountShow(four, kPalFrameRate);
    EXPECT_EQ(pal.starts, (std::vector<int>{0, 225, 300, 475}));
    EXPECT_EQ(pal.total, 650);

    const Counted twenty = CountShow(Typed(20, {1, 9}), kNtscFrameRate);
    EXPECT_EQ(twenty.total, 5994);
    EXPECT_EQ(twenty.seconds, 200);

    // A later unresolved Random takes neither frames nor seconds; negative seconds count as 0.
    const Counted skipped = CountShow({{1, 2}, {1, 1}, {-3, -1}, {0, 1}}, kNtscFrameRate, 1);
    EXPECT_EQ(skipped.starts, (std::vector<int>{0, 89, 89, 89}));
    EXPECT_EQ(skipped.seconds, 4);
    EXPECT_EQ(skipped.total, 119);
}

}  // namespace
