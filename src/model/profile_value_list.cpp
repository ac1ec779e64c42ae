/*
 * Holds one option's choices and its chosen value. Load fills both from the document; the Select
 * methods then copy an entry over the current value and leave the default alone.
 */
#include "model/profile_value_list.h"

#include "model/xml_document.h"
#include "platform/sys/text.h"

bool CProfileValueList::Load(CXmlDocument& doc) {
    m_current = {sys::ParseInt32(doc.ReadAttribute("list_index")), doc.ReadAttribute("value")};
    m_default = m_current;
    m_values.clear();
    const std::int32_t announced = sys::ParseInt32(doc.ReadAttribute("value_list_count"));
    // By now the old list is gone and the current and default values are replaced, even on this
    // failure.
    if (announced < 0) return false;
    doc.EnterElement();
    // Once a search fails every later one fails too, so the loop may stop at the first miss.
    for (std::int32_t d = 0; d < announced && doc.NextElement("value_list"); ++d)
        m_values.push_back({d, doc.ReadAttribute("value")});
    doc.LeaveElement();
    return true;
}

void CProfileValueList::SelectIndex(int i) {
    if (i >= 0 && i < count()) m_current = m_values[static_cast<std::size_t>(i)];
}

void CProfileValueList::SelectText(const std::string& text) {
    if (m_values.empty()) return;
    for (const CProfileValue& value : m_values) {
        if (value.text == text) {
            m_current = value;
            return;
        }
    }
    // With "a" and "b" listed, asking for "c" selects "b".
    m_current = m_values.back();
}
