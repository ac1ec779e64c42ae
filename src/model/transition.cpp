/*
 * Drives the transition types from two parallel tables indexed by type id: kTypes holds the stored
 * names, defaults and ranges, kMakers the constructors. The factories pick an entry of kMakers to
 * build the class, and the class constructors come back to the transition_table functions for
 * default or random values. WriteElement and ReadTransitionElement use the same kTypes row, so
 * what one writes the other finds. Ranges are applied to draws and in ClampParams, not to values
 * read or written. The pointer to the settings editor is the one variable at namespace level that
 * changes.
 */
#include "model/transition.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <string>
#include <string_view>

#include "model/transition_settings_editor.h"
#include "model/xml_document.h"
#include "platform/sys/random15.h"
#include "platform/sys/text.h"

namespace {

// A random parameter: clamp(r / divisor + offset, low, high) of one draw r (0..32767).
struct RandomRule {
    // An empty rule {} still divides by 1 and clamps to 0, which is how ClampParams zeroes the
    // second value of a one-parameter type.
    int divisor = 1;
    int offset = 0;
    // low and high serve Draw and ClampParams alike: narrowing a random range also narrows the
    // values that ClampParams lets through.
    int low = 0;
    int high = 0;
};

// min(r / divisor, last): one of the values 0..last.
constexpr RandomRule Choice(int divisor, int last) {
    return {divisor, 0, 0, last};
}
// r / divisor + first, at most last: a count (blinds, corners).
constexpr RandomRule Count(int divisor, int first, int last) {
    return {divisor, first, first, last};
}
// r / 405 raised to 1 and lowered to 80: an edge width.
constexpr RandomRule kWidth = {405, 0, 1, 80};
// true when r / 16380 is not 0.
constexpr RandomRule kFlag = Choice(16380, 1);
// 16380 * 2 is 32760, so the draws 32760 to 32767 divide to 2 and the cap turns them into 1. The
// divisors 10920 and 8190 leave over the same eight draws.
constexpr RandomRule kTwoWay = Choice(16380, 1);
constexpr RandomRule kThreeWay = Choice(10920, 2);
constexpr RandomRule kFourWay = Choice(8190, 3);

// One row of the type table. One-parameter types store their value in `paramElement`;
// two-parameter types nest `firstElement` and `secondElement` in `paramElement`.
struct TypeRow {
    const char* nameValue;
    const char* paramElement;
    const char* firstElement;
    const char* secondElement;
    TransitionParams defaults;
    RandomRule firstRule;
    RandomRule secondRule;
    // Set for Polygon alone; with the same random sequence the other order would give other
    // values.
    bool secondDrawnFirst;

