#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/output_profile.h"

class CXmlDocument;

/// True when the text after the last '.' of a file name is "xml" in any letter case.
bool IsXmlFileName(std::string_view name);

/// One folder of output profiles, listed by the profiles' own `list_index`.
class CProfileGroup {
public:
    CProfileGroup() = default;
    CProfileGroup(const CProfileGroup&) = delete;
    CProfileGroup& operator=(const CProfileGroup&) = delete;

    /// Builds the group from the "group" element the cursor stands on: its "id", "desc" and
    /// "folder" (relative to `profileRoot`), then loads and sorts that folder. Fails when the
    /// element is no "group", or when no profile is left after the sort.
    bool Load(const CXmlDocument& doc, const std::string& profileRoot);

    /// Loads every profile file of a folder in name order (see IsXmlFileName). A file that
    /// does not load is logged and skipped. True when at least one profile loaded.
    bool LoadFolder(const std::string& folder);
    /// Keeps the profiles whose `list_index` is 0..n-1 (n the number loaded), in that order;
    /// profiles sharing an index keep their folder order; the others are dropped.
    void SortByListIndex();

    /// Profile `i`, or null outside 0..n-1.
    COutputProfile* GetProfile(int i) const;
    std::int32_t GetProfileCount() const { return static_cast<std::int32_t>(m_profiles.size()); }
    /// The current profile, or null when the current index is outside 0..n-1.
    COutputProfile* GetCurrentProfile() const { return GetProfile(m_currentProfile.load()); }
    /// Stores the index unchecked (the output page hands over its list selection, which may
    /// be -1); GetCurrentProfile then answers null.
    void SetCurrentProfile(int i) { m_currentProfile.store(i); }
    std::int32_t GetCurrentProfileIndex() const { return m_currentProfile.load(); }

    std::int32_t id() const { return m_id; }
    /// The full path of the group's folder.
    const std::string& folder() const { return m_folder; }
    const std::string& desc() const { return m_desc; }

private:
    std::atomic<std::int32_t> m_currentProfile{0};
    std::int32_t m_id = 0;
    std::string m_folder;
    std::string m_desc;
    std::vector<std::unique_ptr<COutputProfile>> m_profiles;
};
