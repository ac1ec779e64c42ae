/*
 * Checks the transition classes: their defaults and ranges, the factories that create them, their
 * XML form and the route from a transition to its settings dialog. One table, indexed by type
 * number, gives the expected class, defaults and ranges to several of the tests. Random numbers
 * are scripted where exact results matter, and the count of unused draws shows whether a factory
 * drew at all and how often. The XML tests write a transition, or build its element by hand, and
 * read it into a slot that already holds another type, so that a replaced object shows. Values
 * read from XML are kept even outside their ranges; limiting them is a separate step.
 */
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "model/transition.h"
#include "model/transition_settings_editor.h"
#include "model/xml_document.h"
#include "platform/sys/random15.h"

// Lets the failure messages show parameters (internal linkage, found through the type).
static std::ostream& operator<<(std::ostream& out, const TransitionParams& p) {
    return out << "{" << p.first << ", " << p.second << "}";
}

namespace {

// The highest possible draw. Scripted draws of 0 and kMax take a parameter to the two ends of its
// range.
constexpr int kMax = sys::kRandom15Max;

// Both ends are included, so {4, 10} stands for seven values.
struct Range {
    int low, high;
};

// What every type is: its class, defaults and the ranges of its parameters ({0, 0} when
// the type has no such parameter).
struct TypeCase {
    // Also the entry's index in kTypeCases.
    int type;
    // A reference, because type_info can't be copied; the objects typeid refers to live until the
    // program ends.
    const std::type_info& cls;
    TransitionParams defaults;
    Range first, second;
};

// The order must follow the type numbers, from Alpha at 0 to Random at 18, because tests look up
// kTypeCases[type] directly. A new type put in the wrong place would be compared with another
// type's class and ranges.
const std::vector<TypeCase> kTypeCases = {
    {kTransitionAlpha, typeid(CTransitionAlpha), {0, 0}, {0, 2}, {0, 0}},
    {kTransitionAccordion, typeid(CTransitionAccordion), {0, 0}, {0, 1}, {0, 0}},
    {kTransitionBlinds, typeid(CTransitionBlinds), {0, 8}, {0, 1}, {4, 10}},
    {kTransitionCircle, typeid(CTransitionCircle), {0, 40}, {0, 1}, {1, 80}},
    {kTransitionClock, typeid(CTransitionClock), {2, 1}, {0, 2}, {0, 1}},
    {kTransitionCubeFly, typeid(CTransitionCubeFly), {0, 0}, {0, 3}, {0, 0}},
    {kTransitionDiagonalSweep, typeid(CTransitionDiagonalSweep), {0, 40}, {0, 1}, {1, 80}},
    {kTransitionDoor, typeid(CTransitionDoor), {0, 0}, {0, 1}, {0, 0}},
    {kTransitionFlip, typeid(CTransitionFlip), {0, 0}, {0, 1}, {0, 0}},
    {kTransitionFly, typeid(CTransitionFly), {1, 0}, {0, 1}, {0, 0}},
    {kTransitionPolygon, typeid(CTransitionPolygon), {7, 0}, {3, 9}, {0, 1}},
    {kTransitionRotateIn, typeid(CTransitionRotateIn), {0, 0}, {0, 1}, {0, 0}},
    {kTransitionShutter, typeid(CTransitionShutter), {0, 40}, {0, 1}, {1, 80}},
    {kTransitionSpin, typeid(CTransitionSpin), {0, 0}, {0, 1}, {0, 0}},
    {kTransitionSweep, typeid(CTransitionSweep), {0, 40}, {0, 3}, {1, 80}},
    {kTransitionTwist, typeid(CTransitionTwist), {0, 0}, {0, 1}, {0, 0}},
    {kTransitionWipe, typeid(CTransitionWipe), {0, 1}, {0, 3}, {0, 1}},
    {kTransitionZoom, typeid(CTransitionZoom), {0, 0}, {0, 1}, {0, 0}},
    {kTransitionRandom, typeid(CTransitionRandom), {0, 0}, {0, 0}, {0, 0}},
};

void ExpectInRanges(const CTransition& t) {
    // Must come before the lookup below, as a type number outside the table would read past its
    // end. It also rejects Random, which a factory that draws must have resolved to a concrete
    // type.
    ASSERT_TRUE(IsConcreteTransitionType(t.GetType())) << t.GetType();
    const TypeCase& c = kTypeCases[t.GetType()];
    const TransitionParams p = t.GetParams();
    EXPECT_GE(p.first, c.first.low) << t.GetType();
    EXPECT_LE(p.first, c.first.high) << t.GetType();
    EXPECT_GE(p.second, c.second.low) << t.GetType();
    EXPECT_LE(p.second, c.second.high) << t.GetType();
}

// Writes a transition inside a VELA_EFFECT element, between two siblings, as the effect
// record does; "AFTER" is appended after the transition's element at the same level.
std::string WriteInsideEffect(const CTransition& t) {
    CXmlDocument doc;
    EXPECT_TRUE(doc.AppendElement("VELA_EFFECT", nullptr, false));
    EXPECT_TRUE(doc.AppendElement("TRANSITIO_EFFECT_TIME", "2", true));
    // Moves the cursor in among the root's children, so that WriteXml adds its element beside
    // TRANSITIO_EFFECT_TIME.
    EXPECT_TRUE(doc.EnterElement());
    EXPECT_TRUE(t.WriteXml(doc));
    // If WriteXml left the cursor inside its own element, AFTER would end up nested there, and the
    // round-trip test would not find it as the next sibling.
    EXPECT_TRUE(doc.AppendElement("AFTER", "x", false));
    return doc.Text();
}

// Loads a text and stands the cursor inside its root element.
CXmlDocument InsideRoot(const std::string& text) {
    CXmlDocument doc;
    EXPECT_TRUE(doc.LoadText(text)) << doc.Error() << "\n" << text;
    // A null name accepts any tag, so the helper works for every root. The root must be the
    // current element before EnterElement can go into it.
    EXPECT_TRUE(doc.NextElement(nullptr));
    EXPECT_TRUE(doc.EnterElement());
    return doc;
}

// The content goes in as raw XML, with no escaping. Unlike the writer's output there are no line
// breaks between the tags, so the reader has to cope without them.
std::string Setting(const std::string& name, const std::string& content) {
    return "<TRANSITION_EFFECT_SETTING NAME=\"" + name + "\">" + content + "</TRANSITION_EFFECT_SETTING>";
}

// Writes into an empty document, so the result is the transition's element alone and can be
// compared byte for byte.
std::string Written(const CTransition& t) {
    CXmlDocument doc;
    EXPECT_TRUE(t.WriteXml(doc));
    return doc.Text();
}

}  // namespace