    bool HasTwoParams() const { return firstElement != nullptr; }
};

// clang-format off
constexpr std::array<TypeRow, kTransitionTypeCount> kTypes = {{
    {"TRANSITION_EFFECT_ALPHA", "TRANSITION_EFFECT_ALPHA_PARAM", nullptr, nullptr, {0, 0}, kThreeWay, {}, false},
    {"TRANSITION_EFFECT_ACCORDION", "TRANSITION_EFFECT_ACCORDION_PARAM", nullptr, nullptr, {0, 0}, kTwoWay, {}, false},
    {"TRANSITION_EFFECT_BLIND", "TRANSITION_EFFECT_BLIND_PARAM", "TRANSITION_EFFECT_BLIND_PARAM_DIRECTION",
     "TRANSITION_EFFECT_BLIND_WINDOW_NUMBER", {0, 8}, kTwoWay, Count(4680, 4, 10), false},
    {"TRANSITION_EFFECT_CIRCLE", "TRANSITION_EFFECT_CIRCLE_PARAM", "TRANSITION_EFFECT_CIRCLE_PARAM_DIRECTION",
     "TRANSITION_EFFECT_CIRCLE_WIDTH", {0, 40}, kTwoWay, kWidth, false},
    {"TRANSITION_EFFECT_CLOCK", "TRANSITION_EFFECT_CLOCK_PARAM", "TRANSITION_EFFECT_CLOCK_FINGER_NUMBER",
     "TRANSITION_EFFECT_CLOCK_PARAM_USE_SMOOTH", {2, 1}, kThreeWay, kFlag, false},
    {"TRANSITION_EFFECT_CUBE_FLY", "TRANSITION_EFFECT_CUBE_FLY_PARAM", nullptr, nullptr, {0, 0}, kFourWay, {}, false},
    {"TRANSITION_EFFECT_DIAGONAL_SWEEP", "TRANSITION_EFFECT_DIAGONAL_SWEEP_PARAM",
     "TRANSITION_EFFECT_DIAGONAL_SWEEP_DIRECTION", "TRANSITION_EFFECT_DIAGONAL_SWEEP_PARAM_WIDTH", {0, 40}, kTwoWay,
     kWidth, false},
    {"TRANSITION_EFFECT_DOOR", "TRANSITION_EFFECT_DOOR_PARAM", nullptr, nullptr, {0, 0}, kTwoWay, {}, false},
    {"TRANSITION_EFFECT_FLIP", "TRANSITION_EFFECT_FLIP_PARAM", nullptr, nullptr, {0, 0}, kTwoWay, {}, false},
    {"TRANSITION_EFFECT_FLY", "TRANSITION_EFFECT_FLY_PARAM", nullptr, nullptr, {1, 0}, kTwoWay, {}, false},
    {"TRANSITION_EFFECT_POLYGON", "TRANSITION_EFFECT_POLYGON_PARAM", "TRANSITION_EFFECT_POLYGON_PARAM_NUMBER",
     "TRANSITION_EFFECT_POLYGON_DIRECTION", {7, 0}, Count(4680, 3, 9), kTwoWay, true},
    {"TRANSITION_EFFECT_ROTATE_IN", "TRANSITION_EFFECT_ROTATE_IN_PARAM", nullptr, nullptr, {0, 0}, kTwoWay, {}, false},
    {"TRANSITION_EFFECT_SHUTTER", "TRANSITION_EFFECT_SHUTTER_PARAM", "TRANSITION_EFFECT_SHUTTER_DIRECTION",
     "TRANSITION_EFFECT_SHUTTER_PARAM_WIDTH", {0, 40}, kTwoWay, kWidth, false},
    {"TRANSITION_EFFECT_SPIN", "TRANSITION_EFFECT_SPIN", nullptr, nullptr, {0, 0}, kTwoWay, {}, false},
    {"TRANSITION_EFFECT_SWEEP", "TRANSITION_EFFECT_SWEEP_PARAM", "TRANSITION_EFFECT_SWEEP_DIRECTION",
     "TRANSITION_EFFECT_SWEEP_PARAM_WIDTH", {0, 40}, kFourWay, kWidth, false},
    {"TRANSITION_EFFECT_TWIST", "TRANSITION_EFFECT_TWIST_PARAM", nullptr, nullptr, {0, 0}, kTwoWay, {}, false},
    {"TRANSITION_EFFECT_WIPE", "TRANSITION_EFFECT_WIPE_PARAM", "TRANSITION_EFFECT_WIPE_DIRECTION",
     "TRANSITION_EFFECT_WIPE_PARAM_PUSH", {0, 1}, kFourWay, kFlag, false},
    {"TRANSITION_EFFECT_ZOOM", "TRANSITION_EFFECT_ZOOM_PARAM", nullptr, nullptr, {0, 0}, kTwoWay, {}, false},
    {"TRANSITION_EFFECT_RANDOM", nullptr, nullptr, nullptr, {0, 0}, {}, {}, false},
}};
// clang-format on

int Draw(const RandomRule& rule) {
    const int r = sys::Random15();
    return std::clamp(r / rule.divisor + rule.offset, rule.low, rule.high);
}

// A concrete type id drawn for the random choice: r / 1820, with the rare 18 folded into 17.
int DrawConcreteType() {
    // 1820 * 18 is 32760, so only the draws 32760 to 32767 give 18. Without the cap they would
    // pick the random choice itself, and NewTransitionOfType would return an unresolved
    // transition.
    return std::min(sys::Random15() / 1820, static_cast<int>(kTransitionZoom));
}

int TypeOfNameValue(std::string_view nameValue) {
    // Row index and type id are the same number, so the rows must keep the order of
    // TransitionType.
    for (int type = 0; type < kTransitionTypeCount; ++type)
        if (nameValue == kTypes[type].nameValue) return type;
    return -1;
}

// The three ways the factories make a class: random or default, from a preset, as stored.
struct Makers {
    std::unique_ptr<CTransition> (*fromBool)(bool random);
    std::unique_ptr<CTransition> (*fromPreset)(const CTransition& preset);
    std::unique_ptr<CTransition> (*fromStored)(TransitionParams stored);
};

template <class T>
constexpr Makers MakersOf() {
    // The argument type selects the constructor: bool, CTransition or TransitionParams. The
    // lambdas capture nothing, so they convert to plain function pointers and kMakers can be
    // constexpr.
    return {
        [](bool random) -> std::unique_ptr<CTransition> { return std::make_unique<T>(random); },
        [](const CTransition& preset) -> std::unique_ptr<CTransition> { return std::make_unique<T>(preset); },
        [](TransitionParams stored) -> std::unique_ptr<CTransition> { return std::make_unique<T>(stored); }};
}

// Needed because CTransitionRandom has no constructor from TransitionParams, so the general
// template would not compile for it.
template <>
constexpr Makers MakersOf<CTransitionRandom>() {
    return {[](bool) -> std::unique_ptr<CTransition> { return std::make_unique<CTransitionRandom>(); },
            [](const CTransition&) -> std::unique_ptr<CTransition> {
                return std::make_unique<CTransitionRandom>();
            },
            [](TransitionParams) -> std::unique_ptr<CTransition> {
                return std::make_unique<CTransitionRandom>();
            }};
}

// The entries must follow the type ids. A swapped pair would still compile, but reading would then
// build a class of another type than the NAME says.
constexpr std::array<Makers, kTransitionTypeCount> kMakers = {
    MakersOf<CTransitionAlpha>(),         MakersOf<CTransitionAccordion>(), MakersOf<CTransitionBlinds>(),
    MakersOf<CTransitionCircle>(),        MakersOf<CTransitionClock>(),     MakersOf<CTransitionCubeFly>(),
    MakersOf<CTransitionDiagonalSweep>(), MakersOf<CTransitionDoor>(),      MakersOf<CTransitionFlip>(),
    MakersOf<CTransitionFly>(),           MakersOf<CTransitionPolygon>(),   MakersOf<CTransitionRotateIn>(),
    MakersOf<CTransitionShutter>(),       MakersOf<CTransitionSpin>(),      MakersOf<CTransitionSweep>(),
    MakersOf<CTransitionTwist>(),         MakersOf<CTransitionWipe>(),      MakersOf<CTransitionZoom>(),
    MakersOf<CTransitionRandom>(),
};

// Searches onward from the cursor, so callers ask for the elements in their stored order. value
// keeps its old content when the element is missing.
bool FindAndRead(CXmlDocument& doc, const char* element, std::int32_t& value) {
    if (!doc.NextElement(element)) return false;
    value = sys::ParseInt32(doc.ReadText());
    return true;
}

// Null until an editor is installed; the pointer is borrowed, nothing here deletes it.
std::atomic<TransitionSettingsEditor*> g_editor{nullptr};

template <class T>
void EditWithInstalledEditor(T& transition) {
    // Loading once into a local makes the null test and the call use the same pointer, even if
    // another thread installs a different one in between.
    if (TransitionSettingsEditor* editor = g_editor.load()) editor->Edit(transition);
}

}  // namespace

