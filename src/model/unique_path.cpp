/*
 * Tries numbered candidates until the file system shows no entry there; it creates nothing, so the
 * name stays unreserved.
 */
#include "model/unique_path.h"

#include <filesystem>
#include <system_error>

#include "platform/sys/paths.h"

std::string UniqueFilePathIn(const std::string& folder, const std::string& name) {
    const std::size_t dot = name.rfind('.');
    // A leading dot starts no extension: ".cfg" gives ".cfg_2".
    const std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
    const std::string extension = dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot);
    std::string candidate = sys::JoinPath(folder, name);
    for (int n = 2;; ++n) {
        std::error_code ec;
        // The link itself is tested, so a dangling symbolic link counts as taken.
        const std::filesystem::file_status status = std::filesystem::symlink_status(candidate, ec);
        if (ec || !std::filesystem::exists(status)) return candidate;  // a folder we cannot read fails later
        candidate = sys::JoinPath(folder, stem + "_" + std::to_string(n) + extension);
    }
}
