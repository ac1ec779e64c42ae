/*
 * Holds an XML document as one text plus a table of element records whose byte offsets point into
 * it, so reads cut pieces out of the text and writes edit it in place. LoadText fills the table
 * through the recursive ParseElement; record 0 stands for the document, and index 0 also means "no
 * element" in links and cursor. The navigation methods move the cursor (m_parent, m_current,
 * m_child) that reads and appends work from. After an edit, ShiftBehind must move the offsets
 * behind it, or later reads cut at wrong places. Two functions at the end load and save such text.
 */
#include "model/xml_document.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <limits>

#include "platform/sys/files.h"
#include "platform/sys/text.h"

namespace {

// WriteAttribute's mark for "no value to replace"; real offsets start at 0.
constexpr std::int32_t kNoPos = -1;

// Shared by all documents of the process: LoadText, AllocRecord and ParseElement read it.
std::atomic<int> g_elementLimit{CXmlDocument::kMaxElements};

inline bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Quotes and '[' are left out on purpose: NextToken tests for quotes first, and an indexed name
// such as "item[3]" has to stay one token.
inline bool IsDelimiter(char c) {
    switch (c) {
        case ' ':
        case '\t':
        case '\n':
        case '\r':
        case '<':
        case '>':
        case '=':
        case '\\':
        case '/':
        case '?':
        case '!':
            return true;
        default:
            return false;
    }
}

// The five entities, each with the character it stands for.
struct Entity {
    std::string_view text;
    char c;
};
constexpr Entity kEntities[] = {
    {"&lt;", '<'}, {"&amp;", '&'}, {"&gt;", '>'}, {"&apos;", '\''}, {"&quot;", '"'}};

}  // namespace

// Works in a single pass, so decoded output is not decoded again: "&amp;lt;" becomes "&lt;", not
// "<". An '&' that starts none of the five entities, as in "&#65;", is kept as it is.
std::string XmlDecodeEntities(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t amp = text.find('&', i);
        if (amp == std::string_view::npos) {
            out.append(text.substr(i));
            break;
        }
        out.append(text.substr(i, amp - i));
        i = amp + 1;
        char decoded = '&';
        for (const Entity& e : kEntities) {
            if (text.compare(amp, e.text.size(), e.text) == 0) {
                decoded = e.c;
                i = amp + e.text.size();
                break;
            }
        }
        out += decoded;
    }
    return out;
}

// Quotes are encoded only for attributes, where they could end the value; in element text they
// stay readable. Encoding both kinds lets a value stand between either kind of quote.
std::string XmlEncodeEntities(std::string_view text, bool attribute) {
    std::string out;
    out.reserve(text.size() + 8);
    for (char c : text) {
        switch (c) {
            case '<':
                out += "&lt;";
                break;
            case '&':
                out += "&amp;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '\'':
                if (attribute)
                    out += "&apos;";
                else
                    out += c;
                break;
            case '"':
                if (attribute)
                    out += "&quot;";
                else
                    out += c;
                break;
            default:
                out += c;
        }
    }
    return out;
}

CXmlDocument::CXmlDocument() {
    LoadText(nullptr);
}

bool CXmlDocument::LoadText(const char* text) {
    return LoadText(std::string(text ? text : ""));
}

// Replaces text, records and cursor together. An empty text gives false with no error message, but
// leaves a usable empty document to which AppendElement can add a root.
bool CXmlDocument::LoadText(std::string text) {
    m_text = std::move(text);
    m_error.clear();
    // A first guess of one record per 64 bytes: 6400 bytes give 108 records. The 2 above the limit
    // are record 0 and the record ParseElement takes while it looks for another child and then
    // gives back.
    const std::size_t wanted =
        std::min(m_text.size() / 64 + 8, static_cast<std::size_t>(g_elementLimit.load()) + 2);
    // The table never shrinks between loads; stale records do no harm because AllocRecord clears
    // each one as it hands it out.
    if (m_records.size() < wanted) m_records.resize(wanted);
    m_records[0] = XmlElementRecord{};
    m_nextFree = 1;
    m_parent = m_current = m_child = 0;
    m_onElement = 0;
    if (m_text.empty()) return false;
    // Offsets are signed 32-bit numbers; stopping at half their range leaves room for edits that
    // lengthen the text.
    if (m_text.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max() / 2))
        return Fail("Document too large");
    int root = ParseElement(0, 0);
    // Zero means an end tag stood where the root should start. Either way the half-built records
    // are dropped, so the cursor finds no elements.
    if (root <= 0) {
        m_records[0] = XmlElementRecord{};
        m_nextFree = 1;
        return false;
    }
    m_records[0].firstChild = root;
    return true;
}

