#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace sys {

/// Reads a whole file. False (with the reason in `error`) when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& data, std::string* error = nullptr);

/// Replaces a file's content safely: writes a temporary file beside it, flushes it to disk
/// and renames it over the old one, so a failed write (full disk, unwritable folder)
/// leaves the old file as it was. False with the reason in `error`.
bool ReplaceFileContents(const std::string& path, std::string_view data, std::string* error = nullptr);

/// Appends bytes to a file in one write, creating it when missing. False on failure.
bool AppendToFile(const std::string& path, std::string_view data);

/// Removes the entry at `path` when it is a regular file (a symbolic link is never
/// followed). True when no entry is left there (also when there was none); false when the
/// entry is something else (a folder, a link, a device) or cannot be removed.
bool RemoveRegularFile(const std::string& path);

/// Moves a file, folder or symbolic link to a path that does not exist yet (an existing
/// entry there is never replaced). Within one file system this is a rename; across file
/// systems it is CopyThenRemovePath. False with the reason in `error` when the entry could
/// not be moved; the original is then where and what it was.
bool MovePath(const std::string& from, const std::string& to, std::string* error = nullptr);

/// Copies an entry to a path that does not exist yet (folders with everything inside,
/// symbolic links as links, never followed) and removes the original only once the whole
/// copy is made. A copy that fails part-way is removed again and the original stays. True
/// when the copy is complete, even if some of the original could not be removed.
bool CopyThenRemovePath(const std::string& from, const std::string& to, std::string* error = nullptr);

}  // namespace sys
