/*
 * Drives CXmlDocument in three ways: building text by appending elements and attributes, parsing
 * text and walking it with a cursor, and passing text through real files. The cursor ties the
 * calls together: appends and attribute writes act at the current element, EnterElement makes the
 * next search start among its children, and LeaveElement goes back to the parent. Expected text is
 * compared literally, CRLF line ends included. Several writer tests also walk the element records,
 * because each edit of the text has to move the stored offsets with it.
 */
#include <gtest/gtest.h>

#include "model/xml_document.h"
#include "support/hostile_files.h"
#include "support/temp_folder.h"

using namespace std::string_literals;

namespace {

// Loads a text and stands the cursor on the root.
CXmlDocument Load(const std::string& text, const char* root) {
    // Both checks are EXPECT, so a document that failed to load is still returned and the caller's
    // own checks fail as well.
    CXmlDocument doc;
    EXPECT_TRUE(doc.LoadText(text)) << doc.Error();
    EXPECT_TRUE(doc.NextElement(root));
    return doc;
}

// Checks that every record's offsets point at the brackets they stand for.
void ExpectConsistent(const CXmlDocument& doc, int record = 0) {
    const std::string& t = doc.Text();
    // Records link by index, and index 0 ends a sibling chain. Record 0 stands above the root, so
    // the default argument walks the whole document.
    for (int r = doc.Records()[record].firstChild; r; r = doc.Records()[r].nextSibling) {
        const XmlElementRecord& e = doc.Records()[r];
        EXPECT_EQ(t[e.startLeft], '<') << r;
        EXPECT_EQ(t[e.startRight], '>') << r;
        EXPECT_EQ(t[e.endRight], '>') << r;
        // In "<a/>" the end tag shares the start tag's brackets: startRight is 3 and endLeft is 2,
        // the slash. In "<a></a>" startRight is 2 and endLeft is 3, where "</" begins.
        if (e.startRight == e.endLeft + 1)
            EXPECT_EQ(t[e.endLeft], '/') << r;
        else
            EXPECT_EQ(t.substr(e.endLeft, 2), "</") << r;
        EXPECT_EQ(e.parent, record);
        ExpectConsistent(doc, r);
    }
}

}  // namespace

TEST(XmlWriter, WritesOneElementPerLineWithCrLf) {
    CXmlDocument doc;
    // With no current element, an append with false as the last argument creates the root and
    // makes it current. With true, the new element becomes a child and the cursor stays on the
    // parent, so VERSION and RunTimes end up side by side.
    ASSERT_TRUE(doc.AppendElement("reference", nullptr, false));
    ASSERT_TRUE(doc.AppendElement("VERSION", "3.0.6", true));
    ASSERT_TRUE(doc.AppendElement("RunTimes", "5", true));
    EXPECT_EQ(doc.Text(),
              "<reference>\r\n<VERSION>3.0.6</VERSION>\r\n<RunTimes>5</RunTimes>\r\n</reference>\r\n");
    ExpectConsistent(doc);
}

TEST(XmlWriter, NestsWithEnterAndLeaveAndSetsAttributes) {
    CXmlDocument doc;
    ASSERT_TRUE(doc.AppendElement("project", nullptr, false));
    ASSERT_TRUE(doc.WriteAttribute(doc.Current(), "version", "1"));
    ASSERT_TRUE(doc.EnterElement());
    // After EnterElement the cursor stands before the first child, so false adds inside project,
    // not beside it. The later append with false, made while the first slideshow is current, adds
    // a sibling after it.
    ASSERT_TRUE(doc.AppendElement("slideshow", nullptr, false));
    ASSERT_TRUE(doc.WriteAttribute(doc.Current(), "name", "Trip \"A\" & <B>"));
    ASSERT_TRUE(doc.AppendElement("picture", "a.jpg", true));
    ASSERT_TRUE(doc.AppendElement("picture", "b.jpg", true));
    ASSERT_TRUE(doc.AppendElement("slideshow", nullptr, false));
    ASSERT_TRUE(doc.LeaveElement());
    // Writing an existing attribute replaces its value. Going from "1" to "22" lengthens the
    // root's start tag, so every offset behind it must shift by one.
    ASSERT_TRUE(doc.WriteAttribute(doc.Current(), "version", "22"));
    EXPECT_EQ(doc.Text(),
              "<project version=\"22\">\r\n"
              "<slideshow name=\"Trip &quot;A&quot; &amp; &lt;B&gt;\">\r\n"
              "<picture>a.jpg</picture>\r\n<picture>b.jpg</picture>\r\n</slideshow>\r\n"
              "<slideshow/>\r\n"
              "</project>\r\n");
    ExpectConsistent(doc);

    CXmlDocument back = Load(doc.Text(), "project");
    EXPECT_EQ(back.ReadAttribute("version"), "22");
    ASSERT_TRUE(back.EnterElement());
    ASSERT_TRUE(back.NextElement("slideshow"));
    EXPECT_EQ(back.ReadAttribute("name"), "Trip \"A\" & <B>");
    ASSERT_TRUE(back.EnterElement());
    ASSERT_TRUE(back.NextElement("picture"));
    EXPECT_EQ(back.ReadText(), "a.jpg");
    ASSERT_TRUE(back.NextElement("picture"));
    EXPECT_EQ(back.ReadText(), "b.jpg");
    EXPECT_FALSE(back.NextElement("picture"));
    ASSERT_TRUE(back.LeaveElement());
    ASSERT_TRUE(back.NextElement("slideshow"));
    EXPECT_EQ(back.ReadText(), "");
}