bool CXmlDocument::Fail(std::string message) {
    m_error = std::move(message);
    return false;
}

// Growing the table moves the records, so a reference into m_records must not be held across this
// call. Callers keep indexes, or allocate before they take references.
int CXmlDocument::AllocRecord() {
    if (m_nextFree >= static_cast<int>(m_records.size())) {
        std::size_t grown = m_records.size() * 3 / 2;
        // A text that is refused at the element bound grows the records no further than it.
        const std::size_t bound = static_cast<std::size_t>(g_elementLimit.load()) + 2;
        if (m_records.size() < bound && grown > bound) grown = bound;
        // The "+ 1" guarantees growth where half as much again rounds down to nothing, as with a
        // size of 1.
        m_records.resize(grown > m_records.size() ? grown : m_records.size() + 1);
    }
    m_records[m_nextFree] = XmlElementRecord{};
    return m_nextFree++;
}

// Splits the text at `pos` into names, single delimiters and quoted strings, and moves `pos`
// behind the token. For n="a b" it gives n, then =, then the quoted token a b without its quotes.
// A token with `found` false means that only blanks were left.
CXmlDocument::Token CXmlDocument::NextToken(std::int32_t& pos) const {
    Token t;
    const std::int32_t len = static_cast<std::int32_t>(m_text.size());
    while (pos < len && IsBlank(m_text[pos])) ++pos;
    if (pos >= len) return t;
    t.found = true;
    const char c = m_text[pos];
    if (c == '"' || c == '\'') {
        t.quote = c;
        t.start = pos + 1;
        std::size_t close = m_text.find(c, static_cast<std::size_t>(t.start));
        // A string with no closing quote runs to the end of the text.
        std::int32_t end = close == std::string::npos ? len : static_cast<std::int32_t>(close);
        t.length = end - t.start;
        pos = end < len ? end + 1 : len;
        return t;
    }
    t.start = pos;
    if (IsDelimiter(c)) {
        t.length = 1;
        ++pos;
        return t;
    }
    while (pos < len && !IsDelimiter(m_text[pos])) ++pos;
    t.length = pos - t.start;
    return t;
}

// The character behind the name must end it, so "NAME" does not match "NAMES". A '[' ends it too:
// "item" finds "item[3]".
bool CXmlDocument::NameMatchesAt(std::string_view name, std::int32_t pos) const {
    if (m_text.compare(static_cast<std::size_t>(pos), name.size(), name) != 0) return false;
    std::size_t next = static_cast<std::size_t>(pos) + name.size();
    return next >= m_text.size() || IsDelimiter(m_text[next]) || m_text[next] == '[';
}

// Skips "<?...?>", "<![...]]>", "<!-...-->" or a "<!...>" declaration whose mark ('?' or
// '!') stands at `mark`; `after` is the first position behind it.
bool CXmlDocument::SkipConstruct(std::int32_t mark, std::int32_t& after) {
    const std::size_t len = m_text.size();
    if (static_cast<std::size_t>(mark) + 1 >= len) return Fail("Invalid node");
    auto skipTo = [&](std::string_view terminator, std::size_t from) {
        std::size_t f = m_text.find(terminator, from);
        if (f == std::string::npos) return Fail("Invalid node");
        after = static_cast<std::int32_t>(f + terminator.size());
        return true;
    };
    const char next = m_text[mark + 1];
    if (m_text[mark] == '?') return skipTo("?>", mark + 1);
    if (next == '[') return skipTo("]]>", mark + 2);
    if (next == '-') return skipTo("-->", mark + 1);
    // A declaration may hold others in brackets: in "<!DOCTYPE r [<!ELEMENT a (b)>]>" the first
    // '>' comes at bracket depth 1 and is passed over, the second ends it. Quoted strings are
    // skipped, so a '>' inside them does not count.
    std::int32_t p = mark + 1;
    int brackets = 0;
    for (;;) {
        Token t = NextToken(p);
        if (!t.found) return Fail("Invalid node");
        if (t.quote) continue;
        if (m_text[t.start] == '[')
            ++brackets;
        else if (m_text[t.start] == ']')
            --brackets;
        else if (t.Is(m_text, '>') && brackets <= 0) {
            after = t.start + 1;
            return true;
        }
    }
}

