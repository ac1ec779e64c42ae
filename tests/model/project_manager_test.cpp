#include <gtest/gtest.h>

#include <sys/stat.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "model/file_helpers.h"
#include "model/project_manager.h"
#include "platform/image/image_file.h"
#include "platform/sys/log.h"
#include "platform/ui/messages.h"
#include "project_fixtures.h"
#include "support/damaged_jpeg.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Tests compare this with the whole text of a box, odd capitals included, so a change of wording
// in the program has to be made here as well.
const std::string kSizeWarning =
    "Length Is over 4000M! Please delete some Image or change Image display time in Preference Screen!";

// A project started in a temporary program folder whose catalogue holds one PAL profile of
// 6000 + 224 kbit/s.
class ProjectTest : public ::testing::Test {
protected:
    // The catalogue goes to disk before Init, so the profile is there whenever the manager first
    // looks for it. The size tests depend on its 6000 and 224 kbit/s and its 25 frames a second.
    void SetUp() override {
        test::WriteCatalogue(dir);
        pm.Init(dir.Path());
    }
    // The log path is global and outlives the fixture, while the log itself lies in the program
    // folder. It is reset here because TearDown runs before the fixture's members, that folder
    // among them, are destroyed.
    void TearDown() override { SetLogFilePath(""); }

    // A failed ASSERT returns from this helper alone, so the calling test runs on; the streamed
    // name tells which add went wrong.
    void AddSlideshows(const std::vector<std::string>& names) {
        for (const std::string& name : names) ASSERT_EQ(pm.AddSlideshow(name), 0) << name;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& s : pm.GetSlideshows()) names.push_back(s->GetName());
        return names;
    }
    // Adds a picture whose display and transition seconds together last `seconds`.
    void AddPicture(CSlideshow& slideshow, const std::string& name, int seconds) {
        // Two seconds go to the transition and the rest to the display: 5 gives 3 + 2, and 2 gives
        // 0 + 2, so `seconds` must be at least 2. The values are set on the manager's defaults and
        // stay there after the call, so a later add uses them unless it sets its own.
        pm.GetDefaults().GetEffect().SetPictureSeconds(seconds - 2);
        pm.GetDefaults().GetEffect().SetTransitionSeconds(2);
        ASSERT_EQ(slideshow.AddPicture(test::WritePicture(pictures, name), pm.GetDefaults()), 0);
    }
    // Asks the manager anew at each call, so the answer follows a change of working folder. A test
    // that needs the former folder has to keep a copy.
    std::string Temp() const { return pm.GetDefaults().GetTempFolder(); }

    // Members are destroyed in reverse order, so the manager goes first, while the recorder and
    // both folders it worked with still exist. Keep `pm` last.
    test::TempFolder dir;
    test::TempFolder pictures;
    test::RecordingUi ui;
    CProjectManager pm;
};

// --- Names and limits ------------------------------------------------------------------

TEST_F(ProjectTest, NewNamesStartAtTheSlideshowCountAndSkipTakenOnes) {
    struct Case {
        std::vector<std::string> existing;
        const char* expected;
    };
    // The number tried first is the slideshow count, and it rises while the name is taken. With
    // Slideshow_1 and Slideshow_2 the count is 2, Slideshow_2 is taken, so the result is
    // Slideshow_3. With Trip and Party the count is also 2, but Slideshow_2 is free.
    const Case cases[] = {
        {{}, "Slideshow_0"},
        {{"Slideshow_1", "Slideshow_2"}, "Slideshow_3"},
        {{"Slideshow_1"}, "Slideshow_2"},
        {{"Trip", "Party"}, "Slideshow_2"},
    };
    for (const Case& c : cases) {
        pm.DeleteAllSlideshows();
        AddSlideshows(c.existing);
        EXPECT_EQ(pm.MakeSlideshowName(), c.expected);
    }
}

TEST(SlideshowName, IsCutToFifteenCharactersNeverInsideOne) {
    // Length is counted in characters, not bytes: "Größenvergleich" is 15 characters in 17 bytes,
    // and "Emoji" with ten emoji is 15 characters in 45 bytes. "Summer holiday 2026 beach" cut at
    // 15 ends in a blank, which is dropped and leaves 14. "Summer  holiday" with two blanks is
    // exactly 15, so its inner blanks stay.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"Summer", "Summer"},
        {"ABCDEFGHIJKLMNO", "ABCDEFGHIJKLMNO"},
        {"ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNO"},
        {"Größenvergleich-Bilder", "Größenvergleich"},
        {"日本の夏休みの写真と家族の旅行アルバム", "日本の夏休みの写真と家族の旅行"},
        {"Emoji🎉🎉🎉🎉🎉🎉🎉🎉🎉🎉🎉", "Emoji🎉🎉🎉🎉🎉🎉🎉🎉🎉🎉"},
        // A cut name keeps no blank at its new end; a name that is not cut stays as it is.
        {"Summer holiday 2026 beach", "Summer holiday"},
        {"Summer  holiday  2026", "Summer  holiday"},
        {"Trip ", "Trip "},
    };
    for (const auto& [name, cut] : cases) EXPECT_EQ(CutSlideshowName(name), cut) << name;
}

TEST_F(ProjectTest, AddSlideshowStoresTheCutNameAndRefusesTakenEmptyAndPathNames) {
    const std::string twenty = "ABCDEFGHIJKLMNOPQRST";
    EXPECT_EQ(pm.AddSlideshow(twenty), 0);
    EXPECT_EQ(Names(), std::vector<std::string>{"ABCDEFGHIJKLMNO"});
    EXPECT_EQ(pm.GetCurrentSlideshowIndex(), 0);
    pm.ClearModified();
    // The first two are both cut to ABCDEFGHIJKLMNO, which is already taken: the check for
    // duplicates applies to the cut name, not to the typed one. The other two fail for being empty
    // and for holding a path separator.
    for (const std::string& refused : {twenty, twenty + "+", std::string(), std::string("Trip/2024")})
        EXPECT_EQ(pm.AddSlideshow(refused), 1) << refused;
    EXPECT_EQ(pm.GetSlideshowCount(), 1);
    // The flag was cleared just before the refused adds, so a refused add marks the project as
    // modified too. Renaming differs: there a refusal leaves the flag clear.
    EXPECT_TRUE(pm.IsModified());
    EXPECT_TRUE(test::BoxTexts(ui).empty());
}

