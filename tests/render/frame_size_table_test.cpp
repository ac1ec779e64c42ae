/*
 * Checks the table of frame sizes in three steps: its rows, the lookup by name, and the shape a
 * size is shown in. The tests share no state; the last one finds its rows through the lookup that
 * the second one checks.
 */
#include <gtest/gtest.h>

#include <string>

#include "render/frame_size_table.h"

// A row's index equals its position, and its name is width, x and height, so a row put in the
// middle would shift the indexes after it.
TEST(FrameSizeTable, RowsAsTabled) {
    const int sizes[23][2] = {{720, 480}, {720, 576}, {480, 480}, {480, 576}, {352, 240}, {352, 288},
                              {160, 120}, {240, 180}, {320, 240}, {400, 300}, {480, 360}, {512, 384},
                              {640, 480}, {720, 540}, {768, 576}, {800, 600}, {320, 180}, {640, 360},
                              {960, 540}, {176, 144}, {368, 208}, {320, 240}, {160, 112}};
    const auto rows = FrameSizeTable();
    ASSERT_EQ(rows.size(), 23u);
    for (int i = 0; i < 23; ++i) {
        EXPECT_EQ(rows[i].index, i);
        EXPECT_EQ(rows[i].width, sizes[i][0]) << i;
        EXPECT_EQ(rows[i].height, sizes[i][1]) << i;
        EXPECT_EQ(std::string(rows[i].name), std::to_string(sizes[i][0]) + "x" + std::to_string(sizes[i][1]));
    }
}

TEST(FrameSizeTable, LookupByWholeName) {
    const FrameSizeRow* row = FindFrameSize("320x240");
    ASSERT_NE(row, nullptr);
    // 320x240 stands in the table twice, at 8 and 21, and the lookup returns the first.
    EXPECT_EQ(row->index, 8);
    ASSERT_NE(FindFrameSize("960x540"), nullptr);
    EXPECT_EQ(FindFrameSize("960x540")->index, 18);
    // The match is exact: a shortened or lengthened name, a leading space or a capital X finds
    // nothing.
    for (const char* missing : {"300x200", "720x48", "720x4800", "", " 720x480", "720X480"})
        EXPECT_EQ(FindFrameSize(missing), nullptr) << missing;
}

TEST(FrameSizeTable, DiscSizesAreShownAtTheAspectSettingAndTheRestSquare) {
    const struct {
        const char* name;
        int aspectFlag;
        DisplayAspect aspect;
        int shownWidth;
        const char* videoCodec = "";
    } cases[] = {
        {"720x480", 0, {4, 3}, 640},
        {"720x576", 0, {4, 3}, 768},
        {"720x480", 1, {16, 9}, 853},
        {"720x576", 1, {16, 9}, 1024},
        {"480x480", 0, {4, 3}, 640},
        {"352x240", 0, {4, 3}, 320},
        {"352x288", 1, {16, 9}, 512},
        {"640x480", 1, {4, 3}, 640},
        {"640x360", 0, {16, 9}, 640},
        {"176x144", 0, {11, 9}, 176},
        {"368x208", 1, {23, 13}, 368},
        // H.263's own sizes have the pixels its streams give them, whatever the flag.
        {"176x144", 0, {4, 3}, 192, "h263"},
        {"176x144", 1, {4, 3}, 192, "h263p"},
        {"352x288", 1, {4, 3}, 384, "h263"},
        {"320x240", 0, {4, 3}, 320, "h263"},
        {"176x144", 0, {11, 9}, 176, "mpeg4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " flag " + std::to_string(c.aspectFlag) + " " + c.videoCodec);
        const FrameSizeRow* row = FindFrameSize(c.name);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(FrameDisplayAspect(*row, c.aspectFlag, c.videoCodec), c.aspect);
        // The shown width is height times aspect, cut to whole pixels: 480 * 16 / 9 is 853.33, so
        // 853.
        EXPECT_EQ(DisplayWidth(row->height, c.aspect), c.shownWidth);
    }
}
