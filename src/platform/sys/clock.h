#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace sys {

/// Milliseconds from a fixed point in the past; never goes backwards.
std::uint64_t TickCountMs();

/// Local time formatted with strftime codes in the C locale ("%b" is always "Dec").
std::string FormatLocalTime(const char* format, std::time_t when);
std::string FormatLocalTime(const char* format);

}  // namespace sys