TEST_F(ProjectTest, TheFiftyFirstSlideshowIsRefusedWithAMessage) {
    for (int i = 0; i < 50; ++i) ASSERT_EQ(pm.AddSlideshow("S" + std::to_string(i)), 0);
    // Reaching the limit returns the same 1 as an unusable name, but it also shows a box. The
    // names in this test are short and distinct, so the count alone causes the refusal.
    EXPECT_EQ(pm.AddSlideshow("one more"), 1);
    EXPECT_EQ(test::BoxTexts(ui), std::vector<std::string>{"get to Max slideshow count 50!"});
    EXPECT_EQ(pm.GetSlideshowCount(), 50);
    // The slideshow added last becomes the current one, and the refused add leaves that choice
    // alone.
    EXPECT_EQ(pm.GetCurrentSlideshowIndex(), 49);
}

// --- Deletes, moves and the current slideshow -------------------------------------------

TEST_F(ProjectTest, DeleteMovesTheCurrentIndexBackUnlessItIsTheFirst) {
    struct Case {
        int count, current, index;
        int result, currentAfter;
        std::vector<std::string> namesAfter;
    };
    // With four slideshows and index 2 deleted, current 3 becomes 2 and still means S3; current 2,
    // the deleted one, becomes 1, its predecessor; current 1 lies before the gap and stays.
    // Deleting the first while it is current keeps 0, now S1, and deleting the last remaining one
    // gives -1. Indexes 3 and -1 are out of range for three slideshows: the result is 1 and
    // nothing is removed.
    const Case cases[] = {
        {4, 3, 2, 0, 2, {"S0", "S1", "S3"}},
        {4, 2, 2, 0, 1, {"S0", "S1", "S3"}},
        {4, 1, 2, 0, 1, {"S0", "S1", "S3"}},
        {3, 0, 0, 0, 0, {"S1", "S2"}},
        {1, 0, 0, 0, -1, {}},
        {3, 1, 3, 1, 1, {"S0", "S1", "S2"}},
        {3, 1, -1, 1, 1, {"S0", "S1", "S2"}},
    };
    for (const Case& c : cases) {
        pm.DeleteAllSlideshows();
        for (int i = 0; i < c.count; ++i) pm.AddSlideshow("S" + std::to_string(i));
        ASSERT_EQ(pm.SetCurrentSlideshow(c.current), 0);
        pm.ClearModified();
        EXPECT_EQ(pm.DeleteSlideshow(c.index), c.result) << c.count << " " << c.current << " " << c.index;
        EXPECT_EQ(pm.GetCurrentSlideshowIndex(), c.currentAfter)
            << c.count << " " << c.current << " " << c.index;
        EXPECT_EQ(Names(), c.namesAfter);
        // Holds for the two out-of-range cases as well: a delete that removes nothing still sets
        // the flag.
        EXPECT_TRUE(pm.IsModified());
        // Each slideshow stores its own index, so those behind the deleted one have to be
        // renumbered to match their new places.
        for (int i = 0; i < pm.GetSlideshowCount(); ++i) EXPECT_EQ(pm.GetSlideshow(i)->GetIndex(), i);
    }
}

TEST_F(ProjectTest, ADeletedSlideshowLivesOnForWhoeverStillHoldsIt) {
    AddSlideshows({"A", "B"});
    AddPicture(*pm.GetSlideshow(1), "p.bmp", 5);
    // Slideshows and pictures are shared objects. The manager's list gives up its share on
    // deletion, while these two pointers keep the slideshow and its picture alive with their
    // contents unchanged.
    std::shared_ptr<CSlideshow> held = pm.GetSlideshow(1);
    std::shared_ptr<CPictureItem> picture = held->GetPicture(0);
    pm.DeleteAllSlideshows();
    EXPECT_EQ(pm.GetSlideshowCount(), 0);
    EXPECT_EQ(pm.GetCurrentSlideshowIndex(), -1);
    EXPECT_EQ(pm.GetCurrentSlideshow(), nullptr);
    EXPECT_EQ(held->GetName(), "B");
    EXPECT_EQ(held->GetPicture(0), picture);
    EXPECT_EQ(held->GetPictureCount(), 1);
}

TEST_F(ProjectTest, MovesSwapWithTheNeighbourAndTheCurrentIndexFollowsTheMovedOne) {
    struct Case {
        bool up;
        int index, current;
        int result;
        std::vector<std::string> namesAfter;
        int currentAfter;
    };
    // Moving the first one up or the last one down succeeds with 0 and changes nothing, whereas an
    // index outside the list returns 1. The current index becomes the moved slideshow's new place
    // if that slideshow or nothing else in the swap was current: up 2 with current 2 gives 1, down
    // 0 with current 0 gives 1, and up 2 with current 0 stays at 0.
    const Case cases[] = {
        {true, 2, 2, 0, {"S0", "S2", "S1"}, 1},
        {true, 2, 1, 0, {"S0", "S2", "S1"}, 1},  // the neighbour was current: the index stays
        {true, 2, 0, 0, {"S0", "S2", "S1"}, 0},
        {true, 0, 0, 0, {"S0", "S1", "S2"}, 0},
        {true, 3, 0, 1, {"S0", "S1", "S2"}, 0},
        {false, 0, 0, 0, {"S1", "S0", "S2"}, 1},
        {false, 0, 1, 0, {"S1", "S0", "S2"}, 1},
        {false, 2, 2, 0, {"S0", "S1", "S2"}, 2},
        {false, -1, 2, 1, {"S0", "S1", "S2"}, 2},
    };
    for (const Case& c : cases) {
        pm.DeleteAllSlideshows();
        AddSlideshows({"S0", "S1", "S2"});
        pm.SetCurrentSlideshow(c.current);
        const int result = c.up ? pm.MoveSlideshowUp(c.index) : pm.MoveSlideshowDown(c.index);
        const std::string what = (c.up ? "up " : "down ") + std::to_string(c.index);
        EXPECT_EQ(result, c.result) << what;
        EXPECT_EQ(Names(), c.namesAfter) << what;
        EXPECT_EQ(pm.GetCurrentSlideshowIndex(), c.currentAfter) << what;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(pm.GetSlideshow(i)->GetIndex(), i);
    }
}

