/*
 * Reads folders for the import dialog's tree and orders the folders checked there. Each listed
 * folder goes through MakeEntry, which pairs a displayable name with the untouched path, so the
 * shown text is not what later file access relies on. File system calls take an error code instead
 * of throwing, and a folder that fails adds nothing. ListPlaces builds on ListSubfolders; it and
 * CheckedFolderList recognise one folder reached by two paths through its canonical path. No state
 * is kept between calls.
 */
#include "app/import/folder_listing.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/sys/paths.h"
#include "platform/sys/text.h"

namespace folders {

namespace fs = std::filesystem;

namespace {

// The length of the UTF-8 character at the start of `text`; 0 when none begins there.
std::size_t Utf8CharLength(std::string_view text) {
    // `text` must not be empty; both callers check their index against the size first.
    const auto b0 = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    std::uint32_t least = 0;
    if (b0 < 0x80) return 1;
    if ((b0 & 0xE0) == 0xC0) {
        length = 2;
        least = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3;
        least = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        length = 4;
        least = 0x10000;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    // The shift leaves the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for
    // four.
    std::uint32_t code = b0 & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if ((b & 0xC0) != 0x80) return 0;
        code = (code << 6) | (b & 0x3F);
    }
    // Refuses overlong forms, surrogates and values past U+10FFFF. C0 80 has the right bit pattern
    // but decodes to 0, below the 0x80 that two bytes must reach.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

// A path ending in a slash has an empty file name, so "/" comes back whole rather than as an empty
// caption.
std::string BaseName(const std::string& path) {
    std::string name = fs::path(path).filename().string();
    return name.empty() ? path : name;
}

// Follows symbolic links; a broken link or an error counts as no folder.
bool IsFolder(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

// Empty when the path cannot be resolved, for instance because it no longer exists.
std::string Canonical(const std::string& path) {
    std::error_code ec;
    const fs::path canonical = fs::canonical(path, ec);
    return ec ? std::string() : canonical.string();
}

// The value of one "XDG_<NAME>_DIR" line of user-dirs.dirs, with $HOME replaced; empty when
// the file does not name it.
std::string UserDir(const PlaceSources& sources, std::string_view name) {
    std::ifstream file(sys::JoinPath(sources.configHome, "user-dirs.dirs"));
    const std::string prefix = "XDG_" + std::string(name) + "_DIR=\"";
    for (std::string line; std::getline(file, line);) {
        if (line.rfind(prefix, 0) != 0) continue;
        std::string value = line.substr(prefix.size());
        const std::size_t quote = value.rfind('"');
        if (quote == std::string::npos) return {};
        value.resize(quote);
        // With home /home/u, $HOME/Desktop becomes /home/u/Desktop; 5 is the length of $HOME.
        if (value.rfind("$HOME", 0) == 0) value = sources.home + value.substr(5);
        // A relative value is refused, which makes ListPlaces fall back to its default folder.
        return value.empty() || value[0] != '/' ? std::string() : value;
    }
    return {};
}

FolderEntry MakeEntry(std::string name, const std::string& path) {
    FolderEntry entry;
    // Judged on the whole path, since a badly encoded parent spoils it even when the name itself
    // is valid.
    entry.utf8 = IsValidUtf8(path);
    entry.name = LossyUtf8(name);
    entry.path = path;
    entry.hasSubfolders = HasSubfolders(path);
    return entry;
}

// A variable that is set but empty counts as unset.
std::string EnvOr(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::string(value) : fallback;
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = Utf8CharLength(text.substr(i));
        if (length == 0) return false;
        i += length;
    }
    return true;
}

std::string LossyUtf8(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = Utf8CharLength(text.substr(i));
        // Only one byte is skipped, so a good character right after a broken one survives: E2 82
        // 41 gives two replacement marks, then A.
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out.append(text.substr(i, length));
            i += length;
        }
    }
    return out;
}

bool FolderNameLess(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const auto ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[j]);
        if (std::isdigit(ca) && std::isdigit(cb)) {
            std::size_t ei = i, ej = j;
            while (ei < a.size() && std::isdigit(static_cast<unsigned char>(a[ei]))) ++ei;
            while (ej < b.size() && std::isdigit(static_cast<unsigned char>(b[ej]))) ++ej;
            std::string_view da = a.substr(i, ei - i), db = b.substr(j, ej - j);
            while (da.size() > 1 && da[0] == '0') da.remove_prefix(1);
            while (db.size() > 1 && db[0] == '0') db.remove_prefix(1);
            // With leading zeros gone, the longer run is the larger number, and runs of equal
            // length compare digit by digit. Nothing is converted to an integer, so long runs
            // cannot overflow: 9 precedes 10 because it has fewer digits.
            if (da.size() != db.size()) return da.size() < db.size();
            if (da != db) return da < db;
            i = ei;
            j = ej;
            continue;
        }
        const int la = std::tolower(ca), lb = std::tolower(cb);
        if (la != lb) return la < lb;
        ++i;
        ++j;
    }
    // At least one name is used up here, so pic comes before pic2. Names still equal, such as a01
    // and a1, are told apart by their bytes, so two different names never tie.
    if ((a.size() - i) != (b.size() - j)) return (a.size() - i) < (b.size() - j);
    return a < b;
}