TEST(TransitionTypes, DefaultsAndClassOfEveryType) {
    for (const TypeCase& c : kTypeCases) {
        // One number is offered and must still be there at the end, which shows that building a
        // default uses no random numbers. Random itself is included and has the parameters {0, 0}.
        sys::ScopedRandom15Script script({123});
        std::unique_ptr<CTransition> t = NewDefaultTransition(c.type);
        ASSERT_TRUE(t) << c.type;
        EXPECT_EQ(t->GetType(), c.type);
        EXPECT_EQ(typeid(*t), c.cls) << c.type;
        EXPECT_EQ(t->GetParams(), c.defaults) << c.type;
        EXPECT_EQ(script.Remaining(), 1u) << "defaults draw nothing, type " << c.type;
    }
    EXPECT_FALSE(NewDefaultTransition(19));
    EXPECT_FALSE(NewDefaultTransition(-1));
}

TEST(TransitionTypes, ClassFunctionsGiveTheTypedDefaults) {
    EXPECT_EQ(CTransitionFly::DefaultParams(), 1);
    // These functions give the parameters in their own types: a plain int where there is one, a
    // pair where there are two, with a bool for a flag such as Clock's second value. GetParams
    // shows the same flag as 1.
    EXPECT_EQ(CTransitionClock::DefaultParams(), std::make_pair(2, true));
    EXPECT_EQ(CTransitionWipe::DefaultParams(), std::make_pair(0, true));
    EXPECT_EQ(CTransitionPolygon::DefaultParams(), std::make_pair(7, 0));
    EXPECT_EQ(CTransitionBlinds::DefaultParams(), std::make_pair(0, 8));
    sys::ScopedRandom15Script script({kMax, 0});
    // The order of drawing is not the order of the pair: kMax goes to the direction, returned
    // second as 1, and 0 goes to the corners, returned first as the minimum 3.
    EXPECT_EQ(CTransitionPolygon::RandomParams(), std::make_pair(3, 1));  // direction drawn first
}

// One scripted draw sequence for one type and the parameters it must give.
struct RandomCase {
    int type;
    // In the order they are consumed. There must be exactly one per parameter, since the test
    // requires the script to be used up.
    std::vector<int> draws;
    TransitionParams expected;
};

