#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace sys {

/// The folder of the running executable, ending with '/'. Read from /proc/self/exe once,
/// unless a test has pointed it elsewhere.
std::string ProgramFolder();

/// Points ProgramFolder() at another folder (a trailing '/' is added); empty restores it.
void SetProgramFolderForTesting(std::string_view folder);

/// The program's name as its folder under the user's data folder.
inline constexpr const char* kProgramDataName = "slideshow-studio";

/// The user's own folder for the program's files: "<XDG_DATA_HOME>/<name>/" when that
/// variable holds an absolute path, else "<home>/.local/share/<name>/"; "" when neither
/// is known. Null stands for an unset variable.
std::string UserDataFolder(std::string_view name, const char* xdgDataHome, const char* home);

/// True when a file can be made in the folder: one is made there and removed again, so a
/// read-only mount counts as well as the folder's permissions. False with the system's
/// reason ("<folder>: Permission denied") in `reason`.
bool CanWriteFolder(const std::string& folder, std::string* reason = nullptr);

/// Whether a folder can be written, and why not (CanWriteFolder, or a test's stand-in).
using WritableProbe = std::function<bool(const std::string& folder, std::string* reason)>;

/// Where a run writes, and why.
struct DataFolderChoice {
    std::string folder;         ///< ends with '/'
    bool programFolder = true;  ///< the program folder itself was taken
    std::string reason;         ///< why the program folder was not taken, or why nothing better was found
};

/// The folder a run writes its files to: the program folder when `writable` says it can be
/// written, else the user's folder, made with its parents now. When the user's folder is
/// unknown or cannot be made either, the program folder stays (its writes then fail with
/// their own reasons), and `reason` says so.
DataFolderChoice ChooseDataFolder(const std::string& programFolder, const std::string& userFolder,
                                  const WritableProbe& writable);

/// Decides the run's data folder once, from ProgramFolder(), XDG_DATA_HOME and HOME, and
/// makes it; every later call gives the same choice.
const DataFolderChoice& DecideDataFolder();

/// The folder everything the program writes goes to (log, preferences, settings, project
/// files, working folders), ending with '/': the one DecideDataFolder chose, or
/// ProgramFolder() while nothing was decided (as in the tests).
std::string DataFolder();

/// Joins two path pieces with exactly one '/' between them.
std::string JoinPath(std::string_view folder, std::string_view name);

}  // namespace sys