void CXmlDocument::SetElementLimitForTesting(int limit) {
    g_elementLimit = limit > 0 ? limit : kMaxElements;
}

// Parses the next element from the parent's endLeft, which serves as the read position until the
// parent's end tag is found. Returns the new record, 0 when the parent's end tag comes next, or -1
// after an error. For "<a><b/></a>" the record of a gets startLeft 0, startRight 2, endLeft 7 and
// endRight 10; that of b gets 3, 6, 5 and 6.
int CXmlDocument::ParseElement(int parentRecord, int depth) {
    // Bounds the recursion and with it the stack. The search for children counts as a level too,
    // so an element with an end tag needs one level more than a self-closing one.
    if (depth >= kMaxDepth) {
        Fail("Elements nested too deeply");
        return -1;
    }
    const int rec = AllocRecord();
    m_records[rec].parent = parentRecord;
    std::int32_t pos = m_records[parentRecord].endLeft;
    std::int32_t lt = 0;
    Token name;
    for (;;) {
        std::size_t found = m_text.find('<', static_cast<std::size_t>(pos));
        if (found == std::string::npos) {
            Fail("Element tag not found");
            return -1;
        }
        lt = static_cast<std::int32_t>(found);
        // If this '<' turns out to open the end tag, the parent's endLeft is already right when 0
        // is returned.
        m_records[parentRecord].endLeft = lt;
        std::int32_t p = lt + 1;
        name = NextToken(p);
        if (!name.found) {
            Fail("Abrupt end within tag");
            return -1;
        }
        if (name.quote) {
            Fail("Tag starts with quote");
            return -1;
        }
        if (name.Is(m_text, '?') || name.Is(m_text, '!')) {
            if (!SkipConstruct(name.start, pos)) return -1;
            continue;
        }
        if (name.Is(m_text, '/')) {
            // Gives back the record taken above. It is still the last one handed out, so element
            // records stay numbered without gaps in document order, which AppendElementsText
            // relies on.
            --m_nextFree;
            return 0;
        }
        break;
    }
    // Tested only once a real element is found, so a document with exactly the limit still gets
    // past the search that meets its last end tag.
    if (const int limit = g_elementLimit.load(); rec > limit) {
        Fail("the document holds more than " + std::to_string(limit) + " elements");
        return -1;
    }
    const std::string_view elementName = name.view(m_text);
    // The first '>' ends the start tag, even between quotes. XmlEncodeEntities writes '>' as
    // "&gt;", so encoded values do not cut their own tag short.
    std::size_t gt = m_text.find('>', static_cast<std::size_t>(name.start + name.length));
    if (gt == std::string::npos) {
        Fail("End of tag not found");
        return -1;
    }
    m_records[rec].startLeft = lt;
    m_records[rec].startRight = static_cast<std::int32_t>(gt);
    // In a self-closing element endLeft is the '/' and startRight equals endLeft + 1. Other
    // methods recognise the form by that equation; "<a></a>" has endLeft = startRight + 1 instead.
    if (m_text[gt - 1] == '/') {
        m_records[rec].endLeft = static_cast<std::int32_t>(gt) - 1;
        m_records[rec].endRight = static_cast<std::int32_t>(gt);
        return rec;
    }
    m_records[rec].endLeft = static_cast<std::int32_t>(gt) + 1;
    int last = 0;
    for (;;) {
        const int child = ParseElement(rec, depth + 1);
        if (child < 0) return -1;
        if (child == 0) break;
        if (last)
            m_records[last].nextSibling = child;
        else
            m_records[rec].firstChild = child;
        last = child;
        // Moves the read position behind the child; without this the next call would parse the
        // same child again.
        m_records[rec].endLeft = m_records[child].endRight + 1;
    }
    const std::string nameText(elementName);
    std::int32_t q = m_records[rec].endLeft;
    if (q >= static_cast<std::int32_t>(m_text.size()) || m_text[q] != '<') {
        Fail("End tag of " + nameText + " element not found");
        return -1;
    }
    ++q;
    // Counts the tokens behind '<': the first must be '/', the second the name. A '>' before both
    // have been seen, as in "</>", is an error.
    int count = 0;
    const std::string_view baseName = elementName.substr(0, elementName.find('['));
    for (;;) {
        Token t = NextToken(q);
        if (!t.found) {
            Fail("End tag not completed for element " + nameText);
            return -1;
        }
        if (t.quote) continue;
        if (t.Is(m_text, '>')) {
            if (count < 2) {
                Fail("End tag not completed for element " + nameText);
                return -1;
            }
            m_records[rec].endRight = t.start;
            return rec;
        }
        ++count;
        if (count == 1 && !t.Is(m_text, '/')) {
            Fail("Expecting end tag of element " + nameText);
            return -1;
        }
        // An indexed element may be closed with or without its index: "<item[3]>" accepts
        // "</item[3]>" and "</item>".
        if (count == 2 && t.view(m_text) != elementName && t.view(m_text) != baseName) {
            Fail("End tag does not correspond to " + nameText);
            return -1;
        }
    }
}