TEST(XmlWriter, AChildOpensAnEmptyParentInEitherForm) {
    for (const char* parent : {"<r></r>\r\n", "<r/>\r\n"}) {
        CXmlDocument doc = Load(parent, "r");
        ASSERT_TRUE(doc.AppendElement("x", "1", true));
        EXPECT_EQ(doc.Text(), "<r>\r\n<x>1</x>\r\n</r>\r\n") << parent;
        ExpectConsistent(doc);
        // A null text gives the self-closed form, and the new child goes after the existing x.
        ASSERT_TRUE(doc.AppendElement("y", nullptr, true));
        EXPECT_EQ(doc.Text(), "<r>\r\n<x>1</x>\r\n<y/>\r\n</r>\r\n") << parent;
        ExpectConsistent(doc);
    }
}

TEST(XmlWriter, InsertingInTheMiddleKeepsLaterOffsetsRight) {
    CXmlDocument doc = Load("<r>\r\n<a/>\r\n<c><d>t</d></c>\r\n</r>\r\n", "r");
    ASSERT_TRUE(doc.EnterElement());
    ASSERT_TRUE(doc.NextElement("a"));
    // With a as the current element, b is inserted directly behind it, so the records of c and d,
    // already parsed, have to move along.
    ASSERT_TRUE(doc.AppendElement("b", "2", false));
    EXPECT_EQ(doc.Text(), "<r>\r\n<a/>\r\n<b>2</b>\r\n<c><d>t</d></c>\r\n</r>\r\n");
    ExpectConsistent(doc);
    ASSERT_TRUE(doc.NextElement("c"));
    ASSERT_TRUE(doc.WriteAttribute(doc.Current(), "k", "v"));
    // The value grows and then shrinks to nothing, which shifts the later offsets in both
    // directions. An empty value keeps the attribute as k="" and does not remove it.
    ASSERT_TRUE(doc.WriteAttribute(doc.Current(), "k", "longer value"));
    ASSERT_TRUE(doc.WriteAttribute(doc.Current(), "k", ""));
    ExpectConsistent(doc);
    ASSERT_TRUE(doc.EnterElement());
    ASSERT_TRUE(doc.NextElement("d"));
    EXPECT_EQ(doc.ReadText(), "t");
    EXPECT_EQ(doc.Text(), "<r>\r\n<a/>\r\n<b>2</b>\r\n<c k=\"\"><d>t</d></c>\r\n</r>\r\n");
}

TEST(XmlWriter, EncodesTextButNotNames) {
    CXmlDocument doc;
    // Quotes stay as they are in element text, while in an attribute value a double quote becomes
    // &quot;.
    ASSERT_TRUE(doc.AppendElement("v", "a<b & c>d 'q' \"w\"", false));
    EXPECT_EQ(doc.Text(), "<v>a&lt;b &amp; c&gt;d 'q' \"w\"</v>\r\n");
    CXmlDocument back = Load(doc.Text(), "v");
    EXPECT_EQ(back.ReadText(), "a<b & c>d 'q' \"w\"");
}

TEST(XmlWriter, RefusesWhatWouldBreakTheDocument) {
    CXmlDocument doc;
    EXPECT_FALSE(doc.AppendElement("x", "1", true));  // no current element
    EXPECT_FALSE(doc.WriteAttribute(doc.Current(), "a", "b"));
    ASSERT_TRUE(doc.AppendElement("root", nullptr, false));
    EXPECT_FALSE(doc.AppendElement("second", nullptr, false));  // one root only
    EXPECT_FALSE(doc.AppendElement("", "1", true));
    // The refused calls must leave no trace in the text or the cursor's element.
    EXPECT_EQ(doc.Text(), "<root/>\r\n");
}

