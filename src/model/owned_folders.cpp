#include "model/owned_folders.h"

#include <filesystem>
#include <system_error>

#include "model/file_helpers.h"
#include "platform/sys/files.h"
#include "platform/sys/paths.h"

namespace fs = std::filesystem;

namespace {

// One spelling per folder, so that "a/b/", "a//b" and "a/./b" are the same folder.
std::string Normal(const std::string& folder) {
    std::string s = fs::path(folder).lexically_normal().string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

std::string MarkerText(const std::string& normalFolder) {
    return "This folder was made by the program for its own files and is removed with them.\n" +
           normalFolder + "\n";
}

std::string MarkerPath(const std::string& normalFolder) {
    return sys::JoinPath(normalFolder, OwnedFolders::kMarkerName);
}

}  // namespace

bool OwnedFolders::Create(const std::string& folder, std::string* error) {
    const std::string normal = Normal(folder);
    std::error_code ec;
    if (!fs::create_directory(normal, ec)) {
        if (!ec && fs::is_directory(fs::symlink_status(normal, ec))) return true;
        if (!ec) ec = std::make_error_code(std::errc::not_a_directory);
        if (error) *error = normal + ": " + ec.message();
        return false;
    }
    if (sys::ReplaceFileContents(MarkerPath(normal), MarkerText(normal))) m_folders.insert(normal);
    return true;
}

bool OwnedFolders::Owns(const std::string& folder) const {
    return m_folders.contains(Normal(folder)) && IsMarked(folder);
}

bool OwnedFolders::IsMarked(const std::string& folder) {
    const std::string normal = Normal(folder);
    std::error_code ec;
    if (!fs::is_directory(fs::symlink_status(normal, ec))) return false;
    const std::string marker = MarkerPath(normal);
    if (!fs::is_regular_file(fs::symlink_status(marker, ec))) return false;
    std::string text;
    return sys::ReadWholeFile(marker, text) && text == MarkerText(normal);
}

bool OwnedFolders::DeleteTree(const std::string& folder) {
    if (!Owns(folder)) return false;
    const std::string normal = Normal(folder);
    DeleteFolderTree(normal);
    std::error_code ec;
    if (fs::exists(fs::symlink_status(normal, ec))) return false;
    m_folders.erase(normal);
    return true;
}

bool OwnedFolders::RemoveIfEmpty(const std::string& folder) {
    if (!Owns(folder)) return false;
    const std::string normal = Normal(folder);
    std::error_code ec;
    for (fs::directory_iterator it(normal, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().filename() != kMarkerName) return false;
    if (ec) return false;
    const std::string marker = MarkerPath(normal);
    if (!fs::remove(marker, ec)) return false;
    if (!fs::remove(normal, ec)) {
        sys::ReplaceFileContents(marker, MarkerText(normal));
        return false;
    }
    m_folders.erase(normal);
    return true;
}
