#pragma once

#include <optional>
#include <string>
#include <string_view>

/// The program's registry: the values it keeps under keys such as "Software\\Pictavo\\Version",
/// held in one settings file of the program folder (a wxFileConfig). A key's value is
/// stored as the entry named after the key's last part in the group of the rest
/// ("[Software/Pictavo]", "Version=..."). User-interface thread only.
class Registry {
public:
    /// The settings file's name in the program folder.
    static constexpr std::string_view kFileName = "settings.ini";
    /// The longest value read, in bytes; a longer one counts as missing.
    static constexpr std::size_t kMaxValueBytes = 255;

    /// The registry of the running program: the settings file of the data folder (sys::DataFolder).
    Registry();
    /// A registry kept in another file.
    explicit Registry(std::string path);

    /// The value of a key ("Software\\Pictavo\\Link\\Home"); none when the file, the key or
    /// its value is missing, or the value is longer than kMaxValueBytes.
    std::optional<std::string> ReadKeyValue(std::string_view key) const;
    /// Sets the value of a key, making the file when needed. False when the key has an
    /// empty part or the file cannot be written.
    bool WriteKeyValue(std::string_view key, std::string_view value);

    const std::string& GetPath() const { return m_path; }

private:
    std::string m_path;
};

/// The group and entry of a key in the settings file ("/Software/Pictavo", "Version");
/// false for a key with an empty part.
bool SplitRegistryKey(std::string_view key, std::string& group, std::string& entry);