namespace transition_table {

TransitionParams DefaultParams(int type) {
    return IsConcreteTransitionType(type) ? kTypes[type].defaults : TransitionParams{};
}

TransitionParams ClampParams(int type, TransitionParams params) {
    if (!IsConcreteTransitionType(type)) return {};
    const TypeRow& row = kTypes[type];
    // Circle with {5, 0} becomes {1, 1}: direction at most 1, width at least 1.
    params.first = std::clamp(params.first, row.firstRule.low, row.firstRule.high);
    params.second = std::clamp(params.second, row.secondRule.low, row.secondRule.high);
    return params;
}

TransitionParams RandomParams(int type) {
    TransitionParams params;
    if (!IsConcreteTransitionType(type)) return params;
    const TypeRow& row = kTypes[type];
    if (!row.HasTwoParams()) {
        params.first = Draw(row.firstRule);
    } else if (row.secondDrawnFirst) {
        params.second = Draw(row.secondRule);
        params.first = Draw(row.firstRule);
    } else {
        params.first = Draw(row.firstRule);
        params.second = Draw(row.secondRule);
    }
    return params;
}

bool WriteElement(CXmlDocument& doc, int type, TransitionParams params) {
    // The random choice is let through here, unlike in the functions above, because its element is
    // stored too.
    if (type < 0 || type >= kTransitionTypeCount) return false;
    const TypeRow& row = kTypes[type];
    if (!doc.AppendElement("TRANSITION_EFFECT_SETTING", nullptr, false)) return false;
    bool ok = doc.WriteAttribute(doc.Current(), "NAME", row.nameValue);
    if (!row.paramElement) return ok;
    if (!row.HasTwoParams())
        return ok && doc.AppendElement(row.paramElement, std::to_string(params.first).c_str(), true);
    // The container gets no text of its own. Entering it puts both values inside; LeaveElement
    // makes the setting element current again, which the next sibling append relies on.
    ok = ok && doc.AppendElement(row.paramElement, nullptr, true) && doc.EnterElement();
    ok = ok && doc.AppendElement(row.firstElement, std::to_string(params.first).c_str(), true);
    ok = ok && doc.AppendElement(row.secondElement, std::to_string(params.second).c_str(), true);
    return ok && doc.LeaveElement();
}

}  // namespace transition_table

