/*
 * Tests the system layer against the real thing: threads, child processes, mounts and files in
 * temporary folders, with little that is faked. Most file tests lay out a folder, make one call,
 * then check its result, the error text and also what is left on disk, since a stray temporary or
 * a changed neighbour counts as a failure. Some tests change state of the whole process, such as
 * the umask, HOME or the program folder, and put it back before they end. A few depend on the
 * rights of the user running them and skip, or leave a part out, where those rights do not fit.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/sys/clock.h"
#include "platform/sys/disk_space.h"
#include "platform/sys/events.h"
#include "platform/sys/files.h"
#include "platform/sys/mapped_buffer.h"
#include "platform/sys/paths.h"
#include "platform/sys/processors.h"
#include "platform/sys/random15.h"
#include "platform/sys/single_instance_lock.h"
#include "platform/sys/text.h"
#include "support/hostile_files.h"
#include "support/temp_folder.h"

TEST(Random15, FollowsTheClassicRunTimeSequenceFromItsSeed) {
    sys::SeedRandom15(1);
    // The literals pin the exact sequence for seed 1, so a change in the generator's arithmetic
    // fails here even if its output still looks random and stays in range.
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
    for (int e : expected) EXPECT_EQ(sys::Random15(), e);
    sys::SeedRandom15(12345);
    int first = sys::Random15();
    // Seeding again must bring back the same first value, which shows that nothing of the earlier
    // draws survives a new seed.
    sys::SeedRandom15(12345);
    EXPECT_EQ(sys::Random15(), first);
}

TEST(Random15, StaysInFifteenBits) {
    sys::SeedRandom15(0xDEADBEEF);
    int highest = 0;
    for (int i = 0; i < 100000; ++i) {
        int v = sys::Random15();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, sys::kRandom15Max);
        highest = std::max(highest, v);
    }
    // The range checks alone would pass a generator that had lost its top bit and never went above
    // 16383. Over 100000 draws a full fifteen-bit generator gets past 32000 with near certainty,
    // and the fixed seed makes the outcome the same on every run.
    EXPECT_GT(highest, 32000);
}

TEST(Random15, ScriptedValuesComeFirstThenTheGeneratorResumes) {
    sys::SeedRandom15(1);
    {
        sys::ScopedRandom15Script script{7, 32767, 0};
        EXPECT_EQ(sys::Random15(), 7);
        EXPECT_EQ(script.Remaining(), 2u);
        EXPECT_EQ(sys::Random15(), 32767);
        EXPECT_EQ(sys::Random15(), 0);
        // The three scripted values are used up, so the fourth draw is 41, the first value for
        // seed 1: scripted draws do not advance the generator. After the scope it goes on with
        // 18467, so the end of the script does not reseed it either.
        EXPECT_EQ(sys::Random15(), 41);
    }
    EXPECT_EQ(sys::Random15(), 18467);
}

TEST(AutoResetEvent, ReleasesOneWaitThenResets) {
    sys::AutoResetEvent event;
    EXPECT_FALSE(event.Wait(0));
    event.Set();
    // A wait of 0 ms only polls. The first one after Set succeeds and consumes the signal, so the
    // next one fails.
    EXPECT_TRUE(event.Wait(0));
    EXPECT_FALSE(event.Wait(0));
    event.Set();
    // Reset withdraws a signal that no wait has taken yet, and the 10 ms wait must then run out.
    event.Reset();
    EXPECT_FALSE(event.Wait(10));
}

TEST(AutoResetEvent, IsSetLooksWithoutResetting) {
    sys::AutoResetEvent event;
    EXPECT_FALSE(event.IsSet());
    event.Set();
    EXPECT_TRUE(event.IsSet());
    // Looking twice shows that the first look left the signal in place. The wait that follows can
    // still take it, and only that wait clears it.
    EXPECT_TRUE(event.IsSet());
    EXPECT_TRUE(event.Wait(0));
    EXPECT_FALSE(event.IsSet());
}

TEST(AutoResetEvent, WakesAWaiterOnAnotherThread) {
    sys::AutoResetEvent event;
    std::thread setter([&] {
        // The pause makes it likely that the main thread is already blocked when Set comes. The
        // test does not depend on it: a Set that came first would stay pending and the wait would
        // take it at once.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        event.Set();
    });
    EXPECT_TRUE(event.Wait(sys::AutoResetEvent::kInfinite));
    setter.join();
}

TEST(AutoResetEvent, TimedWaitLastsAboutItsTimeout) {
    sys::AutoResetEvent event;
    std::uint64_t start = sys::TickCountMs();
    EXPECT_FALSE(event.Wait(50));
    // The bound lies 5 ms under the timeout, so that a coarse tick or rounding does not fail the
    // test. There is no upper bound, because a busy machine may wake the thread late.
    EXPECT_GE(sys::TickCountMs() - start, 45u);
}

TEST(Processors, AThreadThatGivesWayIsLoweredAloneAndItsLaterThreadsInheritIt) {
    const int caller = sys::ThisThreadNice();
    // Nice values end at 19, so a caller that is already close to that is lowered by fewer than
    // kGiveWaySteps.
    const int lowered = std::min(caller + sys::kGiveWaySteps, 19);
    int given = -1, inherited = -1, afterwards = -1;
    std::thread([&] {
        // On failure the thread returns here, and given and inherited both keep the -1 they
        // started with.
        if (!sys::GiveWayToOtherThreads()) return;
        given = sys::ThisThreadNice();
        // Started from inside the lowered thread, because on Linux a new thread takes its nice
        // value from the thread that creates it. The thread made afterwards comes from the
        // untouched caller and must therefore have the caller's value.
        std::thread([&] { inherited = sys::ThisThreadNice(); }).join();
    }).join();
    std::thread([&] { afterwards = sys::ThisThreadNice(); }).join();
    EXPECT_EQ(given, lowered);
    EXPECT_EQ(inherited, lowered);
    EXPECT_EQ(sys::ThisThreadNice(), caller);
    EXPECT_EQ(afterwards, caller);
}

TEST(Text, Utf8PrefixNeverCutsACharacter) {
    struct Case {
        std::string_view text;
        std::size_t max;
        std::string_view expected;
    };
    // The limit counts bytes, not characters. With a limit of 3, "ab" and the two-byte letter
    // would need 4, so the whole letter goes and 2 bytes stay. With 5, one euro sign of 3 bytes
    // fits and the 2 bytes left over hold no second one. A four-byte character under a limit of 3
    // leaves an empty text.
    const Case cases[] = {
        {"abcdef", 4, "abcd"},           {"abc", 10, "abc"},
        {"ab\xC3\xA9", 3, "ab"},                                                           // é is two bytes
        {"ab\xC3\xA9", 4, "ab\xC3\xA9"}, {"\xE2\x82\xAC\xE2\x82\xAC", 5, "\xE2\x82\xAC"},  // two euro signs
        {"\xF0\x9F\x98\x80x", 3, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(sys::Utf8Prefix(c.text, c.max), c.expected) << c.text;
}

TEST(Text, Utf16LittleEndianToUtf8) {
    using namespace std::string_literals;
    // The s suffix keeps the zero bytes; as a plain C string the text would end at its first one.
    // Bytes pair up low byte first, so AC 20 is the unit 20AC, the euro sign, which takes three
    // bytes in UTF-8.
    EXPECT_EQ(sys::Utf16LeToUtf8("a\0\xE9\0\xAC\x20"s), "a\xC3\xA9\xE2\x82\xAC");
    // The units are D83D and DE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, which is the four
    // bytes expected.
    EXPECT_EQ(sys::Utf16LeToUtf8("\x3D\xD8\x00\xDE"s), "\xF0\x9F\x98\x80");  // surrogate pair
    EXPECT_EQ(sys::Utf16LeToUtf8("a\0\0\0b\0"s), "a");                       // stops at zero
    // D800 opens a pair but an ordinary letter follows. The half pair becomes U+FFFD, and the
    // letter must still come out instead of being swallowed as the second half.
    EXPECT_EQ(sys::Utf16LeToUtf8("\x00\xD8x\0"s), "\xEF\xBF\xBDx");          // lone surrogate
}

TEST(Text, ParseInt32ReadsLikeAtoiButSaturates) {
    struct Case {
        std::string_view text;
        std::int32_t expected;
    };
    // Leading spaces and one sign are accepted, reading stops at the first character that is no
    // digit, and a text without digits gives 0. 2147483648 is one past the largest value and is
    // clamped to it, while -2147483648 is still exact. The smallest value is written as
    // -2147483647 - 1 because 2147483648 does not fit an int before the minus applies.
    const Case cases[] = {
        {"42", 42},
        {"  -17x", -17},
        {"+5", 5},
        {"", 0},
        {"abc", 0},
        {"2147483647", 2147483647},
        {"2147483648", 2147483647},
        {"99999999999999999999", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"-99999999999999", -2147483647 - 1},
    };
    for (const Case& c : cases) EXPECT_EQ(sys::ParseInt32(c.text), c.expected) << c.text;
}

TEST(Paths, JoinPathPutsOneSlashBetween) {
    EXPECT_EQ(sys::JoinPath("/a/b", "c.txt"), "/a/b/c.txt");
    EXPECT_EQ(sys::JoinPath("/a/b/", "c.txt"), "/a/b/c.txt");
    // A slash on both sides still gives one. An empty folder adds none, so the name stays relative
    // instead of turning into a path at the root.
    EXPECT_EQ(sys::JoinPath("/a/b/", "/c.txt"), "/a/b/c.txt");
    EXPECT_EQ(sys::JoinPath("", "c.txt"), "c.txt");
}

TEST(Paths, ProgramFolderIsTheExecutablesFolderUnlessATestMovesIt) {
    std::string real = sys::ProgramFolder();
    ASSERT_FALSE(real.empty());
    EXPECT_EQ(real.back(), '/');
    // The folder is returned with its closing slash, so a file name can be appended directly. The
    // check also needs the test program to be named platform_tests.
    EXPECT_TRUE(std::filesystem::exists(real + "platform_tests"));
    sys::SetProgramFolderForTesting("/tmp/somewhere");
    EXPECT_EQ(sys::ProgramFolder(), "/tmp/somewhere/");
    // An empty folder ends the override. Without this call the moved folder would stay in force
    // for whatever runs later in the same process.
    sys::SetProgramFolderForTesting("");
    EXPECT_EQ(sys::ProgramFolder(), real);
}

TEST(Paths, TheUsersDataFolderFollowsXdgDataHomeThenTheHomeFolder) {
    // A null stands for an unset variable. The data variable counts only when it holds an absolute
    // path: unset, empty and relative values all fall back to the home folder. With no home
    // either, the result is empty, which ChooseDataFolder takes in the next test as having nowhere
    // to go.
    const struct {
        const char* xdg;
        const char* home;
        const char* folder;
    } cases[] = {
        {"/data", "/home/ann", "/data/slideshow-studio/"},
        {"/data/", "/home/ann", "/data/slideshow-studio/"},
        {nullptr, "/home/ann", "/home/ann/.local/share/slideshow-studio/"},
        {"", "/home/ann", "/home/ann/.local/share/slideshow-studio/"},
        {"relative/data", "/home/ann", "/home/ann/.local/share/slideshow-studio/"},
        {nullptr, nullptr, ""},
        {nullptr, "", ""},
    };
    for (const auto& c : cases) {
        // The null checks are needed because building a std::string from a null pointer is
        // undefined.
        SCOPED_TRACE(std::string(c.xdg ? c.xdg : "(unset)") + " " + (c.home ? c.home : "(unset)"));
        EXPECT_EQ(sys::UserDataFolder(sys::kProgramDataName, c.xdg, c.home), c.folder);
    }
}

TEST(Paths, TheDataFolderIsTheProgramFolderOnlyWhenThatCanBeWritten) {
    test::TempFolder dir;
    const std::string program = dir / "program";
    const std::string user = dir / "share/slideshow-studio";
    std::filesystem::create_directories(program);
    std::vector<std::string> probed;
    auto probe = [&](bool writable) {
        return [&probed, writable](const std::string& folder, std::string* reason) {
            probed.push_back(folder);
            if (!writable) *reason = folder + ": Permission denied";
            return writable;
        };
    };

    sys::DataFolderChoice choice = sys::ChooseDataFolder(program, user, probe(true));
    EXPECT_EQ(choice.folder, program + "/");
    EXPECT_TRUE(choice.programFolder);
    EXPECT_TRUE(choice.reason.empty());
    EXPECT_FALSE(std::filesystem::exists(user)) << "nothing is made for a writable program folder";

    choice = sys::ChooseDataFolder(program, user, probe(false));
    EXPECT_EQ(choice.folder, user + "/");
    EXPECT_FALSE(choice.programFolder);
    EXPECT_EQ(choice.reason, program + ": Permission denied");
    EXPECT_TRUE(std::filesystem::is_directory(user)) << "made with its parents";
    // One question for each of the two choices so far, both about the program folder: the user's
    // folder is created without being probed. The comparison has to stand before the choices
    // below, which add further entries.
    EXPECT_EQ(probed, (std::vector<std::string>{program, program}));

    // Without a home to go to, the program folder stays and the reason says why.
    choice = sys::ChooseDataFolder(program, "", probe(false));
    EXPECT_EQ(choice.folder, program + "/");
    EXPECT_TRUE(choice.programFolder);
    EXPECT_NE(choice.reason.find("Permission denied"), std::string::npos) << choice.reason;
    // The parent of this path is a regular file, so the folder cannot be created. The choice falls
    // back to the program folder, and the reason names the path that failed.
    const std::string blocked = dir.Write("file", "x") + "/share";
    choice = sys::ChooseDataFolder(program, blocked, probe(false));
    EXPECT_TRUE(choice.programFolder);
    EXPECT_NE(choice.reason.find(blocked + ": Not a directory"), std::string::npos) << choice.reason;
}

TEST(Paths, AReadOnlyFolderCannotBeWrittenAndSaysWhy) {
    test::TempFolder dir;
    std::string reason;
    EXPECT_TRUE(sys::CanWriteFolder(dir.Path(), &reason));
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path())) << "the probe leaves nothing behind";
    EXPECT_FALSE(sys::CanWriteFolder(dir / "missing", &reason));
    // The slash operator binds tighter than the plus, so the path is joined first and the message
    // is appended to it.
    EXPECT_EQ(reason, dir / "missing" + ": No such file or directory");

    const std::string program = dir / "program";
    std::filesystem::create_directory(program);
    ::chmod(program.c_str(), 0555);
    // Root may write whatever the mode bits say, so the refusal cannot be provoked for it. Asking
    // the system directly catches that case, and others with the same effect, better than
    // comparing user ids.
    if (::access(program.c_str(), W_OK) == 0) {
        ::chmod(program.c_str(), 0755);
        GTEST_SKIP() << "run with the rights to write into a read-only folder (as root): "
                        "its permissions stop no write here";
    }
    EXPECT_FALSE(sys::CanWriteFolder(program, &reason));
    EXPECT_EQ(reason, program + ": Permission denied");
    ::chmod(program.c_str(), 0755);
}

TEST(Clock, LocalTimeTextIsInTheCLocale) {
    std::tm t{};
    // Years count from 1900 and months from 0, so 126 and 11 mean December 2026. The -1 in
    // tm_isdst lets mktime work out whether summer time applies; a wrong fixed value could shift
    // the hour by one. Since mktime and the formatting both use local time, the result is the same
    // in every time zone.
    t.tm_year = 126;
    t.tm_mon = 11;
    t.tm_mday = 14;
    t.tm_hour = 14;
    t.tm_min = 5;
    t.tm_sec = 9;
    t.tm_isdst = -1;
    EXPECT_EQ(sys::FormatLocalTime("%H:%M:%S, %b %d, %Y", std::mktime(&t)), "14:05:09, Dec 14, 2026");
}

TEST(Files, ReplaceFileContentsSwapsTheWholeFile) {
    test::TempFolder dir;
    // The old text is longer on purpose. Writing three bytes over its start without truncating
    // would leave "new content that is longer".
    std::string path = dir.Write("a.xml", "old content that is longer");
    ASSERT_TRUE(sys::ReplaceFileContents(path, "new"));
    EXPECT_EQ(test::ReadFile(path), "new");
    std::string data;
    ASSERT_TRUE(sys::ReadWholeFile(path, data));
    EXPECT_EQ(data, "new");
    // One entry means that the temporary file is gone as well.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

TEST(Files, AFailedReplaceLeavesTheOldFileAndNoTemporary) {
    test::TempFolder dir;
    std::string error;
    EXPECT_FALSE(sys::ReplaceFileContents(dir / "missing/a.xml", "x", &error));
    EXPECT_NE(error.find("missing"), std::string::npos);
    // A folder in the way of the rename: nothing of it changes.
    std::string blocker = dir / "blocker";
    std::filesystem::create_directory(blocker);
    // The blocker is a folder with a file in it, so a regular file cannot be renamed over it. This
    // failure comes late, when the new content may already be written out, and so it tests the
    // cleanup. The count at the end looks at the top level only, where the blocker itself is the
    // one entry.
    dir.Write("blocker/keep.txt", "keep");
    EXPECT_FALSE(sys::ReplaceFileContents(blocker, "x", &error));
    EXPECT_EQ(test::ReadFile(blocker + "/keep.txt"), "keep");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

// The sweep before a save takes the program's own temporary names and nothing a user named.
TEST(Files, OnlyTheProgramsOwnTemporaryNamesCountAsLeftovers) {
    const std::string mark(sys::kReplacementMark);
    // The accepted form is a dot, the file's name, a dot, the mark, a hyphen, six random
    // characters and .tmp. The rejected rows with the mark each break one part of it: no leading
    // dot, five characters, a hyphen among the six, something after .tmp, or another file's name.
    // The last row has the right shape but a different mark.
    const struct {
        std::string name;
        bool ours;
    } cases[] = {
        {".holiday.prg." + mark + "-Ab3xQ9.tmp", true},
        {"holiday.prg.backup", false},
        {"holiday.prg.before", false},
        {"holiday.prg.notes1", false},
        {"holiday.prg.bak", false},
        {"holiday.prg.Ab3xQ9", false},
        {"holiday.prg." + mark + "-Ab3xQ9.tmp", false},
        {".holiday.prg." + mark + "-Ab3xQ.tmp", false},
        {".holiday.prg." + mark + "-Ab3x-9.tmp", false},
        {".holiday.prg." + mark + "-Ab3xQ9.tmp.old", false},
        {".other.prg." + mark + "-Ab3xQ9.tmp", false},
        {".holiday.prg.other-mark-Ab3xQ9.tmp", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sys::IsReplacementName(c.name, "holiday.prg"), c.ours);
    }

    // A name as long as a file name may be still has temporary files the sweep knows, cut
    // between two characters.
    test::TempFolder dir;
    // The loop ends at 248 bytes, 124 two-byte letters, and the ending makes 252. That fits the
    // usual limit of 255, but not with the mark and the random part added, so the name has to be
    // shortened.
    std::string longName;
    while (longName.size() < 248) longName += "\xc3\xa9";
    longName += ".prg";
    std::string temp;
    const int fd = sys::CreateReplacementFile(dir / longName, temp);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    ::close(fd);
    const std::string made = std::filesystem::path(temp).filename().string();
    EXPECT_TRUE(sys::IsReplacementName(made, longName)) << made;
    EXPECT_EQ(made.front(), '.');
    // Takes what lies between the leading dot and the dot before the mark. With that second dot at
    // index 20, the 19 bytes from index 1 are the stem. The name is built from two-byte letters,
    // so an odd length would mean that one was cut in half.
    const std::string stem = made.substr(1, made.find("." + mark) - 1);
    EXPECT_TRUE(longName.starts_with(stem));
    EXPECT_EQ(stem.size() % 2, 0u) << "a two-byte character is kept whole or left out";
    EXPECT_EQ(sys::RemoveStaleReplacements(dir / longName), 1);
    EXPECT_TRUE(sys::ReplaceFileContents(dir / longName, "saved"));
    EXPECT_EQ(test::ReadFile(dir / longName), "saved");
}

// A rewrite killed in the middle of its write leaves only a file the next sweep removes as
// its own; the old file and the user's files beside it stay.
TEST(Files, AKilledRewriteLeavesOnlyWhatTheSweepRemoves) {
    test::TempFolder dir;
    const std::string path = dir.Write("holiday.prg", "the saved project");
    // These names begin like the project file's own and lie beside it, so a sweep that matched by
    // prefix alone would delete them.
    const std::string users[] = {dir.Write("holiday.prg.backup", "a"), dir.Write("holiday.prg.before", "b"),
                                 dir.Write("holiday.prg.notes1", "c"), dir.Write("holiday.prg.bak", "d")};
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The write runs past the file-size limit, and the system ends the process there.
        const rlimit noCore{0, 0}, small{4096, 4096};
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::setrlimit(RLIMIT_FSIZE, &small);
        // One MiB against a limit of 4096 bytes raises SIGXFSZ, whose default action ends the
        // process, so no cleanup after the write can run. The core limit of 0 keeps a dump from
        // being written. If the limit did not bite, the child would leave through _exit without
        // running the parent's test code a second time.
        sys::ReplaceFileContents(path, std::string(1 << 20, 'x'));
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child that came to its normal end stops the test here, since the counts below mean
    // something only after a real kill.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the rewrite was not killed";
    EXPECT_EQ(WTERMSIG(status), SIGXFSZ);

    int leftovers = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        const std::string name = entry.path().filename().string();
        if (name == "holiday.prg" ||
            std::find(std::begin(users), std::end(users), entry.path()) != std::end(users))
            continue;
        EXPECT_TRUE(sys::IsReplacementName(name, "holiday.prg")) << name;
        ++leftovers;
    }
    EXPECT_EQ(leftovers, 1);
    EXPECT_EQ(sys::RemoveStaleReplacements(path), 1);
    // The project file and the user's four files.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 5);
    EXPECT_EQ(test::ReadFile(path), "the saved project");
    for (const std::string& user : users) EXPECT_TRUE(std::filesystem::exists(user)) << user;
}

// An unfinished file's name fits the folder's limit on a name, however long the file's own
// name is: the stem is cut between two characters, the mark and the random part stay whole,
// and the sweeps still know the name. A limit too small for the mark and a character of the
// name refuses, and nothing is made.
TEST(Files, AnUnfinishedFilesNameFitsTheFoldersLimit) {
    test::TempFolder dir;
    std::string longName;
    while (longName.size() < 90) longName += "\xc3\xa9";
    longName += ".prg";
    // The limit is handed in, so no special file system is needed to try a short one. The name has
    // 94 bytes, 45 two-byte letters and the ending. The limits 42 here and 40 below lie on either
    // side of the edge: the first leaves room for one whole letter beside the fixed parts, the
    // second does not.
    const struct {
        const char* name;
        std::size_t nameMax;
    } cases[] = {
        {"a full limit", 255}, {"a short limit", 143}, {"a very short limit", 60}, {"just enough", 42}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string temp;
        const int fd = sys::CreateReplacementFile(dir / longName, temp, c.nameMax);
        ASSERT_GE(fd, 0) << std::strerror(errno);
        ::close(fd);
        const std::string made = std::filesystem::path(temp).filename().string();
        EXPECT_LE(made.size(), c.nameMax);
        EXPECT_NE(made.find("." + std::string(sys::kReplacementMark) + "-"), std::string::npos) << made;
        EXPECT_TRUE(sys::IsReplacementName(made, longName)) << made;
        // Asks about the form alone, without knowing which file the name belongs to, whereas the
        // check above also compares the shortened stem with the file's own name.
        EXPECT_TRUE(sys::IsUnfinishedName(made)) << made;
        EXPECT_EQ(sys::RemoveStaleReplacements(dir / longName), 1);
        EXPECT_FALSE(std::filesystem::exists(temp));
    }
    std::string temp;
    // Cleared first, so that a value left by an earlier call cannot pass for the refusal expected
    // here.
    errno = 0;
    EXPECT_LT(sys::CreateReplacementFile(dir / longName, temp, 40), 0);
    EXPECT_EQ(errno, ENAMETOOLONG);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 0);
}

// The unfinished file is always a new one: made with the mode asked (less the umask), never
// one that was there, and two of one file never share a name.
TEST(Files, AnUnfinishedFileIsAlwaysNew) {
    test::TempFolder dir;
    const std::string movie = dir.Write("Trip.mpg", "the earlier movie");
    std::string first, second;
    const int a = sys::CreateUnfinishedFile(movie, first);
    // Made while the first is still open and in place, so the two must get different names. The
    // movie itself exists already and must be neither opened for writing nor truncated.
    const int b = sys::CreateUnfinishedFile(movie, second);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    EXPECT_NE(first, second);
    struct stat st {};
    ASSERT_EQ(::fstat(a, &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_size, 0);
    // The umask can be read only by setting it, so it is set to 0 and put back at once. With a
    // umask of 022 the file must have mode 0644, not the 0600 that mkstemp would give.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
    ::close(a);
    ::close(b);
    EXPECT_EQ(test::ReadFile(movie), "the earlier movie");
    EXPECT_TRUE(sys::IsReplacementName(std::filesystem::path(first).filename().string(), "Trip.mpg"));
}

// The sweep of a folder takes this user's regular files of the unfinished form, whatever file
// they were for; a link of that form goes nowhere and its target stays, and so do a FIFO and
// every name that only looks like the form.
TEST(Files, TheSweepOfAFolderRemovesOnlyTheProgramsOwnUnfinishedFiles) {
    test::TempFolder dir;
    const std::string mark(sys::kReplacementMark);
    const std::string target = dir.Write("notes.txt", "the user's notes");
    std::string own[2];
    for (std::string& path : own) {
        // The comparison holds for the first element alone, so the two files belong to different
        // names. The sweep of a folder must find both without being told either.
        const int fd = sys::CreateUnfinishedFile(dir / (&path == own ? "Trip.mpg" : "joined.mp2"), path);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    // The names of the link and the FIFO fit the form exactly. Only a look at the type of the
    // entry, without following the link, can keep them from being removed.
    const std::string link = dir / (".Trip.mpg." + mark + "-Ln0000.tmp");
    std::filesystem::create_symlink(target, link);
    const std::string fifo = dir / (".Trip.mpg." + mark + "-Ff0000.tmp");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string lookalikes[] = {
        dir.Write("Trip.mpg.part", "a"),
        dir.Write("Trip.mpg." + mark + "-Ab3xQ9.tmp", "b"),
        dir.Write(".Trip.mpg." + mark + "-Ab3xQ.tmp", "c"),
        dir.Write(".Trip.mpg." + mark + "-Ab3xQ9.tmp.old", "d"),
        dir.Write(".Trip.mpg.other-mark-Ab3xQ9.tmp", "e"),
        dir.Write("." + mark + "-Ab3xQ9.tmp", "f"),
    };
    std::vector<std::string> removed;
    EXPECT_EQ(sys::RemoveUnfinishedFiles(dir.Path() + "/", &removed), 2);
    // A folder is listed in no particular order, so both lists are sorted. The paths must then
    // match those from CreateUnfinishedFile character for character, although the folder was
    // passed with a closing slash.
    std::sort(removed.begin(), removed.end());
    std::vector<std::string> expected(std::begin(own), std::end(own));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(removed, expected);
    for (const std::string& path : own) EXPECT_FALSE(std::filesystem::exists(path)) << path;
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(test::ReadFile(target), "the user's notes");
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    for (const std::string& path : lookalikes) EXPECT_TRUE(std::filesystem::is_regular_file(path)) << path;
    // A folder that does not exist counts as nothing to remove.
    EXPECT_EQ(sys::RemoveUnfinishedFiles(dir / "missing"), 0);
}

TEST(Files, ReadWholeFileFailsOnMissingFilesAndFolders) {
    test::TempFolder dir;
    std::string data, error;
    EXPECT_FALSE(sys::ReadWholeFile(dir / "nope", data, &error));
    EXPECT_FALSE(error.empty());
    // Linux lets a folder be opened for reading and fails only at the read, so a successful open
    // alone proves nothing. Leaving out the error text is allowed.
    EXPECT_FALSE(sys::ReadWholeFile(dir.Path(), data));
}

TEST(Files, AWholeFileReadWithABoundRefusesALargerFileWithTheReason) {
    test::TempFolder dir;
    const std::string path = dir.Write("ten.xml", "0123456789");
    std::string data, error;
    EXPECT_TRUE(sys::ReadWholeFile(path, data, 10, &error));
    EXPECT_EQ(data, "0123456789");
    // The bound is inclusive: ten bytes pass with 10 and fail with 9. The buffer still holds the
    // ten bytes of the first read, and the refusal must empty it so that a caller cannot mistake
    // old content for this file's.
    EXPECT_FALSE(sys::ReadWholeFile(path, data, 9, &error));
    EXPECT_EQ(errno, EFBIG);
    EXPECT_EQ(error, "'" + path + "' is larger than 9 bytes");
    EXPECT_TRUE(data.empty());
}

TEST(Files, AMappedBufferStartsOnAHugePageZeroedAndMovesWhole) {
    // The odd remainder puts the last byte inside a partly used page, so the checks at both ends
    // cover a size that is not a multiple of the huge page.
    constexpr std::size_t kBytes = 5 * sys::MappedBuffer::kHugePageBytes + 12345;
    sys::MappedBuffer buffer(kBytes);
    ASSERT_FALSE(buffer.IsEmpty());
    EXPECT_EQ(buffer.Size(), kBytes);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(buffer.Data()) % sys::MappedBuffer::kHugePageBytes, 0u);
    EXPECT_EQ(buffer.Data()[0], 0);
    EXPECT_EQ(buffer.Data()[kBytes - 1], 0);
    buffer.Data()[kBytes - 1] = 7;
    // Kept so that the move can be shown to hand over the same memory instead of copying it. The
    // source must be empty afterwards, otherwise two buffers would own one mapping.
    std::uint8_t* const data = buffer.Data();
    sys::MappedBuffer moved(std::move(buffer));
    EXPECT_TRUE(buffer.IsEmpty());
    EXPECT_EQ(moved.Data(), data);
    EXPECT_EQ(moved.Data()[kBytes - 1], 7);
    EXPECT_TRUE(sys::MappedBuffer(0).IsEmpty());
}

// Into a mapping of its own: every byte, whatever the size the file states; a file the
// system says is empty but holds lines (as /proc's do) is read to its real end.
TEST(Files, AWholeFileReadIntoAMappingHasEveryByteOrTheReason) {
    test::TempFolder dir;
    std::string large(3 * sys::MappedBuffer::kHugePageBytes + 999, '\0');
    // The second term shifts the pattern by one from page to page: byte 0 is 0 and byte 4096 is 1.
    // Without it the pages would all be alike, and one read to the wrong place would go unnoticed.
    for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 7 + i / 4096);
    std::string status;
    // The system states a size of 0 for this file although it has many lines. Its figures can
    // change between two reads, so only the first line is compared, and the length check further
    // down shows that more than that line arrived.
    ASSERT_TRUE(sys::ReadWholeFile("/proc/self/status", status));
    struct Case {
        std::string path;
        bool read;
        std::string bytes;  ///< what is read, or its start for a file whose content moves
        bool whole;
    };
    const Case cases[] = {
        {dir.Write("large.jpg", large), true, large, true},
        {dir.Write("empty.jpg", ""), true, "", true},
        {dir.Write("small.jpg", "abc"), true, "abc", true},
        {"/proc/self/status", true, status.substr(0, status.find('\n') + 1), false},
        {dir / "missing.jpg", false, "", true},
        {dir.Path(), false, "", true},
        {test::MakeFifo(dir / "fifo.jpg"), false, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        sys::MappedBuffer data;
        // A value no row expects, so a failed read has to set the length to 0 itself.
        std::size_t length = 99;
        std::string error;
        // Opening a FIFO for reading can block until a writer comes, so the call runs under a
        // guard.
        EXPECT_EQ(test::CallGuardedAgainstFifo(
                      c.path, [&] { return sys::ReadWholeFile(c.path, data, length, &error); }),
                  c.read);
        if (!c.read) {
            EXPECT_EQ(length, 0u);
            EXPECT_NE(error.find(c.path), std::string::npos) << error;
            continue;
        }
        if (c.whole) {
            EXPECT_EQ(length, c.bytes.size());
        }
        ASSERT_GE(length, c.bytes.size());
        // Built from pointer and length, because the large file contains zero bytes.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.Data()), c.bytes.size()), c.bytes);
        if (!c.whole) {
            EXPECT_GT(length, 100u);
        }
    }
}

TEST(Files, OnlyRegularFilesPassTheCheckWhateverTheLinksOnTheWay) {
    test::TempFolder dir;
    const std::string file = dir.Write("photo.jpg", "x");
    std::filesystem::create_symlink(file, dir / "link.jpg");
    std::filesystem::create_directory(dir / "folder.jpg");
    struct Case {
        std::string path;
        bool regular;
        const char* reason;
    };
    const Case cases[] = {
        {file, true, ""},
        {dir / "link.jpg", true, ""},
        {dir / "folder.jpg", false, "(a folder)"},
        {test::MakeFifo(dir / "fifo.jpg"), false, "(a FIFO)"},
        {test::MakeZeroDeviceLink(dir / "zero.jpg"), false, "(a device)"},
        {dir / "missing.jpg", false, "No such file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string reason;
        EXPECT_EQ(sys::CheckRegularFile(c.path, &reason), c.regular);
        // For the rows that pass, the expected reason is empty, and an empty text is found in any
        // string, so this line tests only the refusals.
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
        if (!c.regular) {
            EXPECT_NE(reason.find(c.path), std::string::npos) << reason;
        }
        const int fd = sys::OpenRegularFileForReading(c.path);
        EXPECT_EQ(fd >= 0, c.regular);
        if (fd >= 0) {
            // The descriptor handed out must be in blocking mode, so that callers can read it like
            // any other file.
            EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
            ::close(fd);
        }
    }
}

TEST(Files, ReadWholeFileRefusesAFifoWithoutOpeningIt) {
    test::TempFolder dir;
    const std::string fifo = test::MakeFifo(dir / "project.xml");
    std::string data, error;
    EXPECT_FALSE(test::CallGuardedAgainstFifo(fifo, [&] { return sys::ReadWholeFile(fifo, data, &error); }));
    EXPECT_NE(error.find("not a regular file (a FIFO)"), std::string::npos) << error;
}

// A file the program makes under a name of its own takes the name itself: a link found there
// is replaced, and the file it pointed at stays as it was, whoever made the link.
TEST(Files, AReplaceKeepsTheFilesModeAndReplacesALinkAtTheNameLeavingItsTarget) {
    test::TempFolder dir;
    namespace fs = std::filesystem;
    const std::string secret = dir.Write("private.xml", "old");
    // Replacing makes a new file, which would commonly get 0644 under a umask of 022. Without
    // carrying the mode over, a private file would become readable by others after a save.
    ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
    ASSERT_TRUE(sys::ReplaceFileContents(secret, "new"));
    EXPECT_EQ(test::ReadFile(secret), "new");
    struct stat st {};
    ASSERT_EQ(::stat(secret.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);

    const std::string target = dir.Write("elsewhere/letter.txt", "the user's letter");
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    const std::string cover = dir / "cover_A.bmp";
    fs::create_symlink(target, cover);
    const std::string dangling = dir / "A.mp2";
    fs::create_symlink(dir / "elsewhere/new.mp2", dangling);
    // One link leads to an existing file and the other to nothing. Both names must end up as
    // regular files, with the existing target unchanged and the absent one still absent.
    for (const std::string& name : {cover, dangling}) {
        SCOPED_TRACE(name);
        std::string error;
        ASSERT_TRUE(sys::ReplaceFileContents(name, "the program's", &error)) << error;
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(name)));
        EXPECT_EQ(test::ReadFile(name), "the program's");
        const mode_t mask = ::umask(0);
        ::umask(mask);
        // lstat looks at the name itself, so a link left in place would show up here. With a umask
        // of 022 the mode must be 0644, where the target of the first link has 0640.
        ASSERT_EQ(::lstat(name.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0666u & ~mask) << "the mode of a new file, not the target's";
    }
    EXPECT_EQ(test::ReadFile(target), "the user's letter");
    EXPECT_FALSE(fs::exists(dir / "elsewhere/new.mp2"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "elsewhere"), {}), 1);  // nothing written there
}

// A project file the user saves by a name that is a link of the user's own writes the file
// the link names, through a chain of links; the links stay links.
TEST(Files, AFileSavedByNameThroughTheUsersOwnLinkWritesItsTarget) {
    test::TempFolder dir;
    namespace fs = std::filesystem;
    const std::string target = dir.Write("real/project.prg", "old");
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    // This link is relative and must be resolved from the folder it lies in, not from the current
    // folder. The second link points to it, so the save passes two links before it reaches the
    // file.
    fs::create_symlink("real/project.prg", dir / "hop.prg");
    fs::create_symlink(dir / "hop.prg", dir / "project.prg");
    ASSERT_TRUE(
        sys::ReplaceFileContents(dir / "project.prg", "through", nullptr, sys::AtLink::kFollowUsersOwn));
    EXPECT_TRUE(fs::is_symlink(dir / "project.prg"));
    EXPECT_TRUE(fs::is_symlink(dir / "hop.prg"));
    EXPECT_EQ(test::ReadFile(target), "through");
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    // The mode comes from the file at the end of the chain, and that file's folder is also where
    // the new content has to be put in place.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "real"), {}), 1);  // no temporary left

    // A link to a file not made yet makes the file at the link's target.
    fs::create_symlink("real/new.prg", dir / "dangling.prg");
    ASSERT_TRUE(
        sys::ReplaceFileContents(dir / "dangling.prg", "made", nullptr, sys::AtLink::kFollowUsersOwn));
    EXPECT_TRUE(fs::is_symlink(dir / "dangling.prg"));
    EXPECT_EQ(test::ReadFile(dir / "real/new.prg"), "made");
}

// Another user's link is never followed into a write, in any folder that others can write,
// sticky or not (the system's protected links go only as far as sticky folders): neither by a
// save by name nor by an append (the log, the list of saved projects). The user's own link is.
TEST(Files, AnotherUsersLinkIsNeverFollowedIntoAWrite) {
    namespace fs = std::filesystem;
    if (::geteuid() != 0) GTEST_SKIP() << "links of another user can only be made as root (lchown)";
    test::TempFolder dir;
    const std::string target = dir.Write("real/project.prg", "mine");
    // Any id other than 0, the user this test runs as, would do.
    constexpr uid_t kOther = 65534;
    struct Case {
        const char* what;
        mode_t folderMode;
        uid_t folderOwner, linkOwner;
        bool followed;
    };
    // What decides is the owner of the link: user 0's own is followed even in a folder anyone can
    // write, another user's is refused in each folder tried. The third row matters most, because
    // the system's own link protection lets a link through when it belongs to the folder's owner,
    // so the refusal has to come from the program.
    const Case cases[] = {
        {"the user's own link in a sticky folder anyone can write", 01777, 0, 0, true},
        {"another user's link in a sticky folder anyone can write", 01777, 0, kOther, false},
        {"the folder owner's link in a sticky folder anyone can write", 01777, kOther, kOther, false},
        {"another user's link in a folder anyone can write", 0777, 0, kOther, false},
        {"another user's link in a folder its group can write", 0775, 0, kOther, false},
        {"the owner's link in another user's folder", 0755, kOther, kOther, false},
        {"the user's own link in a folder anyone can write", 0777, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string shared = dir / "shared";
        // The folder is built anew for each row, so no mode, owner or link carries over from the
        // row before. The links are made while it is still private, and it gets the row's mode and
        // owner last.
        fs::remove_all(shared);
        ASSERT_EQ(::mkdir(shared.c_str(), 0700), 0);
        const std::string link = shared + "/project.prg", log = shared + "/log.txt";
        for (const std::string& l : {link, log}) {
            fs::create_symlink(target, l);
            ASSERT_EQ(::lchown(l.c_str(), c.linkOwner, c.linkOwner), 0);
        }
        ASSERT_EQ(::chmod(shared.c_str(), c.folderMode), 0);
        ASSERT_EQ(::chown(shared.c_str(), c.folderOwner, c.folderOwner), 0);
        std::string error;
        EXPECT_EQ(sys::ReplaceFileContents(link, "saved", &error, sys::AtLink::kFollowUsersOwn), c.followed)
            << error;
        EXPECT_EQ(test::ReadFile(target), c.followed ? "saved" : "mine");
        if (!c.followed) {
            EXPECT_NE(error.find("Permission denied"), std::string::npos) << error;
        }
        EXPECT_EQ(sys::AppendToFile(log, "+line"), c.followed);
        // Both calls reach the same file through different links, so a row that is followed shows
        // the saved text with the appended line behind it. A refused row must show neither.
        EXPECT_EQ(test::ReadFile(target), c.followed ? "saved+line" : "mine");
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_TRUE(fs::is_symlink(log));
        // Rows that were followed have changed the target, and the next row again expects to start
        // from this text.
        dir.Write("real/project.prg", "mine");
    }
}

TEST(DiskSpace, ReportsTheDiskOfAFolderAndNothingForAMissingOne) {
    test::TempFolder folder;
    std::optional<sys::DiskSpace> space = sys::QueryDiskSpace(folder.Path());
    ASSERT_TRUE(space.has_value());
    EXPECT_GT(space->totalBytes, 0u);
    EXPECT_LE(space->availableBytes, space->totalBytes);
    EXPECT_FALSE(sys::QueryDiskSpace(folder / "missing").has_value());
    EXPECT_FALSE(sys::QueryDiskSpace("").has_value());
}

TEST(DiskSpace, AMissingFolderLiesOnItsNearestExistingParentsFileSystem) {
    test::TempFolder folder;
    const std::optional<sys::FileSystemSpace> here = sys::QueryFileSystem(folder.Path());
    // None of these three levels exists, so the answer has to come from the folder above them, and
    // nothing is created by asking.
    const std::optional<sys::FileSystemSpace> below = sys::QueryFileSystem(folder / "not/made/yet");
    ASSERT_TRUE(here && below);
    EXPECT_EQ(below->device, here->device);
    EXPECT_EQ(below->mountPoint, here->mountPoint);
    // The total is compared and not the free space, which other programs can change between the
    // two calls.
    EXPECT_EQ(below->space.totalBytes, here->space.totalBytes);
    EXPECT_TRUE(folder.Path().starts_with(here->mountPoint)) << here->mountPoint;
    EXPECT_FALSE(sys::QueryFileSystem("").has_value());
}

TEST(DiskSpace, AnotherFileSystemHasItsOwnDeviceAndMountPoint) {
    test::TempFolder folder;
    const std::optional<sys::FileSystemSpace> temp = sys::QueryFileSystem(folder.Path());
    // A path inside the mounted file system, so the mount point reported must be found by going up
    // from it rather than by echoing the path.
    const std::optional<sys::FileSystemSpace> proc = sys::QueryFileSystem("/proc/self");
    const std::optional<sys::FileSystemSpace> root = sys::QueryFileSystem("/");
    ASSERT_TRUE(temp && proc && root);
    EXPECT_NE(proc->device, temp->device);
    EXPECT_EQ(proc->mountPoint, "/proc");
    EXPECT_EQ(root->mountPoint, "/");
}

TEST(Files, RemoveRegularFileLeavesFoldersLinksAndTheirTargetsAlone) {
    test::TempFolder dir;
    const std::string file = dir.Write("movie.mpg", "x");
    const std::string target = dir.Write("keep/target.mpg", "kept");
    std::filesystem::create_symlink(target, dir / "link.mpg");
    std::filesystem::create_directory(dir / "folder.mpg");

    EXPECT_TRUE(sys::RemoveRegularFile(file));
    EXPECT_FALSE(std::filesystem::exists(file));
    // A file that is already absent counts as success, since the caller wants it gone. A link or a
    // folder at the name is a failure, and it stays.
    EXPECT_TRUE(sys::RemoveRegularFile(dir / "missing.mpg"));
    EXPECT_FALSE(sys::RemoveRegularFile(dir / "link.mpg"));
    EXPECT_FALSE(sys::RemoveRegularFile(dir / "folder.mpg"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.mpg"));
    EXPECT_EQ(test::ReadFile(target), "kept");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "folder.mpg"));
}

// Only a regular file may be replaced by a movie renamed onto it: a folder or a link stays
// and says why, and a file marked immutable (where the file system can mark one) stays too.
TEST(Files, CanReplaceFileSaysWhetherARenameCouldTakeThePlace) {
    test::TempFolder dir;
    const std::string file = dir.Write("movie.mpg", "the earlier movie");
    const std::string target = dir.Write("keep/target.mpg", "kept");
    std::filesystem::create_symlink(target, dir / "link.mpg");
    std::filesystem::create_directory(dir / "folder.mpg");

    std::string reason;
    EXPECT_TRUE(sys::CanReplaceFile(file, &reason)) << reason;
    // A free name can be taken, so a missing file is no obstacle. The checks after these calls
    // show that asking has changed nothing at the place.
    EXPECT_TRUE(sys::CanReplaceFile(dir / "missing.mpg", &reason)) << reason;
    EXPECT_FALSE(sys::CanReplaceFile(dir / "link.mpg", &reason));
    EXPECT_FALSE(sys::CanReplaceFile(dir / "folder.mpg", &reason));
    EXPECT_NE(reason.find("folder.mpg': Is a directory"), std::string::npos) << reason;
    EXPECT_EQ(test::ReadFile(file), "the earlier movie");
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.mpg"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "folder.mpg"));

    const int fd = ::open(file.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    int flags = 0;
    // The flags are read first, the immutable bit is added and the whole set is written back, so
    // the file's other flags are kept. Either step can fail without the right privileges or on a
    // file system that lacks such flags, and then this part is left out.
    const bool marked = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                        (flags |= FS_IMMUTABLE_FL, ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
    if (marked) {
        EXPECT_FALSE(sys::CanReplaceFile(file, &reason));
        // A real rename confirms that the refusal matches what the system does.
        EXPECT_NE(std::rename((dir / "keep/target.mpg").c_str(), file.c_str()), 0) << "a rename replaced it";
        // An immutable file cannot be deleted, so the mark has to come off before the temporary
        // folder is cleared away.
        flags &= ~FS_IMMUTABLE_FL;
        EXPECT_EQ(::ioctl(fd, FS_IOC_SETFLAGS, &flags), 0);
    }
    ::close(fd);
}

TEST(Files, MovePathNeverReplacesWhatIsThere) {
    test::TempFolder dir;
    const std::string from = dir.Write("a/picture.bmp", "moved");
    dir.Write("b/picture.bmp", "theirs");
    std::string error;
    // A plain rename would replace the file at the destination without a word. Both files must
    // keep their content, and the caller gets a reason.
    EXPECT_FALSE(sys::MovePath(from, dir / "b/picture.bmp", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(test::ReadFile(from), "moved");
    EXPECT_EQ(test::ReadFile(dir / "b/picture.bmp"), "theirs");
    EXPECT_TRUE(sys::MovePath(dir / "a", dir / "c"));
    EXPECT_EQ(test::ReadFile(dir / "c/picture.bmp"), "moved");
    EXPECT_FALSE(std::filesystem::exists(dir / "a"));
}

TEST(Files, CopyThenRemoveTakesAWholeTreeWithItsLinks) {
    namespace fs = std::filesystem;
    test::TempFolder dir;
    dir.Write("from/top.txt", "top");
    dir.Write("from/sub/deep.txt", "deep");
    // The link is relative, and its text must be copied as it stands. It then leads to the copy's
    // own file, whereas an absolute path into the old tree would point at nothing once that tree
    // is removed.
    fs::create_symlink("sub/deep.txt", dir / "from/link");
    ASSERT_TRUE(sys::CopyThenRemovePath(dir / "from", dir / "to"));
    EXPECT_FALSE(fs::exists(dir / "from"));
    EXPECT_EQ(test::ReadFile(dir / "to/top.txt"), "top");
    EXPECT_EQ(test::ReadFile(dir / "to/sub/deep.txt"), "deep");
    EXPECT_TRUE(fs::is_symlink(dir / "to/link"));
    EXPECT_EQ(fs::read_symlink(dir / "to/link"), "sub/deep.txt");
}

TEST(Files, ACopyThatFailsPartWayLeavesTheOriginalAndNoHalfCopy) {
    namespace fs = std::filesystem;
    test::TempFolder dir;
    dir.Write("from/a.txt", "a");
    // Whatever order the folder is listed in, the pipe makes the copy fail. What was copied before
    // it has to be removed again, and the original may be deleted only after everything has been
    // copied.
    ASSERT_EQ(::mkfifo((dir / "from/pipe").c_str(), 0600), 0);  // a pipe is not copied
    dir.Write("from/z.txt", "z");
    std::string error;
    EXPECT_FALSE(sys::CopyThenRemovePath(dir / "from", dir / "to", &error));
    EXPECT_NE(error.find("pipe"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(dir / "to"));
    EXPECT_EQ(test::ReadFile(dir / "from/a.txt"), "a");
    EXPECT_EQ(test::ReadFile(dir / "from/z.txt"), "z");
    EXPECT_TRUE(fs::is_fifo(dir / "from/pipe"));
}

TEST(SingleInstanceLock, OneHolderAtATimeAndALeftoverFileBlocksNobody) {
    using Result = sys::SingleInstanceLock::Result;
    test::TempFolder dir;
    // The file exists beforehand with content in it, so its mere presence must not count as a held
    // lock.
    const std::string path = dir.Write("app.lock", "left by a copy that was killed");
    sys::SingleInstanceLock first, second;
    ASSERT_EQ(first.Acquire(path), Result::kAcquired) << first.Error();
    EXPECT_TRUE(first.IsHeld());
    // Another open of the file stands for another process: it cannot take the lock.
    EXPECT_EQ(second.Acquire(path), Result::kHeldElsewhere);
    EXPECT_FALSE(second.IsHeld());
    first.Release();
    EXPECT_EQ(second.Acquire(path), Result::kAcquired);
    // The lock file stays after a release. If it were deleted, one process could hold a lock on
    // the deleted file while another locked a new file of the same name.
    EXPECT_TRUE(std::filesystem::exists(path));
}

TEST(SingleInstanceLock, AProgramStartedByTheHolderDoesNotKeepTheLock) {
    using Result = sys::SingleInstanceLock::Result;
    test::TempFolder dir;
    const std::string path = dir / "app.lock";
    // Held through a pointer so that the holder can be destroyed in the middle of the test, while
    // the program it started is still running.
    auto holder = std::make_unique<sys::SingleInstanceLock>();
    ASSERT_EQ(holder->Acquire(path), Result::kAcquired);
    // As when the program opens a link in a browser that outlives it.
    char sleepArg[] = "5";
    char program[] = "/bin/sleep";
    char* argv[] = {program, sleepArg, nullptr};
    pid_t child = 0;
    // A spawned program inherits descriptors that are not marked close-on-exec. An inherited lock
    // descriptor could keep the lock held for the five seconds of sleep, and the Acquire below
    // would then fail.
    ASSERT_EQ(posix_spawn(&child, program, nullptr, nullptr, argv, environ), 0);
    holder.reset();
    sys::SingleInstanceLock next;
    EXPECT_EQ(next.Acquire(path), Result::kAcquired);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

TEST(SingleInstanceLock, ALockFileThatCannotBeMadeIsAnErrorNotAnotherCopy) {
    test::TempFolder dir;
    sys::SingleInstanceLock lock;
    // A failure to create the file is kept apart from a lock held elsewhere, so a caller can
    // report the real cause and not a second running copy.
    EXPECT_EQ(lock.Acquire(dir / "missing/app.lock"), sys::SingleInstanceLock::Result::kError);
    EXPECT_FALSE(lock.IsHeld());
    EXPECT_NE(lock.Error().find("missing/app.lock"), std::string::npos) << lock.Error();
}

TEST(SingleInstanceLock, TheUsersLockFileLivesInTheHomeFolder) {
    const char* saved = std::getenv("HOME");
    // The value is copied because setenv may invalidate the pointer from getenv. The pointer
    // itself is then used only to tell whether HOME was set at all, so that an unset variable is
    // unset again and not left empty.
    const std::string savedHome = saved ? saved : "";
    ::setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(sys::UserLockFilePath("Name"), "/home/someone/.Name.lock");
    if (saved)
        ::setenv("HOME", savedHome.c_str(), 1);
    else
        ::unsetenv("HOME");
}
