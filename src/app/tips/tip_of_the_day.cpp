/*
 * Steps through a text file of tips and remembers the byte position reached from one run to the
 * next. The TipOfTheDay constructor opens the file, picks the start from the stored position and
 * time stamp, and calls NextTip, which pulls lines from TipLineReader and splits the first usable
 * one. The destructor stores the place reached.
 */
#include "app/tips/tip_of_the_day.h"

#include <sys/stat.h>

#include "platform/sys/clock.h"
#include "platform/sys/files.h"
#include "platform/sys/text.h"
#include "platform/ui/ui.h"

namespace tips {

namespace {

bool IsSkippedLine(std::string_view line) {
    // The empty test has to come first, because the others read line[0].
    return line.empty() || line[0] == '\t' || line[0] == '\n' || line[0] == ' ' || line[0] == ';';
}

}  // namespace

TipFields SplitTipLine(std::string_view line) {
    TipFields tip;
    std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) {
        tip.text = std::string(line);
        return tip;
    }
    tip.text = std::string(line.substr(0, tab));
    std::string_view rest = line.substr(tab + 1);
    tab = rest.find('\t');
    // Without a second tab, npos makes substr take the whole rest. "a<TAB><TAB>c" keeps the
    // default header and gets the footer "c".
    const std::string_view header = rest.substr(0, tab);
    if (!header.empty()) tip.header = std::string(header);
    if (tab == std::string_view::npos) return tip;
    rest = rest.substr(tab + 1);
    tab = rest.find('\t');
    tip.footer = std::string(rest.substr(0, tab));
    if (tab == std::string_view::npos) return tip;
    tip.helpContext = sys::ParseInt32(rest.substr(tab + 1));
    return tip;
}

std::string ModificationTimeText(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return {};
    return sys::FormatLocalTime("%a %b %e %H:%M:%S %Y", info.st_mtime);
}

TipLineReader::TipLineReader(std::FILE* file) : m_file(file) {}

TipLineReader::~TipLineReader() {
    if (m_file) std::fclose(m_file);
}

std::optional<std::string> TipLineReader::ReadLine() {
    std::string line;
    bool any = false;
    bool full = false;
    for (int c; (c = std::getc(m_file)) != EOF;) {
        // Set before the line feed test, so that an empty line comes back as an empty string and
        // not as the end of the file.
        any = true;
        if (c == '\n') break;
        // One byte over the limit is kept: 999 bytes and a carriage return fill 1000, and dropping
        // the return leaves the full 999 uncut.
        if (line.size() < kMaxLineBytes + 1) {
            line += static_cast<char>(c);
        } else {
            full = true;  // the rest of an overlong line is skipped
        }
    }
    // A read error ends the file as its end does: the caller's pass over the file ends.
    if (!any) return std::nullopt;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (full || line.size() > kMaxLineBytes) line = std::string(sys::Utf8Prefix(line, kMaxLineBytes));
    return line;
}

bool TipLineReader::Seek(long position) {
    // fseek resets the end-of-file mark but not the error mark, so both are cleared here.
    std::clearerr(m_file);
    return position >= 0 && std::fseek(m_file, position, SEEK_SET) == 0;
}

long TipLineReader::Tell() const {
    return std::ftell(m_file);
}

TipOfTheDay::TipOfTheDay(const std::string& path, TipStore& store) : m_store(store) {
    std::FILE* file = sys::OpenRegularFileStream(path);
    if (!file) {
        m_tip.header = std::string(kMissingHeader);
        m_tip.text = std::string(kMissingText);
        return;
    }
    m_reader = std::make_unique<TipLineReader>(file);
    long position = sys::ParseInt32(m_store.ReadKeyValue(kFilePosKey).value_or("0"));
    const std::string stamp = ModificationTimeText(path);
    // A store without a stamp gives nullopt, which differs from any string, so a first run starts
    // at 0 as well.
    if (m_store.ReadKeyValue(kTimeStampKey) != stamp) {
        m_store.WriteKeyValue(kTimeStampKey, stamp);
        position = 0;
    }
    // A negative stored position fails here too. The tip then keeps its default header and an
    // empty text, and HasFile still answers true.
    if (!m_reader->Seek(position)) {
        ui::MessageBox(std::string(kTroubleReading), "", ui::kOk | ui::kIconWarning);
        return;
    }
    NextTip();
}

TipOfTheDay::~TipOfTheDay() {
    if (!m_reader) return;
    // This is the place after the last line read, so the next dialog opens with the following tip.
    const long position = m_reader->Tell();
    if (position >= 0) m_store.WriteKeyValue(kFilePosKey, std::to_string(position));
}

void TipOfTheDay::NextTip() {
    if (!m_reader) return;
    bool fromStart = false;
    while (true) {
        std::optional<std::string> line = m_reader->ReadLine();
        if (!line) {
            // A whole pass from the first line found no tip: the file holds none.
            if (fromStart) {
                m_tip = TipFields{};
                return;
            }
            // If this fails, m_tip keeps the tip it held before the call.
            if (!m_reader->Seek(0)) {
                ui::MessageBox(std::string(kTroubleReading), "", ui::kOk | ui::kIconWarning);
                return;
            }
            fromStart = true;
            continue;
        }
        if (IsSkippedLine(*line)) continue;
        m_tip = SplitTipLine(*line);
        return;
    }
}

void TipOfTheDay::StoreShowAtStartup(bool show) {
    m_store.WriteKeyValue(kShowFlagKey, show ? "1" : "0");
}

}  // namespace tips
