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

}  // namespace sys
