/*
 * Keeps one preset transition per type in a list where the random choice stands first and the
 * other type ids follow in order. ResetToDefaults builds that order; ReadXml restores it through
 * PositionOfType whatever the order in the document, and falls back to the defaults unless the set
 * is complete. EditSettings changes a preset in place, so a later WriteXml stores the edited
 * values.
 */
#include "model/transition_presets.h"

#include "model/file_helpers.h"
#include "model/xml_document.h"
#include "platform/sys/paths.h"

namespace {

bool IsPosition(int position) {
    return position >= 0 && position < CTransitionPresets::kCount;
}

// Alpha, type 0, goes to position 1 and Zoom, type 17, to position 18.
int PositionOfType(int type) {
    return type == kTransitionRandom ? 0 : type + 1;
}

}  // namespace

CTransitionPresets::CTransitionPresets() {
    SetProgramFolder(GetProgramFolder());
    ResetToDefaults();
}

void CTransitionPresets::SetProgramFolder(const std::string& programFolder) {
    const std::string folder = sys::JoinPath(programFolder, "EffectCover");
    for (int i = 0; i < kCount; ++i) m_coverPaths[i] = sys::JoinPath(folder, kCoverFileNames[i]);
}

void CTransitionPresets::ResetToDefaults() {
    m_presets.clear();
    m_presets.reserve(kCount);
    m_presets.push_back(std::make_unique<CTransitionRandom>());
    for (int type = 0; type < kTransitionRandom; ++type) m_presets.push_back(NewDefaultTransition(type));
}

bool CTransitionPresets::WriteXml(CXmlDocument& doc) const {
    if (!doc.AppendElement("EFFECT_SETS", nullptr, false) || !doc.EnterElement()) return false;
    bool ok = true;
    // WriteXml stands before ok, so one failed preset does not keep the later ones from being
    // written.
    for (const auto& preset : m_presets) ok = preset->WriteXml(doc) && ok;
    return doc.LeaveElement() && ok;
}

bool CTransitionPresets::ReadXml(CXmlDocument& doc) {
    m_presets.clear();
    if (!doc.NextElement("EFFECT_SETS") || !doc.EnterElement()) {
        ResetToDefaults();
        return false;
    }
    std::vector<std::unique_ptr<CTransition>> byPosition(kCount);
    bool complete = true;
    while (doc.NextElement(nullptr)) {
        std::unique_ptr<CTransition> read;
        const TransitionReadResult result = ReadTransitionElement(doc, read);
        // The cursor is left where the search stopped, so the loop cannot go on from here.
        if (result == TransitionReadResult::kMissingParameter) {
            ResetToDefaults();
            return false;
        }
        if (result == TransitionReadResult::kUnknownName) continue;
        std::unique_ptr<CTransition>& slot = byPosition[PositionOfType(read->GetType())];
        // Two elements of one type make the whole set invalid, as does a gap found below.
        if (slot) complete = false;
        slot = std::move(read);
    }
    doc.LeaveElement();
    for (const auto& preset : byPosition) complete = complete && preset != nullptr;
    if (!complete) {
        ResetToDefaults();
        return false;
    }
    m_presets = std::move(byPosition);
    return true;
}

std::string CTransitionPresets::GetCoverPath(int position) const {
    return IsPosition(position) ? m_coverPaths[position] : std::string();
}

CTransition* CTransitionPresets::GetAt(int position) const {
    // The list keeps ownership; ResetToDefaults and ReadXml destroy the object behind this
    // pointer.
    return IsPosition(position) && position < GetCount() ? m_presets[position].get() : nullptr;
}

void CTransitionPresets::EditSettings(int position) {
    if (CTransition* preset = GetAt(position)) preset->EditSettings();
}