TEST(XmlReader, LoadFailuresGiveFalseAndTheirErrorText) {
    struct Case {
        std::string text;
        std::string error;
    };
    // The first two inputs fail with an empty error text, so callers must test the return value of
    // LoadText and not Error().
    const Case cases[] = {
        {"", ""},
        {"</a>", ""},
        {"<a>", "Element tag not found"},
        {"   no tags at all", "Element tag not found"},
        {"<", "Abrupt end within tag"},
        {"<\"a\">", "Tag starts with quote"},
        {"<?xml version=\"1.0\"", "Invalid node"},
        {"<!-- open comment <a/>", "Invalid node"},
        {"<a", "End of tag not found"},
        {"<a><b></a>", "End tag does not correspond to b"},
        {"<a></b>", "End tag does not correspond to a"},
        {"<a></", "End tag not completed for element a"},
        {"<a></a", "End tag not completed for element a"},
        {"<a><b/><", "Abrupt end within tag"},
    };
    for (const Case& c : cases) {
        CXmlDocument doc;
        EXPECT_FALSE(doc.LoadText(c.text)) << c.text;
        EXPECT_EQ(doc.Error(), c.error) << c.text;
        EXPECT_FALSE(doc.HasRootElement());
        EXPECT_FALSE(doc.NextElement(nullptr));
    }
}

TEST(XmlReader, DeepNestingIsRefusedNotAStackOverflow) {
    std::string text;
    // None of these tags is closed, yet the expected error names the depth: the parser has to stop
    // on the way down, before it reaches the end of the text.
    for (int i = 0; i < 1000000; ++i) text += "<a>";
    CXmlDocument doc;
    EXPECT_FALSE(doc.LoadText(text));
    EXPECT_EQ(doc.Error(), "Elements nested too deeply");

    std::string ok;
    for (int i = 0; i < 100; ++i) ok += "<a>";
    for (int i = 0; i < 100; ++i) ok += "</a>";
    // The same object is reused, so a failed load must not spoil the next one.
    EXPECT_TRUE(doc.LoadText(ok));
}

TEST(XmlReader, MoreElementsThanTheBoundAreRefusedWithoutTheirMemory) {
    // The limit is set through a static function and would outlast this test, so the destructor
    // resets it when the scope ends.
    struct RestoreBound {
        ~RestoreBound() { CXmlDocument::SetElementLimitForTesting(0); }
    } restore;
    CXmlDocument::SetElementLimitForTesting(1000);
    auto root = [](int children) {
        std::string text = "<r>";
        for (int i = 0; i < children; ++i) text += "<b/>";
        return text + "</r>";
    };
    CXmlDocument doc;
    EXPECT_FALSE(doc.LoadText(root(100000)));
    EXPECT_EQ(doc.Error(), "the document holds more than 1000 elements");
    // 1000 elements plus record 0 make 1001, and the check allows one more.
    EXPECT_LE(doc.Records().size(), 1002u) << "the records grew no further than the bound";
    EXPECT_FALSE(doc.HasRootElement());
    // 999 children and the root make exactly 1000 elements, so the bound itself is still accepted.
    EXPECT_TRUE(doc.LoadText(root(999))) << doc.Error();
}

TEST(XmlReader, SkipsDeclarationsCommentsAndWhatFollowsTheRoot) {
    CXmlDocument doc = Load(
        "<?xml version=\"1.0\"?>\r\n<!DOCTYPE r [ <!ELEMENT r ANY> ]>\r\n<!-- a > comment -->\r\n"
        "<r><![CDATA[<not a tag>]]><a/><!-- x --><?pi?></r>\r\nthis trailing text is <not parsed",
        "r");
    ASSERT_TRUE(doc.EnterElement());
    // A null name matches any element. Finding a first and nothing after it shows that the CDATA
    // section, the comment and the processing instruction produced no elements.
    ASSERT_TRUE(doc.NextElement(nullptr));
    EXPECT_EQ(doc.GetElementName(), "a");
    EXPECT_FALSE(doc.NextElement(nullptr));
}

