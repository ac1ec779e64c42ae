#pragma once

#include <cstdint>

/// Where one slideshow's progress lies on the whole project's bar (0..kExportProgressMax):
/// its movie's progress, 0..65535, is scaled by its share of the project's frames and moved
/// up by the frames of the slideshows before it.
struct ExportProgress {
    int index = 0;      ///< the slideshow
    int base = 0;       ///< (frames before / total) x 65535, single precision, truncated
    float scale = 0.f;  ///< this slideshow's frames / total, single precision
};

inline constexpr int kExportProgressMax = 65535;

/// The record of slideshow `index` whose movie has `frames` frames after `framesBefore`
/// frames of the slideshows before it, in a project of `totalFrames`. A project without
/// frames gives base and scale 0.
ExportProgress MakeExportProgress(int index, std::int64_t framesBefore, std::int64_t frames,
                                  std::int64_t totalFrames);

/// The project's bar position for a progress value of one slideshow's movie: values above
/// 65535 (compared unsigned, so negative ones too) count as 65535; value x scale + base in
/// single precision, truncated, and never above kExportProgressMax.
int ExportProgressPosition(int value, const ExportProgress& progress);
