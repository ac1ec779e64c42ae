// The main window's rules that need no window: where a strip click lands, the meter's
// position, Save As names and the registry values read at start.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/main_dlg.h"
#include "app/main_dlg_rules.h"
#include "app/program_version.h"
#include "app/registry.h"
#include "app/tab_strip_layout.h"
#include "support/temp_folder.h"

namespace {

// These tests call the main window's free functions with tables of inputs and expected results,
// without opening a window. The strip, meter, file name and key rules depend on their arguments
// alone. ReadRegistrySettings instead turns a settings file into global variables, so its tests
// write the file first, give the globals known values, call it and then look at the globals.
constexpr draw::IRect kStrip{0, 0, 524, 27};

TEST(TabStripLayout, AClickSelectsTheCellUnderIt) {
    struct Case {
        int x, y, cells, cell;
    };
    // Four cells share 524 pixels, 131 each, so x 130 is still cell 0 and x 131 is cell 1. With
    // six cells the second row holds two of 262 pixels, so x 262 in it is cell 5. The right and
    // bottom edges, 524 and 27, are already outside.
    const Case cases[] = {
        {0, 0, 4, 0},
        {130, 13, 4, 0},
        {131, 13, 4, 1},
        {523, 26, 4, 3},
        {524, 13, 4, -1},
        {-1, 13, 4, -1},
        {100, 27, 4, -1},
        {100, -1, 4, -1},
        // Six cells: two rows of 13 pixels; the last row shares the width among two cells.
        {130, 12, 6, 0},
        {523, 12, 6, 3},
        {0, 13, 6, 4},
        {261, 13, 6, 4},
        {262, 13, 6, 5},
        {523, 25, 6, 5},
        // The pixel row left below the two whole rows counts as a third row: no such cell.
        {0, 26, 6, 8},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tab_strip::CellAt(c.x, c.y, kStrip, c.cells), c.cell)
            << "x " << c.x << ", y " << c.y << ", " << c.cells << " cells";
}

// The sizes come from whole-number division and can reach zero: 3 pixels for 4 cells, or 1 pixel
// for two rows. Such a size, or a count of zero, has to be caught before anything is divided by
// it.
TEST(TabStripLayout, AStripTooSmallForItsCellsHasNone) {
    EXPECT_EQ(tab_strip::CellAt(1, 1, {0, 0, 3, 27}, 4), -1);
    EXPECT_EQ(tab_strip::CellAt(1, 0, {0, 0, 524, 1}, 8), -1);
    EXPECT_EQ(tab_strip::CellAt(1, 1, kStrip, 0), -1);
}

TEST(TabStripLayout, TheClientRectangleNeedNotStartAtZero) {
    EXPECT_EQ(tab_strip::CellAt(10, 5, {10, 5, 524, 27}, 4), 0);
    // The offset is taken off before the division: 141 - 10 = 131, the first pixel of the second
    // cell.
    EXPECT_EQ(tab_strip::CellAt(10 + 131, 5, {10, 5, 524, 27}, 4), 1);
    EXPECT_EQ(tab_strip::CellAt(9, 5, {10, 5, 524, 27}, 4), -1);
}

// Converting a float that does not fit an int, or NaN, is undefined in C++, so the limits must be
// applied first. NaN compares false with everything and needs a result of its own, here 0. Inside
// the range the fraction is dropped: 45.9 gives 45.
TEST(MeterPosition, TheEstimateIsLimitedBeforeItIsTruncated) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float mb;
        int position;
    } cases[] = {{0.0f, 0},     {0.99f, 0},  {45.9f, 45}, {4499.99f, 4499}, {4500.0f, 4500}, {4500.5f, 4500},
                 {1e30f, 4500}, {inf, 4500}, {-3.0f, 0},  {-inf, 0},        {nan, 0}};
    for (const auto& c : cases) EXPECT_EQ(MeterPositionForEstimate(c.mb, 4500), c.position) << c.mb;
}

TEST(SaveAsName, OnlyALowerCasePrgExtensionIsKept) {
    // Only the very end of the path counts, and case matters: ".PRG" gets a second extension, and
    // a folder called "p.prg" does not stand in for one. A final dot is kept, which gives
    // "show..prg".
    const struct {
        const char* chosen;
        const char* saved;
    } cases[] = {
        {"/p/show.prg", "/p/show.prg"},
        {"/p/show.PRG", "/p/show.PRG.prg"},
        {"/p/show", "/p/show.prg"},
        {"/p/show.Prg", "/p/show.Prg.prg"},
        {"/p/show.prg.txt", "/p/show.prg.txt.prg"},
        {"/p.prg/show", "/p.prg/show.prg"},
        {"/p/.prg", "/p/.prg"},
        {"/p/show.", "/p/show..prg"},
    };
    for (const auto& c : cases) EXPECT_EQ(WithProjectExtension(c.chosen), c.saved);
}

