#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/profile_group.h"

/// The output-profile catalogue: the groups listed in profile/avoutput/profile_group.xml
/// below the program folder, each a folder of profiles. The first group is the current one.
class CProfileGroupList {
public:
    /// Where the catalogue file lies below the program folder.
    static constexpr const char* kCatalogueFile = "profile/avoutput/profile_group.xml";
    /// The folder the groups' folders are named relative to.
    static constexpr const char* kProfileRoot = "profile/avoutput";

    CProfileGroupList() = default;
    CProfileGroupList(const CProfileGroupList&) = delete;
    CProfileGroupList& operator=(const CProfileGroupList&) = delete;

    /// Reads the catalogue and all its groups, replacing what was loaded before. True when
    /// every announced group loaded and there is at least one. On false the groups that
    /// loaded before the failing one stay.
    bool Load(const std::string& programFolder);

    /// The current group, or null when there is none.
    CProfileGroup* GetCurrentGroup() const { return GetGroup(m_currentGroup); }
    /// Group `i`, or null outside 0..n-1.
    CProfileGroup* GetGroup(int i) const;
    std::int32_t GetGroupCount() const { return static_cast<std::int32_t>(m_groups.size()); }
    /// The current profile of the current group, or null when either is missing.
    COutputProfile* GetCurrentProfile() const;

    /// A consistent copy of the current profile's texts, safe to take on a worker thread
    /// while the user-interface thread changes the profile's options or picks another
    /// profile. False (and `out` untouched) when there is no current profile.
    bool SnapshotCurrentProfile(OutputProfileSnapshot& out) const;

private:
    std::vector<std::unique_ptr<CProfileGroup>> m_groups;
    std::int32_t m_currentGroup = 0;
};
