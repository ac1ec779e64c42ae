/*
 * Starts the project manager repeatedly on one temporary folder and checks what a start reads,
 * writes, creates and tidies there. The fixture's Start() makes a new manager and calls its Init,
 * which reads the preferences, counts the run, chooses the working folder and writes the
 * preferences anew. Tests shape the preferences file or the folders between two starts, then
 * inspect the next manager and the disk. State passes from one start to the next through the disk,
 * while the log path belongs to the whole process. The last tests cover a separate data folder, a
 * working folder that cannot be made and the leftovers of killed runs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "model/project_manager.h"
#include "platform/sys/files.h"
#include "platform/sys/log.h"
#include "project_fixtures.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Every start of the program against the same temporary program folder.
class StartUpTest : public ::testing::Test {
protected:
    // Init points the process-wide log path into this test's folder. Clearing it here keeps a
    // later test in the same process from inheriting that path.
    void TearDown() override { SetLogFilePath(""); }

    // A fresh project manager started in the program folder, as a new run of the program.
    CProjectManager& Start() {
        // Earlier managers stay alive in the vector while the next one starts. The returned
        // reference survives growth of the vector, because the elements are pointers to separately
        // allocated managers; it ends with runs.clear() or with the fixture.
        runs.push_back(std::make_unique<CProjectManager>());
        runs.back()->Init(dir.Path());
        return *runs.back();
    }
    std::string PreferencesFile() const { return dir / "referenceFile.xml"; }
    std::string Preferences() const { return test::ReadFile(PreferencesFile()); }

    // Members are destroyed in reverse order, so the managers in runs go first, while the recorder
    // and the folder still exist. Keep this one declared before the other two.
    test::TempFolder dir;
    // Records the message boxes the model asks for, which a test can read from ui.boxes.
    test::RecordingUi ui;
    std::vector<std::unique_ptr<CProjectManager>> runs;
};

TEST_F(StartUpTest, ThreeStartsCountTheRunsAndRewriteThePreferencesEachTime) {
    // The frame rate 25 in the current profile is what makes the TV standard PAL in the checks
    // below.
    test::WriteCatalogue(dir, {.frameRate = "25"});
    const std::string golden = test::ReadFile(std::string(MODEL_TEST_DATA) + "/referenceFile_start.xml");
    ASSERT_FALSE(golden.empty());
    // The counter starts at 0 without a preferences file and rises by one with each start, while
    // folder numbers start at 1: run 0 uses Project_1, run 2 has counter 2 and uses Project_3.
    for (int run = 0; run < 3; ++run) {
        CProjectManager& pm = Start();
        const std::string work = dir / ("Project_" + std::to_string(run + 1));
        EXPECT_EQ(pm.GetPreferences().m_runTimes, run);
        EXPECT_EQ(pm.GetPreferences().m_workingFolder, work);
        EXPECT_TRUE(fs::is_directory(work + "/temp"));
        EXPECT_EQ(pm.GetDefaults().GetTempFolder(), work + "/temp");
        EXPECT_EQ(pm.GetDefaults().GetTvStandard(), kTvPal);
        EXPECT_EQ(pm.GetPreferences().m_projectFile, dir / "project0.prg");
        EXPECT_EQ(GetLogFilePath(), dir / "log.txt");
        EXPECT_FALSE(pm.IsModified());
        // The golden text holds placeholders for what differs between machines and runs. Once they
        // are filled in, the whole file is compared exactly, so a change in layout, order or line
        // ends fails here too.
        std::string expected = test::ReplaceAll(golden, "@PROGRAM@", dir.Path());
        expected = test::ReplaceAll(expected, "@RUNS@", std::to_string(run));
        expected = test::ReplaceAll(expected, "@N@", std::to_string(run + 1));
        EXPECT_EQ(Preferences(), expected) << "run " << run;
    }
}

TEST_F(StartUpTest, TheTvStandardComesFromTheCurrentProfileWhenItNamesOne) {
    struct Case {
        int stored;
        const char* frameRate;  // null: no catalogue
        int expected;
    };
    // A rate of 29.97 or 25 decides the standard whatever was stored: the first row stores 1 and
    // still gets NTSC. With 30, or without a catalogue, the stored number stands, 0 giving NTSC
    // and 1 giving PAL.
    const Case cases[] = {
        {1, "29.97", kTvNtsc}, {0, "25", kTvPal}, {1, "30", kTvPal}, {0, "30", kTvNtsc}, {1, nullptr, kTvPal},
    };
    for (const Case& c : cases) {
        // The catalogue of the previous row would otherwise remain and decide the row that has
        // none.
        fs::remove_all(dir / "profile");
        if (c.frameRate) test::WriteCatalogue(dir, {.frameRate = c.frameRate});
        CProjectManager& writer = Start();
        // Set after the start, because the start itself may replace the standard with the
        // profile's. Writing the preferences then hands the stored value to the next start.
        writer.GetDefaults().SetTvStandard(c.stored);
        ASSERT_EQ(writer.WritePreferences(), 0);
        EXPECT_EQ(Start().GetDefaults().GetTvStandard(), c.expected)
            << c.stored << " " << (c.frameRate ? c.frameRate : "-");
    }
}

TEST_F(StartUpTest, EveryValueSurvivesAWriteAndTheNextStart) {
    {
        // The inner scope ends the use of the writing manager's reference; the values checked
        // below come from a second manager that knows them only through the file.
        CProjectManager& pm = Start();
        CPreferences& p = pm.GetPreferences();
        p.m_runTimes = 4;
        p.m_aspectRatio = 1;
        // The ampersand has to be escaped in XML and restored on reading, so this path checks both
        // directions.
        p.m_lastPictureFolder = "/home/me/Pictures & more";
        p.m_useNation = true;
        p.m_nationName = "Japan";
        p.m_nationTvFormat = 0;
        p.m_tvFormat = 1;
        p.m_loopAudio = false;
        p.m_randomImageEffect = true;
        p.m_randomTransition = false;
        p.m_defaultImage = "/home/me/blank.bmp";
        pm.GetDefaults().SetTvStandard(kTvPal);
        pm.GetDefaults().GetEffect().SetTransitionSeconds(4);
        pm.GetDefaults().GetEffect().SetPictureSeconds(7);
        // The cast is unchecked and relies on preset 10 being a CTransitionFly. A change in the
        // order of the presets has to be followed here and in the check of the same index below.
        static_cast<CTransitionFly*>(pm.GetPresets().GetAt(10))->SetParams(0);
        ASSERT_EQ(pm.WritePreferences(), 0);
    }
    CProjectManager& pm = Start();
    const CPreferences& p = pm.GetPreferences();
    // The writer stored 4 and the next start counted itself, which gives 5. The last check of the
    // test finds the same 5 in the file, so the start also wrote the new count back.
    EXPECT_EQ(p.m_runTimes, 5);
    EXPECT_EQ(p.m_aspectRatio, 1);
    EXPECT_EQ(p.m_lastPictureFolder, "/home/me/Pictures & more");
    EXPECT_TRUE(p.m_useNation);
    EXPECT_EQ(p.m_nationName, "Japan");
    EXPECT_EQ(p.m_tvFormat, 1);
    EXPECT_FALSE(p.m_loopAudio);
    EXPECT_TRUE(p.m_randomImageEffect);
    EXPECT_FALSE(p.m_randomTransition);
    EXPECT_EQ(p.m_defaultImage, "/home/me/blank.bmp");
    EXPECT_EQ(pm.GetDefaults().GetTvStandard(), kTvPal);
    const CPictureEffect& effect = pm.GetDefaults().GetEffect();
    EXPECT_EQ(effect.GetTransitionSeconds(), 4);
    EXPECT_EQ(effect.GetPictureSeconds(), 7);
    // The motion kind and the transition type were not set above: these are the values the effect
    // has by itself, and they must come through the write and the read unchanged.
    EXPECT_EQ(effect.GetMotionKind(), 3);
    EXPECT_EQ(effect.GetTransition().GetType(), kTransitionAlpha);
    EXPECT_EQ(pm.GetPresets().GetAt(10)->GetParams().first, 0);
    EXPECT_NE(Preferences().find("<RunTimes>5</RunTimes>"), std::string::npos);
}

// The preferences as the first start writes them, changed by `edit`, read by the next start.
struct ReadCase {
    const char* name;
    std::function<std::string(std::string, const std::string& programFolder)> edit;
    int runTimes;  // after the start
    // Tells whether the start took the effect settings of the file: the edits put 9 there, and 3
    // is what remains when those settings are not taken.
    int pictureSeconds;
    int tvFormat;
    bool loopAudio;
    std::vector<std::string> rewrittenWith;  // texts the rewritten file holds
};

// Replaces the value of the first such element and returns the text unchanged when a tag is
// missing, so a misspelt name makes a case test nothing. The tag must have no attributes.
std::string Set(std::string text, const std::string& element, const std::string& value) {
    const std::size_t open = text.find("<" + element + ">");
    const std::size_t close = text.find("</" + element + ">");
    if (open == std::string::npos || close == std::string::npos) return text;
    // The 2 stands for the angle brackets: for RunTimes the value begins 8 + 2 = 10 characters
    // after the start of the opening tag.
    const std::size_t from = open + element.size() + 2;
    return text.replace(from, close - from, value);
}

// Cuts from the opening tag through the line end, so the element must stand on one line that ends
// in CR LF. It must also be present, as erase throws std::out_of_range for a position of npos.
std::string Remove(std::string text, const std::string& element) {
    const std::size_t open = text.find("<" + element + ">");
    const std::size_t close = text.find("\r\n", open);
    return text.erase(open, close + 2 - open);
}

// UTF-16 little-endian of an ASCII text, with or without the FF FE mark.
std::string Utf16(const std::string& text, bool mark) {
    std::string out = mark ? "\xFF\xFE" : "";
    // ASCII characters need only the low byte, which comes first, followed by a zero: A becomes 41
    // 00. Other characters would come out wrong.
    for (char c : text) {
        out += c;
        out += '\0';
    }
    return out;
}

TEST_F(StartUpTest, APartOfTheFileIsReadAndTheWholeFileWrittenAnew) {
    // The edits use singleTime as a probe, and each case lists what the next start must make of
    // it. A file of another version gives up its counter as well, back to 0, while a foreign
    // program folder keeps the counter and loses the effect settings. A counter of -5 or
    // 2147483647 is not counted on, since adding one to the latter would overflow an int; both
    // come out as 3.
    const ReadCase cases[] = {
        {"a negative run counter",
         [](std::string t, const std::string&) { return Set(Set(t, "RunTimes", "-5"), "singleTime", "9"); },
         3,
         9,
         0,
         true,
         {"<RunTimes>3</RunTimes>"}},
        {"another program folder",
         [](std::string t, const std::string&) {
             // The counter goes from 6 to 7 although the path is foreign, but the 9 is dropped in
             // favour of 3.
             return Set(Set(Set(t, "RunTimes", "6"), "AppPath", "/opt/elsewhere"), "singleTime", "9");
         },
         7,
         3,
         0,
         true,
         {"<RunTimes>7</RunTimes>", "<singleTime>3</singleTime>"}},
        {"an older layout without LoopAudio",
         [](std::string t, const std::string&) {
             // The calls work from the inside out, so the 0 given to LoopAudio is removed together
             // with its element. The expected true is therefore the default for a missing element,
             // while TVFormat and singleTime are still read.
             return Remove(Set(Set(Set(t, "TVFormat", "1"), "LoopAudio", "0"), "singleTime", "9"),
                           "LoopAudio");
         },
         1,
         9,
         1,
         true,
         {"<TVFormat>1</TVFormat>", "<LoopAudio>1</LoopAudio>", "<DefaultImage>"}},
        {"another version",
         [](std::string t, const std::string&) { return Set(Set(t, "VERSION", "3.0.5"), "singleTime", "9"); },
         0,
         3,
         0,
         true,
         {"<VERSION>3.0.6</VERSION>", "<RunTimes>0</RunTimes>"}},
        {"UTF-16 with its mark",
         [](std::string t, const std::string&) { return Utf16(Set(t, "singleTime", "9"), true); },
         1,
         9,
         0,
         true,
         {"<singleTime>9</singleTime>"}},
        {"a run counter at the end of the int range",
         [](std::string t, const std::string&) { return Set(t, "RunTimes", "2147483647"); },
         3,
         3,
         0,
         true,
         {}},
    };
    for (const ReadCase& c : cases) {
        // Without the file the next start writes a fresh one with counter 0, so no case sees the
        // edits of the one before. An unedited counter is thus 1 after the second start.
        fs::remove(PreferencesFile());
        Start();
        dir.Write("referenceFile.xml", c.edit(Preferences(), dir.Path()));
        CProjectManager& pm = Start();
        EXPECT_EQ(pm.GetPreferences().m_runTimes, c.runTimes) << c.name;
        EXPECT_EQ(pm.GetDefaults().GetEffect().GetPictureSeconds(), c.pictureSeconds) << c.name;
        EXPECT_EQ(pm.GetPreferences().m_tvFormat, c.tvFormat) << c.name;
        EXPECT_EQ(pm.GetPreferences().m_loopAudio, c.loopAudio) << c.name;
        const std::string rewritten = Preferences();
        // The path of the running program replaces whatever the file named, which matters for the
        // case that put /opt/elsewhere there.
        EXPECT_NE(rewritten.find("<AppPath>" + dir.Path() + "</AppPath>"), std::string::npos) << c.name;
        // The closing tag of the effect sets shows that the rewrite reached that section and did
        // not stop after the general settings.
        EXPECT_NE(rewritten.find("</EFFECT_SETS>"), std::string::npos) << c.name;
        for (const std::string& piece : c.rewrittenWith)
            EXPECT_NE(rewritten.find(piece), std::string::npos) << c.name << ": " << piece;
    }
}

TEST_F(StartUpTest, AFileThatCannotBeReadIsLeftAsItIs) {
    // Each entry turns a good file into one that fails to parse. The second puts a zero byte at
    // offset 200, inside otherwise valid text, so a reader that stops at the zero sees only a
    // fragment.
    const std::pair<const char*, std::function<std::string(const std::string&)>> cases[] = {
        {"UTF-16 without its mark", [](const std::string& t) { return Utf16(t, false); }},
        {"cut by a zero byte",
         [](const std::string& t) { return t.substr(0, 200) + std::string(1, '\0') + t.substr(200); }},
        {"not XML", [](const std::string&) { return std::string("<reference><VERSION>3.0.6</VERSION"); }},
        {"empty", [](const std::string&) { return std::string(); }},
    };
    Start();
    // With 7 in the file, a start that did read it would show 8, which cannot be confused with the
    // 0 expected after a failed read.
    const std::string good = Set(Preferences(), "RunTimes", "7");
    for (const auto& [name, make] : cases) {
        const std::string bad = make(good);
        dir.Write("referenceFile.xml", bad);
        CProjectManager& pm = Start();
        // A start normally rewrites the preferences, so identical bytes show that the write is
        // skipped after a failed read and the user's damaged file is not lost. The explicit read
        // further down must leave it alone too.
        EXPECT_EQ(Preferences(), bad) << name;
        EXPECT_EQ(pm.GetPreferences().m_runTimes, 0) << name;
        EXPECT_EQ(pm.ReadPreferences(), -1) << name;
        EXPECT_EQ(Preferences(), bad) << name;
    }
}

TEST_F(StartUpTest, AFileThatCannotBeOpenedIsNotReplaced) {
    // The relative target is resolved in the link's own folder and so names the link itself. The
    // path exists, yet opening it fails, which must not be taken for a missing file.
    fs::create_symlink("referenceFile.xml", PreferencesFile());  // opening it loops
    CProjectManager& pm = Start();
    EXPECT_EQ(pm.ReadPreferences(), -1);
    // is_symlink looks at the link without following it; a write that renames a new file over the
    // path would have left a regular file here.
    EXPECT_TRUE(fs::is_symlink(PreferencesFile()));
}

TEST_F(StartUpTest, PreferencesThatCannotBeWrittenReportIt) {
    CProjectManager& pm = Start();
    fs::remove(PreferencesFile());
    // A directory under the file's name blocks both reading and writing, and both have to return
    // -1 instead of removing it.
    fs::create_directory(PreferencesFile());
    EXPECT_EQ(pm.ReadPreferences(), -1);
    EXPECT_EQ(pm.WritePreferences(), -1);
    EXPECT_TRUE(fs::is_directory(PreferencesFile()));
    // ReadPreferences goes by the path held in the preferences, so changing the field sends the
    // next read into a folder that does not exist.
    pm.GetPreferences().m_preferencesFile = dir / "missing/referenceFile.xml";
    EXPECT_EQ(pm.ReadPreferences(), -1);
}

TEST_F(StartUpTest, TheProjectFileIsTheFirstFreeName) {
    // The name project0.prg is taken, so the number goes up to 1; the existing file is not reused.
    dir.Write("project0.prg", "<veladvd/>");
    EXPECT_EQ(Start().GetPreferences().m_projectFile, dir / "project1.prg");
}

// An installed program whose folder the user cannot write: everything the run writes goes to
// the data folder, and the program folder is only read.
TEST_F(StartUpTest, ARunWritesOnlyIntoItsDataFolderAndReadsItsResourcesFromTheProgramFolder) {
    test::WriteCatalogue(dir, {.frameRate = "25"});
    test::TempFolder data;
    // Lists the paths below the program folder. They are sorted because a directory iterator
    // promises no order; names alone are compared, so changed contents would go unnoticed.
    const auto before = [&] {
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(dir.Path()))
            names.push_back(entry.path().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> programFiles = before();

    // Start() passes one folder, so the manager is made by hand here. Declared after data, it is
    // destroyed while the data folder still exists.
    auto pm = std::make_unique<CProjectManager>();
    pm->Init(dir.Path(), data.Path());
    // Writing a line makes the log file exist, which the check for data / "log.txt" below needs.
    WriteLog("Software start!");
    const CPreferences& preferences = pm->GetPreferences();
    EXPECT_EQ(preferences.m_appFolder, dir.Path());
    EXPECT_EQ(preferences.m_preferencesFile, data / "referenceFile.xml");
    EXPECT_EQ(preferences.m_logFile, data / "log.txt");
    EXPECT_EQ(GetLogFilePath(), data / "log.txt");
    EXPECT_EQ(preferences.m_projectFile, data / "project0.prg");
    EXPECT_EQ(preferences.m_workingFolder, data / "Project_1");
    EXPECT_EQ(preferences.m_defaultMusic, dir / "menu_pic/default.mp3") << "resources stay";
    EXPECT_EQ(pm->GetDefaults().GetTempFolder(), data / "Project_1/temp");
    EXPECT_EQ(pm->GetDefaults().GetOutputFolder(), data / "Project_1/Output");
    EXPECT_TRUE(fs::is_regular_file(data / "referenceFile.xml"));
    EXPECT_TRUE(fs::is_regular_file(data / "log.txt"));
    EXPECT_TRUE(fs::is_directory(data / "Project_1/temp"));
    EXPECT_NE(pm->GetProfiles().GetCurrentProfile(), nullptr) << "the profiles come from the program folder";

    // Going on to a second working folder and saving a project exercises the later writes as well,
    // so the final comparison covers more than Init.
    pm->NewWorkingFolder();
    EXPECT_EQ(pm->GetPreferences().m_workingFolder, data / "Project_2");
    pm->AddSlideshow("Trip");
    ASSERT_TRUE(pm->SaveProjectQuietly());
    EXPECT_TRUE(fs::is_regular_file(data / "project0.prg"));
    EXPECT_EQ(before(), programFiles) << "nothing was written into the program folder";
}

TEST_F(StartUpTest, AWorkingFolderThatCannotBeMadeSaysWhichAndWhy) {
    // A regular file stands where the data folder should be, so creating Project_1 below it fails
    // with the system's text "Not a directory", which the message must carry along with the full
    // path.
    const std::string blocker = dir.Write("blocker", "a file where the data folder should be");
    auto pm = std::make_unique<CProjectManager>();
    pm->Init(dir.Path(), blocker);
    const std::string expected = blocker + "/Project_1: Not a directory";
    // Asserted before the element is used: with no box recorded, reading boxes[0] would be
    // undefined.
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "Can not create the working folder\n" + expected);
}

}  // namespace

// A run that was killed leaves its folders behind: the next start tidies them.
TEST_F(StartUpTest, AStartTidiesTheFoldersKilledRunsLeftAndKeepsWhatIsInUseOrSaved) {
    // A run that saved its project elsewhere.
    test::TempFolder elsewhere;
    {
        // This run takes Project_1 and saves its project outside the program folder, so the later
        // start has to find out by other means than the local project files that the folder is
        // still needed.
        CProjectManager& saver = Start();
        saver.GetPreferences().m_projectFile = elsewhere / "mine.prg";
        saver.SetModified();
        ASSERT_TRUE(saver.SaveProjectQuietly());
        // Destroys the manager and so ends its run; saver dangles from here on. Were it still
        // alive, Project_1 could be kept merely for being in use, and the check would not prove
        // that saving protects it.
        runs.clear();
    }
    const std::string mark(sys::kReplacementMark);
    // Folders of runs that ended without removing them, made as a run makes them.
    auto leftBehind = [&](const std::string& name, bool keepHeld = false) {
        const std::string folder = dir / name;
        // Folders made through OwnedFolders are recognised as the program's own later. Project_9
        // below is made without it and must stay untouched.
        auto made = std::make_unique<OwnedFolders>();
        EXPECT_TRUE(made->Create(folder, nullptr, keepHeld));
        EXPECT_TRUE(made->Create(folder + "/temp"));
        EXPECT_TRUE(made->Create(folder + "/Output"));
        dir.Write(name + "/temp/picture.jpg", "a working copy");
        dir.Write(name + "/Output/show.mpg.part", "the movie of an export that was killed");
        dir.Write(name + "/temp/Trip.mp2", "its joined soundtrack");
        dir.Write(name + "/temp/Trip_0_song.mp2", "a music piece joined into it");
        // Unfinished files of the program's own form, the converter's piece among them, and
        // the piece of an earlier version's converter.
        dir.Write(name + "/Output/.show.mpg." + mark + "-Ab3xQ9.tmp", "an unfinished movie");
        dir.Write(name + "/temp/.Trip_1_song.mp2." + mark + "-Cd4yR0.tmp", "an unfinished piece");
        dir.Write(name + "/temp/.Trip.mp2." + mark + "-Ef5zS1.tmp", "an unfinished soundtrack");
        dir.Write(name + "/temp/Trip_2_song.mp2.part4242", "an earlier version's unfinished piece");
        // The caller gets the owner only for a run that is to look alive. Otherwise it is
        // destroyed on return, which ends the hold but leaves the folders on disk, as after a
        // kill.
        return keepHeld ? std::move(made) : nullptr;
    };
    leftBehind("Project_2");
    leftBehind("Project_3");
    // The one difference from Project_2: a finished movie, which must survive while the rest of
    // the folder is cleared.
    dir.Write("Project_3/Output/earlier.mpg", "a finished movie");
    leftBehind("Project_4");
    // A project file that names Project_4 as its working path makes the folder a saved one, so its
    // working copies stay and only what an export can make again goes.
    dir.Write("project0.prg", "<Working Path>" + dir / "Project_4" + "</Working Path>");
    // The user's, however much they look like the program's.
    const std::string notes = elsewhere.Write("notes.txt", "the user's notes");
    const std::string link = dir / ("Project_4/Output/.show.mpg." + mark + "-Lk0000.tmp");
    // The link's name has the exact form of an unfinished file, but it is a link to the user's
    // notes. Neither the link nor its target may be removed.
    fs::create_symlink(notes, link);
    // Lacks the leading dot of the program's own unfinished files, which is enough to make it the
    // user's.
    const std::string lookalike =
        dir.Write("Project_4/Output/show.mpg." + mark + "-Ab3xQ9.tmp", "the user's");
    // The result has to be kept to the end of the test: dropping it would release the hold and
    // make Project_8 look like a dead run.
    const auto running = leftBehind("Project_8", true);
    // Not the program's.
    fs::create_directories(dir / "Project_9/temp");
    dir.Write("Project_9/Output/show.mpg.part", "the user's own file");
    dir.Write("Project_9/temp/Trip.mp2", "the user's own music");

    Start();
    EXPECT_FALSE(fs::exists(dir / "Project_2")) << "nothing in it was worth keeping";
    EXPECT_FALSE(fs::exists(dir / "Project_3/temp"));
    EXPECT_FALSE(fs::exists(dir / "Project_3/Output/show.mpg.part"));
    EXPECT_EQ(test::ReadFile(dir / "Project_3/Output/earlier.mpg"), "a finished movie");
    EXPECT_TRUE(fs::is_directory(dir / "Project_1/temp")) << "saved as " << elsewhere / "mine.prg";
    EXPECT_TRUE(fs::is_regular_file(dir / "Project_4/temp/picture.jpg")) << "saved as project0.prg";
    EXPECT_FALSE(fs::exists(dir / "Project_4/Output/show.mpg.part")) << "an unfinished movie is of no use";
    EXPECT_FALSE(fs::exists(dir / "Project_4/temp/Trip.mp2")) << "every export joins its soundtrack afresh";
    EXPECT_FALSE(fs::exists(dir / "Project_4/temp/Trip_0_song.mp2"));
    EXPECT_FALSE(fs::exists(dir / "Project_4/temp/Trip_2_song.mp2.part4242"));
    // Nothing may be left in temp, and in Output at most the link planted above, which
    // UnfinishedFiles may list because it goes by the name.
    for (const char* folder : {"Project_4/Output", "Project_4/temp"})
        EXPECT_TRUE(test::UnfinishedFiles(dir / folder).empty() ||
                    test::UnfinishedFiles(dir / folder) ==
                        std::vector<std::string>{fs::path(link).filename().string()})
            << folder;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(test::ReadFile(notes), "the user's notes");
    EXPECT_EQ(test::ReadFile(lookalike), "the user's");
    // The two are the unfinished piece Trip_1_song.mp2 and the unfinished soundtrack Trip.mp2; the
    // older part4242 form is not counted.
    EXPECT_EQ(test::UnfinishedFiles(dir / "Project_8/temp").size(), 2u) << "its export may be running";
    EXPECT_TRUE(fs::is_regular_file(dir / "Project_8/temp/Trip.mp2"));
    EXPECT_TRUE(fs::is_regular_file(dir / "Project_8/temp/picture.jpg"));
    EXPECT_TRUE(fs::is_regular_file(dir / "Project_8/Output/show.mpg.part")) << "its export may be running";
    EXPECT_TRUE(fs::is_regular_file(dir / "Project_9/Output/show.mpg.part"));
    EXPECT_TRUE(fs::is_directory(dir / "Project_9/temp"));
    EXPECT_TRUE(fs::is_regular_file(dir / "Project_9/temp/Trip.mp2"));
}
