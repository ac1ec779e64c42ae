/*
 * Checks the country table and the paths and names that CPreferences derives from the application
 * folder. The path tests work on real temporary folders, because the next free project folder or
 * file depends on what already exists on disk. Folder numbers continue after the largest one
 * found, while file numbers count up from 0.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "model/preferences.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

TEST(CountryTable, HoldsEightyNineCountriesEighteenOfThemNtsc) {
    EXPECT_EQ(g_countries.size(), 89u);
    EXPECT_EQ(g_countries.front().name, "Algeria");
    EXPECT_EQ(g_countries.back().name, "Zran");
    EXPECT_EQ(std::count_if(g_countries.begin(), g_countries.end(),
                            [](const CountryEntry& c) { return c.pal == 0; }),
              18);
    for (const char* ntsc : {"Bolivia", "Japan", "South Korea", "TaiWan,", "U.S.A", "Venezuela"}) {
        auto it = std::find_if(g_countries.begin(), g_countries.end(),
                               [&](const CountryEntry& c) { return c.name == ntsc; });
        // Must be an ASSERT: for a name not in the table, `it` is end(), and the next line would
        // dereference it.
        ASSERT_NE(it, g_countries.end()) << ntsc;
        EXPECT_EQ(it->pal, 0) << ntsc;
    }
}

TEST(CPreferences, StartsWithItsDefaultsAndTheUsaNation) {
    CPreferences prefs;
    EXPECT_EQ(prefs.m_runTimes, 0);
    EXPECT_EQ(prefs.m_appFolder, "c:");
    EXPECT_EQ(prefs.m_nationName, "U.S.A");
    // 0 agrees with the `pal` value of the "U.S.A" entry in g_countries, so the two defaults must
    // change together.
    EXPECT_EQ(prefs.m_nationTvFormat, 0);
    EXPECT_TRUE(prefs.m_loopAudio);
    EXPECT_FALSE(prefs.m_randomImageEffect);
    EXPECT_TRUE(prefs.m_randomTransition);
    EXPECT_EQ(prefs.m_aspectRatio, 0);
}

TEST(CPreferences, SetAppFolderDerivesEveryPathAndANewWorkingFolder) {
    test::TempFolder dir;
    // An existing Project_3 makes the new working folder Project_4.
    fs::create_directory(dir / "Project_3");
    CPreferences prefs;
    // A nonzero count shows that SetAppFolder sets it back to 0.
    prefs.m_runTimes = 7;
    // The trailing slash has to be dropped, or the paths below would contain a double slash.
    prefs.SetAppFolder(dir.Path() + "/");
    const std::string& f = dir.Path();
    EXPECT_EQ(prefs.m_runTimes, 0);
    EXPECT_EQ(prefs.m_appFolder, f);
    EXPECT_EQ(prefs.m_preferencesFile, f + "/referenceFile.xml");
    EXPECT_EQ(prefs.m_defaultMusic, f + "/menu_pic/default.mp3");
    EXPECT_EQ(prefs.m_silentMusic, f + "/menu_pic/silent.mp2");
    EXPECT_EQ(prefs.m_defaultImage, f + "/res/defaultImage.bmp");
    EXPECT_EQ(prefs.m_logFile, f + "/log.txt");
    EXPECT_EQ(prefs.m_lastPictureFolder, f);
    EXPECT_EQ(prefs.m_workingFolder, f + "/Project_4");
}

TEST(CPreferences, FreeProjectFolderTakesTheLargestNumberPlusOne) {
    struct Case {
        std::vector<std::string> folders, files;
        const char* expected;
    };
    // Plain files count too, so Project_9.txt gives 10. Only the digits right after the prefix are
    // read, so Project_12abc gives 13. Names without a number, or with a different case or prefix,
    // are ignored, which leaves 1.
    const Case cases[] = {
        {{}, {}, "Project_1"},
        {{"Project_1", "Project_7"}, {}, "Project_8"},
        {{"Project_1", "Project_2"}, {"Project_9.txt"}, "Project_10"},
        {{"Project_x", "Project_", "project_5", "Other_9"}, {}, "Project_1"},
        {{"Project_12abc"}, {}, "Project_13"},
    };
    for (const Case& c : cases) {
        test::TempFolder dir;
        for (const std::string& d : c.folders) fs::create_directory(dir / d);
        for (const std::string& f : c.files) dir.Write(f, "x");
        EXPECT_EQ(CPreferences::GetFreeProjectFolder(dir.Path()), dir / c.expected);
    }
}

TEST(CPreferences, FreeProjectFileIsTheFirstThatCannotBeOpened) {
    test::TempFolder dir;
    CPreferences prefs;
    prefs.SetAppFolder(dir.Path());
    EXPECT_EQ(prefs.GetFreeProjectFileName(), dir / "project0.prg");
    // With 0 and 1 taken, the search moves on to 2.
    dir.Write("project0.prg", "x");
    dir.Write("project1.prg", "x");
    prefs.UpdateProjectFileName();
    EXPECT_EQ(prefs.m_projectFile, dir / "project2.prg");
}