TEST(TransitionTypes, RandomParametersFromScriptedDraws) {
    // The edges lie at multiples of 32760 divided by the number of possible values. Three Alpha
    // modes give steps of 10920, so 10919 is still mode 0 and 10920 is mode 1. Seven Blinds counts
    // give steps of 4680 starting from 4, so 4680 gives 5 and 32759 gives 10. Draws from 32760 up,
    // kMax among them, would land one past the last value and are folded back into it.
    const std::vector<RandomCase> cases = {
        {kTransitionAlpha, {0}, {0, 0}},
        {kTransitionAlpha, {10919}, {0, 0}},
        {kTransitionAlpha, {10920}, {1, 0}},
        {kTransitionAlpha, {kMax}, {2, 0}},
        {kTransitionAccordion, {16379}, {0, 0}},
        {kTransitionAccordion, {kMax}, {1, 0}},
        {kTransitionBlinds, {0, 0}, {0, 4}},
        {kTransitionBlinds, {kMax, 0}, {1, 4}},  // direction first, count second
        {kTransitionBlinds, {0, 4680}, {0, 5}},
        {kTransitionBlinds, {0, 32759}, {0, 10}},
        {kTransitionBlinds, {kMax, kMax}, {1, 10}},
        {kTransitionCircle, {0, 0}, {0, 1}},  // width 0 is raised to 1
        {kTransitionCircle, {0, 404}, {0, 1}},
        {kTransitionCircle, {0, 810}, {0, 2}},
        {kTransitionCircle, {kMax, kMax}, {1, 80}},
        {kTransitionClock, {0, 0}, {0, 0}},
        {kTransitionClock, {0, 16379}, {0, 0}},
        {kTransitionClock, {0, 16380}, {0, 1}},
        {kTransitionClock, {kMax, kMax}, {2, 1}},
        {kTransitionCubeFly, {0}, {0, 0}},
        {kTransitionCubeFly, {8190}, {1, 0}},
        {kTransitionCubeFly, {kMax}, {3, 0}},
        {kTransitionDiagonalSweep, {0, 0}, {0, 1}},
        {kTransitionDiagonalSweep, {kMax, kMax}, {1, 80}},
        {kTransitionDoor, {0}, {0, 0}},
        {kTransitionDoor, {kMax}, {1, 0}},
        {kTransitionFlip, {kMax}, {1, 0}},
        {kTransitionFly, {0}, {0, 0}},
        {kTransitionFly, {kMax}, {1, 0}},
        {kTransitionPolygon, {0, 0}, {3, 0}},
        {kTransitionPolygon, {kMax, 0}, {3, 1}},  // direction first, corners second
        {kTransitionPolygon, {0, 4680 * 6}, {9, 0}},
        {kTransitionPolygon, {0, 4680 * 5}, {8, 0}},
        {kTransitionPolygon, {kMax, kMax}, {9, 1}},
        {kTransitionRotateIn, {kMax}, {1, 0}},
        {kTransitionShutter, {0, 0}, {0, 1}},
        {kTransitionShutter, {kMax, kMax}, {1, 80}},
        {kTransitionSpin, {0}, {0, 0}},
        {kTransitionSpin, {kMax}, {1, 0}},
        {kTransitionSweep, {0, 0}, {0, 1}},
        {kTransitionSweep, {kMax, kMax}, {3, 80}},
        {kTransitionTwist, {kMax}, {1, 0}},
        {kTransitionWipe, {0, 0}, {0, 0}},
        {kTransitionWipe, {24570, 16380}, {3, 1}},
        {kTransitionWipe, {kMax, kMax}, {3, 1}},
        {kTransitionZoom, {0}, {0, 0}},
        {kTransitionZoom, {kMax}, {1, 0}},
    };
    for (const RandomCase& c : cases) {
        // A new script for each case, so draws left over from a failed case can't shift the next
        // one.
        sys::ScopedRandom15Script script(c.draws);
        std::unique_ptr<CTransition> t = NewTransitionOfType(c.type);
        ASSERT_TRUE(t);
        EXPECT_EQ(t->GetType(), c.type);
        EXPECT_EQ(t->GetParams(), c.expected) << "type " << c.type << " draws " << c.draws[0];
        EXPECT_EQ(script.Remaining(), 0u) << "one draw per parameter, type " << c.type;
    }
}

TEST(TransitionFactories, RandomResolvesToAConcreteTypeThenDrawsItsParameters) {
    struct Case {
        std::vector<int> draws;
        int type;
        TransitionParams params;
    };
    // The first draw picks the type in steps of 1820, that is 32760 / 18; the rest are the
    // parameters of that type. For example 1820 * 10 selects type 10, Polygon, then kMax gives
    // direction 1 and 0 gives 3 corners, hence {3, 1}.
    const std::vector<Case> cases = {
        {{0, kMax}, kTransitionAlpha, {2, 0}},
        {{1819, 0}, kTransitionAlpha, {0, 0}},
        {{1820, kMax}, kTransitionAccordion, {1, 0}},
        {{1820 * 10, kMax, 0}, kTransitionPolygon, {3, 1}},
        {{32759, kMax}, kTransitionZoom, {1, 0}},
        {{32760, 0}, kTransitionZoom, {0, 0}},  // 18 folds into 17
        {{kMax, kMax}, kTransitionZoom, {1, 0}},
    };
    const CTransitionRandom preset;
    for (const Case& c : cases) {
        // A Random preset, Random's type number and NewTransition(true) are three ways to the same
        // result, so each must consume the same draws and give the same type and parameters.
        for (int way = 0; way < 3; ++way) {
            sys::ScopedRandom15Script script(c.draws);
            std::unique_ptr<CTransition> t = way == 0   ? NewTransitionFromPreset(preset)
                                             : way == 1 ? NewTransitionOfType(kTransitionRandom)
                                                        : NewTransition(true);
            ASSERT_TRUE(t);
            EXPECT_EQ(t->GetType(), c.type) << "way " << way << " draw " << c.draws[0];
            EXPECT_EQ(t->GetParams(), c.params) << "way " << way << " draw " << c.draws[0];
            // Nothing is left over and nothing is drawn twice: one draw for the type and one for
            // each of its parameters.
            EXPECT_EQ(script.Remaining(), 0u);
        }
    }
}

