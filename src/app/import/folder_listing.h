#pragma once

#include <string>
#include <string_view>
#include <vector>

// What the import dialog's folder tree shows, without windows: the places under its top
// node, the sub-folders of a folder, and the list of checked folders it hands on.

namespace folders {

/// The caption of the tree's top node, which is no folder of its own.
inline constexpr std::string_view kPlacesCaption = "Places";
inline constexpr std::string_view kFileSystemCaption = "File System";

/// A folder as the tree shows it.
struct FolderEntry {
    std::string name;  ///< shown; valid UTF-8 (a name that is not is shown lossily)
    std::string path;  ///< the path's bytes as the file system has them
    bool utf8 = true;  ///< the path is valid UTF-8, so a slideshow can be made of it
    bool hasSubfolders = false;
    friend bool operator==(const FolderEntry&, const FolderEntry&) = default;
};

/// Where the desktop's folders are: the user's home, the configuration folder with
/// "user-dirs.dirs" and the user's name, as the environment gives them.
struct PlaceSources {
    std::string home;
    std::string configHome;  ///< $XDG_CONFIG_HOME, else <home>/.config
    std::string user;
    std::vector<std::string> mountFolders;  ///< folders whose sub-folders are mounted volumes
    std::string root = "/";
};

/// The sources of the running user: $HOME, $XDG_CONFIG_HOME, $USER, and /media/$USER,
/// /run/media/$USER and /mnt.
PlaceSources CurrentPlaceSources();

/// The places under the top node, those that exist: "Home", the Pictures and Desktop folders
/// that "user-dirs.dirs" names (else <home>/Pictures and <home>/Desktop), each mounted volume
/// and "File System". A folder already listed is not listed again.
std::vector<FolderEntry> ListPlaces(const PlaceSources& sources);

/// The sub-folders of `path` (symbolic links to folders count), without dot-folders, in the
/// order of SortFolderNames. An unreadable folder has none.
std::vector<FolderEntry> ListSubfolders(const std::string& path);

/// Whether `path` has a sub-folder that ListSubfolders would show.
bool HasSubfolders(const std::string& path);

/// True when a's name comes before b's as the desktop's file chooser sorts names: without
/// regard to case, runs of digits by their value, then by the bytes.
bool FolderNameLess(std::string_view a, std::string_view b);

/// `text` with every byte sequence that is not UTF-8 replaced by U+FFFD.
std::string LossyUtf8(std::string_view text);
bool IsValidUtf8(std::string_view text);

/// The checked folders in the order the tree's walk found them, each once, by its canonical
/// path, with every folder after the folders inside it: a later entry that lies inside an
/// earlier one is moved before it. A path that no longer exists is left out.
std::vector<std::string> CheckedFolderList(const std::vector<std::string>& walkOrder);

}  // namespace folders
