#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sys {

/// The longest prefix of `text` of at most `maxBytes` bytes that ends on a UTF-8
/// character boundary (a character is never cut in half).
std::string_view Utf8Prefix(std::string_view text, std::size_t maxBytes);

/// UTF-16 little-endian bytes to UTF-8; stops at the first zero character.
/// Unpaired surrogates become U+FFFD.
std::string Utf16LeToUtf8(std::string_view bytes);

/// Appends the UTF-8 form of one code point (invalid ones as U+FFFD).
void AppendUtf8(std::string& out, std::uint32_t codePoint);

/// Whole-number text to a 32-bit integer the way atoi reads it (leading blanks, a sign,
/// digits up to the first non-digit), but saturating at the int range instead of overflowing.
std::int32_t ParseInt32(std::string_view text);

/// The 32-bit integer that the whole of `text` spells in decimal: blanks around it, an optional
/// sign and digits, nothing else; none for any other text ("NaN", "1e308", "0x10", "2.5", "")
/// and for a value beyond the 32-bit range.
std::optional<std::int32_t> ParseWholeInt32(std::string_view text);

/// ASCII-only case folding, for names and extensions.
std::string AsciiLower(std::string_view text);

}  // namespace sys