TEST(TransitionFactories, RandomPresetGivesEveryConcreteTypeWithinItsRanges) {
    // A fixed seed makes the sequence the same on each run, so the test can't fail by chance.
    sys::SeedRandom15(20240601);
    const CTransitionRandom preset;
    std::set<int> seen;
    // With eighteen types, 2000 rounds give about 111 of each on average, enough for the set to
    // fill up.
    for (int i = 0; i < 2000; ++i) {
        std::unique_ptr<CTransition> t = NewTransitionFromPreset(preset);
        ASSERT_TRUE(t);
        ExpectInRanges(*t);
        seen.insert(t->GetType());
    }
    // Random is type 18 and ExpectInRanges refuses it, so the eighteen types seen are precisely 0
    // to 17.
    EXPECT_EQ(seen.size(), 18u);
    for (int type = 0; type < kTransitionRandom; ++type) {
        std::unique_ptr<CTransition> t = NewTransitionOfType(type);
        ASSERT_TRUE(t);
        EXPECT_EQ(typeid(*t), kTypeCases[type].cls);
        ExpectInRanges(*t);
    }
}

TEST(TransitionTypes, ClampLimitsStoredValuesToTheRanges) {
    for (const TypeCase& c : kTypeCases) {
        if (!IsConcreteTransitionType(c.type)) {
            // Random has no parameters, so whatever is passed comes back as zeros.
            EXPECT_EQ(transition_table::ClampParams(c.type, {5, 5}), (TransitionParams{0, 0}));
            continue;
        }
        // Each value lies beyond every range in the table: the lowest second value is 0 and the
        // highest is 80. Polygon, for instance, must give {3, 0} here and {9, 1} below. Where a
        // type has no second parameter its range {0, 0} forces a zero.
        const TransitionParams low = transition_table::ClampParams(c.type, {INT_MIN, -1});
        const TransitionParams high = transition_table::ClampParams(c.type, {INT_MAX, 1000});
        EXPECT_EQ(low, (TransitionParams{c.first.low, c.second.low})) << c.type;
        EXPECT_EQ(high, (TransitionParams{c.first.high, c.second.high})) << c.type;
        // Defaults must lie within the ranges, or clamping would change a transition nobody had
        // edited.
        EXPECT_EQ(transition_table::ClampParams(c.type, c.defaults), c.defaults) << c.type;
    }
}

TEST(TransitionFactories, NewPictureTransitionIsAnAlphaOfRandomMode) {
    for (int draw : {0, 12000, kMax}) {
        sys::ScopedRandom15Script script({draw});
        std::unique_ptr<CTransition> t = NewTransition(false);
        EXPECT_EQ(typeid(*t), typeid(CTransitionAlpha));
        // The same steps as in the table of draws: 12000 / 10920 gives mode 1, and a quotient
        // above 2 is held at 2.
        EXPECT_EQ(t->GetParams().first, draw / 10920 > 2 ? 2 : draw / 10920);
    }
}

TEST(TransitionFactories, IdsOutsideTheTableGiveNull) {
    // 18 is still valid, as it is Random and resolves to a concrete type; 19 is the first number
    // with nothing behind it.
    EXPECT_FALSE(NewTransitionOfType(19));
    EXPECT_FALSE(NewTransitionOfType(-1));
}

TEST(TransitionFactories, PresetCopyCarriesTheParametersWithoutDrawing) {
    CTransitionBlinds blinds(false);
    blinds.SetParams(1, 10);
    // 7 is outside Alpha's range of 0 to 2, so the copy has to carry the value as it is, without
    // clamping.
    CTransitionAlpha alpha(TransitionParams{7, 0});
    CTransitionWipe wipe(false);
    wipe.SetParams(3, false);
    // The list type is spelled out because the three pointers have different types, from which a
    // common one can't be deduced.
    for (const CTransition* preset : std::initializer_list<const CTransition*>{&blinds, &alpha, &wipe}) {
        sys::ScopedRandom15Script script({5});
        std::unique_ptr<CTransition> copy = NewTransitionFromPreset(*preset);
        ASSERT_TRUE(copy);
        // The copy must be an object of its own: the returned unique_ptr owns it and will delete
        // it, while the preset here is a local variable.
        EXPECT_NE(copy.get(), preset);
        EXPECT_EQ(typeid(*copy), typeid(*preset));
        EXPECT_EQ(copy->GetParams(), preset->GetParams());
        EXPECT_EQ(script.Remaining(), 1u);
    }
}