TEST(RegistryKey, SplitsIntoGroupAndEntry) {
    std::string group, entry;
    // The last backslash parts the entry from the group, and the others turn into slashes below a
    // leading one.
    ASSERT_TRUE(SplitRegistryKey("Software\\Pictavo\\Link\\Home", group, entry));
    EXPECT_EQ(group, "/Software/Pictavo/Link");
    EXPECT_EQ(entry, "Home");
    // A key needs a group and an entry, and no part may be empty. A slash is refused because it
    // would be taken for a group separator after the conversion.
    for (const char* bad : {"Version", "", "Software\\\\Pictavo", "Software\\Pictavo\\",
                            "\\Software\\Pictavo", "Software/Pictavo\\Version"})
        EXPECT_FALSE(SplitRegistryKey(bad, group, entry)) << bad;
}

class RegistrySettingsTest : public testing::Test {
protected:
    void SetUp() override {
        // Values that no setting has, so a global that the read leaves untouched shows up in the
        // checks.
        g_strVersion = "stale";
        g_szHomeLink = g_szUpdateLink = "stale";
        g_bShowTipAtStart = false;
    }
    test::TempFolder temp;
    Registry registry{temp / "settings.ini"};
};

TEST_F(RegistrySettingsTest, MissingValuesFallBack) {
    ReadRegistrySettings(registry);
    EXPECT_EQ(g_strVersion, kProgramVersion);
    EXPECT_EQ(g_szHomeLink, g_strHomeUrl);
    EXPECT_EQ(g_szUpdateLink, g_strHomeUrl);
    EXPECT_FALSE(g_bShowTipAtStart);
}

TEST_F(RegistrySettingsTest, StoredValuesAreReadBack) {
    ASSERT_TRUE(registry.WriteKeyValue("Software\\Pictavo\\Version", "3.1.4"));
    ASSERT_TRUE(registry.WriteKeyValue("Software\\Pictavo\\Link\\Home", "https://home.example/"));
    // The "$HOME" would be replaced if the settings file expanded environment variables on
    // reading.
    ASSERT_TRUE(registry.WriteKeyValue("Software\\Pictavo\\Link\\Update", "https://update.example/$HOME"));
    ReadRegistrySettings(registry);
    EXPECT_EQ(g_strVersion, "3.1.4");
    EXPECT_EQ(g_szHomeLink, "https://home.example/");
    EXPECT_EQ(g_szUpdateLink, "https://update.example/$HOME") << "values are taken as written";
}

TEST_F(RegistrySettingsTest, TheTipFlagIsTheValuesLeadingNumber) {
    // Where a value is stored, the flag starts out as the opposite of the expected result, so
    // leaving it alone fails. "7x" reads as 7 and sets it, "x7" reads as 0 and clears it, and a
    // missing value keeps either state.
    const struct {
        const char* value;
        bool before, after;
    } cases[] = {{"1", false, true},  {"0", true, false},    {"7x", false, true},
                 {"x7", true, false}, {nullptr, true, true}, {nullptr, false, false}};
    for (const auto& c : cases) {
        // A new folder for each case, because a value written by one case would make the next
        // one's missing value present.
        test::TempFolder folder;
        Registry own(folder / "settings.ini");
        if (c.value) {
            ASSERT_TRUE(own.WriteKeyValue("Software\\Pictavo\\TipEveryDay\\TipDisplayFlag", c.value));
        }
        g_bShowTipAtStart = c.before;
        ReadRegistrySettings(own);
        EXPECT_EQ(g_bShowTipAtStart, c.after) << (c.value ? c.value : "missing") << " over " << c.before;
    }
}

TEST_F(RegistrySettingsTest, AValueTooLongForItsBufferCountsAsMissing) {
    // 255 characters are the longest value that still reads back. One more is written without an
    // error but then counts as missing, so the program's own version is used.
    ASSERT_TRUE(registry.WriteKeyValue("Software\\Pictavo\\Version", std::string(255, 'v')));
    EXPECT_EQ(registry.ReadKeyValue("Software\\Pictavo\\Version"), std::string(255, 'v'));
    ASSERT_TRUE(registry.WriteKeyValue("Software\\Pictavo\\Version", std::string(256, 'v')));
    ReadRegistrySettings(registry);
    EXPECT_EQ(g_strVersion, kProgramVersion);
}

TEST_F(RegistrySettingsTest, AnUnreadableFileIsARegistryWithoutValues) {
    // The length is given because the text starts with a zero byte, where a C string would end.
    // The ninth byte is the literal's own closing zero.
    temp.Write("settings.ini", std::string("\0\xff[[[\n=\n", 9));
    ReadRegistrySettings(registry);
    EXPECT_EQ(g_strVersion, kProgramVersion);
    Registry folder(temp.Path());  // a folder where the file should be
    // Reading and writing both report failure through their results, so a caller needs no check of
    // the path beforehand.
    EXPECT_FALSE(folder.ReadKeyValue("Software\\Pictavo\\Version"));
    EXPECT_FALSE(folder.WriteKeyValue("Software\\Pictavo\\Version", "1"));
}

}  // namespace