// The project's music is the first slideshow's list. Whatever is deleted or moved, the first
// slideshow holds the tracks the first one held (a list the others had is never played), and
// a project saved then opened again keeps them first.
TEST_F(ProjectTest, TheProjectsMusicStaysFirstWhenSlideshowsAreDeletedOrMoved) {
    enum Op { kDelete, kUp, kDown };
    struct Case {
        Op op;
        int index;
        std::vector<std::string> namesAfter;
        std::vector<std::string> firstTracks;  // the first slideshow's, after
    };
    // The expected tracks are the same in each row, because the list belongs to the first place
    // and not to a slideshow. Deleting S0 hands song.mp3 and tune.wav to S1, whose own other.mp3
    // is dropped; moving S1 up gives them to S1 as the new first.
    const Case cases[] = {
        {kDelete, 0, {"S1", "S2"}, {"song.mp3", "tune.wav"}},
        {kDelete, 1, {"S0", "S2"}, {"song.mp3", "tune.wav"}},
        {kDelete, 2, {"S0", "S1"}, {"song.mp3", "tune.wav"}},
        {kUp, 1, {"S1", "S0", "S2"}, {"song.mp3", "tune.wav"}},
        {kUp, 2, {"S0", "S2", "S1"}, {"song.mp3", "tune.wav"}},
        {kUp, 0, {"S0", "S1", "S2"}, {"song.mp3", "tune.wav"}},
        {kDown, 0, {"S1", "S0", "S2"}, {"song.mp3", "tune.wav"}},
        {kDown, 1, {"S0", "S2", "S1"}, {"song.mp3", "tune.wav"}},
        {kDown, 2, {"S0", "S1", "S2"}, {"song.mp3", "tune.wav"}},
    };
    const std::string folder = pm.GetWorkingFolder();
    const auto tracksOf = [](const CSlideshow& slideshow) {
        std::vector<std::string> names;
        for (const CAudioTrack& track : slideshow.GetAudioTracks()) names.push_back(track.GetFileName());
        return names;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.op == kDelete ? "delete "
                                            : c.op == kUp   ? "up "
                                                            : "down ")
                                        << c.index);
        pm.DeleteAllSlideshows();
        AddSlideshows({"S0", "S1", "S2"});
        // Music files that are gone are kept by name as a project file names them.
        pm.GetSlideshow(0)->AddLoadedAudio(pictures / "song.mp3", folder);
        // A second track on the first slideshow shows that the whole list is handed over in its
        // order, not just its first entry.
        pm.GetSlideshow(0)->AddLoadedAudio(pictures / "tune.wav", folder);
        // The other two get different tracks, so a list that came from the wrong slideshow shows
        // up by its names.
        pm.GetSlideshow(1)->AddLoadedAudio(pictures / "other.mp3", folder);
        pm.GetSlideshow(2)->AddLoadedAudio(pictures / "third.mp3", folder);
        if (c.op == kDelete)
            ASSERT_EQ(pm.DeleteSlideshow(c.index), 0);
        else
            ASSERT_EQ(c.op == kUp ? pm.MoveSlideshowUp(c.index) : pm.MoveSlideshowDown(c.index), 0);
        EXPECT_EQ(Names(), c.namesAfter);
        EXPECT_EQ(tracksOf(*pm.GetSlideshow(0)), c.firstTracks);
        // The tracks' pieces are named after the slideshow that holds them now.
        for (const auto& slideshow : pm.GetSlideshows())
            for (const CAudioTrack& track : slideshow->GetAudioTracks())
                EXPECT_EQ(
                    fs::path(track.GetPiecePath()).filename().string().rfind(slideshow->GetName() + "_", 0),
                    0u)
                    << track.GetPiecePath();
        // The slideshow that moved from first place to second keeps the new first's list.
        if (c.op != kDelete && Names()[1] == "S0") {
            // This is reached for up 1 and down 0, the two moves that give S1, S0, S2. The lists
            // changed places, so S0 now holds what S1 had.
            EXPECT_EQ(tracksOf(*pm.GetSlideshow(1)), std::vector<std::string>{"other.mp3"});
        }
    }

    // Saved after the first one was deleted, and opened again.
    pm.DeleteAllSlideshows();
    AddSlideshows({"S0", "S1", "S2"});
    for (int i = 0; i < 3; ++i) AddPicture(*pm.GetSlideshow(i), "p" + std::to_string(i) + ".bmp", 5);
    pm.GetSlideshow(0)->AddLoadedAudio(pictures / "song.mp3", folder);
    pm.GetSlideshow(1)->AddLoadedAudio(pictures / "other.mp3", folder);
    // Two hand-overs in a row: deleting S0 gives song.mp3 to S1, and moving S1 down gives it to
    // S2. The saved order is therefore S2, S1 with song.mp3 in first place.
    ASSERT_EQ(pm.DeleteSlideshow(0), 0);
    ASSERT_EQ(pm.MoveSlideshowDown(0), 0);
    pm.GetPreferences().m_projectFile = dir / "music.prg";
    ASSERT_TRUE(pm.SaveProjectQuietly());
    // A second manager has none of the first one's state, so what it reports comes from the saved
    // file. The music files were not created on disk; the tracks have to come back by name.
    CProjectManager next;
    next.Init(dir.Path());
    next.GetPreferences().m_projectFile = dir / "music.prg";
    ASSERT_TRUE(next.LoadProject());
    ASSERT_EQ(next.GetSlideshowCount(), 2);
    EXPECT_EQ(next.GetSlideshow(0)->GetName(), "S2");
    EXPECT_EQ(tracksOf(*next.GetSlideshow(0)), std::vector<std::string>{"song.mp3"});
}

TEST_F(ProjectTest, RenameNeedsTheOldNameAndAFreeUsableNewOne) {
    struct Case {
        const char *from, *to;
        int result;
        std::vector<std::string> namesAfter;
    };
    // Unlike an add, a rename does not cut: 20 characters are refused with -1 and the old name
    // stays. The limit again counts characters, so fifteen two-byte letters (30 bytes) pass and a
    // sixteenth character fails. Renaming A to A is refused because the name is taken, even though
    // by itself. An unknown old name, an empty new one and one with a path in it fail as well.
    const Case cases[] = {
        {"A", "C", 0, {"C", "B"}},
        {"A", "ABCDEFGHIJKLMNO", 0, {"ABCDEFGHIJKLMNO", "B"}},
        {"A", "ABCDEFGHIJKLMNOPQRST", -1, {"A", "B"}},
        {"A", "ÄÖÜäöüßÄÖÜäöüßé", 0, {"ÄÖÜäöüßÄÖÜäöüßé", "B"}},
        {"A", "ÄÖÜäöüßÄÖÜäöüßéx", -1, {"A", "B"}},
        {"A", "B", -1, {"A", "B"}},
        {"A", "A", -1, {"A", "B"}},
        {"X", "C", -1, {"A", "B"}},
        {"A", "", -1, {"A", "B"}},
        {"A", "../C", -1, {"A", "B"}},
    };
    for (const Case& c : cases) {
        pm.DeleteAllSlideshows();
        AddSlideshows({"A", "B"});
        pm.ClearModified();
        EXPECT_EQ(pm.RenameSlideshow(c.from, c.to), c.result) << c.from << " -> " << c.to;
        EXPECT_EQ(Names(), c.namesAfter);
        EXPECT_EQ(pm.IsModified(), c.result == 0);
    }
}