std::int32_t CXmlDocument::NameEnd(int record) const {
    std::int32_t p = m_records[record].startLeft + 1;
    NextToken(p);
    return p;
}

std::string CXmlDocument::ElementName(int record) const {
    std::int32_t p = m_records[record].startLeft + 1;
    Token t = NextToken(p);
    return t.found ? std::string(t.view(m_text)) : std::string();
}

// Searches forward from the current element, or from the first one of the level when there is
// none. A null or empty name matches any element. When nothing matches, the cursor stays put, so
// another name can be tried from the same place.
bool CXmlDocument::NextElement(const char* name) {
    const std::string_view wanted = name ? name : "";
    int candidate = m_current ? m_records[m_current].nextSibling : m_records[m_parent].firstChild;
    for (; candidate; candidate = m_records[candidate].nextSibling) {
        if (!wanted.empty()) {
            std::int32_t p = m_records[candidate].startLeft + 1;
            Token t = NextToken(p);
            if (!t.found || !NameMatchesAt(wanted, t.start)) continue;
        }
        m_current = candidate;
        m_parent = m_records[candidate].parent;
        m_child = 0;
        m_onElement = 1;
        return true;
    }
    return false;
}

bool CXmlDocument::NextChildElement(const char* name) {
    // With no current element, the first of the level is made current, so a child search can begin
    // right after a load.
    if (!m_current && !NextElement(nullptr)) return false;
    const std::string_view wanted = name ? name : "";
    int candidate = m_child ? m_records[m_child].nextSibling : m_records[m_current].firstChild;
    for (; candidate; candidate = m_records[candidate].nextSibling) {
        if (!wanted.empty()) {
            std::int32_t p = m_records[candidate].startLeft + 1;
            Token t = NextToken(p);
            if (!t.found || !NameMatchesAt(wanted, t.start)) continue;
        }
        m_child = candidate;
        return true;
    }
    return false;
}

// m_parent is kept: the next NextElement starts again at the first element of the same level.
void CXmlDocument::RewindLevel() {
    m_current = 0;
    m_child = 0;
    m_onElement = 0;
}

std::string CXmlDocument::GetElementName() const {
    return m_current ? ElementName(m_current) : std::string();
}

// The selected child becomes the current element. If no child was selected, the cursor stands
// before the first one: NextElement then finds it, while reads give nothing.
bool CXmlDocument::EnterElement() {
    if (!m_current || !m_onElement) return false;
    m_parent = m_current;
    m_current = m_child;
    m_child = 0;
    m_onElement = m_current ? 1 : 0;
    return true;
}

