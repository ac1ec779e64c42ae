// The output page's rules that need no window and no worker: progress mapping, the
// free-space check, the settings list's rows, the TV rule, the countdown and the power-off
// command.

#include <gtest/gtest.h>

#include <string>

#include "app/export/export_progress.h"
#include "app/export/output_drive.h"
#include "app/export/output_settings.h"
#include "app/export/power_off.h"
#include "app/export/shutdown_countdown.h"
#include "export_catalogue.h"
#include "model/profile_group_list.h"
#include "model/project_setting.h"
#include "platform/ui/progress_range.h"
#include "support/temp_folder.h"

namespace {

// --- Progress ---------------------------------------------------------------------------

struct ShareCase {
    // Frame counts: those of the slideshows before this one, its own, and the whole project's. The
    // expected base is ui::kProgressMax * before / total, cut to a whole number.
    std::int64_t before, frames, total;
    int base;
    int first, middle, last;  // positions for the movie's 0, 32768 and the top
};

class ProgressMapping : public ::testing::TestWithParam<ShareCase> {};

// The movie's own progress is scaled by frames / total and added to the base. The base is already
// cut to a whole number by then, so the sum can end just below the exact value.
TEST_P(ProgressMapping, RunsFromTheBaseByTheSlideshowsShare) {
    const ShareCase& c = GetParam();
    const ExportProgress p = MakeExportProgress(1, c.before, c.frames, c.total);
    EXPECT_EQ(p.base, c.base);
    EXPECT_EQ(ExportProgressPosition(0, p), c.first);
    EXPECT_EQ(ExportProgressPosition(32768, p), c.middle);
    EXPECT_EQ(ExportProgressPosition(ui::kProgressMax, p), c.last);
}

// Third row: 65535 * 29 / 87 gives the base 21845; halfway adds 32768 * 29 / 87 = 10922, making
// 32767; the top adds 21845, making 43690, the base of the fourth row. In the last row 19660.5 and
// 45874.5 both lose their half, hence 65534.
INSTANTIATE_TEST_SUITE_P(
    Table, ProgressMapping,
    ::testing::Values(ShareCase{0, 100, 100, 0, 0, 32768, ui::kProgressMax},  // the only slideshow
                      ShareCase{0, 29, 87, 0, 0, 10922, 21845},               // first of three
                      ShareCase{29, 29, 87, 21845, 21845, 32767, 43690},  // the next starts where it ended
                      ShareCase{58, 29, 87, 43690, 43690, 54612,
                                ui::kProgressMax},                        // the last ends at the top
                      ShareCase{3, 7, 10, 19660, 19660, 42597, 65534}));  // or just below it

TEST(ProgressMapping, ValuesAboveTheTopCountAsTheTopAndNothingPassesIt) {
    const ExportProgress p = MakeExportProgress(0, 5, 5, 10);
    const int top = ExportProgressPosition(ui::kProgressMax, p);
    EXPECT_EQ(top, 65534) << "32767 + 65535 / 2, truncated";
    EXPECT_EQ(ExportProgressPosition(70000, p), top);
    // Turned unsigned, -1 lies far above the top, so it is clamped like 70000 and cannot pull the
    // position below the base.
    EXPECT_EQ(ExportProgressPosition(-1, p), top) << "negative values compare unsigned";
    EXPECT_EQ(ExportProgressPosition(ui::kProgressMax, MakeExportProgress(0, 0, 1, 1)), ui::kProgressMax);
}

// Dividing by a total of zero would give infinity or not-a-number, so the scale has to be exactly
// zero and the position stays at 0 even for the top value.
TEST(ProgressMapping, AProjectWithoutFramesGivesNoShare) {
    const ExportProgress p = MakeExportProgress(0, 0, 0, 0);
    EXPECT_EQ(p.base, 0);
    EXPECT_EQ(p.scale, 0.f);
    EXPECT_EQ(ExportProgressPosition(ui::kProgressMax, p), 0);
}

// --- Free space -------------------------------------------------------------------------

OutputDrive Drive(std::uint64_t device, const char* name, std::int64_t freeMB) {
    // The total is derived from the free space so that it stays above it: 500 free gives 71000 in
    // all.
    return OutputDrive{true, device, name, 2 * freeMB + 70000, freeMB};
}

struct SpaceCase {
    const char* what;
    float estimate;
    OutputDrive output, temp;
    const char* message;  // empty: enough
};

class FreeSpaceCheck : public ::testing::TestWithParam<SpaceCase> {};

// The message is compared in full, so a change to its wording, leading blank or line break fails
// here.
TEST_P(FreeSpaceCheck, NeedsTheEstimateOnEachDriveOrTwiceOnOne) {
    const SpaceCase& c = GetParam();
    const DiskSpaceVerdict v = CheckFreeSpace(c.estimate, c.output, c.temp);
    EXPECT_EQ(v.enough, std::string(c.message).empty()) << c.what;
    EXPECT_EQ(v.message, c.message) << c.what;
}

// A need equal to the free space passes, but 500.4 on 500 fails, and the message shows the need
// without its fraction. On one drive the doubled need counts: 2 * 250 = 500 fits, 2 * 250.5 = 501
// does not.
INSTANTIATE_TEST_SUITE_P(
    Table, FreeSpaceCheck,
    ::testing::Values(
        SpaceCase{"two drives, both exactly enough", 500.f, Drive(1, "/media/out", 500), Drive(2, "/", 500),
                  ""},
        SpaceCase{"two drives, output short", 500.4f, Drive(1, "/media/out", 500), Drive(2, "/", 9000),
                  " No enough space, please change a driver, you need 500M disk space"},
        SpaceCase{"two drives, temp short", 500.f, Drive(1, "/media/out", 9000), Drive(2, "/home", 499),
                  "/home driver need more then 500M free space. Please free no use file and then try again!"},
        SpaceCase{"two drives, both short: the output first", 800.f, Drive(1, "/media/out", 10),
                  Drive(2, "/", 10), " No enough space, please change a driver, you need 800M disk space"},
        SpaceCase{"one drive, twice the estimate exactly free", 250.f, Drive(7, "/", 500), Drive(7, "/", 500),
                  ""},
        SpaceCase{
            "one drive, twice the estimate not free", 250.5f, Drive(7, "/", 500), Drive(7, "/", 500),
            " No enough space, please change a driver, you need 501M disk space,\n and / driver need 501M "
            "disk space!"},
        SpaceCase{"an empty project always fits", 0.f, Drive(1, "/a", 0), Drive(2, "/b", 0), ""}));

// A default-made drive counts as unknown and does not even equal itself. A need of 1 fails on it,
// while a need of 0 fits because it is not more than nothing free.
TEST(FreeSpaceCheck, DrivesThatCannotBeAskedAreNeverTheSameAndHaveNothingFree) {
    OutputDrive unknown;
    unknown.name = "/gone";
    EXPECT_FALSE(IsSameDrive(unknown, unknown));
    EXPECT_FALSE(CheckFreeSpace(1.f, unknown, Drive(1, "/", 100)).enough);
    EXPECT_TRUE(CheckFreeSpace(0.f, unknown, unknown).enough);
}

TEST(FreeSpaceText, NamesTheMountPointAndTheWholeFreeMegabytes) {
    EXPECT_EQ(FreeSpaceText(Drive(3, "/media/usb", 123456789)), "/media/usb 123456789M free!");
}

// Three levels of the second path do not exist, so the lookup has to fall back on a folder above
// them. This lets an output folder be checked before it is made.
TEST(FreeSpaceSource, AFolderNotMadeYetIsOnItsParentsFileSystem) {
    test::TempFolder folder;
    const FreeSpaceSource system;
    const OutputDrive here = system.DriveOf(folder.Path());
    const OutputDrive later = system.DriveOf(folder / "Output/not/yet");
    EXPECT_TRUE(here.known);
    EXPECT_TRUE(IsSameDrive(here, later));
    EXPECT_EQ(here.name, later.name);
    EXPECT_GE(here.totalMB, here.freeMB);
}

TEST(NtfsVolume, TheKernelsDriversAndANamedFuseMountAreNtfs) {
    struct Case {
        std::int64_t type;
        const char* mount;
        bool ntfs;
    };
    // Type number and mount name have to agree: the last row has an NTFS mount name under another
    // type and is refused. For the fuse mounts the part after the dot decides, so fuse.xntfs
    // fails, and so does a bare fuseblk, which names no file system.
    const Case cases[] = {
        {0x5346544e, "ntfs3", true},           {0x5346544e, "ntfs", true},
        {0x65735546, "fuseblk.ntfs-3g", true}, {0x65735546, "fuse.ntfs", true},
        {0x65735546, "fuseblk", false},        {0x65735546, "fuse.sshfs", false},
        {0x65735546, "fuse.xntfs", false},     {0xEF53, "ext4", false},
        {0xEF53, "fuseblk.ntfs-3g", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mount);
        EXPECT_EQ(IsNtfsFileSystem(c.type, c.mount), c.ntfs);
    }
    test::TempFolder folder;
    // This holds only where the temporary folder is not itself on an NTFS volume. A missing folder
    // and an empty path answer false.
    EXPECT_FALSE(IsNtfsVolume(folder.Path()));
    EXPECT_FALSE(IsNtfsVolume(folder / "missing"));
    EXPECT_FALSE(IsNtfsVolume(""));
}

// --- Settings list ----------------------------------------------------------------------

TEST(SettingsRows, ReadEveryOptionIntoItsOwnPlace) {
    // A different text in each row exposes a swapped index. Rows 0 and 5 fill none of the options
    // checked here; row 5 is the audio heading, so the audio codec comes from row 6.
    std::array<std::string, kSettingsRowCount> values;
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = "row" + std::to_string(i);
    const ProfileTexts texts = TextsFromSettingsRows(values);
    using P = ProfileOption;
    EXPECT_EQ(texts[P::kVideoCodec], "row1");
    EXPECT_EQ(texts[P::kVideoSize], "row2");
    EXPECT_EQ(texts[P::kVideoBitrate], "row3");
    EXPECT_EQ(texts[P::kFrameRate], "row4");
    EXPECT_EQ(texts[P::kAudioCodec], "row6");
    EXPECT_EQ(texts[P::kAudioBitrate], "row7");
    EXPECT_EQ(texts[P::kSampleRate], "row8");
    EXPECT_EQ(texts[P::kChannels], "row9");
    EXPECT_STREQ(kSettingsRows[5].item, "Audio") << "the audio heading has no leading blanks";
}

TEST(SettingsRows, TheAudioCodecAndBitRateReachTheirOwnOptions) {
    test::TempFolder program;
    export_test::WriteChoiceCatalogue(program);
    CProfileGroupList profiles;
    // Loading has to succeed before the current profile is dereferenced, hence ASSERT, and the
    // catalogue must be in the folder by then.
    ASSERT_TRUE(profiles.Load(program.Path()));
    COutputProfile& profile = *profiles.GetCurrentProfile();
    std::array<std::string, kSettingsRowCount> values{"", "mpeg1video", "720x576", "8000",  "25",
                                                      "", "mp2",        "128",     "44100", "1"};
    profile.SelectTexts(TextsFromSettingsRows(values));
    using P = ProfileOption;
    // Neither falls to its last entry, as the two would when handed over the other's text.
    EXPECT_EQ(profile.CurrentText(P::kAudioCodec), "mp2");
    EXPECT_EQ(profile.CurrentText(P::kAudioBitrate), "128");
    EXPECT_EQ(profile.CurrentText(P::kVideoSize), "720x576");
    EXPECT_EQ(profile.CurrentText(P::kFrameRate), "25");
    EXPECT_EQ(profile.CurrentText(P::kChannels), "1");
}

struct TvCase {
    const char* rate;
    int current;
    int expected;
};

class TvRule : public ::testing::TestWithParam<TvCase> {};

TEST_P(TvRule, OnlyTheTwoExactTextsChooseTheStandard) {
    EXPECT_EQ(TvStandardForFrameRate(GetParam().rate, GetParam().current), GetParam().expected)
        << GetParam().rate;
}

// The near misses start from the standard that a looser match would change: 29.970 starts from
// PAL, so comparing as numbers would give NTSC and fail. 30 runs from both standards to show that
// an unmatched rate keeps the current one.
INSTANTIATE_TEST_SUITE_P(Table, TvRule,
                         ::testing::Values(TvCase{"29.97", kTvPal, kTvNtsc}, TvCase{"25", kTvNtsc, kTvPal},
                                           TvCase{"30", kTvPal, kTvPal}, TvCase{"30", kTvNtsc, kTvNtsc},
                                           TvCase{"29.970", kTvPal, kTvPal}, TvCase{"25 ", kTvNtsc, kTvNtsc},
                                           TvCase{"", kTvPal, kTvPal}));

// --- Shutting down ----------------------------------------------------------------------

TEST(ShutdownCountdown, OkPressesItselfOnTheTenthSecond) {
    ShutdownCountdown countdown;
    // The loop stops one tick short: with ten seconds, ticks 1 to 9 return false and leave 9 down
    // to 1. The next tick returns true, and one more must not take the seconds below zero.
    for (int second = 1; second < ShutdownCountdown::kSeconds; ++second) {
        EXPECT_FALSE(countdown.Tick()) << second;
        EXPECT_EQ(countdown.SecondsLeft(), ShutdownCountdown::kSeconds - second);
    }
    EXPECT_TRUE(countdown.Tick());
    EXPECT_TRUE(countdown.Tick()) << "and stays up";
    EXPECT_EQ(countdown.SecondsLeft(), 0);
}

TEST(PowerOff, TheCommandIsFixedAndNeedsNoShell) {
    EXPECT_STREQ(kPowerOffCommand[0], "/usr/bin/systemctl");
    EXPECT_STREQ(kPowerOffCommand[1], "poweroff");
}

TEST(PowerOff, ACommandsRefusalComesBackWithWhatItSaid) {
    int waits = 0;
    // The short sleep keeps the command alive long enough for the wait callback to run. Its error
    // output becomes the reason, without the line end and with the exit status added.
    const CommandOutcome refused = RunCommand(
        {"/bin/sh", "-c", "sleep 0.1; echo 'Access denied' >&2; exit 3"}, [&] { ++waits; }, 5000);
    EXPECT_FALSE(refused.succeeded);
    EXPECT_EQ(refused.reason, "Access denied (exit status 3)");
    EXPECT_GT(waits, 0) << "the caller's windows are served while it waits";

    EXPECT_TRUE(RunCommand({"/bin/true"}, {}, 5000).succeeded);
    // A program that cannot be started prints nothing itself, so the reason has to name its path.
    const CommandOutcome missing = RunCommand({"/no/such/program"}, {}, 5000);
    EXPECT_FALSE(missing.succeeded);
    EXPECT_NE(missing.reason.find("/no/such/program"), std::string::npos) << missing.reason;
    EXPECT_FALSE(RunCommand({"true"}, {}, 5000).succeeded) << "only absolute paths, never a search";
    // Two seconds of sleep against a limit of 50 milliseconds has to count as a failure.
    EXPECT_FALSE(RunCommand({"/bin/sleep", "2"}, {}, 50).succeeded) << "a command that does not answer";
}

}  // namespace
