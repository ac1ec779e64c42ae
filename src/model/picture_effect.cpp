/*
 * Draws, copies and stores how one picture is shown, with its numbers and its transition kept as
 * XML. Set, CopyFrom and ApplyRandomFlags draw a new motion code for a motion kind, while ReadXml
 * takes the stored code and kind as they stand. WriteXml and ReadXml must keep the same child
 * order, four numbers and then the transition's element, since the reader steps from one child to
 * the next.
 */
#include "model/picture_effect.h"

#include <string>

#include "model/name_tables.h"
#include "model/xml_document.h"
#include "platform/sys/text.h"

namespace {

bool AppendNumber(CXmlDocument& doc, const char* name, int value) {
    return doc.AppendElement(name, std::to_string(value).c_str(), true);
}

// Stores the parsed value even when the text is no whole number, and only ever clears `allWhole`:
// a caller sets it to true once, reads several children, and a single bad one leaves it false.
bool ReadNumberChild(CXmlDocument& doc, const char* name, int& value, bool* allWhole) {
    if (!doc.NextElement(name)) return false;
    const std::string text = doc.ReadText();
    value = sys::ParseInt32(text);
    if (allWhole && !sys::ParseWholeInt32(text)) *allWhole = false;
    return true;
}

}  // namespace

CPictureEffect::CPictureEffect() : m_transition(NewTransition(false)), m_motionEffect(kMotionEffectNone) {}

CPictureEffect::CPictureEffect(int transitionSeconds, int pictureSeconds, bool randomTransition,
                               int motionKind)
    : m_transitionSeconds(transitionSeconds),
      m_motionEffect(RandomMotionEffect(motionKind)),
      m_pictureSeconds(pictureSeconds),
      m_motionKind(motionKind) {
    // Assigned here and not in the initialiser list: m_transition is declared first, so there it
    // would be drawn before the motion effect.
    m_transition = NewTransition(randomTransition);
}

void CPictureEffect::CopyFrom(const CPictureEffect& other) {
    // Both draws read `other` before a member changes, so copying an effect onto itself still
    // works from the old kind and transition.
    const int motionEffect = RandomMotionEffect(other.m_motionKind);
    std::unique_ptr<CTransition> transition = NewTransitionFromPreset(*other.m_transition);
    m_pictureSeconds = other.m_pictureSeconds;
    m_transitionSeconds = other.m_transitionSeconds;
    m_motionKind = other.m_motionKind;
    m_motionEffect = motionEffect;
    SetTransition(std::move(transition));
}

void CPictureEffect::Set(int pictureSeconds, int motionKind, const CTransition& preset,
                         int transitionSeconds) {
    m_pictureSeconds = pictureSeconds;
    m_motionKind = motionKind;
    m_motionEffect = RandomMotionEffect(motionKind);
    // The new transition is made before the old one is released, so `preset` may be this effect's
    // own.
    SetTransition(NewTransitionFromPreset(preset));
    m_transitionSeconds = transitionSeconds;
}

void CPictureEffect::ApplyRandomFlags(bool randomImageEffect, bool randomTransition) {
    m_motionKind = randomImageEffect ? kMotionKindPanZoomRotate : kMotionKindNone;
    m_motionEffect = RandomMotionEffect(m_motionKind);
    if (randomTransition)
        m_transition = std::make_unique<CTransitionRandom>();
    else
        m_transition = std::make_unique<CTransitionAlpha>(true);
}

void CPictureEffect::SetTransition(std::unique_ptr<CTransition> transition) {
    // GetTransition and WriteXml dereference the pointer without a test, so null must not get in.
    if (transition) m_transition = std::move(transition);
}

bool CPictureEffect::WriteXml(CXmlDocument& doc) const {
    bool ok = doc.AppendElement("VELA_EFFECT", nullptr, false);
    ok = ok && AppendNumber(doc, "SINGLE_EFFECT_TIME", m_pictureSeconds);
    ok = ok && AppendNumber(doc, "SINGLE_EFFECT_ID", m_motionEffect);
    ok = ok && AppendNumber(doc, "SINGLE_EFFECT_INIT_TYPE", m_motionKind);
    ok = ok && AppendNumber(doc, "TRANSITIO_EFFECT_TIME", m_transitionSeconds);
    if (!ok || !doc.EnterElement()) return false;
    ok = m_transition->WriteXml(doc);
    // LeaveElement stands first so that it runs even when the transition failed to write.
    return doc.LeaveElement() && ok;
}

bool CPictureEffect::ReadXml(CXmlDocument& doc, std::string* transitionProblem, bool* allWhole) {
    if (!doc.NextElement("VELA_EFFECT") || !doc.EnterElement()) return false;
    bool ok = ReadNumberChild(doc, "SINGLE_EFFECT_TIME", m_pictureSeconds, allWhole) &&
              ReadNumberChild(doc, "SINGLE_EFFECT_ID", m_motionEffect, allWhole) &&
              ReadNumberChild(doc, "SINGLE_EFFECT_INIT_TYPE", m_motionKind, allWhole) &&
              ReadNumberChild(doc, "TRANSITIO_EFFECT_TIME", m_transitionSeconds, allWhole) &&
              doc.NextElement("TRANSITION_EFFECT_SETTING");
    if (ok) {
        // Going back to the transition's element lets ReadAttribute look for NAME there and
        // LeaveElement end on VELA_EFFECT, wherever the read moved the cursor.
        const CXmlDocument::Cursor at = doc.GetCursor();
        std::unique_ptr<CTransition> read;
        const TransitionReadResult result = ReadTransitionElement(doc, read);
        doc.SetCursor(at);
        if (result == TransitionReadResult::kRead) {
            m_transition = std::move(read);
        } else if (transitionProblem) {
            *transitionProblem =
                result == TransitionReadResult::kUnknownName
                    ? "a transition the program does not know ('" + doc.ReadAttribute("NAME") + "')"
                    : "a transition without all of its settings";
        } else {
            m_transition = std::make_unique<CTransitionAlpha>(false);
            ok = false;
        }
    }
    doc.LeaveElement();
    return ok;
}
