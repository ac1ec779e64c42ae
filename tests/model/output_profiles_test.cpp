/*
 * Tests how output profiles are read from XML, from one option up through one profile file, one
 * folder of profiles and the catalogue that names the folders. The cases build their input by
 * changing one complete profile text or by joining catalogue fragments, write it below a temporary
 * folder, load it through the model classes and compare the resulting texts, indexes and order.
 * Options keep a current and a default value, and the selection tests check that only the current
 * one moves. The concurrency test near the end changes the current profile on one thread while
 * another takes snapshots, which must show one complete state.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "model/profile_group_list.h"
#include "model/xml_document.h"
#include "platform/sys/log.h"
#include "support/temp_folder.h"

namespace {

using P = ProfileOption;

// A complete profile file; NAME and INDEX are filled in by MakeProfile.
constexpr const char* kProfileTemplate = R"(<?xml version="1.0"?>
<output_profile>
<format format="dvd" ext="mpg" desc_s="NAME" desc_l="NAME long" list_index="INDEX"/>
<parameters>
<video>
<codec value="mpeg2video" list_index="0" value_list_count="1"><value_list value="mpeg2video"/></codec>
<size value="720x576" list_index="1" value_list_count="2"><value_list value="720x480"/><value_list value="720x576"/></size>
<bitrate value="6000" list_index="0" value_list_count="2"><value_list value="6000"/><value_list value="8000"/></bitrate>
<framerate value="25" list_index="0" value_list_count="2"><value_list value="25"/><value_list value="29.97"/></framerate>
</video>
<audio>
<codec value="mp2" list_index="0" value_list_count="2"><value_list value="mp2"/><value_list value="ac3"/></codec>
<bitrate value="224" list_index="1" value_list_count="3"><value_list value="192"/><value_list value="224"/><value_list value="256"/></bitrate>
<samplerate value="48000" list_index="0" value_list_count="1"><value_list value="48000"/></samplerate>
<channel value="2" list_index="0" value_list_count="2"><value_list value="2"/><value_list value="1"/></channel>
</audio>
</parameters>
</output_profile>
)";

// The search resumes behind the inserted text, so a replacement may contain the text it replaces:
// "<video>" can become a note followed by "<video>" without looping. An empty `from` would match
// for ever and must not be passed.
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The name goes in before the index, so a name that contains "INDEX" would be altered by the
// second replacement. The name also becomes the start of the long description, as in "P long".
std::string MakeProfile(std::string_view name = "P", int listIndex = 0) {
    return ReplaceAll(ReplaceAll(kProfileTemplate, "NAME", name), "INDEX", std::to_string(listIndex));
}

// The same text as UTF-16 little-endian with its FF FE mark (code points below U+10000).
std::string ToUtf16Le(std::string_view utf8) {
    // The loop below has no step of its own; each branch moves `i` past the bytes it has read. The
    // input must end on a whole UTF-8 sequence, because the longer branches read one or two bytes
    // ahead.
    std::string out = "\xFF\xFE";
    for (std::size_t i = 0; i < utf8.size();) {
        // Plain char may be signed, and then bytes from 0x80 up would compare as negative and take
        // the one-byte branch.
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        unsigned cp;
        // The lead byte tells the length. C3 A9 gives 3 << 6 | 0x29 = 0xE9, and E2 82 AC gives 2
        // << 12 | 2 << 6 | 0x2C = 0x20AC.
        if (c < 0x80)
            cp = c, i += 1;
        else if (c < 0xE0)
            cp = (c & 0x1Fu) << 6 | (utf8[i + 1] & 0x3F), i += 2;
        else
            cp = (c & 0x0Fu) << 12 | (utf8[i + 1] & 0x3Fu) << 6 | (utf8[i + 2] & 0x3F), i += 3;
        // Little-endian puts the low byte first, so 0x20AC is written as AC 20. ASCII characters
        // get a zero high byte.
        out += static_cast<char>(cp & 0xFF);
        out += static_cast<char>(cp >> 8);
    }
    return out;
}

// Drops the indexes, so that an option's entries can be compared with a plain list in their stored
// order.
std::vector<std::string> Texts(const CProfileValueList& option) {
    std::vector<std::string> texts;
    for (const CProfileValue& v : option.values()) texts.push_back(v.text);
    return texts;
}

// Goes through the options by number. The expected lists in the tests rely on that order: video
// codec, size, bitrate and frame rate, then audio codec, bitrate, sample rate and channels.
ProfileTexts CurrentTexts(const COutputProfile& p) {
    ProfileTexts texts;
    for (int o = 0; o < kProfileOptionCount; ++o) texts[static_cast<P>(o)] = p.CurrentText(static_cast<P>(o));
    return texts;
}

const std::string kGroupA = "<group id=\"7\" desc=\"A\" folder=\"a\"/>\r\n";
const std::string kGroupB = "<group id=\"8\" desc=\"B\" folder=\"b\"/>\r\n";
// The count is passed as text, apart from the groups, so that a case can announce more or fewer
// groups than it holds.
std::string CatalogueText(std::string_view count, std::string_view groups) {
    return "<?xml version=\"1.0\"?>\r\n<av_output_profile_group count=\"" + std::string(count) + "\">\r\n" +
           std::string(groups) + "</av_output_profile_group>\r\n";
}

// Every test that may log gets its own log file.
class ProfilesTest : public ::testing::Test {
protected:
    void SetUp() override { SetLogFilePath(dir / "log.txt"); }
    // TearDown runs before the fixture's members are destroyed, so the log path stops pointing
    // into `dir` while that folder object still exists.
    void TearDown() override { SetLogFilePath(""); }

    // Files of a temporary program folder.
    std::string WriteCatalogue(std::string_view xml) const {
        return dir.Write("profile/avoutput/profile_group.xml", xml);
    }
    // `folder` is the bare name that a catalogue group gives in its folder attribute, for example
    // "a" for profile/avoutput/a.
    std::string WriteProfile(std::string_view folder, std::string_view name, std::string_view xml) const {
        return dir.Write("profile/avoutput/" + std::string(folder) + "/" + std::string(name), xml);
    }
    // GoogleTest makes a new fixture object for each test, so files written by one case are not
    // seen by the next.
    test::TempFolder dir;
};

// --- One profile file -----------------------------------------------------------------

TEST_F(ProfilesTest, ProfileReadsItsTextsAndEightOptionsInFileOrder) {
    COutputProfile p;
    ASSERT_TRUE(p.Load(dir.Write("p.xml", MakeProfile("DVD PAL", 3))));
    EXPECT_EQ(p.format(), "dvd");
    EXPECT_EQ(p.ext(), "mpg");
    EXPECT_EQ(p.desc_s(), "DVD PAL");
    EXPECT_EQ(p.desc_l(), "DVD PAL long");
    EXPECT_EQ(p.list_index(), 3);
    // The audio bitrate 224 stands sixth, after the audio codec; the video bitrate 6000 stands
    // third. A mix-up of the two elements named bitrate or codec would show here.
    const ProfileTexts expected{{"mpeg2video", "720x576", "6000", "25", "mp2", "224", "48000", "2"}};
    EXPECT_EQ(CurrentTexts(p), expected);
    const CProfileValueList& size = p.Option(P::kVideoSize);
    // An entry's index is its place in the list counted from 0, so 720x576 as second of two sizes
    // has index 1, the same as the list_index in the file.
    EXPECT_EQ(size.CurrentValue(), (CProfileValue{1, "720x576"}));
    // Straight after loading, the default is the value the file selects, not the first entry of
    // the list.
    EXPECT_EQ(size.DefaultValue(), size.CurrentValue());
    EXPECT_EQ(Texts(size), (std::vector<std::string>{"720x480", "720x576"}));
    EXPECT_EQ(Texts(p.Option(P::kAudioBitrate)), (std::vector<std::string>{"192", "224", "256"}));
    EXPECT_EQ(p.Option(P::kAudioBitrate).values()[2], (CProfileValue{2, "256"}));
}

// One file content and whether it must load. The name becomes part of the test name, so it has to
// be unique within the suite and made of letters and digits.
struct ProfileFileCase {
    const char* name;
    std::string content;
    bool loads;
};
// Lets GoogleTest print a case by its name in place of the bytes of the struct.
void PrintTo(const ProfileFileCase& c, std::ostream* os) {
    *os << c.name;
}

// Joins the fixture's folder and log file with a case parameter; WithParamInterface adds GetParam
// to a fixture that is already a Test.
class ProfileFileTest : public ProfilesTest, public ::testing::WithParamInterface<ProfileFileCase> {};

TEST_P(ProfileFileTest, LoadsOrFails) {
    COutputProfile p;
    EXPECT_EQ(p.Load(dir.Write("p.xml", GetParam().content)), GetParam().loads);
}

// The base text that the helpers and cases below modify. They work on copies, so each case differs
// from a loadable file by its own change alone.
const std::string kProfile = MakeProfile();
// Cuts from the first start tag of that name through its end tag. The 3 covers "<", "/" and ">",
// so "</audio>" takes 5 + 3 characters. The element must be present with a separate end tag.
std::string Without(std::string_view element) {
    const std::string open = "<" + std::string(element);
    const std::size_t at = kProfile.find(open);
    const std::size_t end = kProfile.find("</" + std::string(element) + ">", at);
    return kProfile.substr(0, at) + kProfile.substr(end + element.size() + 3);
}
std::string FormatAfterParameters() {
    std::string text = kProfile;
    const std::size_t at = text.find("<format");
    // The 1 takes the line break along, so the whole line moves and no blank line stays behind.
    const std::size_t end = text.find('\n', at) + 1;
    const std::string line = text.substr(at, end - at);
    text.erase(at, end - at);
    return ReplaceAll(text, "</parameters>\n", "</parameters>\n" + line);
}

std::string SizeBeforeCodec() {
    std::string text = kProfile;
    const std::size_t codec = text.find("<codec");
    const std::size_t size = text.find("<size");
    const std::size_t sizeEnd = text.find('\n', size) + 1;
    const std::string sizeLine = text.substr(size, sizeEnd - size);
    // The offset of the codec line is still right after the erase, because that line stands before
    // the size line.
    text.erase(size, sizeEnd - size);
    return text.insert(codec, sizeLine);
}

// Foreign elements between the known ones are accepted, but a missing or misplaced known element
// is not. WrongRoot renames both root tags, so the text stays well-formed and only the name is
// wrong. Unparsable loses its last 20 characters: the 18 of the closing root line and two more,
// which leaves "</parameters" unfinished. CutByZeroByte puts a zero byte between "<" and "format";
// it needs the count-and-character constructor, since the literal "\0" would convert to an empty
// string.
INSTANTIATE_TEST_SUITE_P(
    Rules, ProfileFileTest,
    ::testing::Values(
        ProfileFileCase{"Complete", kProfile, true}, ProfileFileCase{"Utf16", ToUtf16Le(kProfile), true},
        ProfileFileCase{"OtherElementsBetween",
                        ReplaceAll(ReplaceAll(kProfile, "<video>", "<note a=\"1\"/>\n<video>"), "</video>",
                                   "<extra/></video>"),
                        true},
        ProfileFileCase{"FormatAfterParameters", FormatAfterParameters(), false},
        ProfileFileCase{"NoAudio", Without("audio"), false},
        ProfileFileCase{"NoChannel", Without("channel"), false},
        ProfileFileCase{"SizeBeforeCodec", SizeBeforeCodec(), false},
        ProfileFileCase{"NegativeValueCount",
                        ReplaceAll(kProfile, "value_list_count=\"1\"", "value_list_count=\"-1\""), false},
        ProfileFileCase{"WrongRoot", ReplaceAll(kProfile, "output_profile", "outputprofile"), false},
        ProfileFileCase{"Unparsable", kProfile.substr(0, kProfile.size() - 20), false},
        ProfileFileCase{"CutByZeroByte", kProfile.substr(0, 40) + std::string(1, '\0') + kProfile.substr(40),
                        false},
        ProfileFileCase{"Empty", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProfilesTest, MissingProfileFileFails) {
    COutputProfile p;
    EXPECT_FALSE(p.Load(dir / "none.xml"));
}

TEST_F(ProfilesTest, Utf16ProfileReadsLikeItsUtf8Form) {
    // One two-byte and one three-byte character, so that both longer branches of ToUtf16Le are
    // used.
    const std::string utf8 = MakeProfile("Vid\xC3\xA9o \xE2\x82\xAC", 1);
    COutputProfile a, b;
    ASSERT_TRUE(a.Load(dir.Write("a.xml", utf8)));
    ASSERT_TRUE(b.Load(dir.Write("b.xml", ToUtf16Le(utf8))));
    EXPECT_EQ(b.desc_s(), "Vid\xC3\xA9o \xE2\x82\xAC");
    EXPECT_EQ(b.list_index(), 1);
    EXPECT_EQ(CurrentTexts(a), CurrentTexts(b));
    for (int o = 0; o < kProfileOptionCount; ++o) EXPECT_EQ(Texts(a.Option(P(o))), Texts(b.Option(P(o))));
}

// --- One option -----------------------------------------------------------------------

struct OptionCase {
    const char* name;
    const char* element;
    std::vector<std::string> texts;
    // Comes from the value and list_index attributes as written and need not match an entry: one
    // case expects {7, "x"} from a list of two.
    CProfileValue current;
};
void PrintTo(const OptionCase& c, std::ostream* os) {
    *os << c.name;
}

class OptionTest : public ::testing::TestWithParam<OptionCase> {};

TEST_P(OptionTest, ReadsAtMostTheAnnouncedValues) {
    CXmlDocument doc;
    ASSERT_TRUE(doc.LoadText(std::string(GetParam().element)));
    // Load reads the element under the cursor, so the cursor has to be moved onto the option
    // first.
    ASSERT_TRUE(doc.NextElement("codec"));
    CProfileValueList option;
    ASSERT_TRUE(option.Load(doc));
    EXPECT_EQ(Texts(option), GetParam().texts);
    EXPECT_EQ(option.count(), static_cast<int>(GetParam().texts.size()));
    // Indexes follow the entries taken, without gaps, even where foreign elements stand between
    // them.
    for (int i = 0; i < option.count(); ++i) EXPECT_EQ(option.values()[static_cast<std::size_t>(i)].index, i);
    EXPECT_EQ(option.CurrentValue(), GetParam().current);
    EXPECT_EQ(doc.GetElementName(), "codec");  // the cursor is back on the option
}

// The announced count is an upper limit. With 3 announced and 2 present the option has 2 entries,
// with 2 announced and 3 present it also has 2, and without a count it has none although a child
// is there. HugeCount announces 2147483647 and holds one child, so the result must follow the
// children found and not the number.
INSTANTIATE_TEST_SUITE_P(
    Counts, OptionTest,
    ::testing::Values(
        OptionCase{
            "FewerChildrenThanAnnounced",
            R"(<codec value="b" list_index="1" value_list_count="3"><value_list value="a"/><value_list value="b"/></codec>)",
            {"a", "b"},
            {1, "b"}},
        OptionCase{
            "MoreChildrenThanAnnounced",
            R"(<codec value="a" list_index="0" value_list_count="2"><value_list value="a"/><value_list value="b"/><value_list value="c"/></codec>)",
            {"a", "b"},
            {0, "a"}},
        OptionCase{
            "OtherElementsPassedOver",
            R"(<codec value="x" list_index="7" value_list_count="2"><v/><value_list value="a"/><w/><value_list value="b"/></codec>)",
            {"a", "b"},
            {7, "x"}},
        OptionCase{"NoCountAttribute", R"(<codec value="a"><value_list value="a"/></codec>)", {}, {0, "a"}},
        OptionCase{"SelfClosing", R"(<codec value="a" list_index="2" value_list_count="4"/>)", {}, {2, "a"}},
        OptionCase{
            "HugeCount",
            R"(<codec value="a" list_index="0" value_list_count="2147483647"><value_list value="a"/></codec>)",
            {"a"},
            {0, "a"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProfileValueList, SelectTextTakesTheFirstEqualEntryElseTheLast) {
    CXmlDocument doc;
    ASSERT_TRUE(doc.LoadText(
        R"(<codec value="a" list_index="0" value_list_count="4"><value_list value="a"/><value_list value="b"/><value_list value="b"/><value_list value="c"/></codec>)"));
    ASSERT_TRUE(doc.NextElement("codec"));
    CProfileValueList option;
    ASSERT_TRUE(option.Load(doc));
    // "b" stands at 1 and at 2, and the first match wins.
    option.SelectText("b");
    EXPECT_EQ(option.CurrentValue(), (CProfileValue{1, "b"}));
    // The comparison heeds case, so "B" matches nothing and the last entry, 3, is taken.
    option.SelectText("B");
    EXPECT_EQ(option.CurrentValue(), (CProfileValue{3, "c"}));
    option.SelectIndex(0);
    EXPECT_EQ(option.CurrentValue(), (CProfileValue{0, "a"}));
    // The valid indexes are 0 to 3. One step outside on either side leaves the selection as it
    // was.
    for (int outside : {-1, 4}) {
        option.SelectIndex(outside);
        EXPECT_EQ(option.CurrentValue(), (CProfileValue{0, "a"}));
    }
    // None of the selections above has touched the default.
    EXPECT_EQ(option.DefaultValue(), (CProfileValue{0, "a"}));

    CProfileValueList empty;
    // Loading a new text into the same document replaces the former one, and the cursor has to be
    // placed again.
    ASSERT_TRUE(doc.LoadText(R"(<codec value="z" list_index="5"/>)"));
    ASSERT_TRUE(doc.NextElement("codec"));
    ASSERT_TRUE(empty.Load(doc));
    // Without entries there is no last one to fall back on, so both calls leave the value that was
    // read from the attributes.
    empty.SelectText("y");
    empty.SelectIndex(0);
    EXPECT_EQ(empty.CurrentValue(), (CProfileValue{5, "z"}));
}

TEST_F(ProfilesTest, SelectTextsGivesEachOptionItsOwnText) {
    COutputProfile p;
    ASSERT_TRUE(p.Load(dir.Write("p.xml", kProfile)));
    // Starts from the current texts, because SelectTexts takes a text for every option and a blank
    // one would match no entry.
    ProfileTexts chosen = CurrentTexts(p);
    chosen[P::kVideoSize] = "720x480";
    chosen[P::kAudioCodec] = "ac3";
    // The value 256 is found only in the audio bitrate's list, so index 2 shows that the text
    // reached the right option and not the video bitrate.
    chosen[P::kAudioBitrate] = "256";
    chosen[P::kChannels] = "9";
    p.SelectTexts(chosen);
    EXPECT_EQ(p.Option(P::kAudioCodec).CurrentValue(), (CProfileValue{1, "ac3"}));
    EXPECT_EQ(p.Option(P::kAudioBitrate).CurrentValue(), (CProfileValue{2, "256"}));
    EXPECT_EQ(p.Option(P::kVideoSize).CurrentValue(), (CProfileValue{0, "720x480"}));
    EXPECT_EQ(p.CurrentText(P::kChannels), "1");  // no such entry: the last one
    EXPECT_EQ(p.Option(P::kVideoSize).DefaultValue(), (CProfileValue{1, "720x576"}));

    // The indexes stand in option order. The three ones pick the second size, video bitrate and
    // frame rate; the last 0 picks the first channel entry, which is "2".
    p.SelectIndexes({0, 1, 1, 1, 0, 0, 0, 0});
    const ProfileTexts expected{{"mpeg2video", "720x576", "8000", "29.97", "mp2", "192", "48000", "2"}};
    EXPECT_EQ(CurrentTexts(p), expected);
}

// --- One folder of profiles -----------------------------------------------------------

TEST(IsXmlFileName, LooksOnlyAtTheTextAfterTheLastDot) {
    for (const char* yes : {"a.xml", "B.XML", "c.Xml", ".xml", "d.e.xml"})
        EXPECT_TRUE(IsXmlFileName(yes)) << yes;
    for (const char* no : {"a.xml.bak", "xml", "a.xmlx", "a.", "a_xml"})
        EXPECT_FALSE(IsXmlFileName(no)) << no;
}

// The files' list indexes and the order expected from them. A profile that is absent from
// `expected` must be dropped by the sort.
struct SortCase {
    const char* name;
    std::vector<int> listIndexes;       // of the files f0.xml, f1.xml, ... in name order
    std::vector<std::string> expected;  // the group's profiles in order, by desc_s
};
void PrintTo(const SortCase& c, std::ostream* os) {
    *os << c.name;
}

class SortTest : public ProfilesTest, public ::testing::WithParamInterface<SortCase> {};

TEST_P(SortTest, ListsProfilesByListIndexThenByName) {
    const SortCase& c = GetParam();
    // Written in a scrambled order, so that the order the folder lists them in cannot
    // stand in for their name order.
    const std::size_t n = c.listIndexes.size();
    for (std::size_t k = 0; k < n; ++k) {
        // Visits each index once as long as n is not a multiple of 7. With n = 3 the files are
        // written in the order 1, 2, 0; the other sizes used here are 2 and 11.
        const std::size_t i = (k * 7 + 1) % n;
        const std::string name = "f" + std::to_string(i);
        WriteProfile("g", name + ".xml", MakeProfile(name, c.listIndexes[i]));
    }
    CProfileGroup group;
    ASSERT_TRUE(group.LoadFolder(dir / "profile/avoutput/g"));
    // LoadFolder alone does not apply the list indexes; the sort does, and it can make the group
    // smaller.
    group.SortByListIndex();
    std::vector<std::string> order;
    for (int i = 0; i < group.GetProfileCount(); ++i) order.push_back(group.GetProfile(i)->desc_s());
    EXPECT_EQ(order, c.expected);
}

// An index counts only from 0 up to the number of profiles less one. Among three files, index 5
// drops f2, while two files sharing index 1 are both kept. Equal indexes fall back to the file
// name compared as text, which puts f10 between f1 and f2. ElevenByteOrder turns that name order
// round completely, so the indexes must decide there.
INSTANTIATE_TEST_SUITE_P(
    Orders, SortTest,
    ::testing::Values(SortCase{"Shuffled", {2, 0, 1}, {"f1", "f2", "f0"}},
                      SortCase{"SharedAndOutside", {0, 0, 5}, {"f0", "f1"}},
                      SortCase{"SharedLater", {1, 1}, {"f0", "f1"}}, SortCase{"AllOutside", {3, 7}, {}},
                      SortCase{"Negative", {-1, 0}, {"f1"}},
                      SortCase{"ElevenByteOrder",
                               {10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0},
                               {"f10", "f9", "f8", "f7", "f6", "f5", "f4", "f3", "f2", "f1", "f0"}},
                      SortCase{"ElevenShareAnIndex",
                               {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                               {"f0", "f1", "f10", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProfilesTest, FolderSkipsOtherFilesAndLogsProfilesThatFail) {
    WriteProfile("g", "a.xml", MakeProfile("a", 0));
    WriteProfile("g", "b.XML", MakeProfile("b", 1));
    WriteProfile("g", "c.xml", "<output_profile>broken");
    WriteProfile("g", "d.xml.bak", MakeProfile("d", 2));
    WriteProfile("g", "e.txt", MakeProfile("e", 2));
    // A folder with a matching name passes the name test but cannot be read as a profile; it must
    // end up in the log and not stop the loading.
    std::filesystem::create_directories(dir / "profile/avoutput/g/f.xml");
    CProfileGroup group;
    ASSERT_TRUE(group.LoadFolder(dir / "profile/avoutput/g"));
    ASSERT_EQ(group.GetProfileCount(), 2);
    // Without a sort the profiles stand in file name order.
    EXPECT_EQ(group.GetProfile(0)->desc_s(), "a");
    EXPECT_EQ(group.GetProfile(1)->desc_s(), "b");
    const std::string log = test::ReadFile(dir / "log.txt");
    EXPECT_NE(log.find("Output profile not loaded: " + (dir / "profile/avoutput/g/c.xml")), std::string::npos)
        << log;
    EXPECT_NE(log.find("g/f.xml"), std::string::npos) << log;
}

// A folder fails when it is missing or when none of its .xml files loads. The good profile in
// b.txt does not help, because its name rules it out.
TEST_F(ProfilesTest, FolderWithoutALoadableProfileFails) {
    CProfileGroup group;
    EXPECT_FALSE(group.LoadFolder(dir / "profile/avoutput/missing"));
    WriteProfile("g", "a.xml", "<output_profile/>");
    WriteProfile("g", "b.txt", kProfile);
    EXPECT_FALSE(group.LoadFolder(dir / "profile/avoutput/g"));
    EXPECT_EQ(group.GetProfileCount(), 0);
}

// --- The catalogue --------------------------------------------------------------------

struct CatalogueCase {
    const char* name;
    std::string catalogue;
    bool loads;
    std::vector<std::string> groups;  // desc of each group kept
};
void PrintTo(const CatalogueCase& c, std::ostream* os) {
    *os << c.name;
}

class CatalogueTest : public ProfilesTest, public ::testing::WithParamInterface<CatalogueCase> {};

TEST_P(CatalogueTest, LoadsTheAnnouncedGroups) {
    // Folders a and b hold two profiles each; e holds none that loads; d holds one that
    // drops out in the sort.
    for (const char* folder : {"a", "b"}) {
        // The file names and list indexes run in opposite directions, so 2.xml holds the profile
        // that is sorted first.
        WriteProfile(folder, "1.xml", MakeProfile(std::string(folder) + "1", 1));
        WriteProfile(folder, "2.xml", MakeProfile(std::string(folder) + "0", 0));
    }
    WriteProfile("e", "x.xml", "nothing");
    // A single profile has only index 0 in range, so index 1 makes the sort drop it and leaves the
    // group empty.
    WriteProfile("d", "x.xml", MakeProfile("d", 1));
    WriteCatalogue(GetParam().catalogue);

    CProfileGroupList list;
    EXPECT_EQ(list.Load(dir.Path()), GetParam().loads);
    std::vector<std::string> groups;
    // Read after a failed Load too, since the groups read before the failure stay in the list.
    for (int i = 0; i < list.GetGroupCount(); ++i) groups.push_back(list.GetGroup(i)->desc());
    EXPECT_EQ(groups, GetParam().groups);
}

// Load succeeds when the announced number of groups, at least one, could be read in a row. The
// first group that fails or foreign element ends the reading, and the groups before it are kept:
// A, a missing folder and B leave only A. A comment in between is passed over, and groups beyond
// the count are ignored. With a zero byte in the text nothing is kept, not even the complete group
// before it.
INSTANTIATE_TEST_SUITE_P(
    Rules, CatalogueTest,
    ::testing::Values(
        CatalogueCase{"TwoGroups", CatalogueText("2", kGroupA + kGroupB), true, {"A", "B"}},
        CatalogueCase{"Utf16", ToUtf16Le(CatalogueText("2", kGroupB + kGroupA)), true, {"B", "A"}},
        CatalogueCase{"CommentBetween",
                      CatalogueText("2", kGroupA + "<!-- b next -->\r\n" + kGroupB),
                      true,
                      {"A", "B"}},
        CatalogueCase{"FewerGroupsThanCount", CatalogueText("2", kGroupA), false, {"A"}},
        CatalogueCase{"MoreGroupsThanCount", CatalogueText("1", kGroupB + kGroupA), true, {"B"}},
        CatalogueCase{"ZeroCount", CatalogueText("0", kGroupA), false, {}},
        CatalogueCase{
            "NoCount", "<av_output_profile_group>" + kGroupA + "</av_output_profile_group>", false, {}},
        CatalogueCase{"OtherElementStops", CatalogueText("3", kGroupA + "<groups/>" + kGroupB), false, {"A"}},
        CatalogueCase{"MissingFolder",
                      CatalogueText("3", kGroupA + "<group desc=\"C\" folder=\"c\"/>" + kGroupB),
                      false,
                      {"A"}},
        CatalogueCase{
            "NoProfileLoads", CatalogueText("2", kGroupA + "<group desc=\"E\" folder=\"e\"/>"), false, {"A"}},
        CatalogueCase{"AllProfilesDropOut",
                      CatalogueText("2", "<group desc=\"D\" folder=\"d\"/>" + kGroupA),
                      false,
                      {}},
        CatalogueCase{"WrongRoot",
                      "<av_output_profile_groups count=\"1\">" + kGroupA + "</av_output_profile_groups>",
                      false,
                      {}},
        CatalogueCase{
            "CutByZeroByte", CatalogueText("2", kGroupA + std::string(1, '\0') + kGroupB), false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProfilesTest, CatalogueReadsGroupFieldsAndStartsOnTheFirstProfile) {
    WriteProfile("a", "1.xml", MakeProfile("second", 1));
    WriteProfile("a", "2.xml", MakeProfile("first", 0));
    WriteCatalogue(CatalogueText("1", "<group id=\"12\" desc=\"DVD discs\" folder=\"a\"/>"));
    CProfileGroupList list;
    ASSERT_TRUE(list.Load(dir.Path()));
    CProfileGroup* group = list.GetCurrentGroup();
    ASSERT_EQ(group, list.GetGroup(0));
    EXPECT_EQ(group->id(), 12);
    EXPECT_EQ(group->desc(), "DVD discs");
    EXPECT_EQ(group->folder(), dir / "profile/avoutput/a");
    // The profile with list index 0 comes first although its file, 2.xml, is second by name.
    EXPECT_EQ(list.GetCurrentProfile()->desc_s(), "first");
    EXPECT_EQ(list.GetGroup(1), nullptr);
    EXPECT_EQ(list.GetGroup(-1), nullptr);

    group->SetCurrentProfile(1);
    EXPECT_EQ(list.GetCurrentProfile()->desc_s(), "second");
    // The group stores an index outside its two profiles as it is given. The current profile is
    // then null, and a caller has to check for that.
    for (int outside : {-1, 2}) {
        group->SetCurrentProfile(outside);
        EXPECT_EQ(group->GetCurrentProfileIndex(), outside);
        EXPECT_EQ(list.GetCurrentProfile(), nullptr);
        OutputProfileSnapshot snapshot;
        // A marker value, to show that a refused snapshot leaves the caller's structure unchanged.
        snapshot.ext = "untouched";
        EXPECT_FALSE(list.SnapshotCurrentProfile(snapshot));
        EXPECT_EQ(snapshot.ext, "untouched");
    }
    EXPECT_EQ(group->GetProfile(2), nullptr);

    // Loading again replaces everything, the current profile included.
    ASSERT_TRUE(list.Load(dir.Path()));
    EXPECT_EQ(list.GetCurrentProfile()->desc_s(), "first");
    // A failed load does not bring back the former groups: the list ends up empty and both current
    // pointers are null.
    EXPECT_FALSE(list.Load(dir / "nowhere"));
    EXPECT_EQ(list.GetGroupCount(), 0);
    EXPECT_EQ(list.GetCurrentGroup(), nullptr);
    EXPECT_EQ(list.GetCurrentProfile(), nullptr);
}

TEST_F(ProfilesTest, SnapshotIsNeverTornWhileTheUserChangesTheProfile) {
    WriteProfile("a", "1.xml", MakeProfile("one", 0));
    WriteProfile("a", "2.xml", MakeProfile("two", 1));
    WriteCatalogue(CatalogueText("1", "<group id=\"0\" desc=\"A\" folder=\"a\"/>"));
    CProfileGroupList list;
    ASSERT_TRUE(list.Load(dir.Path()));
    // The two states differ in six of the eight options, so a mixture of those texts equals
    // neither of them.
    const ProfileTexts first{{"mpeg2video", "720x480", "6000", "25", "mp2", "192", "48000", "2"}};
    const ProfileTexts second{{"mpeg2video", "720x576", "8000", "29.97", "ac3", "256", "48000", "1"}};
    // The second profile is made current in round 2, before that round gives it new texts, so a
    // snapshot may find it as it was loaded. The first profile has no such case: snapshots begin
    // when round 0 is over.
    const ProfileTexts asLoaded = CurrentTexts(*list.GetGroup(0)->GetProfile(1));

    constexpr int kSnapshots = 20000;
    // Counts the snapshots and also stops the other thread, which runs until the count reaches
    // kSnapshots.
    std::atomic<int> taken{0};
    std::atomic<int> changes{0};
    std::thread user([&] {
        for (int i = 0; taken < kSnapshots; ++i) {
            // Rounds 0 and 1 use the first profile, 2 and 3 the second, and odd and even rounds
            // differ in their texts, so four rounds go through all the pairs.
            list.GetCurrentGroup()->SetCurrentProfile(i % 4 < 2 ? 0 : 1);
            list.GetCurrentProfile()->SelectTexts(i % 2 ? first : second);
            changes = i + 1;
        }
    });
    while (changes == 0) std::this_thread::yield();
    OutputProfileSnapshot torn;
    for (; taken < kSnapshots; ++taken) {
        OutputProfileSnapshot s;
        // Accepts the three complete states that can occur at this point, under either of the two
        // profile names.
        const bool whole = list.SnapshotCurrentProfile(s) &&
                           (s.current == first || s.current == second || s.current == asLoaded) &&
                           (s.desc_s == "one" || s.desc_s == "two");
        if (!whole) {
            torn = s;
            break;
        }
    }
    // After an early break the count is still too low, and the join below would wait for ever
    // without this.
    taken = kSnapshots;
    // No ASSERT may stand between the thread's start and this join: it would return early and
    // destroy a running std::thread, which ends the program.
    user.join();
    EXPECT_TRUE(torn.desc_s.empty()) << torn.desc_s << ": " << torn.current[P::kVideoSize] << " "
                                     << torn.current[P::kAudioCodec];
    // With the other thread gone, a known state is set and a last snapshot is checked field by
    // field.
    list.GetCurrentGroup()->SetCurrentProfile(1);
    list.GetCurrentProfile()->SelectTexts(first);
    OutputProfileSnapshot last;
    ASSERT_TRUE(list.SnapshotCurrentProfile(last));
    EXPECT_EQ(last.desc_s, "two");
    EXPECT_EQ(last.current, first);
    EXPECT_EQ(last.ext, "mpg");
    EXPECT_EQ(last.format, "dvd");
}

}  // namespace
