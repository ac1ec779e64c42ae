/*
 * Carries the settings of a picture or of the project's defaults to and from the project XML.
 * WriteXml and ReadXml go through the same element names in the same order, so a change to one
 * needs the same change in the other.
 */
#include "model/project_setting.h"

#include <string>

#include "model/xml_document.h"
#include "platform/sys/paths.h"
#include "platform/sys/text.h"

namespace {

constexpr const char* kPlaceholderFolder = "p:";

// Leaves `value` as it was when the element is missing.
bool ReadTextChild(CXmlDocument& doc, const char* name, std::string& value) {
    if (!doc.NextElement(name)) return false;
    value = doc.ReadText();
    return true;
}

}  // namespace

CProjectSetting::CProjectSetting()
    : m_tempFolder(sys::JoinPath(kPlaceholderFolder, "temp")),
      m_outputFolder(sys::JoinPath(kPlaceholderFolder, "dvd")) {}

void CProjectSetting::CopyFrom(const CProjectSetting& other) {
    m_tvStandard = other.m_tvStandard;
    m_effect.CopyFrom(other.m_effect);
    m_tempFolder = other.m_tempFolder;
    m_outputFolder = other.m_outputFolder;
}

void CProjectSetting::SetBaseFolder(const std::string& folder) {
    m_tempFolder = sys::JoinPath(folder, "temp");
    m_outputFolder = sys::JoinPath(folder, "Output");
}

bool CProjectSetting::WriteXml(CXmlDocument& doc) const {
    bool ok = doc.AppendElement("VELA_SETTING", nullptr, false);
    ok = ok && doc.AppendElement("IS_NTSC", std::to_string(m_tvStandard).c_str(), true);
    ok = ok && doc.AppendElement("WOKRING_PATH", m_workingFolder.c_str(), true);
    ok = ok && doc.AppendElement("TEMP_PATH", m_tempFolder.c_str(), true);
    ok = ok && doc.AppendElement("OUTPUT_PATH", m_outputFolder.c_str(), true);
    if (!ok || !doc.EnterElement()) return false;
    ok = m_effect.WriteXml(doc);
    // LeaveElement stands first so that it runs even when the effect failed to write; swapped, the
    // cursor would stay inside the element.
    return doc.LeaveElement() && ok;
}

bool CProjectSetting::ReadXml(CXmlDocument& doc, std::string* transitionProblem, bool* allWhole) {
    if (!doc.NextElement("VELA_SETTING") || !doc.EnterElement()) return false;
    bool ok = doc.NextElement("IS_NTSC");
    if (ok) {
        const std::string text = doc.ReadText();
        m_tvStandard = sys::ParseInt32(text);
        // The flag is only ever cleared here, so the caller has to start it at true.
        if (allWhole && !sys::ParseWholeInt32(text)) *allWhole = false;
    }
    // The first missing child stops the reading: without TEMP_PATH, the TV standard and working
    // folder are already replaced, while both other folders and the effect keep their values.
    ok = ok && ReadTextChild(doc, "WOKRING_PATH", m_workingFolder);
    ok = ok && ReadTextChild(doc, "TEMP_PATH", m_tempFolder);
    ok = ok && ReadTextChild(doc, "OUTPUT_PATH", m_outputFolder);
    ok = ok && m_effect.ReadXml(doc, transitionProblem, allWhole);
    doc.LeaveElement();
    return ok;
}
