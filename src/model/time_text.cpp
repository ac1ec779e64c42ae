/*
 * Splits a count of seconds by integer division and formats the parts.
 */
#include "model/time_text.h"

#include <cstdio>

std::string FormatHms(int seconds) {
    char text[48];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", seconds / 3600, seconds % 3600 / 60, seconds % 60);
    return text;
}
