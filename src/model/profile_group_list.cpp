/*
 * Reads the catalogue file into a list of groups and answers for the selected profile. Load walks
 * the group elements, each group loads its own folder, and the lookups chain from current group to
 * current profile, passing null along when either is missing.
 */
#include "model/profile_group_list.h"

#include "model/xml_document.h"
#include "platform/sys/paths.h"
#include "platform/sys/text.h"

bool CProfileGroupList::Load(const std::string& programFolder) {
    m_groups.clear();
    m_currentGroup = 0;
    std::string text;
    if (!ReadXmlFileText(sys::JoinPath(programFolder, kCatalogueFile), text, true)) return false;
    CXmlDocument doc;
    if (!doc.LoadText(std::move(text)) || !doc.NextElement("av_output_profile_group")) return false;
    const std::int32_t count = sys::ParseInt32(doc.ReadAttribute("count"));
    doc.EnterElement();
    const std::string profileRoot = sys::JoinPath(programFolder, kProfileRoot);
    for (std::int32_t i = 0; i < count; ++i) {
        if (!doc.NextElement() || doc.GetElementName() != "group") break;
        auto group = std::make_unique<CProfileGroup>();
        if (!group->Load(doc, profileRoot)) break;
        m_groups.push_back(std::move(group));
    }
    // An early break leaves fewer groups than announced: with a count of 3 and a bad second group,
    // one group stays and the result is false. A count of 0 would match an empty list, hence the
    // first test.
    return count > 0 && GetGroupCount() == count;
}

CProfileGroup* CProfileGroupList::GetGroup(int i) const {
    if (i < 0 || i >= GetGroupCount()) return nullptr;
    return m_groups[static_cast<std::size_t>(i)].get();
}

COutputProfile* CProfileGroupList::GetCurrentProfile() const {
    const CProfileGroup* group = GetCurrentGroup();
    return group ? group->GetCurrentProfile() : nullptr;
}

bool CProfileGroupList::SnapshotCurrentProfile(OutputProfileSnapshot& out) const {
    const COutputProfile* profile = GetCurrentProfile();
    if (!profile) return false;
    out = profile->TakeSnapshot();
    return true;
}
