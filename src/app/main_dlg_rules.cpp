/*
 * Limits a size estimate to the meter's range and completes a chosen project file name.
 */
#include "app/main_dlg_rules.h"

int MeterPositionForEstimate(float estimateMB, int upper) {
    // The negated test also catches NaN, which would fail the next comparison and reach the cast.
    if (!(estimateMB > 0.0f)) return 0;
    if (estimateMB >= static_cast<float>(upper)) return upper;
    return static_cast<int>(estimateMB);
}

std::string WithProjectExtension(const std::string& chosen) {
    const std::size_t slash = chosen.rfind('/');
    const std::size_t dot = chosen.rfind('.');
    // A dot in a folder name does not count: "/a.prg/show" becomes "/a.prg/show.prg".
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    if (hasExtension && chosen.compare(dot + 1, std::string::npos, "prg") == 0) return chosen;
    return chosen + ".prg";
}
