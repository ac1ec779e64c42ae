/*
 * Checks a list of nineteen transition presets: what a new one holds, where its cover pictures
 * lie, how it is written to and read from XML, and how a preset's settings are edited. The XML
 * tests write a list inside a small preferences text, alter that text as a string and read it into
 * another list. A read that fails must return false and leave the defaults, so such lists are
 * first given other values. Throughout, position 0 is Random and position i holds type i - 1, so
 * Fly, type 9, stands at position 10.
 */
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "model/transition_presets.h"
#include "model/transition_settings_editor.h"
#include "model/xml_document.h"
#include "platform/sys/paths.h"
#include "platform/sys/random15.h"
#include "support/temp_folder.h"

// Lets the failure messages show parameters (internal linkage, found through the type).
static std::ostream& operator<<(std::ostream& out, const TransitionParams& p) {
    return out << "{" << p.first << ", " << p.second << "}";
}

namespace {

// The preferences file's frame: a root with one value before the presets.
std::string WritePreferences(const CTransitionPresets& presets) {
    CXmlDocument doc;
    // The checks here are EXPECT because the helper returns a string: ASSERT_* returns without a
    // value and compiles only in void functions.
    EXPECT_TRUE(doc.AppendElement("reference", nullptr, false));
    EXPECT_TRUE(doc.AppendElement("DefaultImage", "x.bmp", true));
    EXPECT_TRUE(doc.EnterElement());
    EXPECT_TRUE(presets.WriteXml(doc));
    EXPECT_EQ(doc.GetElementName(), "EFFECT_SETS");
    // This succeeds only if WriteXml came back to the level it was called at, with EFFECT_SETS as
    // the current element.
    EXPECT_TRUE(doc.LeaveElement());
    return doc.Text();
}

// Reads the presets from a preferences text the way the preferences reader does.
bool ReadPreferences(CTransitionPresets& presets, const std::string& text) {
    CXmlDocument doc;
    EXPECT_TRUE(doc.LoadText(text)) << doc.Error();
    EXPECT_TRUE(doc.NextElement("reference"));
    EXPECT_TRUE(doc.EnterElement());
    // The cursor has to stand on the value before the presets, because ReadXml goes on from the
    // current position.
    EXPECT_TRUE(doc.NextElement("DefaultImage"));
    return presets.ReadXml(doc);
}

void ExpectDefaults(const CTransitionPresets& presets) {
    // A failed ASSERT leaves only this helper; the calling test carries on. It stops the loop from
    // reading positions that a shorter list lacks.
    ASSERT_EQ(presets.GetCount(), 19);
    const CTransitionPresets fresh;
    for (int i = 0; i < 19; ++i) {
        ASSERT_TRUE(presets.GetAt(i));
        EXPECT_EQ(presets.GetAt(i)->GetType(), CTransitionPresets::TypeAtPosition(i)) << i;
        EXPECT_EQ(presets.GetAt(i)->GetParams(), fresh.GetAt(i)->GetParams()) << i;
    }
}

// Changes a few presets so that a fall-back to the defaults shows.
void ChangeSome(CTransitionPresets& presets) {
    // The casts are unchecked and hold only while positions 10, 3 and 5 are Fly, Blinds and Clock.
    // Each value differs from its default: Fly 1 becomes 0, Blinds {0, 8} becomes {1, 10} and
    // Clock {2, 1} becomes {0, 0}.
    static_cast<CTransitionFly*>(presets.GetAt(10))->SetParams(0);
    static_cast<CTransitionBlinds*>(presets.GetAt(3))->SetParams(1, 10);
    static_cast<CTransitionClock*>(presets.GetAt(5))->SetParams(0, false);
}

// Removes the first match only. A piece that isn't there fails the test and gives the text back
// unchanged, so a case can't pass by accident on unaltered XML.
std::string Erase(std::string text, const std::string& piece) {
    const std::size_t at = text.find(piece);
    EXPECT_NE(at, std::string::npos) << piece;
    return at == std::string::npos ? text : text.erase(at, piece.size());
}

// Works on the first match only, like Erase, so `from` must be long enough to hit the intended
// place first.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// The text of one preset's element as the list writes it.
std::string ElementOf(const CTransitionPresets& presets, int position) {
    // The element is written into an empty document, yet callers look for the same bytes in a
    // whole list's text. That works only while the writer does not indent by depth.
    CXmlDocument doc;
    EXPECT_TRUE(presets.GetAt(position)->WriteXml(doc));
    return doc.Text();
}

}  // namespace

