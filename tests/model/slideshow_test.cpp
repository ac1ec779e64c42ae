/*
 * Drives a CSlideshow through its public calls and checks the pictures, times, cover, music and
 * file paths that result. The fixture builds the show over a temporary folder with real picture
 * files, a fake project that counts modifications, and a recorder for posted messages and boxes.
 * Random choices come from scripted draws and audio lengths from an installed provider, so results
 * are exact. Most tests add pictures or tracks first, clear what that posted, make one change and
 * then compare order, indices or texts. The music tests build on the same fixture and add a table
 * of durations that has to be filled before a track is added.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <thread>
#include <vector>

#include "model/audio_duration.h"
#include "model/file_helpers.h"
#include "model/name_tables.h"
#include "model/slideshow.h"
#include "picture_fixtures.h"
#include "platform/sys/random15.h"
#include "platform/ui/messages.h"
#include "support/recording_ui.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;
using namespace test;

namespace {

// Members are destroyed in reverse order of declaration, so show goes first, while the project it
// reports its modifications to and the folder it writes into still exist. Keep show last when
// adding members.
class SlideshowTest : public ::testing::Test {
protected:
    SlideshowTest() {
        fs::create_directories(dir / "work/temp");
        fs::create_directories(dir / "pics");
        project.workingFolder = dir / "work";
        project.defaultMusicPath = dir / "program/menu_pic/default.mp3";
        show = std::make_unique<CSlideshow>(project, "Show", dir / "program", dir / "work");
    }
    // The provider is installed through a free function and so outlasts one test. MusicTest
    // installs a lambda that captures its own object, and this reset stops later tests from
    // calling into a destroyed fixture.
    ~SlideshowTest() override { SetAudioDurationProvider({}); }

    std::string Picture(const std::string& name, Colour colour = kRed) {
        // A 4 by 3 picture has the same proportions as the 80 by 60 cover, so a cover made from it
        // has the picture's colour in the middle.
        return WritePicture(dir / ("pics/" + name), SolidRaster(4, 3, colour), kImageTypeBmp);
    }

    // Adds pictures p0 .. p(n-1) and forgets what that posted.
    void AddPictures(int n) {
        // A failed ASSERT in a helper returns from the helper only, so the calling test would go
        // on with fewer than n pictures.
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(show->AddPicture(Picture("p" + std::to_string(i) + ".bmp"), defaults), 0);
        // The first picture of an empty show becomes the cover and posts a tree refresh. Dropping
        // it lets tests compare the whole list of messages with what their own step posted.
        ui.posted.clear();
    }

    // The pictures' file names in show order, as one text.
    std::string Order() const {
        std::string order;
        for (const auto& p : show->GetPictures()) order += (order.empty() ? "" : " ") + p->GetFileName();
        return order;
    }

    std::string Temp() const { return dir / "work/temp"; }

    TempFolder dir;
    FakeProject project;
    RecordingUi ui;
    CProjectSetting defaults;
    std::unique_ptr<CSlideshow> show;
};

// The message expected when the cover changes: on the first picture, on SetCover with an index
// inside the show, and when the cover picture is removed.
const RecordingUi::Posted kRefreshTree{ui::WM_REFRESH_CURRENT_TREE, 0, 0};

// An empty show already has paths for its video and cover, built from the temp folder and its
// name. The joined audio path differs: it stays empty until there is a track that plays.
TEST_F(SlideshowTest, ANewSlideshowNamesItsFilesInTheTempFolder) {
    EXPECT_EQ(show->GetName(), "Show");
    EXPECT_EQ(show->GetPictureCount(), 0);
    EXPECT_EQ(show->GetAudioCount(), 0);
    EXPECT_EQ(show->GetCoverIndex(), 0);
    EXPECT_EQ(show->GetVideoOutputPath(), Temp() + "/Show.mpg");
    EXPECT_EQ(show->GetCoverPicturePath(), Temp() + "/cover_Show.bmp");
    EXPECT_EQ(show->GetJoinedAudioPath(), "") << "no tracks";
    EXPECT_EQ(show->GetTotalFrames(), 0);
    EXPECT_EQ(show->GetTotalSeconds(), 0.0);
    EXPECT_FALSE(show->GetCoverPicture());
    EXPECT_FALSE(show->WriteCoverImage());
    // The extension comes first and the folder second; the base name remains that of the show.
    show->SetVideoOutputName("vob", "/out");
    EXPECT_EQ(show->GetVideoOutputPath(), "/out/Show.vob");
}

// The cover is a file of its own, written during the add, so the test reads it back from disk
// instead of asking the show for a picture.
TEST_F(SlideshowTest, TheFirstPictureBecomesTheCover) {
    ASSERT_EQ(show->AddPicture(Picture("first.bmp", kBlue), defaults), 0);
    EXPECT_EQ(ui.posted, std::vector{kRefreshTree});
    const image::Raster cover = LoadPicture(show->GetCoverPicturePath());
    EXPECT_EQ(cover.Width(), 80);
    EXPECT_EQ(cover.Height(), 60);
    EXPECT_EQ(PixelAt(cover, 40, 30), kBlue);
    ASSERT_EQ(show->AddPicture(Picture("second.bmp"), defaults), 0);
    EXPECT_EQ(ui.posted.size(), 1u) << "later pictures leave the cover";
    EXPECT_EQ(show->GetCoverPicture()->GetFileName(), "first.bmp");
    // A lower bound only: two adds must mark the project at least twice, and marking it more often
    // is allowed.
    EXPECT_GE(project.modifiedCount, 2);
}

// A refused add returns 1 and leaves the count alone. The cases are a path already used, an empty
// path, text under a picture extension, a missing file and a folder.
TEST_F(SlideshowTest, AddPictureRefusals) {
    const std::string path = Picture("a.bmp");
    ASSERT_EQ(show->AddPicture(path, defaults), 0);
    const int modified = project.modifiedCount;
    EXPECT_EQ(show->AddPicture(path, defaults), 1) << "already in the slideshow";
    EXPECT_EQ(show->AddPicture("", defaults), 1);
    EXPECT_EQ(show->AddPicture(dir.Write("pics/notes.jpg", "just text"), defaults), 1);
    EXPECT_EQ(show->AddPicture(dir / "pics/missing.bmp", defaults), 1);
    EXPECT_EQ(show->AddPicture(dir / "pics", defaults), 1);
    EXPECT_EQ(show->GetPictureCount(), 1);
    // Every add since the value was read has been refused, yet the count must have grown, so a
    // refusal can mark the project as modified too.
    EXPECT_GT(project.modifiedCount, modified);

    // Once turned, the picture reads a copy, so its original may come in again.
    ASSERT_EQ(show->GetPicture(0)->RotateLeft(dir / "work"), 0);
    EXPECT_EQ(show->AddPicture(path, defaults), 0);
    EXPECT_EQ(show->GetPictureCount(), 2);
}

// A scripted draw picks an entry by whole steps: 4095 * 3 gives motion code 3 and 1820 * 9 gives
// transition type 9, Fly. The script holds four draws for a picture, eight for both, so a change
// in the number or order of draws shifts every later choice and fails here.
TEST_F(SlideshowTest, NewPicturesCopyTheDefaultsWithFreshRandomChoices) {
    defaults.SetTvStandard(kTvPal);
    defaults.GetEffect().SetMotionKind(kMotionKindPan);
    defaults.GetEffect().SetPictureSeconds(4);
    defaults.GetEffect().SetTransition(std::make_unique<CTransitionRandom>());
    {
        // Per picture: its own Alpha (one draw), then the motion code, the type and its
        // parameters (Accordion and Fly: one each).
        sys::ScopedRandom15Script script({0, 4095 * 3, 1820 * 1, 0, 0, 4095 * 6, 1820 * 9, 0});
        ASSERT_EQ(show->AddPicture(Picture("a.bmp"), defaults), 0);
        ASSERT_EQ(show->AddPicture(Picture("b.bmp"), defaults), 0);
        // Nothing may be left over, which catches a choice that is no longer drawn for one of the
        // pictures.
        EXPECT_EQ(script.Remaining(), 0u);
    }
    const auto a = show->GetPicture(0), b = show->GetPicture(1);
    EXPECT_EQ(a->GetEffect().GetMotionEffect(), 3);
    // The default was a Random transition, but the picture holds a concrete type: Random is
    // resolved while the picture is added, and separately for the two pictures.
    EXPECT_EQ(a->GetEffect().GetTransition().GetType(), kTransitionAccordion);
    EXPECT_EQ(b->GetEffect().GetMotionEffect(), 6);
    EXPECT_EQ(b->GetEffect().GetTransition().GetType(), kTransitionFly);
    EXPECT_EQ(b->GetSetting().GetTvStandard(), kTvPal);
    EXPECT_EQ(b->GetEffect().GetPictureSeconds(), 4);
}

// One row of the timing table. The starts are in whole seconds and the frames are for the whole
// show; randomPicture of -1 means that no transition is Random.
struct TimesCase {
    const char* name;
    int tvStandard;
    std::vector<std::pair<int, int>> seconds;  // (picture, transition) of each picture
    std::vector<int> starts;
    int totalFrames;
    int randomPicture = -1;  // a picture whose transition is an unresolved Random
};

// Frames come from the summed seconds and are cut off once at the end, not picture by picture. The
// four unequal pictures last 9 + 3 + 7 + 7 = 26 s, which is 650 frames at 25 a second and 779
// (779.22) at the NTSC rate.
TEST_F(SlideshowTest, UpdateTimesCountsStartsAndFrames) {
    const TimesCase cases[] = {
        // Every picture, the first included, counts its own seconds, and the start times are
        // those seconds as typed; 15 s at 30000/1001 frames a second are 449 frames (449.55).
        {"PAL 3 x (3, 2)", kTvPal, {{3, 2}, {3, 2}, {3, 2}}, {0, 5, 10}, 375},
        {"NTSC 3 x (3, 2)", kTvNtsc, {{3, 2}, {3, 2}, {3, 2}}, {0, 5, 10}, 449},
        {"NTSC four unequal", kTvNtsc, {{6, 3}, {2, 1}, {5, 2}, {3, 4}}, {0, 9, 12, 19}, 779},
        {"PAL four unequal", kTvPal, {{6, 3}, {2, 1}, {5, 2}, {3, 4}}, {0, 9, 12, 19}, 650},
        {"NTSC of 16 s", kTvNtsc, {{4, 1}, {3, 2}, {5, 1}}, {0, 5, 10}, 479},
        {"PAL mixed", kTvPal, {{5, 1}, {3, 2}, {4, 3}}, {0, 6, 11}, 450},
        {"one PAL", kTvPal, {{3, 2}}, {0}, 125},
        {"one PAL of 7 s", kTvPal, {{7, 0}}, {0}, 175},
        {"one PAL of 0 s", kTvPal, {{0, 0}}, {0}, 0},
        {"one NTSC", kTvNtsc, {{3, 2}}, {0}, 149},
        {"all 0 s", kTvPal, {{0, 0}, {0, 0}, {0, 0}}, {0, 0, 0}, 0},
        {"NTSC long", kTvNtsc, {{10, 2}, {10, 2}}, {0, 12}, 719},
        {"NTSC of an hour", kTvNtsc, {{3600, 0}}, {0}, 107892},
        // As the movie does, a later unresolved Random takes no frames; a first one is shown.
        {"a later Random takes no time", kTvPal, {{3, 2}, {3, 2}, {1, 1}}, {0, 5, 5}, 175, 1},
        {"a first Random fades in", kTvPal, {{3, 2}, {1, 1}}, {0, 5}, 175, 0},
    };
    for (const TimesCase& c : cases) {
        // A fresh show for each row, since the file names p0, p1 and so on repeat and a show
        // refuses a path it already holds.
        show = std::make_unique<CSlideshow>(project, "Show", dir / "program", dir / "work");
        AddPictures(static_cast<int>(c.seconds.size()));
        // Only picture 0 gets the standard of the row, so the frame rate of the whole show has to
        // come from the first picture.
        show->GetPicture(0)->GetSetting().SetTvStandard(c.tvStandard);
        for (std::size_t i = 0; i < c.seconds.size(); ++i) {
            CPictureEffect& e = show->GetPicture(static_cast<int>(i))->GetEffect();
            e.SetPictureSeconds(c.seconds[i].first);
            e.SetTransitionSeconds(c.seconds[i].second);
            // Set after the picture was added, because adding would have resolved the Random into
            // a concrete type and the row would test nothing.
            if (static_cast<int>(i) == c.randomPicture)
                e.SetTransition(std::make_unique<CTransitionRandom>());
        }
        // The seconds were written straight into the effects, past the show's own duration
        // setters, so the recount has to be asked for.
        show->UpdateTimes();
        EXPECT_EQ(show->GetTotalFrames(), c.totalFrames) << c.name;
        for (std::size_t i = 0; i < c.starts.size(); ++i)
            EXPECT_EQ(show->GetPicture(static_cast<int>(i))->GetStartSeconds(), c.starts[i])
                << c.name << " " << i;
        // The expected length leaves out a later Random picture completely, its picture seconds as
        // well as its transition. With (3, 2), (3, 2), (1, 1) and picture 1 Random, 5 + 2 = 7 s
        // remain, hence 175 PAL frames.
        double seconds = 0;
        for (std::size_t i = 0; i < c.seconds.size(); ++i)
            if (static_cast<int>(i) == 0 || static_cast<int>(i) != c.randomPicture)
                seconds += c.seconds[i].first + c.seconds[i].second;
        // Seconds are not worked back from the truncated frames: 449 NTSC frames would be about
        // 14.98 s, while 15 is expected. The sums are small whole numbers, so comparing doubles
        // exactly works.
        EXPECT_EQ(show->GetTotalSeconds(), seconds) << c.name;
    }
}

// Unlike edits made on an effect, the show's duration setters recount by themselves, so
// UpdateTimes is not called here. Index 7 lies outside the three pictures and is skipped.
TEST_F(SlideshowTest, DurationSettersRecountAndAbsurdDurationsStayDefined) {
    AddPictures(3);
    show->GetPicture(0)->GetSetting().SetTvStandard(kTvPal);
    const int all[] = {0, 1, 2, 7};
    show->SetPictureDuration(all, 10);
    // Ten seconds set here plus the 2 s default transition make 12 s a picture, so picture 2
    // starts at 24 s.
    EXPECT_EQ(show->GetTotalFrames(), 3 * 12 * 25);
    EXPECT_EQ(show->GetPicture(2)->GetStartTimeText(), "00:00:24");
    show->SetTransitionDuration(all, 0);
    EXPECT_EQ(show->GetTotalFrames(), 3 * 10 * 25);
    // Transitions are 0 by now, so the starts are 0, 2000000000 and 4000000000. The last exceeds
    // an int and stops at INT_MAX, while the total in seconds is a double and keeps the full
    // 6000000000.
    show->SetPictureDuration(all, 2000000000);  // frame counts beyond int saturate
    EXPECT_EQ(show->GetPicture(1)->GetStartSeconds(), 2000000000);
    EXPECT_EQ(show->GetPicture(2)->GetStartSeconds(), INT_MAX);
    EXPECT_EQ(show->GetTotalFrames(), INT_MAX);
    EXPECT_EQ(show->GetTotalSeconds(), 6000000000.0);
    // Negative seconds count as none, as the movie counts them.
    show->SetPictureDuration(all, -5);
    EXPECT_EQ(show->GetTotalFrames(), 0);
}

// One row of the move table. The list goes in as the indices to move and comes out as rewritten,
// the new positions of those pictures. The result is the target's new index, or -1 if an index or
// the target was outside.
struct MoveCase {
    const char* name;
    std::vector<int> list;
    int target;
    bool before;
    const char* order;
    std::vector<int> rewritten;
    int result;
};

// Moving before the target keeps the listed order, moving after it reverses the order, as if each
// picture were put right behind the target in turn: p3 gives p0 p3 p1 p2 p4, then p4 gives p0 p4
// p3 p1 p2. With {1, 9} the valid index is still moved and rewritten to 2, although the call
// returns -1.
TEST_F(SlideshowTest, MovePicturesBeforeAndAfter) {
    const MoveCase cases[] = {
        {"before", {3, 4}, 1, true, "p0 p3 p4 p1 p2", {1, 2}, 3},
        {"after", {3, 4}, 0, false, "p0 p4 p3 p1 p2", {2, 1}, 0},
        {"before, from the front", {0, 1}, 4, true, "p2 p3 p0 p1 p4", {2, 3}, 4},
        {"after, from the front", {0, 1}, 3, false, "p2 p3 p1 p0 p4", {3, 2}, 1},
        {"nothing listed", {}, 2, true, "p0 p1 p2 p3 p4", {}, 2},
        {"index outside", {1, 9}, 3, true, "p0 p2 p1 p3 p4", {2, 9}, -1},
        {"target outside", {1}, 5, false, "p0 p1 p2 p3 p4", {1}, -1},
    };
    for (const MoveCase& c : cases) {
        show = std::make_unique<CSlideshow>(project, "Show", dir / "program", dir / "work");
        AddPictures(5);
        // MovePictures writes the new positions into the list it is given, so it needs a copy of
        // the constant row.
        std::vector<int> list = c.list;
        EXPECT_EQ(show->MovePictures(list, c.target, c.before), c.result) << c.name;
        std::string shown;
        // Cuts the four characters of ".bmp" to match the short names in the table.
        for (const auto& p : show->GetPictures())
            shown += (shown.empty() ? "" : " ") + p->GetFileName().substr(0, p->GetFileName().size() - 4);
        EXPECT_EQ(shown, c.order) << c.name;
        EXPECT_EQ(list, c.rewritten) << c.name;
    }
}

// Moving the first picture up or the last one down succeeds with 0 and changes nothing; only an
// index outside the show returns 1.
TEST_F(SlideshowTest, MovesByOneAndSwaps) {
    AddPictures(3);
    EXPECT_EQ(show->MovePictureUp(0), 0);
    EXPECT_EQ(show->MovePictureDown(2), 0);
    EXPECT_EQ(show->MovePictureUp(3), 1);
    EXPECT_EQ(show->MovePictureDown(-1), 1);
    EXPECT_EQ(Order(), "p0.bmp p1.bmp p2.bmp");
    // From p0 p1 p2, moving index 2 up gives p0 p2 p1, and moving index 0 down then gives p2 p0
    // p1.
    EXPECT_EQ(show->MovePictureUp(2), 0);
    EXPECT_EQ(show->MovePictureDown(0), 0);
    EXPECT_EQ(Order(), "p2.bmp p0.bmp p1.bmp");
    EXPECT_EQ(show->SwapPictures(0, 2), 0);
    // Swapping a picture with itself counts as a refusal, unlike a move that has nowhere to go.
    EXPECT_EQ(show->SwapPictures(1, 1), 1);
    EXPECT_EQ(show->SwapPictures(0, 3), 1);
    EXPECT_EQ(Order(), "p1.bmp p0.bmp p2.bmp");
}

// When the cover itself is among the removed pictures, the index falls back to 0, and because
// another picture now serves as cover the tree is refreshed.
TEST_F(SlideshowTest, RemovingTheCoverMakesPictureZeroTheCover) {
    AddPictures(5);
    show->SetCover(3);
    EXPECT_EQ(ui.posted, std::vector{kRefreshTree});
    ui.posted.clear();
    const int removed[] = {1, 3};
    show->RemovePictures(removed);
    EXPECT_EQ(Order(), "p0.bmp p2.bmp p4.bmp");
    EXPECT_EQ(show->GetCoverIndex(), 0);
    EXPECT_EQ(ui.posted, std::vector{kRefreshTree});
}

// Removal leaves the stored cover index alone if the cover picture survives, even though the
// picture has moved from index 4 to 2.
TEST_F(SlideshowTest, ACoverBehindTheRemovedPicturesIsNotShiftedButClamped) {
    AddPictures(5);
    show->SetCover(4);
    ui.posted.clear();
    const int removed[] = {3, 1, 3, 17};  // unsorted, twice, outside: as {1, 3}
    show->RemovePictures(removed);
    EXPECT_EQ(Order(), "p0.bmp p2.bmp p4.bmp");
    EXPECT_EQ(show->GetCoverIndex(), 4);
    EXPECT_TRUE(ui.posted.empty());
    // This getter changes state: it limits the stale index 4 to the last picture and stores the 2.
    // The check for 4 has to come before it and the check for 2 after it.
    EXPECT_EQ(show->GetCoverPicture()->GetFileName(), "p4.bmp");
    EXPECT_EQ(show->GetCoverIndex(), 2);
}

// An index past the end is kept as it is, with no message and no cover file. A negative one is
// turned into 0 and does write the cover.
TEST_F(SlideshowTest, SetCoverBeyondThePicturesOnlyStoresTheIndex) {
    AddPictures(2);
    // The adds already wrote this file. With it gone, its existence shows whether a later SetCover
    // wrote a new one.
    fs::remove(show->GetCoverPicturePath());
    show->SetCover(5);
    EXPECT_EQ(show->GetCoverIndex(), 5);
    EXPECT_TRUE(ui.posted.empty());
    EXPECT_FALSE(fs::exists(show->GetCoverPicturePath()));
    show->SetCover(-1);  // "no selection" from the menu
    EXPECT_EQ(show->GetCoverIndex(), 0);
    EXPECT_TRUE(fs::exists(show->GetCoverPicturePath()));
    // Index 2 equals the count and is therefore just outside; the last valid index is 1.
    EXPECT_EQ(show->RemovePicture(2), 1);
    EXPECT_EQ(show->RemovePicture(1), 0);
    EXPECT_EQ(show->GetPictureCount(), 1);
}

// Byte order puts capitals before small letters, and the accented name last, since its first byte
// 0xC3 is above that of "z" when bytes are compared as unsigned.
TEST_F(SlideshowTest, SortsAreStableAndByteWise) {
    const char* names[] = {"b.jpg", "B.jpg", "a.jpg", "\xC3\xA9t\xC3\xA9.jpg", "A.jpg", "z.jpg"};
    for (const char* name : names)
        ASSERT_EQ(show->AddPicture(Picture(std::string(name) + ".bmp"), defaults), 0);
    // Two pictures of one name from different folders show the stability.
    fs::create_directories(dir / "other");
    ASSERT_EQ(show->AddPicture(WritePicture(dir / "other/a.jpg.bmp", SolidRaster(2, 2, kRed), kImageTypeBmp),
                               defaults),
              0);
    // Both pictures have the same file name, so only the original path tells them apart. The one
    // from the other folder was added last.
    auto folderOf = [&](int i) {
        return show->GetPicture(i)->GetOriginalPath().find("/other/") != std::string::npos;
    };

    show->SortByNameAscending();
    EXPECT_EQ(Order(),
              "A.jpg.bmp B.jpg.bmp a.jpg.bmp a.jpg.bmp b.jpg.bmp z.jpg.bmp \xC3\xA9t\xC3\xA9.jpg.bmp");
    EXPECT_FALSE(folderOf(2));
    EXPECT_TRUE(folderOf(3));
    // The list is already ascending here. Simply reversing it would swap the two equal names, so
    // this needs a stable sort with the comparison turned round.
    show->SortByNameDescending();
    EXPECT_EQ(Order(),
              "\xC3\xA9t\xC3\xA9.jpg.bmp z.jpg.bmp b.jpg.bmp a.jpg.bmp a.jpg.bmp B.jpg.bmp A.jpg.bmp");
    EXPECT_FALSE(folderOf(3)) << "equal names keep their order";
    EXPECT_TRUE(folderOf(4));
}

// Positions are numbered before the sort and travel with the pictures, so afterwards they tell
// where each one stood. p1 and p3 share the time 100 and keep their order in both directions.
TEST_F(SlideshowTest, TimeSortsRenumberFirstAndKeepTheCoverIndex) {
    AddPictures(4);
    const std::time_t times[] = {300, 100, 200, 100};
    for (int i = 0; i < 4; ++i) show->GetPicture(i)->SetCreationTime(times[i]);
    show->SetCover(1);
    show->SortByTimeAscending();
    EXPECT_EQ(Order(), "p1.bmp p3.bmp p2.bmp p0.bmp");
    std::vector<int> positions;
    for (const auto& p : show->GetPictures()) positions.push_back(p->GetPosition());
    EXPECT_EQ(positions, (std::vector<int>{1, 3, 2, 0})) << "positions from before the sort";
    show->SortByTimeDescending();
    EXPECT_EQ(Order(), "p0.bmp p2.bmp p1.bmp p3.bmp");
    // The index stays while the pictures move, so the cover is now whichever picture has come to
    // index 1: here p2 instead of p1.
    EXPECT_EQ(show->GetCoverIndex(), 1);
}

// Index 5 is outside the three pictures and must not use a draw, which the exact scripts prove.
// The unselected picture 1 keeps what it had.
TEST_F(SlideshowTest, EffectsOfSelectedPictures) {
    AddPictures(3);
    const int selected[] = {0, 2, 5};
    {
        // One draw for each selected picture that exists: 1638 * 18 gives motion code 18 and 1638
        // * 2 gives code 2.
        sys::ScopedRandom15Script script({1638 * 18, 1638 * 2});
        show->SetMotionEffect(selected, kMotionKindPanZoomRotate);
        EXPECT_EQ(script.Remaining(), 0u);
    }
    EXPECT_EQ(show->GetPicture(0)->GetEffect().GetMotionEffect(), 18);
    EXPECT_EQ(show->GetPicture(1)->GetEffect().GetMotionEffect(), kMotionEffectNone);
    EXPECT_EQ(show->GetPicture(2)->GetEffect().GetMotionEffect(), 2);
    EXPECT_EQ(show->GetPicture(2)->GetEffect().GetMotionKind(), kMotionKindNone) << "the kind stays";

    const CTransitionRandom random;
    {
        // Two draws a picture, type then parameter. 1820 * 13 gives Spin and 1820 * 7 gives Door,
        // whose first parameter becomes 1 from the largest possible draw.
        sys::ScopedRandom15Script script({1820 * 13, 0, 1820 * 7, sys::kRandom15Max});
        show->SetTransition(selected, random);
        EXPECT_EQ(script.Remaining(), 0u);
    }
    EXPECT_EQ(show->GetPicture(0)->GetEffect().GetTransition().GetType(), kTransitionSpin);
    EXPECT_EQ(show->GetPicture(1)->GetEffect().GetTransition().GetType(), kTransitionAlpha);
    EXPECT_EQ(show->GetPicture(2)->GetEffect().GetTransition().GetType(), kTransitionDoor);
    EXPECT_EQ(show->GetPicture(2)->GetEffect().GetTransition().GetParams().first, 1);
}

// One thread walks the picture list while another adds and removes, so the list handed out has to
// stay usable during changes. A picture held by shared_ptr has to keep working after the show has
// dropped it.
TEST_F(SlideshowTest, PicturesOutliveTheirRemoval) {
    AddPictures(3);
    std::shared_ptr<CPictureItem> held = show->GetPicture(1);
    std::atomic<bool> done{false};
    std::thread reader([&] {
        while (!done) {
            for (const auto& p : show->GetPictures()) EXPECT_FALSE(p->GetWorkingCopyPath().empty());
            std::this_thread::yield();
        }
    });
    // Adding at the end and removing at the front keeps the count at three between rounds. The
    // held picture p1 leaves the show in the second round.
    for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(show->AddPicture(Picture("x" + std::to_string(i) + ".bmp"), defaults), 0);
        show->RemovePicture(0);
    }
    // The flag has to be set before the join, since the reader loops until it sees it.
    done = true;
    reader.join();
    EXPECT_EQ(held->GetFileName(), "p1.bmp");
    EXPECT_TRUE(held->MakeThumbnail(1, false));
}

// Only paths inside the temp folder are redirected. Picture 1 was turned and so reads a copy
// there; picture 0 still reads its original and keeps that path.
TEST_F(SlideshowTest, SetTempFolderRepointsEveryIntermediateFile) {
    AddPictures(2);
    ASSERT_EQ(show->GetPicture(1)->RotateRight(dir / "work"), 0);
    // The file's content is no real sound, so a length above 0 has to be supplied for the track to
    // be accepted.
    SetAudioDurationProvider([](const std::string&) { return 10; });
    ASSERT_EQ(show->AddAudio(dir.Write("music/song.mp3", "x"), dir / "work"), 0);
    show->SetTempFolder("/elsewhere/temp");
    EXPECT_EQ(show->GetJoinedAudioPath(), "/elsewhere/temp/Show.mp2");
    EXPECT_EQ(show->GetVideoOutputPath(), "/elsewhere/temp/Show.mpg");
    EXPECT_EQ(show->GetCoverPicturePath(), "/elsewhere/temp/cover_Show.bmp");
    EXPECT_EQ(show->GetAudio(0)->GetPiecePath(), "/elsewhere/temp/Show_0_song.mp2");
    EXPECT_EQ(show->GetPicture(0)->GetWorkingCopyPath(), dir / "pics/p0.bmp");
    EXPECT_EQ(show->GetPicture(1)->GetWorkingCopyPath(), "/elsewhere/temp/p1.bmp");
}

// Replaces measured audio lengths with a table keyed by full path. A path not in the table lasts 0
// seconds, which the show treats as not playable.
class MusicTest : public SlideshowTest {
protected:
    MusicTest() {
        SetAudioDurationProvider([this](const std::string& path) {
            const auto it = durations.find(path);
            return it == durations.end() ? 0 : it->second;
        });
    }

    // Creates the file and enters its length together, because a track is measured when it is
    // added.
    std::string Music(const std::string& name, int seconds) {
        const std::string path = dir.Write("music/" + name, "sound");
        durations[path] = seconds;
        return path;
    }

    std::map<std::string, int> durations;
};

// A track starts where the ones before it end: after 61 s the second starts at 00:01:01. Starts
// are recounted after a move and after a removal.
TEST_F(MusicTest, StartAndDurationTexts) {
    ASSERT_EQ(show->AddAudio(Music("a.mp3", 61), dir / "work"), 0);
    ASSERT_EQ(show->AddAudio(Music("b.wav", 3600), dir / "work"), 0);
    ASSERT_EQ(show->GetAudioCount(), 2);
    EXPECT_EQ(show->GetAudio(0)->GetStartText(), "00:00:00");
    EXPECT_EQ(show->GetAudio(1)->GetStartText(), "00:01:01");
    EXPECT_EQ(show->GetAudio(0)->GetDurationText(), "00:01:01");
    EXPECT_EQ(show->GetAudio(1)->GetDurationText(), "01:00:00");
    EXPECT_EQ(show->GetJoinedAudioPath(), Temp() + "/Show.mp2");

    show->MoveAudioUp(1);
    EXPECT_EQ(show->GetAudio(0)->GetFileName(), "b.wav");
    EXPECT_EQ(show->GetAudio(1)->GetStartText(), "01:00:00") << "a move recounts the starts";
    // Three moves that lead nowhere: the first track up, the last down and an index outside. The
    // order must stay as it is.
    show->MoveAudioUp(0);
    show->MoveAudioDown(1);
    show->MoveAudioDown(7);
    EXPECT_EQ(show->GetAudio(0)->GetFileName(), "b.wav");
    EXPECT_EQ(show->RemoveAudio(2), 1);
    EXPECT_EQ(show->RemoveAudio(0), 0);
    EXPECT_EQ(show->GetAudio(0)->GetStartSeconds(), 0);
    show->RemoveAllAudio();
    EXPECT_EQ(show->GetAudioCount(), 0);
    EXPECT_EQ(show->GetJoinedAudioPath(), "");
}

// The call returns 0 although nothing was added; the message box is the only sign. A caller that
// needs to know has to compare the track count.
TEST_F(MusicTest, AFileOfNoDurationIsRefusedWithAMessage) {
    const std::string silent = Music("broken.mp3", 0);
    EXPECT_EQ(show->AddAudio(silent, dir / "work"), 0);
    EXPECT_EQ(show->GetAudioCount(), 0);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "file:'" + silent + "' is not a legal mp3 file, so it will not be added!");
    EXPECT_EQ(ui.boxes[0].style, ui::kOk);
}

// These refusals return 1 and show no box, unlike a file without duration, which returns 0 and
// shows one.
TEST_F(MusicTest, AddAudioRefusals) {
    const std::string song = Music("song.mp3", 5);
    EXPECT_EQ(show->AddAudio("", dir / "work"), 1);
    EXPECT_EQ(show->AddAudio(song, ""), 1);
    EXPECT_EQ(show->AddAudio(song, dir / "work"), 0);
    EXPECT_EQ(show->AddAudio(song, dir / "work"), 1);
    EXPECT_EQ(show->GetAudioCount(), 1);
    EXPECT_TRUE(ui.boxes.empty());
}

// Adding refuses a missing file with a box, while loading keeps it as a silent placeholder of 0 s,
// so its path survives in the project.
TEST_F(MusicTest, AMissingFileIsRefusedWhenAddedAndKeptWhenLoaded) {
    // The default music gets a length so that a show which used it as a substitute would end up
    // with a track and fail the count below.
    durations[project.defaultMusicPath] = 30;
    const std::string gone = dir / "music/gone.mp3";
    ASSERT_EQ(show->AddAudio(gone, dir / "work"), 0);
    EXPECT_EQ(show->GetAudioCount(), 0) << "no other music plays in its place";
    EXPECT_EQ(ui.boxes.size(), 1u);

    const std::string song = Music("song.mp3", 5);
    ASSERT_NE(show->AddLoadedAudio(gone, dir / "work"), nullptr);
    ASSERT_NE(show->AddLoadedAudio(song, dir / "work"), nullptr);
    // Loading still refuses a path already in the list, here with a null pointer.
    EXPECT_EQ(show->AddLoadedAudio(song, dir / "work"), nullptr);
    ASSERT_EQ(show->GetAudioCount(), 2);
    const CAudioTrack& missing = *show->GetAudio(0);
    EXPECT_EQ(missing.GetPath(), gone);
    EXPECT_EQ(missing.GetFileState(), CAudioTrack::FileState::kMissing);
    EXPECT_EQ(missing.GetDurationSeconds(), 0);
    // The missing track before it lasts 0 s, so the next one starts at 0.
    EXPECT_EQ(show->GetAudio(1)->GetStartSeconds(), 0);
    EXPECT_EQ(ui.boxes.size(), 1u) << "a load says nothing itself";
    EXPECT_EQ(show->GetJoinedAudioPath(), Temp() + "/Show.mp2") << "the playable track makes music";
    show->RemoveAudio(1);
    EXPECT_EQ(show->GetJoinedAudioPath(), "") << "a track that does not play makes no music";

    // This is the path of the project's default music, so 20 replaces the 30 from above. The file
    // itself is written only now.
    durations[dir / "program/menu_pic/default.mp3"] = 20;
    dir.Write("program/menu_pic/default.mp3", "tune");
    show->RemoveAudio(0);
    show->AddDefaultAudio();
    ASSERT_EQ(show->GetAudioCount(), 1);
    EXPECT_EQ(show->GetAudio(0)->GetDurationSeconds(), 20);
}

// Extensions are judged without regard to case, so "five.Mp2" passes. WMA is accepted although the
// dialog's filter does not offer it; ogg and a name without extension are dropped.
TEST_F(MusicTest, TheChooserAcceptsMusicExtensionsOnly) {
    ui.chosenFiles = {Music("one.mp3", 3), Music("two.WMA", 4),  Music("three.ogg", 5),
                      Music("four", 6),    Music("five.Mp2", 7), Music("six.wav", 8)};
    show->AddAudioFromDialog();
    ASSERT_EQ(ui.requests.size(), 1u);
    EXPECT_EQ(ui.requests[0].filter,
              "All Support Files (*.mp3 *.mp2 *.wav)|*.mp3;*.mp2;*.wav;*.MP3;*.MP2;*.WAV||");
    EXPECT_TRUE(ui.requests[0].multiSelect);
    std::vector<std::string> added;
    for (int i = 0; i < show->GetAudioCount(); ++i) added.push_back(show->GetAudio(i)->GetFileName());
    EXPECT_EQ(added, (std::vector<std::string>{"one.mp3", "two.WMA", "five.Mp2", "six.wav"}));
    EXPECT_GE(project.modifiedCount, 6);
}

// Two tracks sharing a piece path would overwrite each other, and one sharing the joined path
// would clash with the result. The show's name and a number in front keep "Show_2_Show.mp2" apart
// from "Show.mp2".
TEST_F(MusicTest, EveryPieceHasAPathOfItsOwn) {
    // Same base names from two folders, the same base with another extension, and a track
    // named like the slideshow.
    for (const char* name : {"song.mp3", "song.wav", "Show.mp3"})
        ASSERT_EQ(show->AddAudio(Music(name, 1), dir / "work"), 0);
    fs::create_directories(dir / "music/b");
    ASSERT_EQ(show->AddAudio(Music("b/song.mp3", 1), dir / "work"), 0);
    ASSERT_EQ(show->GetAudioCount(), 4);
    // A set drops duplicates, so its size equals the tracks plus the joined file only if no two
    // paths are the same.
    auto expectDistinct = [&](const std::string& when) {
        std::set<std::string> paths{show->GetJoinedAudioPath()};
        for (int i = 0; i < show->GetAudioCount(); ++i) paths.insert(show->GetAudio(i)->GetPiecePath());
        EXPECT_EQ(paths.size(), static_cast<std::size_t>(show->GetAudioCount()) + 1) << when;
    };
    expectDistinct("added");
    EXPECT_EQ(show->GetAudio(0)->GetPiecePath(), Temp() + "/Show_0_song.mp2");
    show->SetAudioPieceNames("mp2", "/export/temp");
    expectDistinct("export names");
    EXPECT_EQ(show->GetJoinedAudioPath(), "/export/temp/Show.mp2");
    EXPECT_EQ(show->GetAudio(2)->GetPiecePath(), "/export/temp/Show_2_Show.mp2");
    // A removal shifts the indices, so the number for the next track could meet one already given
    // out; the paths still have to differ.
    show->RemoveAudio(0);
    ASSERT_EQ(show->AddAudio(Music("c.song.mp3", 1), dir / "work"), 0);
    expectDistinct("after a removal and an add");
}

}  // namespace
