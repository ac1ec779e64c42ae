#include "app/registry.h"

#include <memory>

#include <wx/fileconf.h>
#include <wx/log.h>

#include "controls/wx_text.h"
#include "platform/sys/paths.h"

namespace {

std::unique_ptr<wxFileConfig> OpenConfig(const std::string& path) {
    wxLogNull quiet;  // a file that cannot be read is a registry without values
    // Opened by name: wx writes the settings file through a temporary file of its own and
    // a rename, in the program's data folder.
    auto config = std::make_unique<wxFileConfig>(wxString(), wxString(), ToWx(path), wxString(),
                                                 wxCONFIG_USE_LOCAL_FILE);
    config->SetExpandEnvVars(false);
    return config;
}

}  // namespace

bool SplitRegistryKey(std::string_view key, std::string& group, std::string& entry) {
    group.clear();
    std::size_t from = 0;
    while (true) {
        const std::size_t slash = key.find('\\', from);
        const std::string_view part =
            key.substr(from, slash == std::string_view::npos ? key.npos : slash - from);
        if (part.empty() || part.find('/') != std::string_view::npos) return false;
        if (slash == std::string_view::npos) {
            entry = std::string(part);
            return !group.empty();
        }
        group += '/';
        group += part;
        from = slash + 1;
    }
}

Registry::Registry() : Registry(sys::JoinPath(sys::DataFolder(), kFileName)) {}

Registry::Registry(std::string path) : m_path(std::move(path)) {}

std::optional<std::string> Registry::ReadKeyValue(std::string_view key) const {
    std::string group, entry;
    if (!SplitRegistryKey(key, group, entry)) return std::nullopt;
    const std::unique_ptr<wxFileConfig> config = OpenConfig(m_path);
    config->SetPath(ToWx(group));
    wxString value;
    if (!config->Read(ToWx(entry), &value)) return std::nullopt;
    std::string bytes = FromWx(value);
    if (bytes.size() > kMaxValueBytes) return std::nullopt;
    return bytes;
}

bool Registry::WriteKeyValue(std::string_view key, std::string_view value) {
    std::string group, entry;
    if (!SplitRegistryKey(key, group, entry)) return false;
    wxLogNull quiet;  // also over the flush when the file goes
    const std::unique_ptr<wxFileConfig> config = OpenConfig(m_path);
    config->SetPath(ToWx(group));
    return config->Write(ToWx(entry), ToWx(value)) && config->Flush();
}
