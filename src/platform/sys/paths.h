#pragma once

#include <string>
#include <string_view>

namespace sys {

/// The folder of the running executable, ending with '/'. Read from /proc/self/exe once,
/// unless a test has pointed it elsewhere.
std::string ProgramFolder();

/// Points ProgramFolder() at another folder (a trailing '/' is added); empty restores it.
void SetProgramFolderForTesting(std::string_view folder);

/// Joins two path pieces with exactly one '/' between them.
std::string JoinPath(std::string_view folder, std::string_view name);

}  // namespace sys
