#pragma once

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

    /// Makes the folder (its parent must exist) and marks it as the program's own. True when
    /// the folder exists afterwards; one that existed before stays unmarked and not owned.
    /// False with "<folder>: <the system's reason>" in `error`.
    bool Create(const std::string& folder, std::string* error = nullptr);

    /// True when the folder is a real folder that holds the program's marker naming it: one
    /// the program made, in this run or another.
    static bool IsMarked(const std::string& folder);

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
    std::set<std::string> m_folders;
};