TEST_F(ProjectTest, RenamedSlideshowTakesItsFilesAlongAndANewOneOfTheOldNameLeavesThemAlone) {
    AddSlideshows({"Trip"});
    // Held across the rename, so the path checks below show that this same object was changed and
    // not replaced by another.
    std::shared_ptr<CSlideshow> trip = pm.GetSlideshow(0);
    AddPicture(*trip, "red.bmp", 5);
    ASSERT_TRUE(trip->WriteCoverImage());
    // Copied before the rename, because the getter answers with the new path afterwards and the
    // old file could no longer be checked.
    const std::string oldCover = trip->GetCoverPicturePath();
    ASSERT_TRUE(fs::exists(oldCover));

    ASSERT_EQ(pm.RenameSlideshow("Trip", "Holiday"), 0);
    EXPECT_EQ(trip->GetCoverPicturePath(), Temp() + "/cover_Holiday.bmp");
    EXPECT_TRUE(fs::exists(trip->GetCoverPicturePath()));
    EXPECT_FALSE(fs::exists(oldCover));
    EXPECT_EQ(trip->GetJoinedAudioFile(), Temp() + "/Holiday.mp2");
    // Before ApplyOutputProfileNames has run, the movie path lies in the temp folder, like the
    // cover and the joined audio. After that call the tests further down find it in the output
    // folder.
    EXPECT_EQ(trip->GetVideoOutputPath(), Temp() + "/Holiday.mpg");

    // The next new slideshow may take the old name again: its files are its own.
    ASSERT_EQ(pm.MakeSlideshowName(), "Slideshow_1");
    // The rename freed "Trip", so this add succeeds. If the first slideshow still used paths made
    // from its old name, the two would now write to the same cover and audio files.
    AddSlideshows({"Trip"});
    std::shared_ptr<CSlideshow> second = pm.GetSlideshow(1);
    AddPicture(*second, "green.bmp", 5);
    ASSERT_TRUE(second->WriteCoverImage());
    EXPECT_NE(second->GetCoverPicturePath(), trip->GetCoverPicturePath());
    EXPECT_NE(second->GetJoinedAudioFile(), trip->GetJoinedAudioFile());
    EXPECT_TRUE(fs::exists(trip->GetCoverPicturePath()));
}

// --- Size estimate ------------------------------------------------------------------------