TEST(TransitionPresets, AFreshListHoldsRandomThenEachTypeWithItsDefaults) {
    const CTransitionPresets presets;
    ASSERT_EQ(presets.GetCount(), 19);
    EXPECT_EQ(typeid(*presets.GetAt(0)), typeid(CTransitionRandom));
    for (int i = 1; i < 19; ++i) {
        EXPECT_EQ(presets.GetAt(i)->GetType(), i - 1);
        // The type is one less than the position, since Random takes position 0 but has the
        // highest type number.
        EXPECT_EQ(presets.GetAt(i)->GetParams(), transition_table::DefaultParams(i - 1)) << i;
    }
    EXPECT_EQ(presets.GetAt(10)->GetParams(), (TransitionParams{1, 0}));  // Fly out
    EXPECT_EQ(presets.GetAt(5)->GetParams(), (TransitionParams{2, 1}));   // four hands, smooth
}

TEST(TransitionPresets, CoverPathsLieInTheProgramFoldersEffectCover) {
    test::TempFolder folder;
    sys::SetProgramFolderForTesting(folder.Path());
    const CTransitionPresets presets;
    // The folder is reset before any path is asked for, so the expected paths come out only if the
    // list took the program folder while it was being built.
    sys::SetProgramFolderForTesting("");
    EXPECT_EQ(presets.GetCoverPath(0), folder / "EffectCover/random.jpg");
    EXPECT_EQ(presets.GetCoverPath(7), folder / "EffectCover/diagonalsweep.jpg");
    EXPECT_EQ(presets.GetCoverPath(18), folder / "EffectCover/zoom.jpg");
    EXPECT_EQ(presets.GetCoverPath(19), "");
    EXPECT_EQ(presets.GetCoverPath(-1), "");
}

TEST(TransitionPresets, PositionsOutsideTheListGiveNothing) {
    CTransitionPresets presets;
    EXPECT_EQ(presets.GetAt(-1), nullptr);
    EXPECT_EQ(presets.GetAt(19), nullptr);
    // There is no result to compare: the two calls only have to return without touching a preset.
    // 19 is the first position past the end.
    presets.EditSettings(19);
    presets.EditSettings(-1);
}

TEST(TransitionPresets, WriteThenReadGivesTheSameList) {
    CTransitionPresets written;
    ChangeSome(written);
    const std::string text = WritePreferences(written);
    // The two searches agree only when the opening tag is followed directly by the childless
    // Random element and then Alpha; a different order makes the longer search miss.
    EXPECT_EQ(text.find("<EFFECT_SETS>\r\n<TRANSITION_EFFECT_SETTING NAME=\"TRANSITION_EFFECT_RANDOM\"/>\r\n"
                        "<TRANSITION_EFFECT_SETTING NAME=\"TRANSITION_EFFECT_ALPHA\">"),
              text.find("<EFFECT_SETS>"));
    // The closing quote in the pattern matches the NAME value and not child tags such as
    // TRANSITION_EFFECT_ALPHA_PARAM.
    EXPECT_LT(text.find("TRANSITION_EFFECT_ALPHA\""), text.find("TRANSITION_EFFECT_ZOOM\""));

    CTransitionPresets read;
    ASSERT_TRUE(ReadPreferences(read, text));
    ASSERT_EQ(read.GetCount(), 19);
    for (int i = 0; i < 19; ++i) {
        EXPECT_EQ(read.GetAt(i)->GetType(), written.GetAt(i)->GetType()) << i;
        EXPECT_EQ(read.GetAt(i)->GetParams(), written.GetAt(i)->GetParams()) << i;
    }
    EXPECT_EQ(WritePreferences(read), text);
}

TEST(TransitionPresets, ChildrenAreReadByNameWhateverTheirTag) {
    CTransitionPresets changed;
    ChangeSome(changed);
    std::string text = WritePreferences(changed);
    text = Replace(text, "<TRANSITION_EFFECT_SETTING NAME=\"TRANSITION_EFFECT_FLY\">",
                   "<X NAME=\"TRANSITION_EFFECT_FLY\">");
    // Fly's own parameter end tag is part of the pattern because the setting's end tag is the same
    // for every type, and Replace would otherwise change the first one in the text.
    text = Replace(text, "</TRANSITION_EFFECT_FLY_PARAM>\r\n</TRANSITION_EFFECT_SETTING>",
                   "</TRANSITION_EFFECT_FLY_PARAM>\r\n</X>");
    // A child of unknown NAME is passed over.
    text = Replace(text, "</EFFECT_SETS>",
                   "<TRANSITION_EFFECT_SETTING NAME=\"TRANSITION_EFFECT_NEW\"/>\r\n</EFFECT_SETS>");
    CTransitionPresets read;
    ASSERT_TRUE(ReadPreferences(read, text)) << text;
    // Fly's default is 1, so 0 here proves that the renamed element was really read.
    EXPECT_EQ(read.GetAt(10)->GetParams(), (TransitionParams{0, 0}));
    EXPECT_EQ(read.GetAt(3)->GetParams(), (TransitionParams{1, 10}));
}

