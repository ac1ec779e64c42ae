// The tip of the day: how a line splits into its fields, which lines are tips, where the
// next dialog and the next run start, and what a missing, empty or unreadable file gives.

#include <filesystem>
#include <map>

#include <gtest/gtest.h>

#include "app/tips/tip_of_the_day.h"
#include "support/recording_ui.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;
using tips::TipFields;
using tips::TipOfTheDay;

namespace {

// Keeps the settings in memory. One store handed to several TipOfTheDay objects plays the settings
// that outlive a dialog; its values copied into a fresh store play a new run.
class MapStore final : public tips::TipStore {
public:
    std::optional<std::string> ReadKeyValue(std::string_view key) const override {
        const auto it = values.find(std::string(key));
        if (it == values.end()) return std::nullopt;
        return it->second;
    }
    bool WriteKeyValue(std::string_view key, std::string_view value) override {
        // Counts rewrites of an unchanged value too, so a count of 0 proves that nothing was
        // written.
        ++writes;
        values[std::string(key)] = std::string(value);
        return true;
    }
    std::map<std::string, std::string> values;
    int writes = 0;
};

// The defaults match what SplitTipLine gives for fields left out, so a case names just the fields
// its line sets.
TipFields Tip(std::string text, std::string header = "Did you know...", std::string footer = "",
              int context = 0) {
    return {std::move(text), std::move(header), std::move(footer), context};
}

class TipFile : public testing::Test {
protected:
    std::string WriteTips(std::string_view content) { return temp.Write("Tips.txt", content); }
    // The tips each new dialog shows first, one dialog after another.
    std::vector<std::string> FirstTipsOfDialogs(const std::string& path, int dialogs) {
        std::vector<std::string> shown;
        // Each object is a temporary that is gone before the next is built, so the position passes
        // between them through the store alone.
        for (int i = 0; i < dialogs; ++i) shown.push_back(TipOfTheDay(path, store).Current().text);
        return shown;
    }
    test::TempFolder temp;
    MapStore store;
    test::RecordingUi ui;
};

}  // namespace

namespace tips {
// Has to stand in the namespace of TipFields, where GoogleTest finds it by argument-dependent
// lookup. Strings are printed escaped, so a stray tab shows in a failure.
void PrintTo(const TipFields& tip, std::ostream* out) {
    *out << testing::PrintToString(tip.text) << " | " << testing::PrintToString(tip.header) << " | "
         << testing::PrintToString(tip.footer) << " | " << tip.helpContext;
}
}  // namespace tips