TEST(XmlReader, EndTagsMayHaveBlanksAndExtraWords) {
    // Only the first word of an end tag counts, after optional blanks, and a bracketed suffix in
    // the start tag is ignored when the two are matched.
    for (const char* text : {"<a>x</a >", "<a>x</ a>", "<a>x</a junk>", "<a[1]>x</a>"}) {
        CXmlDocument doc;
        EXPECT_TRUE(doc.LoadText(text)) << text << ": " << doc.Error();
    }
}

TEST(XmlReader, AttributeRules) {
    CXmlDocument doc = Load("<e a=\"1\" b='two' c=3 dd=\"&lt;&quot;&apos;&amp;&gt;\" d=\"x>y\">t</e>", "e");
    EXPECT_EQ(doc.ReadAttribute("a"), "1");
    EXPECT_EQ(doc.ReadAttribute("b"), "two");
    EXPECT_EQ(doc.ReadAttribute("c"), "");  // unquoted values are never found
    EXPECT_EQ(doc.ReadAttribute("dd"), "<\"'&>");
    // The search for d must pass over dd, which comes first. The value runs to its closing quote,
    // beyond the '>' inside it.
    EXPECT_EQ(doc.ReadAttribute("d"), "x>y");
    EXPECT_EQ(doc.ReadAttribute("missing"), "");
    EXPECT_EQ(doc.ReadAttribute(""), "");
    // A '>' in a quoted value ends the start tag while parsing.
    EXPECT_EQ(doc.ReadText(), "y\">t");
}

TEST(XmlReader, TextRules) {
    struct Case {
        std::string content;
        std::string text;
    };
    // Unknown or unterminated entities stay as written, and decoding is done once: "&amp;lt;"
    // becomes "&lt;", not "<". When the content starts with CDATA, even after blanks, only the
    // section's inside is returned, undecoded, and the rest is dropped.
    const Case cases[] = {
        {"  &lt;x&gt; &x;  ", "  <x> &x;  "},
        {" <![CDATA[<word &lt;]]> more", "<word &lt;"},
        {"<![CDATA[]]>", ""},
        {"a&amp", "a&amp"},
        {"&amp;lt;", "&lt;"},
        {"", ""},
    };
    for (const Case& c : cases) {
        CXmlDocument doc = Load("<t>" + c.content + "</t>", "t");
        EXPECT_EQ(doc.ReadText(), c.text) << c.content;
    }
    // An element that holds a child gives empty text.
    EXPECT_EQ(Load("<t><child/></t>", "t").ReadText(), "");
    EXPECT_EQ(Load("<t/>", "t").ReadText(), "");
}

