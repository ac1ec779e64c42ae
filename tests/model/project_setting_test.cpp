/*
 * Checks how project settings and their nested picture effect take defaults, travel through XML,
 * and pass from a defaults object to individual pictures. The XML tests share one known setting
 * and one expected text: it is written and compared, read back, then cut or altered to see where
 * reading stops and what survives. Cursor position counts as part of the result, since the caller
 * goes on to the next sibling. The effect tests replace the random source with scripted numbers,
 * so the order of draws decides what is expected.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/name_tables.h"
#include "model/project_setting.h"
#include "model/xml_document.h"
#include "platform/sys/random15.h"

namespace {

// As the top draw it reaches the last choice of a range: below it yields motion code 7 for the pan
// kind and 19 for pan-zoom-rotate.
constexpr int kMax = sys::kRandom15Max;

// A PAL setting with a known effect: 5 s with pan code 3, 2 s of a default Circle.
void FillKnown(CProjectSetting& s) {
    s.SetTvStandard(kTvPal);
    // One base folder yields two paths: "/w" becomes "/w/temp" and "/w/Output". The working folder
    // is separate and stays empty here.
    s.SetBaseFolder("/w");
    // This must be a reference, so that the calls below change the effect held inside the setting.
    CPictureEffect& e = s.GetEffect();
    e.SetPictureSeconds(5);
    e.SetMotionEffect(3);
    e.SetMotionKind(kMotionKindPan);
    e.SetTransitionSeconds(2);
    e.SetTransition(NewDefaultTransition(kTransitionCircle));
}

// Writes the setting inside a "pic" element after one sibling, as the project file does.
std::string WriteInsidePic(const CProjectSetting& s) {
    CXmlDocument doc;
    // These checks are EXPECT and not ASSERT because the helper returns a value, and gtest's
    // ASSERT macros work only in functions returning void.
    EXPECT_TRUE(doc.AppendElement("pic", nullptr, false));
    EXPECT_TRUE(doc.AppendElement("m_strTempFile", "/w/temp/a.jpg", true));
    EXPECT_TRUE(doc.EnterElement());
    EXPECT_TRUE(s.WriteXml(doc));
    // WriteXml has to leave the cursor on the element it wrote, not on one of its children.
    // Otherwise the "General" appended next would land inside the setting instead of after it.
    EXPECT_EQ(doc.GetElementName(), "VELA_SETTING");
    EXPECT_TRUE(doc.AppendElement("General", nullptr, false));
    return doc.Text();
}

// Loads a text and stands the cursor inside its root element.
CXmlDocument InsideRoot(const std::string& text) {
    CXmlDocument doc;
    EXPECT_TRUE(doc.LoadText(text)) << doc.Error();
    // A null name accepts whatever the root is called. Entering it then makes the root's children
    // the level that ReadXml searches.
    EXPECT_TRUE(doc.NextElement(nullptr));
    EXPECT_TRUE(doc.EnterElement());
    return doc;
}

// Expected text for FillKnown, compared byte for byte, so tag spelling, element order and the CRLF
// endings all matter. IS_NTSC holds the standard's code, which is 1 for PAL. The unset working
// folder gives a self-closed element, and the Circle's default parameters appear as 0 and 40.
const char* const kGolden =
    "<pic>\r\n"
    "<m_strTempFile>/w/temp/a.jpg</m_strTempFile>\r\n"
    "<VELA_SETTING>\r\n"
    "<IS_NTSC>1</IS_NTSC>\r\n"
    "<WOKRING_PATH/>\r\n"
    "<TEMP_PATH>/w/temp</TEMP_PATH>\r\n"
    "<OUTPUT_PATH>/w/Output</OUTPUT_PATH>\r\n"
    "<VELA_EFFECT>\r\n"
    "<SINGLE_EFFECT_TIME>5</SINGLE_EFFECT_TIME>\r\n"
    "<SINGLE_EFFECT_ID>3</SINGLE_EFFECT_ID>\r\n"
    "<SINGLE_EFFECT_INIT_TYPE>1</SINGLE_EFFECT_INIT_TYPE>\r\n"
    "<TRANSITIO_EFFECT_TIME>2</TRANSITIO_EFFECT_TIME>\r\n"
    "<TRANSITION_EFFECT_SETTING NAME=\"TRANSITION_EFFECT_CIRCLE\">\r\n"
    "<TRANSITION_EFFECT_CIRCLE_PARAM>\r\n"
    "<TRANSITION_EFFECT_CIRCLE_PARAM_DIRECTION>0</TRANSITION_EFFECT_CIRCLE_PARAM_DIRECTION>\r\n"
    "<TRANSITION_EFFECT_CIRCLE_WIDTH>40</TRANSITION_EFFECT_CIRCLE_WIDTH>\r\n"
    "</TRANSITION_EFFECT_CIRCLE_PARAM>\r\n"
    "</TRANSITION_EFFECT_SETTING>\r\n"
    "</VELA_EFFECT>\r\n"
    "</VELA_SETTING>\r\n"
    "<General/>\r\n"
    "</pic>\r\n";

// The missing-child test relies on these values: NTSC, "p:/temp" and 3 seconds are what a reader
// still holds for fields it never reached.
TEST(ProjectSetting, Defaults) {
    const CProjectSetting s;
    EXPECT_EQ(s.GetTvStandard(), kTvNtsc);
    EXPECT_EQ(s.GetWorkingFolder(), "");
    EXPECT_EQ(s.GetTempFolder(), "p:/temp");
    EXPECT_EQ(s.GetOutputFolder(), "p:/dvd");
    const CPictureEffect& e = s.GetEffect();
    EXPECT_EQ(e.GetPictureSeconds(), 3);
    EXPECT_EQ(e.GetTransitionSeconds(), 2);
    EXPECT_EQ(e.GetMotionEffect(), kMotionEffectNone);
    EXPECT_EQ(e.GetMotionKind(), kMotionKindNone);
    EXPECT_EQ(e.GetTransition().GetType(), kTransitionAlpha);
    // The movie's own rates, as whole numbers: NTSC's is 30000/1001.
    EXPECT_EQ(s.GetFrameRate(), (FrameRate{30000, 1001}));
    EXPECT_EQ(ModelFrameRate(kTvPal), (FrameRate{25, 1}));
}

TEST(ProjectSetting, WritesTheGoldenElement) {
    CProjectSetting s;
    FillKnown(s);
    EXPECT_EQ(WriteInsidePic(s), kGolden);
}

TEST(ProjectSetting, ReadsBackWhatItWrote) {
    CProjectSetting written;
    FillKnown(written);
    // Set here because the golden text covers only the empty working folder. The temp and output
    // paths checked below still come from the base folder.
    written.SetWorkingFolder("/projects/one");
    CXmlDocument doc = InsideRoot(WriteInsidePic(written));
    CProjectSetting read;
    ASSERT_TRUE(read.ReadXml(doc));
    EXPECT_EQ(doc.GetElementName(), "VELA_SETTING");
    EXPECT_TRUE(doc.NextElement("General")) << "the cursor stays at the setting's level";
    EXPECT_EQ(read.GetTvStandard(), kTvPal);
    EXPECT_EQ(read.GetWorkingFolder(), "/projects/one");
    EXPECT_EQ(read.GetTempFolder(), "/w/temp");
    EXPECT_EQ(read.GetOutputFolder(), "/w/Output");
    const CPictureEffect& e = read.GetEffect();
    EXPECT_EQ(e.GetPictureSeconds(), 5);
    EXPECT_EQ(e.GetMotionEffect(), 3);
    EXPECT_EQ(e.GetMotionKind(), kMotionKindPan);
    EXPECT_EQ(e.GetTransitionSeconds(), 2);
    EXPECT_EQ(e.GetTransition().GetType(), kTransitionCircle);
    EXPECT_EQ(e.GetTransition().GetParams(), (TransitionParams{0, 40}));
}

// Removes the element named `tag` (with its content) from a text.
std::string Without(std::string text, const std::string& tag) {
    const std::size_t self = text.find("<" + tag + "/>\r\n");
    // The 5 extra characters are "<", "/>" and the CRLF, so WOKRING_PATH removes 12 + 5 = 17.
    if (self != std::string::npos) return text.erase(self, tag.size() + 5);
    // The opening tag is searched without its ">" so that one with attributes, such as
    // TRANSITION_EFFECT_SETTING, is found too. The tag must exist in the text and must not be the
    // beginning of an earlier element's name.
    const std::size_t start = text.find("<" + tag);
    const std::string close = "</" + tag + ">\r\n";
    const std::size_t end = text.find(close, start);
    return text.erase(start, end + close.size() - start);
}

// One removal and the state expected afterwards. Picture seconds tell how far the reader got: 3 is
// the default, 5 means it had already read the first child of VELA_EFFECT.
struct MissingCase {
    const char* removed;
    int tvStandard;  // what the reader stored before it stopped
    const char* tempFolder;
    int pictureSeconds;
};

TEST(ProjectSetting, AMissingChildFailsAndKeepsWhatWasRead) {
    // The reader starts from a setting that differs everywhere from the written one.
    const MissingCase cases[] = {
        {"IS_NTSC", kTvNtsc, "p:/temp", 3},
        {"WOKRING_PATH", kTvPal, "p:/temp", 3},
        {"TEMP_PATH", kTvPal, "p:/temp", 3},
        {"OUTPUT_PATH", kTvPal, "/w/temp", 3},
        {"VELA_EFFECT", kTvPal, "/w/temp", 3},
        {"SINGLE_EFFECT_ID", kTvPal, "/w/temp", 5},
        {"TRANSITIO_EFFECT_TIME", kTvPal, "/w/temp", 5},
        {"TRANSITION_EFFECT_SETTING", kTvPal, "/w/temp", 5},
    };
    // Children are read in file order and each value is stored at once, with no rollback. Without
    // OUTPUT_PATH, for example, PAL and "/w/temp" are kept while the picture time is still 3.
    for (const MissingCase& c : cases) {
        CXmlDocument doc = InsideRoot(Without(kGolden, c.removed));
        CProjectSetting read;
        EXPECT_FALSE(read.ReadXml(doc)) << c.removed;
        EXPECT_EQ(read.GetTvStandard(), c.tvStandard) << c.removed;
        EXPECT_EQ(read.GetTempFolder(), c.tempFolder) << c.removed;
        EXPECT_EQ(read.GetEffect().GetPictureSeconds(), c.pictureSeconds) << c.removed;
        // The last three rows fail inside VELA_EFFECT, so the reader must climb out of the nested
        // levels on failure as well, or this sibling would not be found.
        EXPECT_TRUE(doc.NextElement("General")) << c.removed << ": the cursor is back at the setting's level";
    }
}

TEST(ProjectSetting, ReadFailuresOfTheWholeElement) {
    CProjectSetting read;
    CXmlDocument none = InsideRoot("<pic><m_strTempFile>x</m_strTempFile></pic>");
    EXPECT_FALSE(read.ReadXml(none));

    std::string badName = kGolden;
    // The closing quote in the search picks the NAME attribute rather than the CIRCLE_PARAM tags.
    // The 25 characters replaced are the 24 of the name plus that quote.
    badName.replace(badName.find("TRANSITION_EFFECT_CIRCLE\""), 25, "TRANSITION_EFFECT_SQUARE\"");
    CXmlDocument unknown = InsideRoot(badName);
    EXPECT_FALSE(read.ReadXml(unknown));
    EXPECT_EQ(read.GetEffect().GetTransition().GetType(), kTransitionAlpha) << "never without a transition";

    std::string words = kGolden;
    // The first ">5<" is the picture time. Text that is not a number reads as 0 without failing
    // the read, and 0 differs from both the default 3 and the golden 5.
    words.replace(words.find(">5<"), 3, ">five<");
    CXmlDocument notNumber = InsideRoot(words);
    EXPECT_TRUE(read.ReadXml(notNumber));
    EXPECT_EQ(read.GetEffect().GetPictureSeconds(), 0);
}

TEST(PictureEffect, CopyFromDrawsEachPicturesRandomChoicesAfresh) {
    CProjectSetting defaults;
    defaults.SetTvStandard(kTvPal);
    defaults.SetWorkingFolder("/defaults/work");
    defaults.SetBaseFolder("/defaults");
    defaults.GetEffect().SetMotionKind(kMotionKindPanZoom);
    defaults.GetEffect().SetPictureSeconds(7);
    defaults.GetEffect().SetTransitionSeconds(1);
    // The random type is only a placeholder in the defaults; CopyFrom turns it into a concrete
    // transition for each copy.
    defaults.GetEffect().SetTransition(std::make_unique<CTransitionRandom>());

    CProjectSetting a, b;
    {
        // Per picture: the motion code (r / 1820), the transition type (r / 1820), then its
        // parameters (Zoom: one, r / 16380; Door: one).
        sys::ScopedRandom15Script script({0, kMax, kMax, 1820 * 9, 1820 * 7, 0});
        // Each copy takes three numbers, so the order of these two calls matters. The second gets
        // 16380 / 1820 = 9 as motion code, 12740 / 1820 = 7 as type, which is Door, and 0 as
        // Door's parameter.
        a.CopyFrom(defaults);
        b.CopyFrom(defaults);
        EXPECT_EQ(script.Remaining(), 0u);
    }
    EXPECT_EQ(a.GetEffect().GetMotionEffect(), 0);
    EXPECT_EQ(a.GetEffect().GetTransition().GetType(), kTransitionZoom);
    EXPECT_EQ(a.GetEffect().GetTransition().GetParams().first, 1);
    EXPECT_EQ(b.GetEffect().GetMotionEffect(), 9);
    EXPECT_EQ(b.GetEffect().GetTransition().GetType(), kTransitionDoor);
    EXPECT_EQ(b.GetEffect().GetTransition().GetParams().first, 0);
    for (const CProjectSetting* s : {&a, &b}) {
        EXPECT_EQ(s->GetTvStandard(), kTvPal);
        EXPECT_EQ(s->GetTempFolder(), "/defaults/temp");
        EXPECT_EQ(s->GetOutputFolder(), "/defaults/Output");
        EXPECT_EQ(s->GetWorkingFolder(), "") << "the working folder is not copied";
        EXPECT_EQ(s->GetEffect().GetMotionKind(), kMotionKindPanZoom);
        EXPECT_EQ(s->GetEffect().GetPictureSeconds(), 7);
        EXPECT_EQ(s->GetEffect().GetTransitionSeconds(), 1);
    }

    CProjectSetting still;
    // A motion code without a motion kind: CopyFrom derives the code from the kind, so this 5 does
    // not reach the copy.
    still.GetEffect().SetMotionEffect(5);
    still.GetEffect().SetTransition(NewDefaultTransition(kTransitionBlinds));
    sys::ScopedRandom15Script untouched({123});
    a.CopyFrom(still);
    EXPECT_EQ(untouched.Remaining(), 1u) << "nothing random to draw";
    EXPECT_EQ(a.GetEffect().GetMotionEffect(), kMotionEffectNone) << "motion kind 0 gives no motion";
    EXPECT_EQ(a.GetEffect().GetTransition().GetParams(), (TransitionParams{0, 8})) << "a preset is copied";
    // Self-copy must not lose the transition while replacing it with a copy of itself.
    a.CopyFrom(a);
    EXPECT_EQ(a.GetEffect().GetTransition().GetType(), kTransitionBlinds) << "copying from itself";
}

// The two flags go in; the other three fields are the expected motion kind, motion code and
// transition type.
struct FlagsCase {
    bool randomImage, randomTransition;
    int motionKind, motionEffect, transitionType;
};

TEST(PictureEffect, ApplyRandomFlags) {
    const FlagsCase cases[] = {
        {false, false, kMotionKindNone, kMotionEffectNone, kTransitionAlpha},
        {true, false, kMotionKindPanZoomRotate, 19, kTransitionAlpha},
        {false, true, kMotionKindNone, kMotionEffectNone, kTransitionRandom},
        {true, true, kMotionKindPanZoomRotate, 19, kTransitionRandom},
    };
    for (const FlagsCase& c : cases) {
        // A fresh script for each row keeps the rows independent. How many numbers a row uses is
        // not checked.
        sys::ScopedRandom15Script script({kMax, kMax, kMax});
        CPictureEffect e;
        // Unlike CopyFrom, a random transition stays kTransitionRandom here, whereas a random
        // image gets its motion code immediately.
        e.ApplyRandomFlags(c.randomImage, c.randomTransition);
        EXPECT_EQ(e.GetMotionKind(), c.motionKind);
        EXPECT_EQ(e.GetMotionEffect(), c.motionEffect);
        EXPECT_EQ(e.GetTransition().GetType(), c.transitionType);
        if (c.transitionType == kTransitionAlpha) {
            EXPECT_EQ(e.GetTransition().GetParams().first, 2) << "random mode";
        }
    }
}

TEST(PictureEffect, SpareConstructorAndSetter) {
    sys::ScopedRandom15Script script({kMax, 1820 * 4, 0, 0});
    // Transition seconds come first and picture seconds second, while Set below takes picture
    // seconds first and transition seconds last. The first draw gives the motion code, the second
    // the type: 7280 / 1820 = 4, the Clock.
    CPictureEffect e(4, 6, true, kMotionKindPan);
    EXPECT_EQ(e.GetTransitionSeconds(), 4);
    EXPECT_EQ(e.GetPictureSeconds(), 6);
    EXPECT_EQ(e.GetMotionKind(), kMotionKindPan);
    EXPECT_EQ(e.GetMotionEffect(), 7);
    EXPECT_EQ(e.GetTransition().GetType(), kTransitionClock)
        << "NewTransition(true) resolves the random type";
    CTransitionWipe preset(false);
    e.Set(9, kMotionKindNone, preset, 1);
    EXPECT_EQ(e.GetPictureSeconds(), 9);
    EXPECT_EQ(e.GetMotionEffect(), kMotionEffectNone);
    EXPECT_EQ(e.GetTransition().GetType(), kTransitionWipe);
    EXPECT_EQ(e.GetTransitionSeconds(), 1);
}

}  // namespace
