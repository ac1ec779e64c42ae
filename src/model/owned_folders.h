#pragma once

#include <map>
#include <set>
#include <string>

/// The folders the program made for itself during this run (its working folders with their
/// temp and Output folders). Each one gets a marker file naming it when it is made; clean-up
/// removes a folder only when this object made it and the marker still names it, so a
/// folder that existed before, or one named in a file, is never deleted. User-interface
/// thread only.
class OwnedFolders {
public:
    /// The marker file's name inside every folder the program made.
    static constexpr const char* kMarkerName = ".made-by-program";

    OwnedFolders() = default;
    /// Lets go of the folders it holds.
    ~OwnedFolders();
    OwnedFolders(const OwnedFolders&) = delete;
    OwnedFolders& operator=(const OwnedFolders&) = delete;

    /// Makes the folder (its parent must exist; mode sys::kOwnFolderMode, so only this user
    /// can write it) and marks it as the program's own. True when the folder exists
    /// afterwards; one that existed before stays unmarked and not owned, and is taken only
    /// when it is this user's own (sys::WhyNotThisUsersFolder), else false with why.
    /// False with "<folder>: <the system's reason>" in `error`. With `hold`, a folder it made
    /// is held (a lock on the folder, taken before its marker is written) until it is removed
    /// or this object goes, so that another run of the program sees it in use (IsHeld).
    bool Create(const std::string& folder, std::string* error = nullptr, bool hold = false);

    /// True when the folder is a real folder, not a symbolic link, holding the marker that
    /// names it, and this user's own (sys::WhyNotThisUsersFolder: anyone who can write a
    /// folder can write a marker into it): a folder the program made for this user, in this
    /// run or an earlier one.
    static bool IsMarked(const std::string& folder);
    /// "" when IsMarked; else why not: "it is not a folder the program made", or why it is
    /// not this user's own ("it is another user's folder", "others can write it", ...).
    static std::string WhyNotTheProgramsOwn(const std::string& folder);
    /// True when a running copy of the program holds the folder (Create with `hold`).
    static bool IsHeld(const std::string& folder);
    /// Takes a folder an earlier run made (IsMarked) as made by this object, so that
    /// DeleteTree and RemoveIfEmpty may remove it. False, and nothing taken, otherwise.
    bool Adopt(const std::string& folder);

    /// True when this object made the folder and it still holds its marker (a regular file
    /// naming this folder), and the folder is a real folder, not a symbolic link.
    bool Owns(const std::string& folder) const;

    /// Deletes an owned folder with everything inside; anything else is left alone. True
    /// when the folder is gone.
    bool DeleteTree(const std::string& folder);

    /// Removes an owned folder that holds nothing but its marker; anything else is left
    /// alone. True when the folder is gone.
    bool RemoveIfEmpty(const std::string& folder);

private:
    void Release(const std::string& normalFolder);

    std::set<std::string> m_folders;
    std::map<std::string, int> m_held;  ///< folder, the descriptor that holds its lock
};
