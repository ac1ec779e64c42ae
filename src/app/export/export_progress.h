#pragma once

#include <cstdint>

#include "platform/ui/progress_range.h"

/// Where one slideshow's progress lies on the whole project's bar (0..ui::kProgressMax):
/// its movie's progress, 0..ui::kProgressMax, is scaled by its share of the project's frames and moved
/// up by the frames of the slideshows before it.
struct ExportProgress {
    int index = 0;      ///< the slideshow
    int base = 0;       ///< (frames before / total) x ui::kProgressMax, single precision, truncated
    float scale = 0.f;  ///< this slideshow's frames / total, single precision
};

/// The record of slideshow `index` whose movie has `frames` frames after `framesBefore`
/// frames of the slideshows before it, in a project of `totalFrames`. A project without
/// frames gives base and scale 0.
ExportProgress MakeExportProgress(int index, std::int64_t framesBefore, std::int64_t frames,
                                  std::int64_t totalFrames);

/// The project's bar position for a progress value of one slideshow's movie: values above
/// ui::kProgressMax (compared unsigned, so negative ones too) count as ui::kProgressMax; value x scale + base
/// in single precision, truncated, and never above ui::kProgressMax.
int ExportProgressPosition(int value, const ExportProgress& progress);