TEST(TipLine, SplitsIntoTextHeaderFooterAndHelpContext) {
    // An empty header field falls back to the default, while an empty footer stays empty. The
    // number is read up to its first non-digit: 12x gives 12, none gives 0, and a fourth tab ends
    // the 3.
    const struct {
        const char* line;
        TipFields tip;
    } cases[] = {
        {"Just a text", Tip("Just a text")},
        {"Text\tHeader", Tip("Text", "Header")},
        {"Text\t\tFooter", Tip("Text", "Did you know...", "Footer")},
        {"Text\t", Tip("Text")},
        {"Text\tHeader\tFooter", Tip("Text", "Header", "Footer")},
        {"Text\tHeader\tFooter\t12x", Tip("Text", "Header", "Footer", 12)},
        {"Text\t\t\t7", Tip("Text", "Did you know...", "", 7)},
        {"Text\tHeader\tFooter\tnone", Tip("Text", "Header", "Footer", 0)},
        {"Text\tHeader\tFooter\t3\tmore", Tip("Text", "Header", "Footer", 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(tips::SplitTipLine(c.line), c.tip);
    }
}

TEST_F(TipFile, StepsThroughTheTipsSkippingCommentsAndGoesBackToTheFirst) {
    // Only First and Second are tips: a line that is empty or begins with a semicolon, a tab or a
    // space is passed over. The trailing ;last makes the step after Second cross a comment before
    // it wraps.
    const std::string path = WriteTips("; comment\n\nFirst\r\n\tindented\n blank\nSecond\tHead\n;last\n");
    TipOfTheDay tip(path, store);
    EXPECT_EQ(tip.Current(), Tip("First"));  // no field keeps the line end
    tip.NextTip();
    EXPECT_EQ(tip.Current(), Tip("Second", "Head"));
    tip.NextTip();
    EXPECT_EQ(tip.Current(), Tip("First"));
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(TipFile, AFileWithoutTipsGivesAnEmptyTipAtOnce) {
    for (const char* content : {"", "; only\n;comments\n\n", "\n\n\n", "; no line end"}) {
        SCOPED_TRACE(testing::PrintToString(content));
        MapStore fresh;  // the files are written within one second: a stored position would stay
        TipOfTheDay tip(WriteTips(content), fresh);
        EXPECT_TRUE(tip.HasFile());
        EXPECT_EQ(tip.Current(), Tip(""));
        // A search that goes back to the start at the end of the file must give up after a pass
        // without a tip, or this call would never return.
        tip.NextTip();
        EXPECT_EQ(tip.Current(), Tip(""));
    }
}

TEST_F(TipFile, TheNextDialogAndTheNextRunStartAfterTheLastTipShown) {
    const std::string path = WriteTips("One\nTwo\nThree\n");
    {
        TipOfTheDay tip(path, store);
        tip.NextTip();
        EXPECT_EQ(tip.Current().text, "Two");
    }
    // One and Two take four bytes each with their line ends, so 8 is the offset where Three
    // begins.
    EXPECT_EQ(store.values.at(std::string(tips::kFilePosKey)), "8");
    // A new dialog, and a new run over the same settings, go on from there.
    EXPECT_EQ(FirstTipsOfDialogs(path, 3), (std::vector<std::string>{"Three", "One", "Two"}));
    MapStore nextRun;
    nextRun.values = store.values;
    EXPECT_EQ(TipOfTheDay(path, nextRun).Current().text, "Three");
}

TEST_F(TipFile, AnEditedFileStartsAtItsFirstTip) {
    const std::string path = WriteTips("One\nTwo\nThree\n");
    // Leaves position 8 in the store. In the file written below, offset 8 falls inside Beta, so
    // keeping it would show "ta" as a tip.
    EXPECT_EQ(FirstTipsOfDialogs(path, 2), (std::vector<std::string>{"One", "Two"}));
    const std::string stamp = store.values.at(std::string(tips::kTimeStampKey));
    EXPECT_EQ(stamp, tips::ModificationTimeText(path));
    EXPECT_EQ(stamp.size(), 24u) << stamp;  // "Wed Dec 16 06:01:53 2026"

    WriteTips("Alpha\nBeta\nGamma\nDelta\n");
    // The stamp counts whole seconds and both files may be written within one, so the time is
    // moved by hand to make the stamps differ.
    fs::last_write_time(path, fs::last_write_time(path) - std::chrono::hours(30));
    EXPECT_EQ(FirstTipsOfDialogs(path, 2), (std::vector<std::string>{"Alpha", "Beta"}));
    EXPECT_NE(store.values.at(std::string(tips::kTimeStampKey)), stamp);
}

TEST_F(TipFile, AMissingFileShowsOopsAndWritesNothing) {
    {
        TipOfTheDay tip(temp / "Tips.txt", store);
        EXPECT_FALSE(tip.HasFile());
        EXPECT_EQ(tip.Current(), Tip("Tips file does not exist in the prescribed directory", "Oops!"));
        tip.NextTip();
        EXPECT_EQ(tip.Current().header, "Oops!");
    }
    // Checked after the block, so that a write made by the destructor would be counted as well.
    EXPECT_EQ(store.writes, 0);
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(TipFile, AFolderNamedTipsTxtCountsAsNoFile) {
    // On Linux fopen opens a folder for reading and only the reads fail, so a successful open does
    // not prove there is a file.
    fs::create_directory(temp / "Tips.txt");
    { EXPECT_EQ(TipOfTheDay(temp / "Tips.txt", store).Current().header, "Oops!"); }
    EXPECT_EQ(store.writes, 0);
}

TEST_F(TipFile, AReadErrorEndsThePassInsteadOfReadingForEver) {
    // A stream that cannot be read: every read fails, as a folder's does.
    std::FILE* writeOnly = std::fopen((temp / "w.txt").c_str(), "w");
    ASSERT_NE(writeOnly, nullptr);
    tips::TipLineReader reader(writeOnly);
    EXPECT_EQ(reader.ReadLine(), std::nullopt);
    // The seek succeeds although the reads still fail, so code that rewinds and retries after each
    // failure would loop.
    EXPECT_TRUE(reader.Seek(0));
    EXPECT_EQ(reader.ReadLine(), std::nullopt);
}

TEST_F(TipFile, AStoredPositionThatCannotBeReachedIsTold) {
    const std::string path = WriteTips("One\n");
    // The stamp must match the file, or the stored position would be dropped as belonging to an
    // edited file and not be tried.
    store.values[std::string(tips::kTimeStampKey)] = tips::ModificationTimeText(path);
    store.values[std::string(tips::kFilePosKey)] = "-5";
    TipOfTheDay tip(path, store);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "Trouble reading the tips file");
    tip.NextTip();
    EXPECT_EQ(tip.Current().text, "One");
}

TEST_F(TipFile, AnOverlongLineIsCutOnACharacterAndItsRestSkipped) {
    // 998 ASCII bytes, then 'é' (two bytes) across the limit, then more text on the same line.
    const std::string longLine = std::string(998, 'a') + "\xC3\xA9" + std::string(40, 'b');
    const std::string path = WriteTips(longLine + "\nNext\n");
    TipOfTheDay tip(path, store);
    // The limit is 999 bytes. Keeping that many would leave half of the two-byte character, so the
    // cut moves back to 998.
    EXPECT_EQ(tip.Current().text, std::string(998, 'a'));
    tip.NextTip();
    EXPECT_EQ(tip.Current().text, "Next");  // the rest of the long line is no tip of its own
    tip.NextTip();
    EXPECT_EQ(tip.Current().text.size(), 998u);

    // A line of exactly the limit is kept whole.
    TipOfTheDay exact(WriteTips(std::string(999, 'c') + "\r\n"), store);
    EXPECT_EQ(exact.Current().text, std::string(999, 'c'));
}

TEST_F(TipFile, StoresTheStartUpChoice) {
    TipOfTheDay tip(WriteTips("One\n"), store);
    tip.StoreShowAtStartup(false);
    EXPECT_EQ(store.values.at(std::string(tips::kShowFlagKey)), "0");
    tip.StoreShowAtStartup(true);
    EXPECT_EQ(store.values.at(std::string(tips::kShowFlagKey)), "1");
}

TEST(ProgramTips, EveryLineOfOurTipsFileParses) {
    const std::string path = std::string(SLIDESHOW_DATA_DIR) + "/Tips.txt";
    std::string content = test::ReadFile(path);
    ASSERT_FALSE(content.empty());
    // The loop below takes a line only when it finds its line end, so a last line without one
    // would go unchecked.
    ASSERT_EQ(content.back(), '\n');
    int tipLines = 0;
    for (std::size_t from = 0, end; (end = content.find('\n', from)) != std::string::npos; from = end + 1) {
        const std::string line = content.substr(from, end - from);
        SCOPED_TRACE(line);
        EXPECT_EQ(line.find('\r'), std::string::npos);
        EXPECT_LE(line.size(), tips::kMaxLineBytes);
        if (line.empty() || line[0] == ';') continue;
        // The reader passes over a line that begins with a tab or a space, so an indented tip
        // would silently stay unseen.
        ASSERT_NE(line[0], '\t');
        ASSERT_NE(line[0], ' ');
        ++tipLines;
        const TipFields tip = tips::SplitTipLine(line);
        EXPECT_FALSE(tip.text.empty());
        EXPECT_LE(std::count(line.begin(), line.end(), '\t'), 3);
    }
    EXPECT_GE(tipLines, 18);

    // Stepping through the file shows every tip once before the first comes again.
    MapStore store;
    TipOfTheDay tip(path, store);
    const std::string first = tip.Current().text;
    int steps = 1;
    // Counting starts at 1 for the tip already on show: with three tips, two steps raise it to 3
    // and the third returns to the first. The bound on steps ends the loop should the first tip
    // not come back.
    for (tip.NextTip(); tip.Current().text != first && steps <= tipLines; tip.NextTip()) ++steps;
    EXPECT_EQ(steps, tipLines);
}
