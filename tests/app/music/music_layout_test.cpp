/*
 * Pins the music page's layout arithmetic to exact pixels, calling the rectangle and column
 * functions directly with plain numbers, so no window is needed. The tests share no state and can
 * run in any order.
 */
#include "app/music/music_layout.h"

#include <array>
#include <numeric>

#include <gtest/gtest.h>

namespace {

TEST(MusicLayout, ThePaneAndItsFrameSitByTheAspectRatio) {
    // The frame is the pane grown by 3 pixels at the left and right, 10 above and 4 below. The
    // last case, 7, gets the same layout as 4:3.
    const struct {
        int aspect;
        draw::IRect pane, frame;
        int height;
    } cases[] = {
        {music::kAspect4x3, {422, 17, 224, 168}, {419, 7, 230, 182}, 168},
        {music::kAspect16x9, {422, 38, 224, 126}, {419, 28, 230, 140}, 126},
        {7, {422, 17, 224, 168}, {419, 7, 230, 182}, 168},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.aspect);
        EXPECT_EQ(music::PreviewPaneRect(c.aspect), c.pane);
        EXPECT_EQ(music::PreviewFrameRect(c.aspect), c.frame);
        EXPECT_EQ(music::PaneHeight(c.aspect), c.height);
    }
    // The 16:9 pane is 21 pixels lower, centred in the 4:3 pane's place.
    EXPECT_EQ(music::PreviewPaneRect(music::kAspect16x9).y - music::PreviewPaneRect(music::kAspect4x3).y, 21);
}

TEST(MusicLayout, TheMusicButtonsStand83PixelsApart) {
    EXPECT_EQ(music::MusicButtonRect(0), (draw::IRect{230, 220, 80, 24}));
    // 230 + 5 * 83 = 645; at 80 wide, 3 pixels stay free between neighbours.
    EXPECT_EQ(music::MusicButtonRect(5), (draw::IRect{645, 220, 80, 24}));
}

TEST(MusicLayout, TheColumnsShareTheWidthLeftBesideTheScrollBar) {
    const struct {
        int list, scrollBar;
        std::array<int, 4> widths;
    } cases[] = {
        {600, 15, {36, 273, 136, 136}},  // usable 583
        {600, 0, {37, 280, 140, 139}},   // usable 598
        {64, 0, {3, 29, 14, 14}},        // usable 62
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scrollBar);
        const std::array<int, 4> widths = music::TrackColumnWidths(c.list, c.scrollBar);
        EXPECT_EQ(widths, c.widths);
        // No pixel may be lost to rounding: 36 + 273 + 136 + 136 = 581 = 600 - 15 - 4.
        EXPECT_EQ(std::accumulate(widths.begin(), widths.end(), 0), c.list - c.scrollBar - 2 - 2);
    }
}

}  // namespace
