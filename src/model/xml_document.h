#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sys/files.h"

/// One element of a document: byte offsets into the text and links by record number
/// (0 = none; record 0 stands for the document itself).
struct XmlElementRecord {
    std::int32_t startLeft = 0;   ///< the '<' opening the start tag
    std::int32_t startRight = 0;  ///< the '>' closing the start tag
    std::int32_t endLeft = 0;     ///< the '<' of the end tag; the '/' of a self-closing tag
    std::int32_t endRight = 0;    ///< the '>' of the end tag; startRight for a self-closing tag
    std::int32_t parent = 0;
    std::int32_t firstChild = 0;
    std::int32_t nextSibling = 0;
};

/// The program's XML document: the whole text in one string, indexed by element records.
/// Reading walks the records with a cursor; writing edits the text in place. Failures come
/// back as false or an empty string, never as an exception.
class CXmlDocument {
public:
    /// Deepest nesting a loaded text may have; deeper texts are refused.
    static constexpr int kMaxDepth = 256;
    /// Most elements a loaded text may hold; a text with more is refused. A project of 20,000
    /// pictures holds about 400,000, so this is far above any file the program writes, and
    /// it keeps the records of a hostile file to some 220 MB.
    static constexpr int kMaxElements = 8'000'000;
    /// For tests: a lower bound in place of kMaxElements while a test runs (0 restores it).
    static void SetElementLimitForTesting(int limit);

    CXmlDocument();
    virtual ~CXmlDocument() = default;
    CXmlDocument(const CXmlDocument&) = default;
    CXmlDocument& operator=(const CXmlDocument&) = default;

    /// Replaces the text (null: empty), resets the cursor and parses the first top-level
    /// element. True when a root element was parsed; else Error() tells why.
    bool LoadText(const char* text);
    bool LoadText(std::string text);
    bool HasRootElement() const { return m_records[0].firstChild != 0; }

    /// Moves to the next element of the current level whose name matches (null or empty: any).
    bool NextElement(const char* name = nullptr);
    /// The same search among the children of the current element; the cursor stays on it.
    bool NextChildElement(const char* name = nullptr);
    /// Puts the cursor back before the first element of the current level, so that the next
    /// NextElement searches the level from its start.
    void RewindLevel();
    std::string GetElementName() const;
    bool EnterElement();
    bool LeaveElement();
    /// The quoted value of an attribute of the current element, entities decoded.
    std::string ReadAttribute(const char* name) const;
    /// The text content of the current element (CDATA raw, else entities decoded).
    std::string ReadText() const;

    /// Adds an element after the cursor (as a child of the current element after the last
    /// child visited, or as the current element's next sibling).
    bool AppendElement(const char* name, const char* text, bool asChild);
    /// Adds elements given as text (one or more whole elements, as CurrentElementText gives
    /// them) after the cursor as siblings, each followed by CR LF; the last of them becomes
    /// the current element. False, with nothing added, when the text is not whole elements.
    bool AppendElementsText(std::string_view elements);
    /// The whole text of the current element, from the '<' of its start tag to the '>' of
    /// its end tag; empty when there is none.
    std::string_view CurrentElementText() const;
    /// Sets an attribute of an element (the current one, as every caller passes).
    bool WriteAttribute(int element, const char* name, const char* value);

    /// Where the cursor stands, to come back to after a reading that may stop at any depth.
    struct Cursor {
        int parent = 0, current = 0, child = 0, onElement = 0;
    };
    Cursor GetCursor() const { return {m_parent, m_current, m_child, m_onElement}; }
    void SetCursor(const Cursor& c) {
        m_parent = c.parent;
        m_current = c.current;
        m_child = c.child;
        m_onElement = c.onElement;
    }

    /// The record the cursor stands on (0 = none).
    int Current() const { return m_current; }
    const std::string& Text() const { return m_text; }
    const std::string& Error() const { return m_error; }
    const std::vector<XmlElementRecord>& Records() const { return m_records; }

private:
    struct Token {
        std::int32_t start = 0;  ///< first byte (inside the quotes for a quoted token)
        std::int32_t length = 0;
        char quote = 0;  ///< the quote character of a quoted token, else 0
        bool found = false;
        std::string_view view(const std::string& text) const {
            return {text.data() + start, std::size_t(length)};
        }
        bool Is(const std::string& text, char c) const {
            return found && !quote && length == 1 && text[start] == c;
        }
    };

    Token NextToken(std::int32_t& pos) const;
    bool NameMatchesAt(std::string_view name, std::int32_t pos) const;
    bool SkipConstruct(std::int32_t lt, std::int32_t& after);
    int ParseElement(int parentRecord, int depth);
    int AllocRecord();
    bool Fail(std::string message);
    std::int32_t NameEnd(int record) const;
    std::string ElementName(int record) const;
    void ShiftBehind(std::int32_t edit, std::int32_t delta, int container, int firstAfter);
    void ShiftSubtree(int record, std::int32_t edit, std::int32_t delta);

    std::string m_text;
    std::string m_error;
    std::vector<XmlElementRecord> m_records;
    int m_parent = 0;
    int m_current = 0;
    int m_child = 0;
    int m_nextFree = 1;
    int m_onElement = 0;
};

/// Decodes &lt; &amp; &gt; &apos; &quot;; any other '&' is kept as it is.
std::string XmlDecodeEntities(std::string_view text);
/// Encodes for element text (< & >) or, with `attribute`, also ' and ".
std::string XmlEncodeEntities(std::string_view text, bool attribute);

/// The largest XML file the program reads: a project of 20,000 pictures is some 30 MB.
inline constexpr std::size_t kMaxXmlFileBytes = std::size_t{256} << 20;

/// Turns an XML file into document text: UTF-16 little-endian (FF FE first) becomes UTF-8,
/// anything else is taken as it is, up to its first zero byte. With `rejectCut`, a text
/// shorter than the file's byte count / 2 - 20 (a zero inside the file) is refused. Only a
/// regular file is read (sys::ReadWholeFile): a FIFO or a device is refused unopened, and a
/// file larger than kMaxXmlFileBytes before it is read. False, with why the file could not
/// be read in `error` when given.
bool ReadXmlFileText(const std::string& path, std::string& text, bool rejectCut,
                     std::string* error = nullptr);

/// Writes a document's text to a file exactly (no byte-order mark, no declaration), through
/// a temporary file and a rename so a failed write leaves the old file intact. A link at the
/// path is replaced, or followed as `atLink` says (sys::ReplaceFileContents).
bool WriteXmlFile(const std::string& path, const CXmlDocument& document, std::string* error = nullptr,
                  sys::AtLink atLink = sys::AtLink::kReplace);