TEST(TransitionFactories, PresetOfAnotherTypeGivesRandomParameters) {
    CTransitionBlinds blinds(false);
    blinds.SetParams(1, 10);
    sys::ScopedRandom15Script script({0, 0});
    // Circle can't use the parameters of a Blinds, though both have two. Copying them would give
    // {1, 10}; instead both values are drawn, and the drawn width 0 is raised to 1.
    CTransitionCircle circle(blinds);
    EXPECT_EQ(circle.GetParams(), (TransitionParams{0, 1}));
    EXPECT_EQ(script.Remaining(), 0u);
}

TEST(TransitionXml, ExactBytesOfOneAndTwoParameterAndRandomElements) {
    // A single parameter is written as one child directly in the setting. Two parameters, as in
    // Blinds and Clock below, get a "_PARAM" element around them, and Random has no children at
    // all.
    CTransitionAlpha alpha(false);
    alpha.SetParams(2);
    EXPECT_EQ(Written(alpha),
              "<TRANSITION_EFFECT_SETTING NAME=\"TRANSITION_EFFECT_ALPHA\">\r\n"
              "<TRANSITION_EFFECT_ALPHA_PARAM>2</TRANSITION_EFFECT_ALPHA_PARAM>\r\n"
              "</TRANSITION_EFFECT_SETTING>\r\n");

    CTransitionBlinds blinds(false);
    blinds.SetParams(1, 10);
    EXPECT_EQ(Written(blinds),
              "<TRANSITION_EFFECT_SETTING NAME=\"TRANSITION_EFFECT_BLIND\">\r\n"
              "<TRANSITION_EFFECT_BLIND_PARAM>\r\n"
              "<TRANSITION_EFFECT_BLIND_PARAM_DIRECTION>1</TRANSITION_EFFECT_BLIND_PARAM_DIRECTION>\r\n"
              "<TRANSITION_EFFECT_BLIND_WINDOW_NUMBER>10</TRANSITION_EFFECT_BLIND_WINDOW_NUMBER>\r\n"
              "</TRANSITION_EFFECT_BLIND_PARAM>\r\n"
              "</TRANSITION_EFFECT_SETTING>\r\n");

    // Nothing is set here, so the text shows Clock's defaults {2, 1}, with the flag written as 1.
    CTransitionClock clock(false);
    EXPECT_EQ(Written(clock),
              "<TRANSITION_EFFECT_SETTING NAME=\"TRANSITION_EFFECT_CLOCK\">\r\n"
              "<TRANSITION_EFFECT_CLOCK_PARAM>\r\n"
              "<TRANSITION_EFFECT_CLOCK_FINGER_NUMBER>2</TRANSITION_EFFECT_CLOCK_FINGER_NUMBER>\r\n"
              "<TRANSITION_EFFECT_CLOCK_PARAM_USE_SMOOTH>1</TRANSITION_EFFECT_CLOCK_PARAM_USE_SMOOTH>\r\n"
              "</TRANSITION_EFFECT_CLOCK_PARAM>\r\n"
              "</TRANSITION_EFFECT_SETTING>\r\n");

    EXPECT_EQ(Written(CTransitionRandom()),
              "<TRANSITION_EFFECT_SETTING NAME=\"TRANSITION_EFFECT_RANDOM\"/>\r\n");

    // Spin's value element bears the NAME value itself, with no "_PARAM" ending. The -4 is out of
    // range and is still written unchanged.
    CTransitionSpin spin(TransitionParams{-4, 0});
    EXPECT_EQ(Written(spin),
              "<TRANSITION_EFFECT_SETTING NAME=\"TRANSITION_EFFECT_SPIN\">\r\n"
              "<TRANSITION_EFFECT_SPIN>-4</TRANSITION_EFFECT_SPIN>\r\n"
              "</TRANSITION_EFFECT_SETTING>\r\n");
}

