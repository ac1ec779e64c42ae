#pragma once

#include <memory>
#include <string>

#include "model/transition.h"

class CXmlDocument;

/// How one picture is shown: its display time, its motion effect (a code 0..20 drawn from
/// a motion kind) and the transition into it with its duration. Owns its transition, which
/// is never null. Changed on the user-interface thread only; the pages stop previews and
/// exports before they change it.
class CPictureEffect {
public:
    static constexpr int kDefaultTransitionSeconds = 2;
    static constexpr int kDefaultPictureSeconds = 3;

    /// Picture seconds 3, transition seconds 2, motion kind 0 with no motion (20) and a new
    /// Alpha transition with random parameters.
    CPictureEffect();
    /// The given durations, a transition from NewTransition(randomTransition) and a motion
    /// effect drawn for the motion kind (the motion effect first).
    CPictureEffect(int transitionSeconds, int pictureSeconds, bool randomTransition, int motionKind);
    CPictureEffect(const CPictureEffect&) = delete;
    CPictureEffect& operator=(const CPictureEffect&) = delete;

    /// Takes the other's durations and motion kind and draws afresh what is random: the
    /// motion effect from the other's motion kind, then a transition made from the other's
    /// transition as a preset (so Random becomes a concrete type). Safe with itself.
    void CopyFrom(const CPictureEffect& other);

    /// Picture seconds, motion kind with a freshly drawn code, a transition made from the
    /// preset, transition seconds; drawn in that order.
    void Set(int pictureSeconds, int motionKind, const CTransition& preset, int transitionSeconds);

    /// For the project defaults: motion kind 3 with a drawn code when `randomImageEffect`,
    /// else kind 0 (no motion); a Random transition when `randomTransition`, else an Alpha
    /// transition with random parameters.
    void ApplyRandomFlags(bool randomImageEffect, bool randomTransition);

    /// Appends "VELA_EFFECT" after the document's current element with its children
    /// SINGLE_EFFECT_TIME, SINGLE_EFFECT_ID, SINGLE_EFFECT_INIT_TYPE, TRANSITIO_EFFECT_TIME and
    /// the transition's element; afterwards "VELA_EFFECT" is the current element.
    bool WriteXml(CXmlDocument& doc) const;

    /// Reads the next "VELA_EFFECT" of the document's current level: each child in the
    /// written order (numbers that are not numbers read as 0), then the transition. False
    /// when the element or a child is missing or the transition cannot be read; values read
    /// before the failure stay stored, and a transition that could not be read leaves a
    /// default Alpha transition. The cursor ends on "VELA_EFFECT" (or where it stood when
    /// there is none).
    /// With `transitionProblem`, a transition element that cannot be read (a name the
    /// program does not know, a missing setting) leaves the transition as it was and says why
    /// there, and the rest counts as read.
    /// With `allWhole`, a number child whose whole text is not a decimal 32-bit integer
    /// ("NaN", "1e308", "0x10") sets it to false.
    bool ReadXml(CXmlDocument& doc, std::string* transitionProblem = nullptr, bool* allWhole = nullptr);

    const CTransition& GetTransition() const { return *m_transition; }
    CTransition& GetTransition() { return *m_transition; }
    /// Replaces the transition; a null one is ignored.
    void SetTransition(std::unique_ptr<CTransition> transition);

    int GetTransitionSeconds() const { return m_transitionSeconds; }
    void SetTransitionSeconds(int seconds) { m_transitionSeconds = seconds; }
    int GetMotionEffect() const { return m_motionEffect; }
    void SetMotionEffect(int code) { m_motionEffect = code; }
    int GetPictureSeconds() const { return m_pictureSeconds; }
    void SetPictureSeconds(int seconds) { m_pictureSeconds = seconds; }
    int GetMotionKind() const { return m_motionKind; }
    void SetMotionKind(int kind) { m_motionKind = kind; }

private:
    std::unique_ptr<CTransition> m_transition;
    int m_transitionSeconds = kDefaultTransitionSeconds;
    int m_motionEffect;
    int m_pictureSeconds = kDefaultPictureSeconds;
    int m_motionKind = 0;
};
