/*
 * Gives a monotonic millisecond count and local time as text.
 */
#include "platform/sys/clock.h"

#include <locale.h>
#include <time.h>
#include <chrono>

namespace sys {

std::uint64_t TickCountMs() {
    using namespace std::chrono;
    // The steady clock ignores changes to the system time, so only differences between two counts
    // mean anything.
    return static_cast<std::uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

std::string FormatLocalTime(const char* format, std::time_t when) {
    // Made once and kept; the C locale keeps day and month names English whatever the user's
    // locale.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    struct tm local {};
    localtime_r(&when, &local);
    char buffer[256];
    // strftime_l returns 0 when the text does not fit in 256 bytes, which gives an empty string.
    size_t n = strftime_l(buffer, sizeof buffer, format, &local, cLocale);
    return std::string(buffer, n);
}

std::string FormatLocalTime(const char* format) {
    return FormatLocalTime(format, std::time(nullptr));
}

}  // namespace sys
