// The detail list's column widths and row texts.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "app/slideshow/picture_detail_text.h"
#include "model/picture_item.h"
#include "model/transition.h"
#include "slideshow_fixtures.h"

TEST(PictureDetailText, ColumnsTakeTheirSixtyFourthsAndTheLastTheRest) {
    struct Case {
        int usable;
        std::array<int, 7> widths;
    };
    // The first six shares are 16, 6, 8, 8, 6 and 10 sixty-fourths, rounded down, and the last
    // column takes what remains less 2. For 100 the six make 82, which leaves 18 - 2 = 16; for 0
    // the last stays at 0 instead of going to -2.
    const Case cases[] = {
        {640, {160, 60, 80, 80, 60, 100, 98}},
        {100, {25, 9, 12, 12, 9, 15, 16}},
        {10, {2, 0, 1, 1, 0, 1, 3}},
        {0, {0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.usable);
        EXPECT_EQ(picture_details::ColumnWidths(c.usable), c.widths);
    }
    // A wider time takes its room from the file name, which keeps half its share.
    EXPECT_EQ(picture_details::ColumnWidths(640, 150), (std::array<int, 7>{90, 60, 150, 80, 60, 100, 98}));
    // 400 is more than can be had: the name gives up 80 of its 160, so the time ends at 80 + 80 =
    // 160. A time narrower than its share, as the 50 below, changes nothing.
    EXPECT_EQ(picture_details::ColumnWidths(640, 400), (std::array<int, 7>{80, 60, 160, 80, 60, 100, 98}));
    EXPECT_EQ(picture_details::ColumnWidths(640, 50), (std::array<int, 7>{160, 60, 80, 80, 60, 100, 98}));
    // 700 - 15 - 2 = 683, while 10 - 15 - 2 would be negative and is held at 0.
    EXPECT_EQ(picture_details::UsableWidth(700, 15), 683);
    EXPECT_EQ(picture_details::UsableWidth(10, 15), 0);
}

TEST(PictureDetailText, ARowNamesTheFileItsSizeTimeTypeDurationAndEffects) {
    // The row shows local time, so the zone is fixed before the texts are made; tzset makes the C
    // library take up the changed variable.
    setenv("TZ", "UTC", 1);
    tzset();
    slideshow_test::PictureSlideshow show(1);
    CPictureItem& picture = *show.Pictures()[0];
    picture.SetCreationTime(1704164645);  // 2 January 2024, 03:04:05 UTC
    auto texts = picture_details::RowTexts(picture);
    EXPECT_EQ(texts[0], "pic0.jpg");
    EXPECT_EQ(texts[1], picture.GetFileSizeText());
    // Keeps the comparison above from passing on two empty texts.
    EXPECT_FALSE(texts[1].empty());
    EXPECT_EQ(texts[2], "January 02 03:04:05");
    EXPECT_EQ(texts[3], picture.GetTypeName());
    // The duration column shows the transition seconds: 2 for the default effect.
    EXPECT_EQ(texts[4], "2sec.");

    picture.GetEffect().SetTransition(NewTransitionOfType(2));
    picture.GetEffect().SetTransitionSeconds(5);
    picture.GetEffect().SetMotionEffect(8);
    texts = picture_details::RowTexts(picture);
    EXPECT_EQ(texts[4], "5sec.");
    EXPECT_EQ(texts[5], "Blinds");
    EXPECT_EQ(texts[6], "zoom center in");
    // Motion effect 40 has no name to show, so its column is empty.
    picture.GetEffect().SetMotionEffect(40);
    EXPECT_EQ(picture_details::RowTexts(picture)[6], "");
}