// Stops at the first match, as MakeEntry calls this for each folder listed.
bool HasSubfolders(const std::string& path) {
    std::error_code ec;
    fs::directory_iterator it(path, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.empty() && name[0] != '.' && IsFolder(it->path().string())) return true;
    }
    return false;
}

std::vector<FolderEntry> ListSubfolders(const std::string& path) {
    std::vector<std::pair<std::string, std::string>> found;  // name, path
    std::error_code ec;
    fs::directory_iterator it(path, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.') continue;
        const std::string child = it->path().string();
        if (IsFolder(child)) found.emplace_back(std::move(name), child);
    }
    // Sorts by the names' original bytes, before MakeEntry replaces invalid ones for display.
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return FolderNameLess(a.first, b.first); });
    std::vector<FolderEntry> entries;
    entries.reserve(found.size());
    for (auto& [name, child] : found) entries.push_back(MakeEntry(std::move(name), child));
    return entries;
}

PlaceSources CurrentPlaceSources() {
    PlaceSources sources;
    sources.home = EnvOr("HOME", "");
    // Stays empty when neither variable is set; ListPlaces then does not look for user-dirs.dirs,
    // because it requires a home.
    sources.configHome = EnvOr("XDG_CONFIG_HOME", sources.home.empty() ? "" : sources.home + "/.config");
    sources.user = EnvOr("USER", "");
    if (!sources.user.empty()) {
        sources.mountFolders.push_back("/media/" + sources.user);
        sources.mountFolders.push_back("/run/media/" + sources.user);
    }
    sources.mountFolders.push_back("/mnt");
    return sources;
}

std::vector<FolderEntry> ListPlaces(const PlaceSources& sources) {
    std::vector<FolderEntry> places;
    std::vector<std::string> seen;
    const auto add = [&](std::string name, const std::string& path) {
        if (path.empty() || !IsFolder(path)) return;
        // The first caption wins: if user-dirs.dirs names the home folder itself as the desktop,
        // only "Home" is listed. The entry keeps the path as given, not the canonical one.
        const std::string canonical = Canonical(path);
        if (std::find(seen.begin(), seen.end(), canonical) != seen.end()) return;
        seen.push_back(canonical);
        places.push_back(MakeEntry(std::move(name), path));
    };
    if (!sources.home.empty()) {
        add("Home", sources.home);
        for (const char* kind : {"PICTURES", "DESKTOP"}) {
            std::string dir = UserDir(sources, kind);
            // Used only when no usable value was found; a named folder that does not exist is
            // dropped by `add`, without this default.
            if (dir.empty()) dir = sys::JoinPath(sources.home, kind[0] == 'P' ? "Pictures" : "Desktop");
            add(BaseName(dir), dir);
        }
    }
    for (const std::string& mounts : sources.mountFolders)
        for (const FolderEntry& volume : ListSubfolders(mounts)) add(volume.name, volume.path);
    add(std::string(kFileSystemCaption), sources.root);
    return places;
}

std::vector<std::string> CheckedFolderList(const std::vector<std::string>& walkOrder) {
    std::vector<std::string> unique;
    for (const std::string& path : walkOrder) {
        std::string canonical = Canonical(path);
        if (canonical.empty() || std::find(unique.begin(), unique.end(), canonical) != unique.end()) continue;
        unique.push_back(std::move(canonical));
    }
    // The slash test keeps /a/bc from counting as inside /a/b. An outer path of "/" already ends
    // in the slash, so it needs no further one.
    const auto inside = [](const std::string& inner, const std::string& outer) {
        if (inner.size() <= outer.size() || inner.compare(0, outer.size(), outer) != 0) return false;
        return outer.back() == '/' || inner[outer.size()] == '/';
    };
    std::vector<std::string> ordered;
    std::vector<bool> taken(unique.size(), false);
    // Emits a folder after everything inside it, and marks it taken first so that it is emitted
    // once. The lambda receives itself as `self` in order to recurse. From /p, /q, /p/a, taking /p
    // first takes /p/a, giving /p/a, /p, /q.
    const auto take = [&](auto& self, std::size_t i) -> void {
        taken[i] = true;
        for (std::size_t j = 0; j < unique.size(); ++j)
            if (!taken[j] && inside(unique[j], unique[i])) self(self, j);
        ordered.push_back(unique[i]);
    };
    for (std::size_t i = 0; i < unique.size(); ++i)
        if (!taken[i]) take(take, i);
    return ordered;
}

}  // namespace folders
