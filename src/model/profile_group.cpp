/*
 * Turns a catalogue element and the folder it names into an ordered list of profiles. Load takes
 * the attributes, LoadFolder appends the files that parse, and SortByListIndex then filters and
 * orders them. The selection is a bare index into that final list, checked only when a profile is
 * looked up.
 */
#include "model/profile_group.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "model/xml_document.h"
#include "platform/sys/log.h"
#include "platform/sys/paths.h"
#include "platform/sys/text.h"

bool IsXmlFileName(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    // npos + 1 wraps to 0, so without the first test a file named just "xml" would pass.
    return dot != std::string_view::npos && sys::AsciiLower(name.substr(dot + 1)) == "xml";
}

bool CProfileGroup::Load(const CXmlDocument& doc, const std::string& profileRoot) {
    m_profiles.clear();
    if (doc.GetElementName() != "group") return false;
    m_id = sys::ParseInt32(doc.ReadAttribute("id"));
    m_desc = doc.ReadAttribute("desc");
    m_folder = sys::JoinPath(profileRoot, doc.ReadAttribute("folder"));
    m_currentProfile.store(0);
    if (!LoadFolder(m_folder)) return false;
    SortByListIndex();
    return !m_profiles.empty();
}

bool CProfileGroup::LoadFolder(const std::string& folder) {
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    if (ec) return false;
    std::vector<std::string> names;
    for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (IsXmlFileName(name)) names.push_back(std::move(name));
    }
    // A failed increment yields the end iterator, so the loop stops quietly and the error shows
    // only here.
    if (ec) return false;
    std::sort(names.begin(), names.end());

    const std::size_t before = m_profiles.size();
    for (const std::string& name : names) {
        const std::string path = sys::JoinPath(folder, name);
        auto profile = std::make_unique<COutputProfile>();
        if (profile->Load(path))
            m_profiles.push_back(std::move(profile));
        else
            WriteLog("Output profile not loaded: " + path);
    }
    return m_profiles.size() > before;
}

void CProfileGroup::SortByListIndex() {
    const std::size_t n = m_profiles.size();
    std::vector<std::unique_ptr<COutputProfile>> sorted;
    sorted.reserve(n);
    for (std::size_t k = 0; k < n; ++k) {
        for (auto& profile : m_profiles) {
            // A profile already moved out is null and is skipped. With list indexes 1, 2 and 3, n
            // is 3: the 3 is dropped and the 1 lands at position 0.
            if (profile && profile->list_index() == static_cast<std::int32_t>(k))
                sorted.push_back(std::move(profile));
        }
    }
    m_profiles = std::move(sorted);
}

COutputProfile* CProfileGroup::GetProfile(int i) const {
    if (i < 0 || i >= GetProfileCount()) return nullptr;
    return m_profiles[static_cast<std::size_t>(i)].get();
}