bool CXmlDocument::LeaveElement() {
    if (!m_parent) return false;
    // The element just left stays selected as the child, so NextChildElement goes on behind it and
    // a loop over children can enter and leave each one.
    m_child = m_current;
    m_current = m_parent;
    m_parent = m_records[m_current].parent;
    m_onElement = 1;
    return true;
}

// An absent attribute, an empty value and an unquoted value all give an empty string, so callers
// cannot tell them apart. Of two attributes with the same name the first one counts.
std::string CXmlDocument::ReadAttribute(const char* name) const {
    if (!m_current || !m_onElement || !name || !*name) return {};
    std::int32_t p = NameEnd(m_current);
    for (;;) {
        Token t = NextToken(p);
        if (!t.found) return {};
        // Skipping values keeps a word inside one from being taken for an attribute name.
        if (t.quote) continue;
        if (t.Is(m_text, '/') || t.Is(m_text, '>') || t.Is(m_text, '?')) return {};
        if (IsDelimiter(m_text[t.start]) || !NameMatchesAt(name, t.start)) continue;
        NextToken(p);  // the '='
        Token value = NextToken(p);
        return value.found && value.quote ? XmlDecodeEntities(value.view(m_text)) : std::string();
    }
}

std::string CXmlDocument::ReadText() const {
    if (!m_current) return {};
    const XmlElementRecord& r = m_records[m_current];
    // An element with children, or a self-closing one, has no text.
    if (r.firstChild || r.startRight == r.endLeft + 1) return {};
    std::int32_t p = r.startRight + 1;
    while (p < r.endLeft && IsBlank(m_text[p])) ++p;
    static constexpr std::string_view kCdata = "<![CDATA[";
    // 12 bytes are the shortest section, "<![CDATA[" and "]]>", hence more than 11 must remain.
    // Its content is returned undecoded, because entities have no meaning there; blanks before it
    // are dropped, whereas plain text keeps them.
    if (m_text.compare(static_cast<std::size_t>(p), kCdata.size(), kCdata) == 0 && r.endLeft > p + 11) {
        std::size_t close = m_text.find("]]>", static_cast<std::size_t>(p) + kCdata.size());
        if (close != std::string::npos && close + 3 <= static_cast<std::size_t>(r.endLeft))
            return m_text.substr(p + kCdata.size(), close - (p + kCdata.size()));
    }
    return XmlDecodeEntities(std::string_view(m_text).substr(
        r.startRight + 1, static_cast<std::size_t>(r.endLeft - r.startRight - 1)));
}

// Walks with its own stack instead of recursion: sibling chains are followed in the loop and only
// first children are pushed. Offsets before `edit` stay, so an element that spans the edit point
// gets only its later offsets moved.
void CXmlDocument::ShiftSubtree(int record, std::int32_t edit, std::int32_t delta) {
    std::vector<int> pending{record};
    while (!pending.empty()) {
        int r = pending.back();
        pending.pop_back();
        for (; r; r = m_records[r].nextSibling) {
            XmlElementRecord& e = m_records[r];
            for (std::int32_t* off : {&e.startLeft, &e.startRight, &e.endLeft, &e.endRight})
                if (*off >= edit) *off += delta;
            if (e.firstChild) pending.push_back(e.firstChild);
            if (r == record) break;  // the subtree of `record` only, not its siblings
        }
    }
}

// Moves by `delta` every offset at or behind `edit` in the elements that follow the edit
// point: the children of `container` from `firstAfter` on, then each enclosing element's
// own end offsets and the elements after it.
void CXmlDocument::ShiftBehind(std::int32_t edit, std::int32_t delta, int container, int firstAfter) {
    for (int s = firstAfter; s; s = m_records[s].nextSibling) ShiftSubtree(s, edit, delta);
    for (int node = container; node; node = m_records[node].parent) {
        XmlElementRecord& e = m_records[node];
        for (std::int32_t* off : {&e.startLeft, &e.startRight, &e.endLeft, &e.endRight})
            if (*off >= edit) *off += delta;
        for (int s = e.nextSibling; s; s = m_records[s].nextSibling) ShiftSubtree(s, edit, delta);
    }
}

