#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The tip of the day without windows. The tips file "Tips.txt" beside the program holds one
// tip a line: "text<TAB>header<TAB>footer<TAB>help context", every field after the text
// optional; a line that begins with a tab, a blank or ';', and an empty line, is skipped.

namespace tips {

/// The tips file's name in the program folder.
inline constexpr std::string_view kFileName = "Tips.txt";
/// The header of a tip line that gives none.
inline constexpr std::string_view kDefaultHeader = "Did you know...";
/// The texts shown when the tips file cannot be opened.
inline constexpr std::string_view kMissingHeader = "Oops!";
inline constexpr std::string_view kMissingText = "Tips file does not exist in the prescribed directory";
/// Told when the file cannot be positioned.
inline constexpr std::string_view kTroubleReading = "Trouble reading the tips file";
/// The longest line kept, in bytes; the rest of a longer line is skipped.
inline constexpr std::size_t kMaxLineBytes = 999;

/// Where the settings keep the tip's values (keys of the program's registry).
inline constexpr std::string_view kShowFlagKey = "Software\\Pictavo\\TipEveryDay\\TipDisplayFlag";
inline constexpr std::string_view kFilePosKey = "Tip\\FilePos";
inline constexpr std::string_view kTimeStampKey = "Tip\\TimeStamp";

/// One tip as the dialog shows it.
struct TipFields {
    std::string text;
    std::string header{kDefaultHeader};
    std::string footer;
    int helpContext = 0;
    friend bool operator==(const TipFields&, const TipFields&) = default;
};

/// The fields of one tip line (without its line end): the text up to the first tab, then the
/// header (an empty or missing one keeps kDefaultHeader), the footer and the help context
/// (the leading whole number of the rest, as atoi reads it).
TipFields SplitTipLine(std::string_view line);

/// Where the dialog keeps its values between dialogs and runs (the program's registry in the
/// program; a map in tests).
class TipStore {
public:
    virtual ~TipStore() = default;
    virtual std::optional<std::string> ReadKeyValue(std::string_view key) const = 0;
    /// False when the value could not be written (nobody is told).
    virtual bool WriteKeyValue(std::string_view key, std::string_view value) = 0;
};

/// A file's modification time as ctime writes it in the C locale, without its line end
/// ("Wed Dec 16 06:01:53 2026"); empty when the file cannot be looked at.
std::string ModificationTimeText(const std::string& path);

/// Reads the lines of an open tips file (owned) one at a time.
class TipLineReader {
public:
    explicit TipLineReader(std::FILE* file);
    ~TipLineReader();
    TipLineReader(const TipLineReader&) = delete;
    TipLineReader& operator=(const TipLineReader&) = delete;

    /// The next line without its line feed and a carriage return before it; at most
    /// kMaxLineBytes bytes, cut where a UTF-8 character begins, the rest of the line skipped.
    /// None at the end of the file, and on a read error, which ends the file as well.
    std::optional<std::string> ReadLine();
    /// Moves to a byte position; false when the file cannot be positioned there.
    bool Seek(long position);
    /// The byte position of the next line; -1 when it cannot be told.
    long Tell() const;

private:
    std::FILE* m_file;
};

/// The tip of the day of one dialog: opens the tips file, starts where the last dialog
/// stopped (or at the first tip when the file changed since), steps through the tips, and
/// stores where it stopped when it goes. User-interface thread only.
class TipOfTheDay {
public:
    /// Opens `path` (a regular file only) and reads the first tip to show; a missing file
    /// gives the "Oops!" texts. When the file cannot be positioned, kTroubleReading is told
    /// through ui::MessageBox.
    TipOfTheDay(const std::string& path, TipStore& store);
    /// Stores the reading position ("Tip\\FilePos") when the file is open.
    ~TipOfTheDay();
    TipOfTheDay(const TipOfTheDay&) = delete;
    TipOfTheDay& operator=(const TipOfTheDay&) = delete;

    bool HasFile() const { return m_reader != nullptr; }
    const TipFields& Current() const { return m_tip; }

    /// Reads the next tip, going back to the first one after the last. A file without any
    /// tip line gives an empty tip at once.
    void NextTip();

    /// Stores whether tips are shown at start ("1" or "0"); a failed write is not told.
    void StoreShowAtStartup(bool show);

private:
    TipStore& m_store;
    std::unique_ptr<TipLineReader> m_reader;
    TipFields m_tip;
};

}  // namespace tips
