#pragma once

#include <string>

/// A path for a new file named `name` in `folder` that no existing file takes: the name
/// itself when it is free, else the name with "_2", "_3", ... before its extension
/// ("beach.jpg", "beach_2.jpg"). Intermediate copies of pictures are named this way so
/// that two pictures never share one file.
std::string UniqueFilePathIn(const std::string& folder, const std::string& name);