// Inserts behind the selected child or the current element, or at the end of the level when there
// is none, and moves the cursor to the new element. The name goes in as given; only the text is
// encoded.
bool CXmlDocument::AppendElement(const char* name, const char* text, bool asChild) {
    if (!name || !*name) return false;
    int parent, after;
    if (asChild) {
        if (!m_current) return false;
        parent = m_current;
        after = m_child;
    } else {
        parent = m_parent;
        after = m_current;
        if (!parent && m_records[0].firstChild) return false;  // one root only
    }
    const std::string nameText(name);
    const std::string encoded = text ? XmlEncodeEntities(text, false) : std::string();
    std::string element = "<" + nameText;
    element += encoded.empty() ? "/>" : ">" + encoded + "</" + nameText + ">";
    element += "\r\n";

    // Taken before the references into m_records below, since the table may move here.
    const int rec = AllocRecord();
    XmlElementRecord added;
    added.parent = parent;
    // Computes the offsets from the lengths alone, without parsing again: "<c>hi</c>" at 0 gives
    // startRight 2, endLeft 5 and endRight 8; "<c/>" gives 3, 2 and 3.
    auto placeAt = [&](std::int32_t start) {
        added.startLeft = start;
        if (encoded.empty()) {
            added.startRight = start + static_cast<std::int32_t>(nameText.size()) + 2;
            added.endLeft = added.startRight - 1;
            added.endRight = added.startRight;
        } else {
            added.startRight = start + static_cast<std::int32_t>(nameText.size()) + 1;
            added.endLeft = added.startRight + 1 + static_cast<std::int32_t>(encoded.size());
            added.endRight = added.endLeft + static_cast<std::int32_t>(nameText.size()) + 2;
        }
    };

    if (parent && m_records[parent].startRight == m_records[parent].endLeft + 1) {
        // A self-closing parent opens up: "<p/>" becomes "<p>", CR LF, the child, "</p>".
        XmlElementRecord& p = m_records[parent];
        const std::int32_t slash = p.endLeft;
        // Must be read before the replacement, while the parent's offsets still fit the text.
        const std::string parentName = ElementName(parent);
        const std::string replacement = ">\r\n" + element + "</" + parentName + ">";
        m_text.replace(static_cast<std::size_t>(slash), 2, replacement);
        // Adding c to "<p/>" replaces 2 bytes by 13, so delta is 11. The child starts at 2 + 3 =
        // 5, and the parent's endLeft becomes 11 and its endRight 14.
        const std::int32_t delta = static_cast<std::int32_t>(replacement.size()) - 2;
        placeAt(slash + 3);
        p.startRight = slash;
        p.endLeft = slash + 3 + static_cast<std::int32_t>(element.size());
        p.endRight = p.endLeft + static_cast<std::int32_t>(parentName.size()) + 2;
        p.firstChild = rec;
        // Starts at the grandparent because the parent's own offsets were set just above;
        // including the parent would move them twice.
        ShiftBehind(slash + 2, delta, p.parent, p.nextSibling);
    } else {
        std::int32_t pos;
        const std::int32_t len = static_cast<std::int32_t>(m_text.size());
        if (after)
            pos = m_records[after].endRight + 1;
        else if (parent)
            pos = m_records[parent].endLeft;
        else
            pos = m_records[0].endLeft = len;
        std::int32_t q = pos;
        while (q < len && IsBlank(m_text[q])) ++q;
        // Steps over the line break behind the previous element so that the new one starts on its
        // own line. If other text follows the blanks, the position stays directly behind the
        // element.
        if (q == len || m_text[q] == '<') pos = q;
        std::string inserted;
        // "<p></p>" gets a line break first, which gives it the same layout as an opened "<p/>".
        if (parent && !after && m_records[parent].startRight + 1 == m_records[parent].endLeft)
            inserted = "\r\n";
        inserted += element;
        m_text.insert(static_cast<std::size_t>(pos), inserted);
        // Runs before the new record is linked in, so the shift cannot reach that record; placeAt
        // then sets its final offsets.
        ShiftBehind(pos, static_cast<std::int32_t>(inserted.size()), parent,
                    after ? m_records[after].nextSibling : 0);
        placeAt(pos + static_cast<std::int32_t>(inserted.size() - element.size()));
        if (after) {
            added.nextSibling = m_records[after].nextSibling;
            m_records[after].nextSibling = rec;
        } else if (int c = m_records[parent].firstChild) {
            while (m_records[c].nextSibling) c = m_records[c].nextSibling;
            m_records[c].nextSibling = rec;
        } else {
            m_records[parent].firstChild = rec;
        }
    }
    m_records[rec] = added;

    if (asChild) {
        m_child = rec;
    } else {
        m_current = rec;
        m_parent = parent;
        m_child = 0;
    }
    m_onElement = 1;
    return true;
}

