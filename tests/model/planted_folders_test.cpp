// Folders and links that someone else planted for the program: a project file handed to the
// user names working and temp folders of another user's, or folders others can write, and
// links wait in them at the names the program writes (the cover, a picture's copy, the joined
// music). Through the real load, the real turn of a picture and the real soundtrack, nothing
// outside the folders the program made for this user changes, byte for byte.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "model/audio_duration.h"
#include "model/owned_folders.h"
#include "model/project_manager.h"
#include "modules/audio/audio_module.h"
#include "platform/sys/log.h"
#include "project_fixtures.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

constexpr uid_t kOtherUser = 65534;  // nobody

// Whether this run can make files of another user's (as root); why not when it cannot.
std::string WhyOtherUsersFilesCannotBeMade() {
    if (::geteuid() == 0) return {};
    return "files of another user's can only be made as root (chown); this run is uid " +
           std::to_string(::geteuid());
}

// A sum of a file's bytes (FNV-1a), so that "unchanged" is byte for byte.
std::uint64_t Sum(const std::string& path) {
    std::uint64_t sum = 14695981039346656037ull;
    for (const char c : test::ReadFile(path)) sum = (sum ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return sum;
}

// An access ACL on `path` that lets another user write it, beside the owner's rights.
bool GrantOtherUserWrite(const std::string& path) {
    struct Entry {
        std::uint16_t tag, perm;
        std::uint32_t id;
    };
    constexpr std::uint32_t kNoId = 0xFFFFFFFF;
    const Entry entries[] = {
        {0x01, 7, kNoId}, {0x02, 7, kOtherUser}, {0x04, 5, kNoId}, {0x10, 7, kNoId}, {0x20, 5, kNoId}};
    std::string value(4, '\0');
    value[0] = 2;  // version
    for (const Entry& e : entries) {
        const char bytes[8] = {static_cast<char>(e.tag),      static_cast<char>(e.tag >> 8),
                               static_cast<char>(e.perm),     static_cast<char>(e.perm >> 8),
                               static_cast<char>(e.id),       static_cast<char>(e.id >> 8),
                               static_cast<char>(e.id >> 16), static_cast<char>(e.id >> 24)};
        value.append(bytes, sizeof bytes);
    }
    return ::setxattr(path.c_str(), "system.posix_acl_access", value.data(), value.size(), 0) == 0;
}

class PlantedFolders : public ::testing::Test {
protected:
    void SetUp() override {
        test::WriteCatalogue(dir);
        fs::copy_file(FAKE_AUDIO_MODULE_PATH, dir / AUDIO_MODULE_FILE_NAME);
        first.Init(dir.Path());
        // The project the user is handed: one slideshow "A" of one good picture and a tune.
        ASSERT_EQ(first.AddSlideshow("A"), 0);
        CSlideshow& a = *first.GetSlideshow(0);
        a.AddAudio(music.Write("tune.mp3", "[tune seconds=3]"), first.GetWorkingFolder());
        picture = test::WritePicture(pictures, "good.bmp");
        ASSERT_EQ(a.AddPicture(picture, first.GetDefaults()), 0);
        first.SetModified();
        ASSERT_TRUE(first.SaveProjectQuietly());
        saved = test::ReadFile(first.GetPreferences().m_projectFile);
        // The victim's files, in a folder of the victim's.
        letter = victim.Write("letter.txt", "Dear all, ...");
        song = victim.Write("song.txt", "the victim's notes on a song");
        photo = test::WritePicture(victim, "photo.bmp");
    }
    void TearDown() override {
        SetAudioDurationProvider({});
        SetLogFilePath("");
    }

    // The saved project with its folders replaced, and its picture's working copy at `copy`.
    std::string ProjectNaming(const std::string& working, const std::string& temp, const std::string& copy) {
        const std::string own = first.GetWorkingFolder();
        std::string text = test::ReplaceAll(saved, "<Working Path>" + own, "<Working Path>" + working);
        text = test::ReplaceAll(text, "<Temp Path>" + own + "/temp", "<Temp Path>" + temp);
        text = test::ReplaceAll(text, "<OutPut Path>" + own + "/Output", "<OutPut Path>" + movies.Path());
        return test::ReplaceAll(text, "<m_strTempFile>" + picture, "<m_strTempFile>" + copy);
    }

    // A link at `path` to `target`, another user's when this run can make one.
    static void Plant(const std::string& path, const std::string& target) {
        fs::create_symlink(target, path);
        if (::geteuid() == 0) {
            ASSERT_EQ(::lchown(path.c_str(), kOtherUser, kOtherUser), 0);
        }
    }

    test::TempFolder dir;
    test::TempFolder pictures;
    test::TempFolder music;
    test::TempFolder victim;
    test::TempFolder shared;
    test::TempFolder movies;
    test::TempFolder files;
    test::RecordingUi ui;
    CProjectManager first;
    std::string saved, picture, letter, song, photo;
};

// Each row makes <row>/Project_9 and <row>/Project_9/temp, marked as the program marks its
// folders, and shapes them; a row that is refused names the folder and why, and the project
// works in a working folder of the program's own; a row that is taken is this user's own, and
// the links in it are replaced, never followed.
TEST_F(PlantedFolders, OnlyThisUsersOwnFoldersAreUsedAndNoPlantedLinkIsFollowed) {
    struct Row {
        const char* what;
        bool needsOtherUser;
        // Shapes the row's folder (`base`), its working folder and its temp folder.
        std::function<void(const std::string& base, const std::string& working, const std::string& temp)>
            shape;
        // Why the working folder is refused ("" when it is taken), given the row's folder; the
        // temp folder is refused for the same reason.
        std::function<std::string(const std::string& base)> why;
        // The folder that the project file names <row>/Project_9 in, when it is not <row>:
        // made before the folders inside it.
        std::function<std::string(const std::string& base)> named = {};
    };
    auto both = [](const std::function<void(const std::string&)>& f) {
        return [f](const std::string&, const std::string& working, const std::string& temp) {
            f(working);
            f(temp);
        };
    };
    auto mode = [](mode_t m) {
        return [m](const std::string& folder) { ASSERT_EQ(::chmod(folder.c_str(), m), 0) << folder; };
    };
    auto reason = [](const char* text) { return [text](const std::string&) { return std::string(text); }; };
    const Row rows[] = {
        {"another user's folders of mode 777 with a forged mark", true, both([&](const std::string& f) {
             mode(0777)(f);
             ASSERT_EQ(::chown(f.c_str(), kOtherUser, kOtherUser), 0);
         }),
         reason("it is another user's folder")},
        {"this user's folders of mode 775 of a group the user is in", false, both([&](const std::string& f) {
             mode(0775)(f);
             ASSERT_EQ(::chown(f.c_str(), ::geteuid(), ::getegid()), 0);
         }),
         reason("others can write it")},
        {"another user's folders of mode 755", true, both([&](const std::string& f) {
             mode(0755)(f);
             ASSERT_EQ(::chown(f.c_str(), kOtherUser, kOtherUser), 0);
         }),
         reason("it is another user's folder")},
        {"this user's folders made 777", false, both(mode(0777)), reason("others can write it")},
        {"this user's folders that an ACL lets another user write", false, both([](const std::string& f) {
             ASSERT_TRUE(GrantOtherUserWrite(f)) << f << ": " << std::strerror(errno);
         }),
         reason("others can write it")},
        {"this user's folders in a folder others can write", false,
         [&](const std::string& base, const std::string&, const std::string&) { mode(0777)(base); },
         [](const std::string& base) { return "others can write the folder '" + base + "' above it"; }},
        {"this user's folders reached through another user's link", true,
         [](const std::string&, const std::string&, const std::string&) {},
         [](const std::string& base) { return "the link '" + base + "/via' on its way is another user's"; },
         [&](const std::string& base) {
             fs::create_directory(base + "/real");
             Plant(base + "/via", base + "/real");
             return base + "/via";
         }},
        {"this user's folders in a sticky folder others can write", false,
         [&](const std::string& base, const std::string&, const std::string&) { mode(01777)(base); },
         reason("")},
        {"this user's own folders", false, [](const std::string&, const std::string&, const std::string&) {},
         reason("")},
    };
    const std::string whyNotOther = WhyOtherUsersFilesCannotBeMade();
    int index = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        if (row.needsOtherUser && !whyNotOther.empty()) {
            std::cout << "[  SKIPPED ] the row \"" << row.what << "\": " << whyNotOther << "\n";
            continue;
        }
        const std::string base = shared / std::to_string(index++);
        ASSERT_EQ(::mkdir(base.c_str(), 0700), 0);
        const std::string working = (row.named ? row.named(base) : base) + "/Project_9";
        const std::string temp = working + "/temp";
        {
            OwnedFolders otherRun;
            ASSERT_TRUE(otherRun.Create(working));
            ASSERT_TRUE(otherRun.Create(temp));
        }
        // The names the program writes in its temp folder, each a link to a file of the victim's.
        Plant(temp + "/cover_A.bmp", letter);
        Plant(temp + "/A.mp2", song);
        Plant(temp + "/good_copy.bmp", photo);
        row.shape(base, working, temp);
        const std::uint64_t sums[] = {Sum(letter), Sum(song), Sum(photo)};

        CProjectManager run;
        run.Init(dir.Path());
        const std::string own = run.GetWorkingFolder();
        run.GetPreferences().m_projectFile = files.Write(
            "sent" + std::to_string(index) + ".prg", ProjectNaming(working, temp, temp + "/good_copy.bmp"));
        ProjectLoadReport report;
        ASSERT_TRUE(run.LoadProject(&report)) << report.MessageText();
        const std::string why = row.why(base);
        if (why.empty()) {
            EXPECT_EQ(report.leftOut, std::vector<std::string>{});
            EXPECT_EQ(run.GetWorkingFolder(), working);
        } else {
            EXPECT_EQ(report.leftOut,
                      (std::vector<std::string>{"the working folder '" + working + "' cannot be used (" +
                                                    why + "); the project uses '" + own + "'",
                                                "the temp folder '" + temp + "' cannot be used (" + why +
                                                    "); the project uses '" + own + "/temp'"}));
            EXPECT_EQ(run.GetWorkingFolder(), own);
        }
        const std::string inUse = run.GetDefaults().GetTempFolder();
        EXPECT_EQ(inUse, run.GetWorkingFolder() + "/temp");

        // The cover was written at the load; a turn writes the picture's copy, and the
        // export's first step joins the music.
        CSlideshow& a = *run.GetSlideshow(0);
        EXPECT_EQ(a.GetCoverPicturePath(), inUse + "/cover_A.bmp");
        EXPECT_EQ(a.GetPicture(0)->RotateLeft(run.GetWorkingFolder()), 0);
        a.SetAudioPieceNames("mp2", inUse);
        run.ShareSoundtrackPath();
        std::string failure;
        EXPECT_EQ(run.PrepareSoundtrack(run.NewSoundtrackJob(nullptr), &failure), 0) << failure;
        EXPECT_EQ(a.GetJoinedAudioFile(), inUse + "/A.mp2");

        EXPECT_EQ(Sum(letter), sums[0]) << "the letter the cover's link named";
        EXPECT_EQ(Sum(song), sums[1]) << "the notes the joined music's link named";
        EXPECT_EQ(Sum(photo), sums[2]) << "the photo the copy's link named";
        // In a folder that is taken, each name now holds the program's own file; in one that is
        // refused, the links are left as they were.
        for (const char* name : {"cover_A.bmp", "A.mp2", "good_copy.bmp"}) {
            const fs::file_status status = fs::symlink_status(temp + "/" + name);
            if (why.empty())
                EXPECT_TRUE(fs::is_regular_file(status)) << name;
            else
                EXPECT_TRUE(fs::is_symlink(status)) << name;
        }
        if (why.empty()) {
            EXPECT_EQ(a.GetPicture(0)->GetWorkingCopyPath(), temp + "/good_copy.bmp");
        }
        EXPECT_TRUE(fs::is_regular_file(a.GetCoverPicturePath()));
        EXPECT_TRUE(fs::is_regular_file(a.GetJoinedAudioFile()));
        fs::permissions(base, fs::perms::owner_all);
    }
}