TEST(TransitionXml, EveryTypeRoundTripsAtBothEndsOfItsRanges) {
    for (int draw : {0, kMax}) {
        for (int type = 0; type < kTransitionTypeCount; ++type) {
            std::unique_ptr<CTransition> original;
            {
                // Three draws are more than any type here needs, and the block ends the script as
                // soon as the object exists, so reading and writing run without it.
                sys::ScopedRandom15Script script({draw, draw, draw});
                // NewTransitionOfType would turn Random into a concrete type, so Random itself can
                // be had only as a default.
                original = type == kTransitionRandom ? NewDefaultTransition(type) : NewTransitionOfType(type);
            }
            const std::string text = WriteInsideEffect(*original);
            CXmlDocument doc = InsideRoot(text);
            ASSERT_TRUE(doc.NextElement("TRANSITIO_EFFECT_TIME"));
            // The slot starts as a Zoom, so for the other types the reader has to replace the
            // object and not just fill in its parameters.
            std::unique_ptr<CTransition> back = std::make_unique<CTransitionZoom>(false);
            ASSERT_TRUE(ReadTransitionSetting(doc, back)) << text;
            EXPECT_EQ(typeid(*back), typeid(*original)) << text;
            EXPECT_EQ(back->GetParams(), original->GetParams()) << text;
            EXPECT_EQ(doc.GetElementName(), "TRANSITION_EFFECT_SETTING");
            // An effect record has more elements after the transition, so the reader must return
            // to the setting's own level. Left inside it, the search for AFTER would fail.
            EXPECT_TRUE(doc.NextElement("AFTER")) << "the element just read is current again";
            EXPECT_EQ(WriteInsideEffect(*back), text);
        }
    }
}

TEST(TransitionXml, ValuesAreKeptAsRead) {
    struct Case {
        std::string element;
        TransitionParams params;
        std::string writtenBack;  // a piece of the element written back
    };
    // Numbers are read leniently: "abc" gives 0, " -12x" gives -12, and a number too large for an
    // int stops at INT_MAX. Nothing is clamped, so Alpha keeps 7 and Circle keeps width 500. Only
    // a flag is normalised: Wipe's push value 5 becomes 1, while its direction 9 stays.
    const std::vector<Case> cases = {
        {Setting("TRANSITION_EFFECT_ALPHA",
                 "<TRANSITION_EFFECT_ALPHA_PARAM>7</TRANSITION_EFFECT_ALPHA_PARAM>"),
         {7, 0},
         "<TRANSITION_EFFECT_ALPHA_PARAM>7</TRANSITION_EFFECT_ALPHA_PARAM>"},
        {Setting("TRANSITION_EFFECT_ALPHA",
                 "<TRANSITION_EFFECT_ALPHA_PARAM>abc</TRANSITION_EFFECT_ALPHA_PARAM>"),
         {0, 0},
         "<TRANSITION_EFFECT_ALPHA_PARAM>0</TRANSITION_EFFECT_ALPHA_PARAM>"},
        {Setting("TRANSITION_EFFECT_FLY", "<TRANSITION_EFFECT_FLY_PARAM> -12x</TRANSITION_EFFECT_FLY_PARAM>"),
         {-12, 0},
         "<TRANSITION_EFFECT_FLY_PARAM>-12</TRANSITION_EFFECT_FLY_PARAM>"},
        {Setting("TRANSITION_EFFECT_ZOOM",
                 "<TRANSITION_EFFECT_ZOOM_PARAM>99999999999</TRANSITION_EFFECT_ZOOM_PARAM>"),
         {INT_MAX, 0},
         "<TRANSITION_EFFECT_ZOOM_PARAM>2147483647</TRANSITION_EFFECT_ZOOM_PARAM>"},
        {Setting("TRANSITION_EFFECT_WIPE",
                 "<TRANSITION_EFFECT_WIPE_PARAM><TRANSITION_EFFECT_WIPE_DIRECTION>9"
                 "</TRANSITION_EFFECT_WIPE_DIRECTION><TRANSITION_EFFECT_WIPE_PARAM_PUSH>5"
                 "</TRANSITION_EFFECT_WIPE_PARAM_PUSH></TRANSITION_EFFECT_WIPE_PARAM>"),
         {9, 1},
         "<TRANSITION_EFFECT_WIPE_PARAM_PUSH>1</TRANSITION_EFFECT_WIPE_PARAM_PUSH>"},
        {Setting("TRANSITION_EFFECT_CIRCLE",
                 "<TRANSITION_EFFECT_CIRCLE_PARAM><TRANSITION_EFFECT_CIRCLE_PARAM_DIRECTION>"
                 "1</TRANSITION_EFFECT_CIRCLE_PARAM_DIRECTION><TRANSITION_EFFECT_CIRCLE_WIDTH>"
                 "500</TRANSITION_EFFECT_CIRCLE_WIDTH></TRANSITION_EFFECT_CIRCLE_PARAM>"),
         {1, 500},
         "<TRANSITION_EFFECT_CIRCLE_WIDTH>500</TRANSITION_EFFECT_CIRCLE_WIDTH>"},
        // Other elements in between are skipped.
        {Setting("TRANSITION_EFFECT_DOOR",
                 "<NOTE>x</NOTE><TRANSITION_EFFECT_DOOR_PARAM>1</TRANSITION_EFFECT_DOOR_PARAM>"),
         {1, 0},
         "<TRANSITION_EFFECT_DOOR_PARAM>1</TRANSITION_EFFECT_DOOR_PARAM>"},
        // Random reads whatever it holds and is written back without children.
        {Setting("TRANSITION_EFFECT_RANDOM",
                 "<TRANSITION_EFFECT_ALPHA_PARAM>1</TRANSITION_EFFECT_ALPHA_PARAM>"),
         {0, 0},
         "<TRANSITION_EFFECT_SETTING NAME=\"TRANSITION_EFFECT_RANDOM\"/>"},
    };
    for (const Case& c : cases) {
        CXmlDocument doc = InsideRoot("<VELA_EFFECT>" + c.element + "</VELA_EFFECT>");
        // Twist is not among the cases, so a slot left as it was would fail the check of the text
        // written back.
        std::unique_ptr<CTransition> slot = NewDefaultTransition(kTransitionTwist);
        ASSERT_TRUE(ReadTransitionSetting(doc, slot)) << c.element;
        EXPECT_EQ(slot->GetParams(), c.params) << c.element;
        EXPECT_NE(Written(*slot).find(c.writtenBack), std::string::npos) << Written(*slot);
    }
}

