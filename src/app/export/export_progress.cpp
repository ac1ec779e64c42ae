/*
 * Turns one movie's own progress into a position on the whole run's bar, from frame counts alone
 * and with no shared state.
 */
#include "app/export/export_progress.h"

#include <algorithm>

ExportProgress MakeExportProgress(int index, std::int64_t framesBefore, std::int64_t frames,
                                  std::int64_t totalFrames) {
    ExportProgress p;
    p.index = index;
    if (totalFrames <= 0) return p;
    const float total = static_cast<float>(totalFrames);
    // With 100 frames before and 300 of 400 its own, base is a quarter of kProgressMax (truncated)
    // and scale is 0.75.
    p.base =
        static_cast<int>(static_cast<float>(framesBefore) / total * static_cast<float>(ui::kProgressMax));
    p.scale = static_cast<float>(frames) / total;
    return p;
}

int ExportProgressPosition(int value, const ExportProgress& progress) {
    const unsigned v = std::min(static_cast<unsigned>(value), static_cast<unsigned>(ui::kProgressMax));
    const int position =
        static_cast<int>(static_cast<float>(v) * progress.scale + static_cast<float>(progress.base));
    return std::clamp(position, 0, ui::kProgressMax);
}