// A start tidies only the working folders of earlier runs that are this user's own: a marked
// folder of another user's in the data folder keeps every file it holds, and the log says why.
TEST_F(PlantedFolders, AStartLeavesAnotherUsersMarkedFoldersAsTheyAre) {
    if (const std::string why = WhyOtherUsersFilesCannotBeMade(); !why.empty()) GTEST_SKIP() << why;
    const std::string theirs = dir / "Project_40";
    {
        OwnedFolders otherRun;
        ASSERT_TRUE(otherRun.Create(theirs));
        ASSERT_TRUE(otherRun.Create(theirs + "/temp"));
    }
    const std::string kept = dir.Write("Project_40/temp/holiday.bmp", "their picture");
    const std::string piece = dir.Write("Project_40/temp/their.mp2", "their music");
    for (const std::string& f : {theirs, theirs + "/temp"}) {
        ASSERT_EQ(::chmod(f.c_str(), 0777), 0);
        ASSERT_EQ(::chown(f.c_str(), kOtherUser, kOtherUser), 0);
    }
    CProjectManager run;
    run.Init(dir.Path());
    EXPECT_EQ(test::ReadFile(kept), "their picture");
    EXPECT_EQ(test::ReadFile(piece), "their music");
    EXPECT_NE(test::ReadFile(dir / "log.txt")
                  .find("Left the working folder " + theirs + " as it is: it is another user's folder"),
              std::string::npos);
}

}  // namespace