TEST(TransitionXml, ReadFailuresLeaveADefaultAlphaInTheSlot) {
    // In each case the setting element itself is found, and the read then fails on its NAME or on
    // the children that hold the values.
    const std::vector<std::string> elements = {
        // The Spin child must bear the NAME value itself.
        Setting("TRANSITION_EFFECT_SPIN", "<TRANSITION_EFFECT_SPIN_PARAM>1</TRANSITION_EFFECT_SPIN_PARAM>"),
        // The second child is searched only after the first.
        Setting("TRANSITION_EFFECT_BLIND",
                "<TRANSITION_EFFECT_BLIND_PARAM>"
                "<TRANSITION_EFFECT_BLIND_WINDOW_NUMBER>6</TRANSITION_EFFECT_BLIND_WINDOW_NUMBER>"
                "<TRANSITION_EFFECT_BLIND_PARAM_DIRECTION>1</TRANSITION_EFFECT_BLIND_PARAM_DIRECTION>"
                "</TRANSITION_EFFECT_BLIND_PARAM>"),
        Setting("TRANSITION_EFFECT_BLIND",
                "<TRANSITION_EFFECT_BLIND_PARAM>"
                "<TRANSITION_EFFECT_BLIND_PARAM_DIRECTION>1</TRANSITION_EFFECT_BLIND_PARAM_DIRECTION>"
                "</TRANSITION_EFFECT_BLIND_PARAM>"),
        // The two children must stand inside the "_PARAM" element.
        Setting("TRANSITION_EFFECT_BLIND",
                "<TRANSITION_EFFECT_BLIND_PARAM_DIRECTION>1</TRANSITION_EFFECT_BLIND_PARAM_DIRECTION>"
                "<TRANSITION_EFFECT_BLIND_WINDOW_NUMBER>6</TRANSITION_EFFECT_BLIND_WINDOW_NUMBER>"),
        "<TRANSITION_EFFECT_SETTING NAME=\"TRANSITION_EFFECT_ZOOM\"/>",
        // NAME matches exactly, case included.
        Setting("transition_effect_alpha",
                "<TRANSITION_EFFECT_ALPHA_PARAM>1</TRANSITION_EFFECT_ALPHA_PARAM>"),
        Setting("TRANSITION_EFFECT_SOMETHING",
                "<TRANSITION_EFFECT_ALPHA_PARAM>1</TRANSITION_EFFECT_ALPHA_PARAM>"),
        "<TRANSITION_EFFECT_SETTING><TRANSITION_EFFECT_ALPHA_PARAM>1</TRANSITION_EFFECT_ALPHA_PARAM>"
        "</TRANSITION_EFFECT_SETTING>",
    };
    for (const std::string& element : elements) {
        CXmlDocument doc = InsideRoot("<VELA_EFFECT>" + element + "</VELA_EFFECT>");
        std::unique_ptr<CTransition> slot = NewDefaultTransition(kTransitionTwist);
        // kMax would give Alpha mode 2, so a fallback that drew its mode would show both in the
        // parameters and in the count of draws left.
        sys::ScopedRandom15Script script({kMax});
        EXPECT_FALSE(ReadTransitionSetting(doc, slot)) << element;
        // The slot must hold an object even after a failure, so a caller that ignores the result
        // still has a transition to use; the checks below dereference it.
        ASSERT_TRUE(slot) << element;
        EXPECT_EQ(typeid(*slot), typeid(CTransitionAlpha)) << element;
        EXPECT_EQ(slot->GetParams(), (TransitionParams{0, 0})) << element;
        EXPECT_EQ(script.Remaining(), 1u) << "the fallback draws nothing";
    }
}

