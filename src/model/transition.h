#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>

class CXmlDocument;

/// Transition type ids, in the order of TransitionNames. They are stored in the project and
/// preferences files; the renderers draw 0 to 17, and 18 stands for a type drawn by chance.
enum TransitionType : int {
    kTransitionAlpha = 0,
    kTransitionAccordion = 1,
    kTransitionBlinds = 2,
    kTransitionCircle = 3,
    kTransitionClock = 4,
    kTransitionCubeFly = 5,
    kTransitionDiagonalSweep = 6,
    kTransitionDoor = 7,
    kTransitionFlip = 8,
    kTransitionFly = 9,
    kTransitionPolygon = 10,
    kTransitionRotateIn = 11,
    kTransitionShutter = 12,
    kTransitionSpin = 13,
    kTransitionSweep = 14,
    kTransitionTwist = 15,
    kTransitionWipe = 16,
    kTransitionZoom = 17,
    kTransitionRandom = 18,
};

inline constexpr int kTransitionTypeCount = 19;

/// True for the types the renderers draw (0 to 17).
constexpr bool IsConcreteTransitionType(int type) {
    return type >= 0 && type < kTransitionRandom;
}

/// The stored parameter values of a transition: 0 where a type has fewer than two; the
/// flags of Clock and Wipe are 0 or 1.
struct TransitionParams {
    std::int32_t first = 0;
    std::int32_t second = 0;
    friend bool operator==(const TransitionParams&, const TransitionParams&) = default;
};

/// Base of the transition types. Transitions live on the heap with exactly one owner; a
/// copy is always a new object made by NewTransitionFromPreset.
class CTransition {
public:
    virtual ~CTransition() = default;
    CTransition(const CTransition&) = delete;
    CTransition& operator=(const CTransition&) = delete;

    /// Appends this transition's "TRANSITION_EFFECT_SETTING" element after the document's
    /// current element; afterwards it is the current element of that level. False when the
    /// document refused the element. The base writes nothing.
    virtual bool WriteXml(CXmlDocument& doc) const;

    /// Runs the type's modal settings dialog on this object through the installed
    /// TransitionSettingsEditor; without one, or for the base, nothing changes.
    virtual void EditSettings();

    int GetType() const { return m_type; }

    /// The parameters as stored. Safe to call on a preview or export thread while the
    /// user-interface thread stores new values.
    TransitionParams GetParams() const {
        return {m_first.load(std::memory_order_relaxed), m_second.load(std::memory_order_relaxed)};
    }

protected:
    CTransition(int type, TransitionParams params)
        : m_type(type), m_first(params.first), m_second(params.second) {}

    void StoreParams(TransitionParams params) {
        m_first.store(params.first, std::memory_order_relaxed);
        m_second.store(params.second, std::memory_order_relaxed);
    }

private:
    const int m_type;
    std::atomic<std::int32_t> m_first;
    std::atomic<std::int32_t> m_second;
};

/// The type table behind the concrete classes.
namespace transition_table {
/// The default parameters of a type (zeros for 18 and unknown ids).
TransitionParams DefaultParams(int type);
/// Fresh random parameters of a type, one draw of the 15-bit source per parameter, in the
/// type's order (zeros and no draw for 18 and unknown ids).
TransitionParams RandomParams(int type);
/// The parameters limited to the type's ranges (a one-parameter type's second becomes 0,
/// a flag 0 or 1); zeros for 18 and unknown ids. Values read from a file are stored as
/// they were, so the renderers limit them with this before use.
TransitionParams ClampParams(int type, TransitionParams params);
/// Appends the stored form of a type with these parameters (see CTransition::WriteXml).
bool WriteElement(CXmlDocument& doc, int type, TransitionParams params);
}  // namespace transition_table

/// A type with one parameter.
template <int kType>
class TransitionOneParam : public CTransition {
public:
    static int DefaultParams() { return transition_table::DefaultParams(kType).first; }
    static int RandomParams() { return transition_table::RandomParams(kType).first; }

    /// Random parameters when `random`, else the defaults.
    explicit TransitionOneParam(bool random)
        : CTransition(kType, random ? transition_table::RandomParams(kType)
                                    : transition_table::DefaultParams(kType)) {}
    /// The preset's parameter when the preset is of this type, else a random one.
    explicit TransitionOneParam(const CTransition& preset)
        : CTransition(kType, preset.GetType() == kType ? preset.GetParams()
                                                       : transition_table::RandomParams(kType)) {}
    /// Exactly the given value, as read from a file (no range check).
    explicit TransitionOneParam(TransitionParams stored) : CTransition(kType, {stored.first, 0}) {}
    TransitionOneParam(const CTransition*) = delete;  // a pointer would silently pick the bool constructor

