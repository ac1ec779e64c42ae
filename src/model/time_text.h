#pragma once

#include <string>

/// "%02d:%02d:%02d" of the hours, minutes and seconds of a count of seconds (3725 gives
/// "01:02:05"; the hours may take more digits).
std::string FormatHms(int seconds);