TEST(TransitionXml, NoSettingElementLeavesTheSlotAlone) {
    CXmlDocument doc =
        InsideRoot("<VELA_EFFECT><TRANSITIO_EFFECT_TIME>2</TRANSITIO_EFFECT_TIME></VELA_EFFECT>");
    std::unique_ptr<CTransition> slot = NewDefaultTransition(kTransitionTwist);
    const CTransition* before = slot.get();
    // False also stands for a setting that could not be read, but there the slot is replaced by an
    // Alpha. Here the same object must still be in place, which the pointer comparison shows.
    EXPECT_FALSE(ReadTransitionSetting(doc, slot));
    EXPECT_EQ(slot.get(), before);
}

namespace {

// Records which overload each EditSettings reached and stores a marker through it.
class RecordingEditor final : public TransitionSettingsEditor {
public:
    // The destructor takes the editor out again, so tests that expect no editor don't depend on
    // the order in which tests run.
    RecordingEditor() { InstallTransitionSettingsEditor(this); }
    ~RecordingEditor() override { InstallTransitionSettingsEditor(nullptr); }

    // Each overload records its own type number as a constant rather than asking the object, so a
    // call that lands in the wrong overload shows as a mismatch with the type edited.
    void Edit(CTransitionAlpha& t) override { Saw(kTransitionAlpha, t); }
    void Edit(CTransitionAccordion& t) override { Saw(kTransitionAccordion, t); }
    void Edit(CTransitionBlinds& t) override { Saw(kTransitionBlinds, t); }
    void Edit(CTransitionCircle& t) override {
        Saw(kTransitionCircle, t);
        // Differs from Circle's default {0, 40}, so the test can see that a change made in the
        // dialog stays in the transition.
        t.SetParams(1, 80);
    }
    void Edit(CTransitionClock& t) override { Saw(kTransitionClock, t); }
    void Edit(CTransitionCubeFly& t) override { Saw(kTransitionCubeFly, t); }
    void Edit(CTransitionDiagonalSweep& t) override { Saw(kTransitionDiagonalSweep, t); }
    void Edit(CTransitionDoor& t) override { Saw(kTransitionDoor, t); }
    void Edit(CTransitionFlip& t) override { Saw(kTransitionFlip, t); }
    void Edit(CTransitionFly& t) override { Saw(kTransitionFly, t); }
    void Edit(CTransitionPolygon& t) override { Saw(kTransitionPolygon, t); }
    void Edit(CTransitionRotateIn& t) override { Saw(kTransitionRotateIn, t); }
    void Edit(CTransitionShutter& t) override { Saw(kTransitionShutter, t); }
    void Edit(CTransitionSpin& t) override { Saw(kTransitionSpin, t); }
    void Edit(CTransitionSweep& t) override { Saw(kTransitionSweep, t); }
    void Edit(CTransitionTwist& t) override { Saw(kTransitionTwist, t); }
    void Edit(CTransitionWipe& t) override { Saw(kTransitionWipe, t); }
    void Edit(CTransitionZoom& t) override { Saw(kTransitionZoom, t); }

    struct Call {
        int overload;
        // Kept only to compare addresses. The editor doesn't own the object, and the pointer is of
        // no use once the transition is gone.
        const CTransition* object;
    };
    std::vector<Call> calls;

private:
    void Saw(int overload, const CTransition& t) { calls.push_back({overload, &t}); }
};

}  // namespace

TEST(TransitionSettings, WithoutAnEditorNothingChanges) {
    std::unique_ptr<CTransition> circle = NewDefaultTransition(kTransitionCircle);
    // With no editor installed the call must simply return and keep the defaults.
    circle->EditSettings();
    EXPECT_EQ(circle->GetParams(), (TransitionParams{0, 40}));
}

TEST(TransitionSettings, EachTypeReachesItsOwnDialog) {
    RecordingEditor editor;
    for (int type = 0; type < kTransitionTypeCount; ++type) {
        std::unique_ptr<CTransition> t = NewDefaultTransition(type);
        // Must be emptied on each round, because the count below is expected to be exactly one for
        // the current type.
        editor.calls.clear();
        t->EditSettings();
        if (type == kTransitionRandom) {
            // Random has no parameters and no Edit overload, so its EditSettings must not reach
            // the editor.
            EXPECT_TRUE(editor.calls.empty());
            continue;
        }
        ASSERT_EQ(editor.calls.size(), 1u) << type;
        EXPECT_EQ(editor.calls[0].overload, type);
        // The dialog must work on the very object whose settings were asked for; edits to a copy
        // would be lost.
        EXPECT_EQ(editor.calls[0].object, t.get());
        if (type == kTransitionCircle) {
            EXPECT_EQ(t->GetParams(), (TransitionParams{1, 80}));
        }
    }
}
