#pragma once

#include <string>
#include <string_view>

/// The longest file name the file systems take, in bytes.
inline constexpr std::size_t kMaxFileNameBytes = 255;

/// One file name "<name>.<extension>" (just "<name>" for an empty extension) made from texts
/// that a user or a file gave, so that it names a plain file inside its folder: '/' and
/// control characters become '_', a leading '.' becomes '_' (no hidden files, never "." or
/// ".."), an empty name becomes "_", and the name is cut, never inside a UTF-8 character, so
/// that the whole fits kMaxFileNameBytes.
std::string SafeFileName(std::string_view name, std::string_view extension);