TEST(XmlReader, NamesMatchWholeWordsAtTheStartOfTheTag) {
    const std::string text = "<r><Preference File>p.xml</Preference File><Preference/><a[2]/></r>";
    struct Case {
        const char* name;
        const char* foundText;  // null: not found
        const char* elementName;
    };
    // A search name may contain a blank, but GetElementName stops at the first one. "a" matches
    // a[2], whose reported name keeps the suffix. "r" is not found because the search covers the
    // root's children, not the root.
    const Case cases[] = {
        {"Preference File", "p.xml", "Preference"},
        {"Preference", "p.xml", "Preference"},
        {"Prefer", nullptr, nullptr},
        {"Pref", nullptr, nullptr},
        {"a", "", "a[2]"},
        {"r", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        CXmlDocument doc = Load(text, "r");
        ASSERT_TRUE(doc.EnterElement());
        EXPECT_EQ(doc.NextElement(c.name), c.foundText != nullptr) << c.name;
        if (c.foundText) {
            EXPECT_EQ(doc.ReadText(), c.foundText) << c.name;
            EXPECT_EQ(doc.GetElementName(), c.elementName);
        }
    }
}

TEST(XmlReader, SearchesNeverGoBack) {
    CXmlDocument doc = Load("<r><a/><b/></r>", "r");
    ASSERT_TRUE(doc.EnterElement());
    ASSERT_TRUE(doc.NextElement("b"));
    EXPECT_FALSE(doc.NextElement("a"));
    // A failed search leaves the cursor where it was.
    EXPECT_EQ(doc.GetElementName(), "b");
}

TEST(XmlReader, CursorMovesThroughLevels) {
    CXmlDocument doc = Load("<r><a><x/><y/></a><b/></r>", "r");
    EXPECT_FALSE(doc.LeaveElement() && doc.LeaveElement());
    // The attempts to leave may have moved the cursor, so the document is loaded again.
    doc = Load("<r><a><x/><y/></a><b/></r>", "r");
    ASSERT_TRUE(doc.EnterElement());
    ASSERT_TRUE(doc.NextElement("a"));
    ASSERT_TRUE(doc.EnterElement());
    ASSERT_TRUE(doc.NextElement("y"));
    ASSERT_TRUE(doc.LeaveElement());
    EXPECT_EQ(doc.GetElementName(), "a");
    // Having left a, the search goes on with a's next sibling and not with its children.
    ASSERT_TRUE(doc.NextElement(nullptr));
    EXPECT_EQ(doc.GetElementName(), "b");
    ASSERT_TRUE(doc.LeaveElement());
    EXPECT_EQ(doc.GetElementName(), "r");
    EXPECT_FALSE(doc.LeaveElement());

    CXmlDocument kids = Load("<r><a/><b/><a/></r>", "r");
    // NextChildElement keeps its own place below the current element: two calls find both a
    // elements, skipping b, the third fails, and r stays current throughout.
    ASSERT_TRUE(kids.NextChildElement("a"));
    ASSERT_TRUE(kids.NextChildElement("a"));
    EXPECT_FALSE(kids.NextChildElement("a"));
    EXPECT_EQ(kids.GetElementName(), "r");
}

TEST(XmlFiles, Utf16FilesLoadLikeTheirUtf8Form) {
    test::TempFolder dir;
    const std::string utf8 = "<r name=\"Caf\xC3\xA9\">\xE2\x82\xAC</r>";
    // FF FE is the byte order mark of little-endian UTF-16, so the loop writes the low byte first:
    // U+20AC becomes AC 20.
    std::string utf16 = "\xFF\xFE";
    for (char16_t c : u"<r name=\"Caf\u00e9\">\u20ac</r>") {
        // The array of a string literal includes its terminating zero, which must not reach the
        // file.
        if (!c) break;
        utf16 += static_cast<char>(c & 0xFF);
        utf16 += static_cast<char>(c >> 8);
    }
    std::string text;
    // ASCII characters in UTF-16 carry zero bytes, and the strict flag must not take those for a
    // cut file.
    ASSERT_TRUE(ReadXmlFileText(dir.Write("u16.xml", utf16), text, true));
    EXPECT_EQ(text, utf8);
    CXmlDocument doc = Load(text, "r");
    EXPECT_EQ(doc.ReadAttribute("name"), "Caf\xC3\xA9");
}

TEST(XmlFiles, ACutFileIsRejectedWhereTheReaderAsks) {
    test::TempFolder dir;
    // The s suffix keeps the zero byte; as a plain literal it would add nothing to the string.
    const std::string path = dir.Write("cut.xml", "<r>" + "\0"s + std::string(100, 'x') + "</r>");
    std::string text;
    EXPECT_FALSE(ReadXmlFileText(path, text, true));
    // Without the strict flag the text simply ends at the zero byte, and the hundred x characters
    // and the end tag are lost.
    EXPECT_TRUE(ReadXmlFileText(path, text, false));
    EXPECT_EQ(text, "<r>");
    EXPECT_FALSE(ReadXmlFileText(dir / "missing.xml", text, false));
}

TEST(XmlFiles, AFifoIsRefusedUnopenedWithTheReason) {
    test::TempFolder dir;
    // Opening a FIFO for reading normally blocks until a writer appears, so the refusal has to
    // come before any open.
    const std::string fifo = test::MakeFifo(dir / "referenceFile.xml");
    std::string text, error;
    EXPECT_FALSE(
        test::CallGuardedAgainstFifo(fifo, [&] { return ReadXmlFileText(fifo, text, false, &error); }));
    EXPECT_NE(error.find("is not a regular file (a FIFO)"), std::string::npos) << error;
}

TEST(XmlFiles, WritingPutsOutTheTextExactlyAndReplacesSafely) {
    test::TempFolder dir;
    CXmlDocument doc;
    ASSERT_TRUE(doc.AppendElement("reference", nullptr, false));
    ASSERT_TRUE(doc.AppendElement("RunTimes", "5", true));
    const std::string path = dir.Write("referenceFile.xml", "old");
    ASSERT_TRUE(WriteXmlFile(path, doc));
    // Byte equality shows that the old content is gone and the CRLF pairs were not translated.
    EXPECT_EQ(test::ReadFile(path), "<reference>\r\n<RunTimes>5</RunTimes>\r\n</reference>\r\n");
    EXPECT_FALSE(WriteXmlFile(dir / "no/folder.xml", doc));
}