bool CTransition::WriteXml(CXmlDocument&) const {
    return false;
}

void CTransition::EditSettings() {}

// This class derives straight from CTransition and so lacks the WriteXml of the parameter
// templates. The empty parameters are ignored, as its row has no paramElement.
bool CTransitionRandom::WriteXml(CXmlDocument& doc) const {
    return transition_table::WriteElement(doc, kTransitionRandom, {});
}

// clang-format off
void CTransitionAlpha::EditSettings() { EditWithInstalledEditor(*this); }
// The concrete classes each override this with the same body, because only there does *this have
// the concrete type that the template deduces and hands to Edit. CTransitionRandom keeps the empty
// base version.
void CTransitionAccordion::EditSettings() { EditWithInstalledEditor(*this); }
void CTransitionBlinds::EditSettings() { EditWithInstalledEditor(*this); }
void CTransitionCircle::EditSettings() { EditWithInstalledEditor(*this); }
void CTransitionClock::EditSettings() { EditWithInstalledEditor(*this); }
void CTransitionCubeFly::EditSettings() { EditWithInstalledEditor(*this); }
void CTransitionDiagonalSweep::EditSettings() { EditWithInstalledEditor(*this); }
void CTransitionDoor::EditSettings() { EditWithInstalledEditor(*this); }
void CTransitionFlip::EditSettings() { EditWithInstalledEditor(*this); }
void CTransitionFly::EditSettings() { EditWithInstalledEditor(*this); }
void CTransitionPolygon::EditSettings() { EditWithInstalledEditor(*this); }
void CTransitionRotateIn::EditSettings() { EditWithInstalledEditor(*this); }
void CTransitionShutter::EditSettings() { EditWithInstalledEditor(*this); }
void CTransitionSpin::EditSettings() { EditWithInstalledEditor(*this); }
void CTransitionSweep::EditSettings() { EditWithInstalledEditor(*this); }
void CTransitionTwist::EditSettings() { EditWithInstalledEditor(*this); }
void CTransitionWipe::EditSettings() { EditWithInstalledEditor(*this); }
void CTransitionZoom::EditSettings() { EditWithInstalledEditor(*this); }
// clang-format on