    /// Stores the value unchanged, without a range check.
    void SetParams(int first) { StoreParams({first, 0}); }

    bool WriteXml(CXmlDocument& doc) const override {
        return transition_table::WriteElement(doc, kType, GetParams());
    }
};

/// A type with two parameters; `Second` is int, or bool for the flags of Clock and Wipe.
template <int kType, class Second>
class TransitionTwoParams : public CTransition {
    static_assert(std::is_same_v<Second, int> || std::is_same_v<Second, bool>);

public:
    using Pair = std::pair<int, Second>;

    static Pair DefaultParams() { return ToPair(transition_table::DefaultParams(kType)); }
    static Pair RandomParams() { return ToPair(transition_table::RandomParams(kType)); }

    explicit TransitionTwoParams(bool random)
        : CTransition(kType, random ? transition_table::RandomParams(kType)
                                    : transition_table::DefaultParams(kType)) {}
    explicit TransitionTwoParams(const CTransition& preset)
        : CTransition(kType, preset.GetType() == kType ? preset.GetParams()
                                                       : transition_table::RandomParams(kType)) {}
    /// The given values as read from a file; a flag is true for anything but 0.
    explicit TransitionTwoParams(TransitionParams stored) : CTransition(kType, Normalized(stored)) {}
    TransitionTwoParams(const CTransition*) = delete;

    /// Stores the values unchanged, without a range check.
    void SetParams(int first, Second second) { StoreParams({first, static_cast<std::int32_t>(second)}); }

    bool WriteXml(CXmlDocument& doc) const override {
        return transition_table::WriteElement(doc, kType, GetParams());
    }

private:
    static Pair ToPair(TransitionParams p) { return {p.first, static_cast<Second>(p.second)}; }
    static TransitionParams Normalized(TransitionParams p) {
        if constexpr (std::is_same_v<Second, bool>) p.second = p.second != 0;
        return p;
    }
};

// The eighteen concrete types. Their parameters and meanings are the renderers' affair; the
// values, defaults and random rules are in the type table of transition.cpp.

/// Mode: 0 cross-fade, 1 through white, 2 through black.
class CTransitionAlpha final : public TransitionOneParam<kTransitionAlpha> {
public:
    using TransitionOneParam::TransitionOneParam;
    void EditSettings() override;
};

/// Direction: 0 left to right, 1 right to left.
class CTransitionAccordion final : public TransitionOneParam<kTransitionAccordion> {
public:
    using TransitionOneParam::TransitionOneParam;
    void EditSettings() override;
};

/// Direction (0, 1) and number of blinds (4 to 10).
class CTransitionBlinds final : public TransitionTwoParams<kTransitionBlinds, int> {
public:
    using TransitionTwoParams::TransitionTwoParams;
    void EditSettings() override;
};

/// Direction (0 small to big, 1 big to small) and edge width (1 to 80).
class CTransitionCircle final : public TransitionTwoParams<kTransitionCircle, int> {
public:
    using TransitionTwoParams::TransitionTwoParams;
    void EditSettings() override;
};

/// Hands (0 one, 1 two, 2 four) and the smooth flag.
class CTransitionClock final : public TransitionTwoParams<kTransitionClock, bool> {
public:
    using TransitionTwoParams::TransitionTwoParams;
    void EditSettings() override;
};

/// Direction: 0 bottom to up, 1 up to bottom, 2 left to right, 3 right to left.
class CTransitionCubeFly final : public TransitionOneParam<kTransitionCubeFly> {
public:
    using TransitionOneParam::TransitionOneParam;
    void EditSettings() override;
};

/// Direction (0, 1) and edge width (1 to 80).
class CTransitionDiagonalSweep final : public TransitionTwoParams<kTransitionDiagonalSweep, int> {
public:
    using TransitionTwoParams::TransitionTwoParams;
    void EditSettings() override;
};

/// Mode: 0 open, 1 close.
class CTransitionDoor final : public TransitionOneParam<kTransitionDoor> {
public:
    using TransitionOneParam::TransitionOneParam;
    void EditSettings() override;
};

/// Axis: 0 vertical, 1 horizontal.
class CTransitionFlip final : public TransitionOneParam<kTransitionFlip> {
public:
    using TransitionOneParam::TransitionOneParam;
    void EditSettings() override;
};

/// Mode: 0 fly in, 1 fly out.
class CTransitionFly final : public TransitionOneParam<kTransitionFly> {
public:
    using TransitionOneParam::TransitionOneParam;
    void EditSettings() override;
};