// The view points into m_text and is valid only until the next load or edit.
std::string_view CXmlDocument::CurrentElementText() const {
    if (!m_current || !m_onElement) return {};
    const XmlElementRecord& r = m_records[m_current];
    return std::string_view(m_text).substr(static_cast<std::size_t>(r.startLeft),
                                           static_cast<std::size_t>(r.endRight - r.startLeft + 1));
}

// Puts the elements behind the current one and makes the last of them current. Text and comments
// between the given elements are not carried over. Input that does not parse or holds no element
// gives false before this document is touched.
bool CXmlDocument::AppendElementsText(std::string_view elements) {
    // The elements are parsed on their own inside a wrapper, their text laid out as
    // AppendElement lays out its own, and their records taken over behind a placeholder
    // element that AppendElement puts where the first of them goes.
    CXmlDocument part;
    std::string laidOut;
    {
        CXmlDocument given;
        if (!given.LoadText("<k>" + std::string(elements) + "</k>")) return false;
        for (int c = given.m_records[1].firstChild; c; c = given.m_records[c].nextSibling) {
            const XmlElementRecord& r = given.m_records[c];
            laidOut.append(given.m_text, static_cast<std::size_t>(r.startLeft),
                           static_cast<std::size_t>(r.endRight - r.startLeft + 1));
            laidOut += "\r\n";
        }
    }
    if (laidOut.empty()) return false;
    // Parsed a second time because the offsets have to match the laid-out text that is really
    // inserted.
    if (!part.LoadText("<k>" + laidOut + "</k>")) return false;
    if (!AppendElement("k", nullptr, false)) return false;

    const int placeholder = m_current;
    const int parent = m_parent;
    const int followedBy = m_records[placeholder].nextSibling;
    const std::int32_t at = m_records[placeholder].startLeft;
    const std::size_t replaced = 4 + 2;  // "<k/>" and its CR LF
    m_text.replace(static_cast<std::size_t>(at), replaced, laidOut);
    const std::int32_t delta =
        static_cast<std::int32_t>(laidOut.size()) - static_cast<std::int32_t>(replaced);
    // The placeholder's own record is not shifted; the first element's offsets overwrite it below.
    ShiftBehind(at + static_cast<std::int32_t>(replaced), delta, parent, followedBy);

    // The part's records 2.. (1 is the wrapper) move in, the first into the placeholder's.
    const std::int32_t offset = at - (part.m_records[1].startRight + 1);
    std::vector<int> index(static_cast<std::size_t>(part.m_nextFree), 0);
    index[1] = parent;
    for (int r = 2; r < part.m_nextFree; ++r)
        index[static_cast<std::size_t>(r)] = r == 2 ? placeholder : AllocRecord();
    int last = 0;
    for (int r = 2; r < part.m_nextFree; ++r) {
        const XmlElementRecord& from = part.m_records[static_cast<std::size_t>(r)];
        XmlElementRecord& to = m_records[static_cast<std::size_t>(index[static_cast<std::size_t>(r)])];
        to.startLeft = from.startLeft + offset;
        to.startRight = from.startRight + offset;
        to.endLeft = from.endLeft + offset;
        to.endRight = from.endRight + offset;
        to.parent = index[static_cast<std::size_t>(from.parent)];
        to.firstChild = from.firstChild ? index[static_cast<std::size_t>(from.firstChild)] : 0;
        to.nextSibling = from.nextSibling ? index[static_cast<std::size_t>(from.nextSibling)] : 0;
        // The last top-level element is joined to whatever followed the placeholder, or the rest
        // of the level would be lost.
        if (from.parent == 1 && !from.nextSibling) {
            to.nextSibling = followedBy;
            last = index[static_cast<std::size_t>(r)];
        }
    }
    m_current = last;
    m_parent = parent;
    m_child = 0;
    m_onElement = 1;
    return true;
}