void InstallTransitionSettingsEditor(TransitionSettingsEditor* editor) {
    g_editor.store(editor);
}

std::unique_ptr<CTransition> NewTransition(bool random) {
    // Even with random false the mode is drawn: the result is an Alpha with mode 0, 1 or 2, not
    // the default 0.
    return NewTransitionOfType(random ? kTransitionRandom : kTransitionAlpha);
}

std::unique_ptr<CTransition> NewTransitionOfType(int type) {
    if (type < 0 || type >= kTransitionTypeCount) return nullptr;
    // Resolving must come before the kMakers lookup, which would otherwise make a
    // CTransitionRandom. A draw of 9100 gives 9100 / 1820 = 5, CubeFly; a second draw of 20000
    // then gives direction 20000 / 8190 = 2.
    if (type == kTransitionRandom) type = DrawConcreteType();
    return kMakers[type].fromBool(true);
}

std::unique_ptr<CTransition> NewDefaultTransition(int type) {
    if (type < 0 || type >= kTransitionTypeCount) return nullptr;
    return kMakers[type].fromBool(false);
}

std::unique_ptr<CTransition> NewTransitionFromPreset(const CTransition& preset) {
    const int type = preset.GetType();
    if (type < 0 || type >= kTransitionTypeCount) return nullptr;
    // A random preset has no parameters to copy, so the drawn type gets random ones. The
    // fromPreset call below meets a preset of its own type and copies the values.
    if (type == kTransitionRandom) return kMakers[DrawConcreteType()].fromBool(true);
    return kMakers[type].fromPreset(preset);
}

TransitionReadResult ReadTransitionElement(CXmlDocument& doc, std::unique_ptr<CTransition>& out) {
    const int type = TypeOfNameValue(doc.ReadAttribute("NAME"));
    if (type < 0) return TransitionReadResult::kUnknownName;
    const TypeRow& row = kTypes[type];
    TransitionParams params;
    if (row.paramElement) {
        if (!doc.EnterElement()) return TransitionReadResult::kMissingParameter;
        if (!row.HasTwoParams()) {
            if (!FindAndRead(doc, row.paramElement, params.first))
                return TransitionReadResult::kMissingParameter;
        } else {
            // Two-parameter types go one level deeper: the LeaveElement after the inner reads
            // matches this EnterElement, and the one after the block matches the first.
            if (!doc.NextElement(row.paramElement) || !doc.EnterElement())
                return TransitionReadResult::kMissingParameter;
            if (!FindAndRead(doc, row.firstElement, params.first) ||
                !FindAndRead(doc, row.secondElement, params.second))
                return TransitionReadResult::kMissingParameter;
            doc.LeaveElement();
        }
        doc.LeaveElement();
    }
    // Reached only when every parameter was found, so a failed read leaves the caller's object
    // alone. Values outside the ranges are kept.
    out = kMakers[type].fromStored(params);
    return TransitionReadResult::kRead;
}

bool ReadTransitionSetting(CXmlDocument& doc, std::unique_ptr<CTransition>& slot) {
    if (!doc.NextElement("TRANSITION_EFFECT_SETTING")) return false;
    std::unique_ptr<CTransition> read;
    if (ReadTransitionElement(doc, read) != TransitionReadResult::kRead) {
        // Frees whatever the slot held before and puts in mode 0, so that a caller who ignores the
        // result still has a transition to draw.
        slot = std::make_unique<CTransitionAlpha>(false);
        return false;
    }
    slot = std::move(read);
    return true;
}