/// Number of corners (3 to 9) and mode (0 fly in, 1 fly out); the mode is drawn first.
class CTransitionPolygon final : public TransitionTwoParams<kTransitionPolygon, int> {
public:
    using TransitionTwoParams::TransitionTwoParams;
    void EditSettings() override;
};

/// Sense: 0 clockwise, 1 anticlockwise.
class CTransitionRotateIn final : public TransitionOneParam<kTransitionRotateIn> {
public:
    using TransitionOneParam::TransitionOneParam;
    void EditSettings() override;
};

/// Direction (0 vertical, 1 horizontal) and edge width (1 to 80).
class CTransitionShutter final : public TransitionTwoParams<kTransitionShutter, int> {
public:
    using TransitionTwoParams::TransitionTwoParams;
    void EditSettings() override;
};

/// Sense: 0 clockwise, 1 anticlockwise.
class CTransitionSpin final : public TransitionOneParam<kTransitionSpin> {
public:
    using TransitionOneParam::TransitionOneParam;
    void EditSettings() override;
};

/// Direction (0 left to right, 1 right to left, 2 bottom to up, 3 up to bottom) and edge
/// width (1 to 80).
class CTransitionSweep final : public TransitionTwoParams<kTransitionSweep, int> {
public:
    using TransitionTwoParams::TransitionTwoParams;
    void EditSettings() override;
};

/// Direction: 0 left to right, 1 right to left.
class CTransitionTwist final : public TransitionOneParam<kTransitionTwist> {
public:
    using TransitionOneParam::TransitionOneParam;
    void EditSettings() override;
};

/// Direction (as Sweep) and the push flag.
class CTransitionWipe final : public TransitionTwoParams<kTransitionWipe, bool> {
public:
    using TransitionTwoParams::TransitionTwoParams;
    void EditSettings() override;
};

/// Mode: 0 zoom in, 1 zoom out.
class CTransitionZoom final : public TransitionOneParam<kTransitionZoom> {
public:
    using TransitionOneParam::TransitionOneParam;
    void EditSettings() override;
};

/// The random choice (type 18): no parameters, no settings dialog. It is resolved into a
/// concrete type whenever NewTransitionFromPreset copies it.
class CTransitionRandom final : public CTransition {
public:
    CTransitionRandom() : CTransition(kTransitionRandom, {}) {}
    /// Both ignore their argument.
    explicit CTransitionRandom(bool) : CTransitionRandom() {}
    explicit CTransitionRandom(const CTransition&) : CTransitionRandom() {}
    CTransitionRandom(const CTransition*) = delete;

    /// Writes the element with NAME "TRANSITION_EFFECT_RANDOM" and no child.
    bool WriteXml(CXmlDocument& doc) const override;
};

/// A new transition for a new picture: NewTransitionOfType(18 when random, else 0).
std::unique_ptr<CTransition> NewTransition(bool random);

/// A new transition of a type with random parameters. For 18 a concrete type is drawn first
/// (as NewTransitionFromPreset does), so the result is never of type 18. Null for an id
/// outside 0 to 18.
std::unique_ptr<CTransition> NewTransitionOfType(int type);

/// A new transition of a type with its default parameters (a CTransitionRandom for 18).
/// Null for an id outside 0 to 18.
std::unique_ptr<CTransition> NewDefaultTransition(int type);

/// A new transition carrying the preset's type and parameters. A Random preset draws a
/// concrete type (r / 1820, 18 folded into 17) and random parameters, anew at each call.
/// Null for a preset type outside 0 to 18.
std::unique_ptr<CTransition> NewTransitionFromPreset(const CTransition& preset);

/// How reading a stored transition element went.
enum class TransitionReadResult {
    kRead,              ///< the transition was made; its element is current again
    kUnknownName,       ///< "NAME" is none of the nineteen values; nothing was read
    kMissingParameter,  ///< a parameter child is missing; the cursor stays where the search stopped
};

/// Makes the transition that the document's current element stores, the class chosen by
/// its "NAME" attribute (exact comparison). On kRead `out` holds it, else `out` is untouched.
TransitionReadResult ReadTransitionElement(CXmlDocument& doc, std::unique_ptr<CTransition>& out);

/// Finds the next "TRANSITION_EFFECT_SETTING" element at the document's current level and
/// puts the transition it stores into `slot`. Without such an element: false, `slot`
/// untouched. When the element cannot be read (unknown NAME, missing parameter): false, and
/// `slot` holds a default Alpha transition, never nothing.
bool ReadTransitionSetting(CXmlDocument& doc, std::unique_ptr<CTransition>& slot);