TEST(TransitionPresets, ElementsInAnotherOrderArePlacedByType) {
    CTransitionPresets changed;
    ChangeSome(changed);
    const std::string blinds = ElementOf(changed, 3);
    const std::string fly = ElementOf(changed, 10);
    std::string text = WritePreferences(changed);
    text = Erase(text, blinds);
    text = Replace(text, "</EFFECT_SETS>", blinds + "</EFFECT_SETS>");
    // Erasing has to come before the insertion at the front: Erase takes the first match and would
    // otherwise remove the new copy, leaving Fly where it was.
    text = Erase(text, fly);
    text = Replace(text, "<EFFECT_SETS>\r\n", "<EFFECT_SETS>\r\n" + fly);
    CTransitionPresets read;
    ASSERT_TRUE(ReadPreferences(read, text)) << text;
    for (int i = 0; i < 19; ++i) {
        EXPECT_EQ(read.GetAt(i)->GetType(), CTransitionPresets::TypeAtPosition(i)) << i;
        EXPECT_EQ(read.GetAt(i)->GetParams(), changed.GetAt(i)->GetParams()) << i;
    }
}

TEST(TransitionPresets, FailedReadsFallBackToTheDefaults) {
    const CTransitionPresets defaults;
    const std::string good = WritePreferences(defaults);
    const std::string alpha = ElementOf(defaults, 1);
    const std::string zoom = ElementOf(defaults, 18);
    // The cases cover a missing list, a wrong number of children, an incomplete child and a right
    // number with a wrong mix: with Zoom erased and Alpha doubled there are still nineteen, but
    // one type is absent.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"no EFFECT_SETS", "<reference>\r\n<DefaultImage>x.bmp</DefaultImage>\r\n</reference>\r\n"},
        {"eighteen children", Erase(good, zoom)},
        {"a Blinds child without its count",
         Erase(good, "<TRANSITION_EFFECT_BLIND_WINDOW_NUMBER>8</TRANSITION_EFFECT_BLIND_WINDOW_NUMBER>\r\n")},
        {"nineteen children with one type twice", Replace(Erase(good, zoom), alpha, alpha + alpha)},
        {"an empty EFFECT_SETS",
         Replace(good, good.substr(good.find("<EFFECT_SETS>")), "<EFFECT_SETS/>\r\n</reference>\r\n")},
    };
    for (const auto& [what, text] : cases) {
        CTransitionPresets presets;
        // Without these changes a failed read that left the list untouched would look the same as
        // one that restored the defaults.
        ChangeSome(presets);
        EXPECT_FALSE(ReadPreferences(presets, text)) << what;
        ExpectDefaults(presets);
    }
}

namespace {

// Counts the dialogs opened; the Fly dialog also stores mode 0 as its "OK" would.
class CountingEditor final : public TransitionSettingsEditor {
public:
    // Installing in the constructor and removing in the destructor ties the installed pointer to
    // this object's life, even when an ASSERT ends the test early.
    CountingEditor() { InstallTransitionSettingsEditor(this); }
    ~CountingEditor() override { InstallTransitionSettingsEditor(nullptr); }
    int opened = 0;
    void Edit(CTransitionAlpha&) override { ++opened; }
    void Edit(CTransitionAccordion&) override { ++opened; }
    void Edit(CTransitionBlinds&) override { ++opened; }
    void Edit(CTransitionCircle&) override { ++opened; }
    void Edit(CTransitionClock&) override { ++opened; }
    void Edit(CTransitionCubeFly&) override { ++opened; }
    void Edit(CTransitionDiagonalSweep&) override { ++opened; }
    void Edit(CTransitionDoor&) override { ++opened; }
    void Edit(CTransitionFlip&) override { ++opened; }
    void Edit(CTransitionFly& t) override {
        ++opened;
        // Fly starts at 1, so the stored 0 shows that the edit reached the preset.
        t.SetParams(0);
    }
    void Edit(CTransitionPolygon&) override { ++opened; }
    void Edit(CTransitionRotateIn&) override { ++opened; }
    void Edit(CTransitionShutter&) override { ++opened; }
    void Edit(CTransitionSpin&) override { ++opened; }
    void Edit(CTransitionSweep&) override { ++opened; }
    void Edit(CTransitionTwist&) override { ++opened; }
    void Edit(CTransitionWipe&) override { ++opened; }
    void Edit(CTransitionZoom&) override { ++opened; }
};

}  // namespace

TEST(TransitionPresets, EditSettingsOpensThePresetsDialogButNotForRandom) {
    CTransitionPresets presets;
    CountingEditor editor;
    presets.EditSettings(0);
    EXPECT_EQ(editor.opened, 0);
    // The editor gets the list's own Fly object rather than a copy, which is why the new mode can
    // be read back from position 10 below.
    presets.EditSettings(10);
    EXPECT_EQ(editor.opened, 1);
    EXPECT_EQ(presets.GetAt(10)->GetParams(), (TransitionParams{0, 0}));
}