// Replaces an existing quoted value between its quotes, or adds the attribute at the end of the
// start tag. A null value is written as an empty one.
bool CXmlDocument::WriteAttribute(int element, const char* name, const char* value) {
    if (element <= 0 || element >= m_nextFree || !m_onElement || !name || !*name) return false;
    const std::string encoded = XmlEncodeEntities(value ? value : "", true);
    XmlElementRecord& e = m_records[element];
    std::int32_t edit = kNoPos, removed = 0;
    std::string inserted;
    std::int32_t p = NameEnd(element);
    for (;;) {
        Token t = NextToken(p);
        if (!t.found || t.start >= e.startRight) break;
        if (t.quote || IsDelimiter(m_text[t.start]) || !NameMatchesAt(name, t.start)) continue;
        NextToken(p);
        Token v = NextToken(p);
        if (v.found && v.quote) {
            if (v.start + v.length >= e.startRight) return false;  // a value that runs past the tag
            edit = v.start;
            removed = v.length;
            inserted = encoded;
        }
        break;
    }
    if (edit == kNoPos) {
        // Goes before the '/' of a self-closing tag, otherwise before the '>'. Adding n="1" to
        // "<a/>" inserts 6 bytes at 2, so endLeft moves from 2 to 8 and startRight from 3 to 9.
        edit = e.startRight == e.endLeft + 1 ? e.endLeft : e.startRight;
        inserted = " " + std::string(name) + "=\"" + encoded + "\"";
    }
    m_text.replace(static_cast<std::size_t>(edit), static_cast<std::size_t>(removed), inserted);
    // The element itself is the container here, so its own tag ends move along with its children
    // and all that follows.
    ShiftBehind(edit + removed, static_cast<std::int32_t>(inserted.size()) - removed, element, e.firstChild);
    return true;
}

bool ReadXmlFileText(const std::string& path, std::string& text, bool rejectCut, std::string* error) {
    std::string data;
    text.clear();
    if (!sys::ReadWholeFile(path, data, kMaxXmlFileBytes, error)) {
        // Relies on errno as the read left it, so nothing that might change it may come in
        // between.
        if (errno == EFBIG && error)
            *error = "'" + path + "' is larger than " + std::to_string(kMaxXmlFileBytes >> 20) +
                     " MB, more than any file the program writes";
        return false;
    }
    // Kept for the test below, since `data` is cut or moved from before then.
    const std::size_t fileBytes = data.size();
    if (data.size() >= 2 && static_cast<unsigned char>(data[0]) == 0xFF &&
        static_cast<unsigned char>(data[1]) == 0xFE) {
        text = sys::Utf16LeToUtf8(std::string_view(data).substr(2));
    } else {
        // The text is the file's own bytes: no second copy of a large file.
        data.resize(strnlen(data.data(), data.size()));
        text = std::move(data);
    }
    // UTF-16 text in plain ASCII shrinks to about half its bytes, so only less than half, minus
    // 20, counts as cut: a 1000-byte file needs at least 480 bytes of text. The signed casts
    // matter for tiny files, where the bound drops below zero and refuses nothing.
    if (rejectCut && static_cast<std::int64_t>(text.size()) < static_cast<std::int64_t>(fileBytes) / 2 - 20) {
        text.clear();
        if (error) *error = "'" + path + "' holds zero bytes inside its text";
        return false;
    }
    return true;
}

bool WriteXmlFile(const std::string& path, const CXmlDocument& document, std::string* error,
                  sys::AtLink atLink) {
    // Edits are made in the text itself, so it is already the finished file content and nothing
    // has to be built from the records.
    return sys::ReplaceFileContents(path, document.Text(), error, atLink);
}
