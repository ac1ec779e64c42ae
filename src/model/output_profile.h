#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <string>

#include "model/profile_value_list.h"

/// The eight options of an output profile, in the order the profile file holds them.
enum class ProfileOption : int {
    kVideoCodec,
    kVideoSize,
    kVideoBitrate,
    kFrameRate,
    kAudioCodec,
    kAudioBitrate,
    kSampleRate,
    kChannels,
};
inline constexpr int kProfileOptionCount = 8;

/// One text per option, indexed by the option itself, so no caller can hand two options'
/// texts over in the wrong order.
struct ProfileTexts {
    std::array<std::string, kProfileOptionCount> texts;

    std::string& operator[](ProfileOption o) { return texts[static_cast<std::size_t>(o)]; }
    const std::string& operator[](ProfileOption o) const { return texts[static_cast<std::size_t>(o)]; }
    bool operator==(const ProfileTexts&) const = default;
};

/// A consistent copy of what an export needs from a profile.
struct OutputProfileSnapshot {
    ProfileTexts current;  ///< the current text of every option
    std::string format;
    std::string ext;
    std::string desc_s;
    std::string desc_l;
};

/// One profile file: the container, the file extension, the descriptions, its place in its
/// group and the eight options with the values the user has chosen.
///
/// Threads: the user-interface thread reads the options directly and changes them only
/// through SelectTexts/SelectIndexes; another thread reads the profile only through
/// TakeSnapshot. Both selectors and the snapshot take the profile's lock.
class COutputProfile {
public:
    COutputProfile() = default;
    COutputProfile(const COutputProfile&) = delete;
    COutputProfile& operator=(const COutputProfile&) = delete;

    /// Reads a profile file (UTF-8, or UTF-16 little-endian after FF FE). False when the file
    /// cannot be read, is cut short by a zero byte, does not parse or lacks an element.
    bool Load(const std::string& path);

    /// SelectText on every option with the text given for it.
    void SelectTexts(const ProfileTexts& texts);
    /// SelectIndex on every option with the index given for it, in ProfileOption order.
    void SelectIndexes(const std::array<int, kProfileOptionCount>& indexes);

    /// The current texts of the eight options and the profile's own texts, copied under the
    /// profile's lock: safe from any thread while the user changes the options.
    OutputProfileSnapshot TakeSnapshot() const;

    const CProfileValueList& Option(ProfileOption o) const { return m_options[static_cast<std::size_t>(o)]; }
    /// The current text of an option.
    const std::string& CurrentText(ProfileOption o) const { return Option(o).CurrentValue().text; }

    const std::string& format() const { return m_format; }
    const std::string& ext() const { return m_ext; }
    const std::string& desc_l() const { return m_descL; }
    const std::string& desc_s() const { return m_descS; }
    std::int32_t list_index() const { return m_listIndex; }

private:
    mutable std::mutex m_lock;
    std::array<CProfileValueList, kProfileOptionCount> m_options;
    std::string m_format;
    std::string m_ext;
    std::string m_descL;
    std::string m_descS;
    std::int32_t m_listIndex = 0;
};