TEST(ProjectSize, EstimateFollowsTheWorkedExamples) {
    struct Case {
        int seconds, video, audio;
        float megabytes;
    };
    // The figures fit seconds × (video + audio) / 8 / 1024 with 5 percent on top. For an hour:
    // 3600 × 6224 / 8 = 2800800 kilobytes, / 1024 = 2735.16, × 1.05 = 2871.91. The last row is
    // chosen for round numbers: 8192 × 1000 / 8 / 1024 is exactly 1000, which leaves the extra 50
    // in plain view.
    const Case cases[] = {
        {3600, 6000, 224, 2871.91f},
        {5000, 6000, 224, 3988.77f},
        {0, 6000, 224, 0.0f},
        {8192, 1000, 0, 1050.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(EstimateProjectSizeMB(c.seconds, c.video, c.audio), c.megabytes, 0.005f) << c.seconds;
}

TEST_F(ProjectTest, UpdateProjectSizeSumsTheSlideshowsAndWarnsAboveFourThousand) {
    AddSlideshows({"A", "B"});
    AddPicture(*pm.GetSlideshow(0), "a0.bmp", 10);
    // 10 + 3590 makes the 3600 seconds of the first worked example, so the sum over the pictures
    // can be checked against a known size.
    AddPicture(*pm.GetSlideshow(0), "a1.bmp", 3590);
    pm.UpdateProjectSize();
    EXPECT_EQ(pm.GetTotalFrames(), 3600 * 25);
    EXPECT_EQ(pm.GetTotalSeconds(), 3600);
    EXPECT_NEAR(pm.GetProjectSizeMB(), 2871.91f, 0.005f);

    AddPicture(*pm.GetSlideshow(1), "b0.bmp", 10);
    // 10 + 1390 in the second slideshow brings the project to 5000 seconds over both. That is
    // 3988.77 MB, just under the 4000 at which the warning starts.
    AddPicture(*pm.GetSlideshow(1), "b1.bmp", 1390);
    pm.UpdateProjectSize();
    EXPECT_EQ(pm.GetTotalSeconds(), 5000);
    EXPECT_NEAR(pm.GetProjectSizeMB(), 3988.77f, 0.005f);
    EXPECT_TRUE(test::BoxTexts(ui).empty());
    EXPECT_FALSE(pm.IsOverSizeLimit());

    // Now 6000 seconds, about 4787 MB, so both the box and the over-limit flag appear. The two do
    // not share one threshold: elsewhere in these tests 4250 MB brings the warning while the flag
    // stays false.
    AddPicture(*pm.GetSlideshow(1), "b2.bmp", 1000);
    pm.UpdateProjectSize();
    EXPECT_EQ(test::BoxTexts(ui), std::vector<std::string>{kSizeWarning});
    EXPECT_TRUE(pm.IsOverSizeLimit());
}

TEST_F(ProjectTest, ATvStandardChangeRecountsEveryPictureAndKeepsTheSecondsAsTyped) {
    pm.AddSlideshow("A");
    // Two seconds leave a display time of 0 beside the transition of 2, so the total is the 2 +
    // 3598 = 3600 seconds expected below.
    AddPicture(*pm.GetSlideshow(0), "a0.bmp", 2);
    AddPicture(*pm.GetSlideshow(0), "a1.bmp", 3598);
    // Pictures hold settings of their own, so the standard is set on the defaults first and the
    // next call then carries it to the pictures and recounts their frames.
    pm.GetDefaults().SetTvStandard(kTvNtsc);
    pm.ApplyTvStandardToAllPictures();
    for (const auto& picture : pm.GetSlideshow(0)->GetPictures())
        EXPECT_EQ(picture->GetSetting().GetTvStandard(), kTvNtsc);
    // An hour at 30000/1001 frames a second is 107892 frames (107892.1), whatever share of a
    // frame each picture's own seconds leave; the estimate takes the hour as typed.
    EXPECT_EQ(pm.GetTotalFrames(), 107892);
    EXPECT_EQ(pm.GetTotalSeconds(), 3600);
    EXPECT_NEAR(pm.GetProjectSizeMB(), EstimateProjectSizeMB(3600, 6000, 224), 1e-3f);
}

TEST_F(ProjectTest, DefaultsReachEveryPictureWithRandomChoicesDrawnPerPicture) {
    AddSlideshows({"A", "B"});
    AddPicture(*pm.GetSlideshow(0), "a0.bmp", 5);
    AddPicture(*pm.GetSlideshow(1), "b0.bmp", 5);
    AddPicture(*pm.GetSlideshow(1), "b1.bmp", 5);
    pm.GetDefaults().GetEffect().SetPictureSeconds(8);
    pm.GetDefaults().GetEffect().SetTransitionSeconds(1);
    // The defaults ask for a random transition, but each picture must end up with a concrete one
    // drawn for it. That is why the loop below checks that no picture still has the random type.
    pm.GetDefaults().GetEffect().SetTransition(std::make_unique<CTransitionRandom>());
    pm.ClearModified();
    pm.ApplyDefaultsToAllPictures();
    EXPECT_TRUE(pm.IsModified());
    EXPECT_EQ(pm.GetPictureCount(), 3);
    for (const auto& slideshow : pm.GetSlideshows()) {
        for (const auto& picture : slideshow->GetPictures()) {
            EXPECT_EQ(picture->GetEffect().GetPictureSeconds(), 8);
            EXPECT_EQ(picture->GetEffect().GetTransitionSeconds(), 1);
            EXPECT_NE(picture->GetEffect().GetTransition().GetType(), kTransitionRandom);
        }
    }
    // Three pictures of 8 + 1 seconds at 25 frames a second make 675. No separate size update is
    // called here, so applying the defaults must recount the frames itself.
    EXPECT_EQ(pm.GetTotalFrames(), 3 * 9 * 25);
}

TEST_F(ProjectTest, MovieFilesAreNamedAfterTheSlideshowsInTheOutputFolder) {
    AddSlideshows({"Trip", "Party"});
    // The extension in the expected paths agrees with the `ext` of the fixture's profile, mpg.
    pm.ApplyOutputProfileNames();
    EXPECT_EQ(pm.GetSlideshow(0)->GetVideoOutputPath(), pm.GetDefaults().GetOutputFolder() + "/Trip.mpg");
    EXPECT_EQ(pm.GetSlideshow(1)->GetVideoOutputPath(), pm.GetDefaults().GetOutputFolder() + "/Party.mpg");
}

TEST_F(ProjectTest, MovieNamesFromAFileStayInTheOutputFolderAndNeverMeet) {
    AddSlideshows({"a_b", "x", "y"});
    // Adding and renaming both refuse a slash, so SetName is used to get past their checks and
    // give the slideshow a name such as a project file may hold.
    pm.GetSlideshow(1)->SetName("a/b");
    pm.GetSlideshow(2)->SetName("../y");
    pm.ApplyOutputProfileNames();
    const std::string out = pm.GetDefaults().GetOutputFolder();
    EXPECT_EQ(pm.GetSlideshow(0)->GetVideoOutputPath(), out + "/a_b.mpg");
    // "a/b" turns into a_b, which the first slideshow already uses, so a number is added. Without
    // it both movies would be written to the same file.
    EXPECT_EQ(pm.GetSlideshow(1)->GetVideoOutputPath(), out + "/a_b_2.mpg");
    // The leading dot and the slash are replaced and the second dot stays, which turns "../y" into
    // "_._y": one plain file name that cannot climb out of the output folder.
    EXPECT_EQ(pm.GetSlideshow(2)->GetVideoOutputPath(), out + "/_._y.mpg");
}

// --- Adding a slideshow from picked files -----------------------------------------------

const std::vector<unsigned> kAddMessages = {ui::WM_REFRESH_PICTURES, ui::WM_REBUILD_PROJECT_TREE,
                                            ui::WM_PROJECT_SIZE_CHANGED};

TEST_F(ProjectTest, CancellingTheFileChooserAddsNothingAndStillTellsThePages) {
    pm.AddSlideshow("Kept");
    // No files were put into the recorder's choice, which stands for a cancelled chooser. The
    // result is 1, the same as for a failed add, and the three messages are posted regardless.
    EXPECT_EQ(pm.AddSlideshowFromFiles(), 1);
    EXPECT_EQ(Names(), std::vector<std::string>{"Kept"});
    EXPECT_EQ(pm.GetCurrentSlideshowIndex(), 0);
    EXPECT_EQ(test::PostedMessages(ui), kAddMessages);
    ASSERT_EQ(ui.requests.size(), 1u);
    EXPECT_EQ(ui.requests[0].filter, BuildImageFileFilter(true));
    EXPECT_EQ(ui.requests[0].initialFolder, dir.Path());
    EXPECT_TRUE(ui.requests[0].multiSelect);
}

TEST_F(ProjectTest, PicturesThatTakeTheEstimateAboveTheLimitAreTakenOutAgain) {
    // Each picture adds 1332 s: 4 pictures make 5328 s (4250 MB, warned but kept), a 5th
    // would make 6660 s (5313 MB).
    pm.GetDefaults().GetEffect().SetPictureSeconds(1330);
    pm.GetDefaults().GetEffect().SetTransitionSeconds(2);
    // Six pictures are offered although four fit, so the limit is met twice. This shows that
    // adding goes on to the next file after one has been taken out.
    for (const char* name : {"a.bmp", "b.bmp", "c.png", "d.bmp", "e.bmp", "f.bmp"})
        ui.chosenFiles.push_back(test::WritePicture(pictures, name));

    EXPECT_EQ(pm.AddSlideshowFromFiles(), 0);
    ASSERT_EQ(pm.GetSlideshowCount(), 1);
    const std::shared_ptr<CSlideshow> added = pm.GetSlideshow(0);
    EXPECT_EQ(added->GetName(), "Slideshow_0");
    std::vector<std::string> kept;
    for (const auto& picture : added->GetPictures()) kept.push_back(picture->GetFileName());
    EXPECT_EQ(kept, (std::vector<std::string>{"a.bmp", "b.bmp", "c.png", "d.bmp"}));
    // One box for the fourth picture, which is kept at 4250 MB, and one each for the fifth and the
    // sixth, which both bring the estimate to 5313 MB before being taken out. Three pictures, at
    // about 3188 MB, bring none.
    EXPECT_EQ(test::BoxTexts(ui), std::vector<std::string>(3, kSizeWarning));
    EXPECT_EQ(pm.GetTotalSeconds(), 5328);
    EXPECT_FALSE(pm.IsOverSizeLimit());
    // No music was picked, yet a slideshow made by this command comes with one track.
    EXPECT_EQ(added->GetAudioCount(), 1);
    EXPECT_EQ(pm.GetPreferences().m_lastPictureFolder, pictures.Path());
    // The cover picture's refresh comes first, then the three messages of the command.
    EXPECT_EQ(test::PostedMessages(ui),
              (std::vector<unsigned>{ui::WM_REFRESH_CURRENT_TREE, ui::WM_REFRESH_PICTURES,
                                     ui::WM_REBUILD_PROJECT_TREE, ui::WM_PROJECT_SIZE_CHANGED}));
    // The match starts at the colon, so whatever the log puts before it does not matter.
    EXPECT_NE(test::ReadFile(dir / "log.txt").find(": Add Slideshow named Slideshow_0\n"), std::string::npos);
}

// Pictures the program does not read are refused as they are picked, all named in one box;
// a JPEG that libjpeg decodes despite damage is taken, as it will be shown, and named there
// as damaged.
TEST_F(ProjectTest, PicturesThatCannotBeReadAreRefusedAtAddAndNamedInOneBox) {
    image::Raster noise = image::Raster::Create(400, 300, image::PixelFormat::kBgr24);
    // A fixed seed gives the same noise on each run. The unsigned 32-bit arithmetic wraps by
    // definition, and the shift takes a byte from the upper half of the number. Noise compresses
    // badly, which keeps the JPEG large enough to be cut.
    std::uint32_t seed = 12345;
    for (std::size_t i = 0; i < noise.SizeBytes(); ++i) {
        seed = seed * 1103515245u + 12345u;
        noise.Data()[i] = static_cast<std::uint8_t>(seed >> 16);
    }
    std::string jpeg;
    ASSERT_TRUE(image::EncodeImage(noise, image::kImageTypeJpeg, jpeg, {95}));
    // The file is cut to 30000 bytes below. If it were no longer than that, substr would return it
    // whole and the test would offer an intact picture as a damaged one.
    ASSERT_GT(jpeg.size(), 30000u);
    // The lengths are passed explicitly because the zero bytes would otherwise end the strings
    // early. 4 + 36 bytes put the " EMF" signature at offset 40, where an EMF header has it, so
    // the file is known by its content.
    const std::string emf =
        std::string("\1\0\0\0", 4) + std::string(36, '\0') + " EMF" + std::string(64, '\0');
    const image::Raster blue = test::SolidRaster(8, 6, test::kBlue);
    // The order matters: the box names the files in the order they were picked, within each of its
    // two headings.
    ui.chosenFiles = {test::WritePicture(pictures, "good.bmp"),
                      pictures.Write("cut.jpg", jpeg.substr(0, 30000)),
                      pictures.Write("damaged.jpg", test::DamagedJpegBytes(64, 48, 0xE02020)),
                      pictures.Write("empty.png", ""),
                      pictures.Write("drawing.emf", emf),
                      test::WritePicture(pictures / "photo.tga", blue, image::kImageTypeTga),
                      test::WritePicture(pictures / "photo.pcx", blue, image::kImageTypePcx),
                      test::WritePicture(pictures / "photo.ppm", blue, image::kImageTypePnm)};
    EXPECT_EQ(pm.AddSlideshowFromFiles(), 0);
    ASSERT_EQ(pm.GetSlideshowCount(), 1);
    std::vector<std::string> added;
    for (const auto& picture : pm.GetSlideshow(0)->GetPictures()) added.push_back(picture->GetFileName());
    EXPECT_EQ(added, (std::vector<std::string>{"good.bmp", "cut.jpg", "damaged.jpg"}));
    // Under one heading what was not added, each with its reason; under another what was
    // added but is damaged.
    EXPECT_EQ(
        test::BoxTexts(ui),
        std::vector<std::string>{"These pictures cannot be read and were not added:\n"
                                 "\nempty.png: the file is empty"
                                 "\ndrawing.emf: it is an EMF picture, which the program cannot show"
                                 "\nphoto.tga: it is a TGA picture, which the program does not read"
                                 "\nphoto.pcx: it is a PCX picture, which the program does not read"
                                 "\nphoto.ppm: it is a PNM picture, which the program does not read\n"
                                 "\nThese pictures were added, but they are damaged and show only as far "
                                 "as they decode:\n"
                                 "\ncut.jpg"
                                 "\ndamaged.jpg"});
}

TEST_F(ProjectTest, ASlideshowWithoutAnyPictureIsNotKept) {
    // One file exists but is no picture, the other does not exist at all. Neither yields a
    // picture, so the slideshow goes again and the current index is back at -1.
    ui.chosenFiles = {pictures.Write("notes.txt", "not a picture"), pictures / "missing.bmp"};
    EXPECT_EQ(pm.AddSlideshowFromFiles(), 1);
    EXPECT_EQ(pm.GetSlideshowCount(), 0);
    EXPECT_EQ(pm.GetCurrentSlideshowIndex(), -1);
    EXPECT_EQ(test::PostedMessages(ui), kAddMessages);
}

TEST_F(ProjectTest, AtFiftySlideshowsBothMessagesComeAndNoChooserOpens) {
    for (int i = 0; i < 50; ++i) pm.AddSlideshow("S" + std::to_string(i));
    EXPECT_EQ(pm.AddSlideshowFromFiles(), 1);
    // The limit is reported first and the name complaint follows. The command stops before the
    // file chooser, so no request is recorded, but the pages are still told.
    EXPECT_EQ(test::BoxTexts(ui), (std::vector<std::string>{"get to Max slideshow count 50!",
                                                            "Slideshow name conflict or is NULL!"}));
    EXPECT_TRUE(ui.requests.empty());
    EXPECT_EQ(test::PostedMessages(ui), kAddMessages);
}

// --- Folders ------------------------------------------------------------------------------

bool Exists(const std::string& path) {
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link counts as existing and is not
    // mistaken for a removed file. With the error code a path that cannot be examined gives false
    // instead of an exception.
    return fs::exists(fs::symlink_status(path, ec));
}

TEST_F(ProjectTest, StartUpMakesTheWorkingAndTempFoldersAndNewOnesComeNumbered) {
    const std::string first = pm.GetPreferences().m_workingFolder;
    EXPECT_EQ(first, dir / "Project_1");
    EXPECT_EQ(Temp(), first + "/temp");
    EXPECT_TRUE(fs::is_directory(Temp()));
    // Start-up makes the temp folder but not Output, whereas NewWorkingFolder below makes both.
    EXPECT_FALSE(Exists(first + "/Output"));

    pm.NewWorkingFolder();
    const std::string second = dir / "Project_2";
    EXPECT_EQ(pm.GetPreferences().m_workingFolder, second);
    EXPECT_EQ(pm.GetWorkingFolder(), second);
    EXPECT_EQ(Temp(), second + "/temp");
    EXPECT_EQ(pm.GetDefaults().GetOutputFolder(), second + "/Output");
    EXPECT_TRUE(fs::is_directory(second + "/temp"));
    EXPECT_TRUE(fs::is_directory(second + "/Output"));

    // The clean-up concerns the present working folder, Project_2. Project_1, made at start-up and
    // left behind by the switch, stays with its temp folder.
    pm.RemoveUnsavedProjectFolders();
    EXPECT_FALSE(Exists(second));
    EXPECT_TRUE(fs::is_directory(first + "/temp"));
}

void WriteFile(const std::string& path, std::string_view content) {
    // The stream is a temporary, so the file is flushed and closed by the end of this statement
    // and can be read at once. A path that cannot be opened goes unreported here.
    std::ofstream(path, std::ios::binary) << content;
}

TEST_F(ProjectTest, CleanUpRemovesOnlyWhatTheProgramMadeForANeverSavedProject) {
    struct Folders {
        std::string work, temp, output;
    };
    struct Case {
        const char* name;
        std::function<void(const Folders&)> arrange;
        bool tempKept, outputKept, workKept;
        std::vector<std::string> survivors;  // relative to the working folder
    };
    const test::TempFolder foreign;
    // The three folders are judged separately. Temp goes with its contents as long as its marker
    // is there; Output goes when it is empty; the working folder goes when nothing is left in it.
    // A movie therefore keeps Output and the working folder, and notes.txt keeps just the latter.
    // A project file on disk keeps all three.
    const Case cases[] = {
        {"only the program's files",
         [](const Folders& f) { WriteFile(f.temp + "/piece.mp2", "x"); },
         false,
         false,
         false,
         {}},
        {"a movie in Output",
         [](const Folders& f) { WriteFile(f.output + "/Trip.mpg", "movie"); },
         false,
         true,
         true,
         {"Output/Trip.mpg"}},
        {"a file the program did not make",
         [](const Folders& f) { WriteFile(f.work + "/notes.txt", "mine"); },
         false,
         false,
         true,
         {"notes.txt"}},
        {"a temp folder that lost its marker",
         [](const Folders& f) {
             // An ordinary intermediate file is left in place, so the missing marker is the one
             // thing that makes this temp folder differ from the first case.
             WriteFile(f.temp + "/piece.mp2", "x");
             fs::remove(f.temp + "/" + OwnedFolders::kMarkerName);
         },
         true,
         false,
         true,
         {"temp/piece.mp2"}},
        {"a saved project",
         [&](const Folders&) { WriteFile(pm.GetPreferences().m_projectFile, "<veladvd/>"); },
         true,
         true,
         true,
         {}},
    };
    for (const Case& c : cases) {
        pm.NewWorkingFolder();
        // Copied before the clean-up, so the checks look at the folders as they were named when
        // the case was arranged.
        const Folders f{pm.GetPreferences().m_workingFolder, Temp(), pm.GetDefaults().GetOutputFolder()};
        c.arrange(f);
        pm.RemoveUnsavedProjectFolders();
        EXPECT_EQ(Exists(f.temp), c.tempKept) << c.name;
        EXPECT_EQ(Exists(f.output), c.outputKept) << c.name;
        EXPECT_EQ(Exists(f.work), c.workKept) << c.name;
        for (const std::string& file : c.survivors)
            EXPECT_TRUE(Exists(f.work + "/" + file)) << c.name << ": " << file;
        // A project file left behind would make a following case count as saved. Removing one that
        // does not exist is no error.
        fs::remove(pm.GetPreferences().m_projectFile);
    }
}

TEST_F(ProjectTest, CleanUpNeverDeletesFoldersNamedInAFile) {
    // As after loading a project file: the folders come from the file, even with a marker
    // copied in that names them.
    const std::string marker = test::ReadFile(Temp() + "/" + OwnedFolders::kMarkerName);
    ASSERT_FALSE(marker.empty());
    const test::TempFolder other;
    // The marker is rewritten to name the very folder it is put into, so its text alone gives no
    // ground for refusal. The folders must survive because this manager did not make them.
    const std::string forged = test::ReplaceAll(marker, Temp(), other / "temp");
    other.Write(std::string("temp/") + OwnedFolders::kMarkerName, forged);
    other.Write("temp/theirs.bmp", "x");
    fs::create_directory(other / "Output");
    // Both places are redirected, the preference and the base folder of the defaults, as the temp
    // and output paths come from the latter.
    pm.GetPreferences().m_workingFolder = other.Path();
    pm.GetDefaults().SetBaseFolder(other.Path());
    pm.RemoveUnsavedProjectFolders();
    EXPECT_TRUE(Exists(other / "temp/theirs.bmp"));
    // This Output is empty, which in the case table above is enough for removal. Here it stays,
    // because it is not one the manager made.
    EXPECT_TRUE(Exists(other / "Output"));
}

// A slideshow of two pictures, the second turned so that its working copy lies in the temp
// folder, and a sub-folder of intermediate files.
class WorkingFolderTest : public ProjectTest {
protected:
    void SetUp() override {
        // The base set-up has to come first: it starts the manager, and without that there is no
        // temp folder for the turned picture.
        ProjectTest::SetUp();
        pm.AddSlideshow("Trip");
        slideshow = pm.GetSlideshow(0);
        AddPicture(*slideshow, "plain.bmp", 5);
        AddPicture(*slideshow, "turned.bmp", 5);
        turned = slideshow->GetPicture(1);
        ASSERT_EQ(turned->RotateLeft(pm.GetWorkingFolder()), 0);
        // Cuts off the temp folder and its slash to leave the bare file name. The next line puts
        // the path together again, which proves that the copy does lie directly in that folder.
        turnedName = turned->GetWorkingCopyPath().substr(Temp().size() + 1);
        ASSERT_EQ(turned->GetWorkingCopyPath(), Temp() + "/" + turnedName);
        fs::create_directories(Temp() + "/pieces");
        WriteFile(Temp() + "/pieces/Trip_0.mp2", "audio");
        // Kept as text, because Temp() gives the new folder once the working folder has changed.
        oldTemp = Temp();
    }

    std::shared_ptr<CSlideshow> slideshow;
    std::shared_ptr<CPictureItem> turned;
    std::string turnedName, oldTemp;
};

TEST_F(WorkingFolderTest, TheSameFolderChangesNothing) {
    // The same folder is given in three spellings: as stored, with a slash at the end, and with a
    // "." step inside. Comparing plain text would take the last two for a move onto itself.
    EXPECT_TRUE(pm.ChangeWorkingFolder(pm.GetWorkingFolder()));
    EXPECT_TRUE(pm.ChangeWorkingFolder(pm.GetWorkingFolder() + "/"));
    EXPECT_TRUE(pm.ChangeWorkingFolder(dir.Path() + "/./Project_1"));
    EXPECT_EQ(Temp(), oldTemp);
    EXPECT_TRUE(Exists(oldTemp + "/" + turnedName));
    EXPECT_EQ(turned->GetWorkingCopyPath(), oldTemp + "/" + turnedName);
}

TEST_F(WorkingFolderTest, TheTempFilesMoveAndThePicturesFollowThem) {
    const test::TempFolder target;
    EXPECT_TRUE(pm.ChangeWorkingFolder(target.Path()));
    const std::string newTemp = target / "temp";
    EXPECT_EQ(Temp(), newTemp);
    EXPECT_EQ(pm.GetDefaults().GetOutputFolder(), target / "Output");
    EXPECT_EQ(test::ReadFile(newTemp + "/pieces/Trip_0.mp2"), "audio");
    EXPECT_TRUE(Exists(newTemp + "/" + turnedName));
    // No step here writes a cover by hand; it came about when the set-up added pictures, and it
    // moves along with the other temp files.
    EXPECT_TRUE(Exists(newTemp + "/cover_Trip.bmp"));
    EXPECT_EQ(turned->GetWorkingCopyPath(), newTemp + "/" + turnedName);
    // The unturned picture works from its original file outside the temp folder, so its path must
    // not be rewritten.
    EXPECT_EQ(slideshow->GetPicture(0)->GetWorkingCopyPath(), pictures / "plain.bmp");
    EXPECT_EQ(slideshow->GetCoverPicturePath(), newTemp + "/cover_Trip.bmp");
    // The emptied temp folder is removed, but the old working folder around it stays.
    EXPECT_FALSE(Exists(oldTemp));
    EXPECT_TRUE(Exists(dir / "Project_1"));
}

TEST_F(WorkingFolderTest, WhatCannotMoveStaysWithItsPicturesAndNothingIsLost) {
    const test::TempFolder target;
    // A file of the same name waits in the target. It must not be overwritten, so this one picture
    // cannot move while the rest can.
    target.Write("temp/" + turnedName, "the user's own file");
    // False here does not mean that nothing happened: the manager already uses the new temp folder
    // and the pieces have moved. The blocked copy alone stays behind, and its picture keeps
    // pointing at the old place, where the file still is.
    EXPECT_FALSE(pm.ChangeWorkingFolder(target.Path()));
    EXPECT_EQ(test::ReadFile(target / ("temp/" + turnedName)), "the user's own file");
    EXPECT_TRUE(Exists(oldTemp + "/" + turnedName));
    EXPECT_EQ(turned->GetWorkingCopyPath(), oldTemp + "/" + turnedName);
    EXPECT_EQ(test::ReadFile(target / "temp/pieces/Trip_0.mp2"), "audio");
    EXPECT_FALSE(Exists(oldTemp + "/pieces"));
    EXPECT_EQ(Temp(), target / "temp");
}

TEST_F(WorkingFolderTest, AUsersOwnTempFolderTakesTheFilesAndSurvivesTheCleanUp) {
    const test::TempFolder target;
    // The target's temp folder exists before the move, so it is the user's and not one the program
    // made. The clean-up therefore leaves it standing, along with the files that were moved into
    // it.
    target.Write("temp/holiday.jpg", "theirs");
    EXPECT_TRUE(pm.ChangeWorkingFolder(target.Path()));
    pm.RemoveUnsavedProjectFolders();
    EXPECT_EQ(test::ReadFile(target / "temp/holiday.jpg"), "theirs");
    EXPECT_TRUE(Exists(target / ("temp/" + turnedName)));
}

TEST_F(WorkingFolderTest, AcrossFileSystemsTheFilesAreCopiedThenRemoved) {
    struct stat here {
    }, there{};
    // A plain rename cannot cross file systems, which is what forces the copy. Without /dev/shm,
    // or with both on the same device, that path would not be exercised, so the test is skipped
    // rather than passed.
    if (::stat(oldTemp.c_str(), &here) != 0 || ::stat("/dev/shm", &there) != 0 || here.st_dev == there.st_dev)
        GTEST_SKIP() << "no second file system at /dev/shm";
    // mkdtemp writes the chosen name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/dev/shm/slideshow-test-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string target = pattern;
    EXPECT_TRUE(pm.ChangeWorkingFolder(target));
    EXPECT_EQ(test::ReadFile(target + "/temp/pieces/Trip_0.mp2"), "audio");
    EXPECT_EQ(turned->GetWorkingCopyPath(), target + "/temp/" + turnedName);
    // Decoding the picture shows that its content arrived whole; checking for the file alone would
    // accept a partial copy.
    EXPECT_TRUE(image::LoadImage(turned->GetWorkingCopyPath()).Ok());
    EXPECT_FALSE(Exists(oldTemp));
    std::error_code ec;
    // This folder is not a TempFolder, so it is removed by hand. The checks above are EXPECTs,
    // which let the test run on to this point even when they fail.
    fs::remove_all(target, ec);
}

TEST_F(WorkingFolderTest, ATempFolderThatCannotBeMadeChangesNothing) {
    const test::TempFolder target;
    // The parent is missing too, and it is not created along the way. Here false means that the
    // old folder, its files and the picture's path are all as before, unlike the blocked move
    // above, where the switch has taken place.
    EXPECT_FALSE(pm.ChangeWorkingFolder(target / "missing/deeper"));
    EXPECT_EQ(Temp(), oldTemp);
    EXPECT_TRUE(Exists(oldTemp + "/" + turnedName));
    EXPECT_EQ(turned->GetWorkingCopyPath(), oldTemp + "/" + turnedName);
}

}  // namespace
