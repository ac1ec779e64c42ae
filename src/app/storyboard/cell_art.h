#pragma once

#include <string>

#include "app/storyboard/transition_thumbnails.h"
#include "platform/image/raster.h"

/// What the cells of a strip draw from, loaded once and kept by the strip for its life: the
/// transition icons and the default image of pictures that have no thumbnail yet.
struct CellArt {
    const TransitionThumbnails& thumbnails;
    /// 24-bit; empty when the default image could not be loaded (the thumbnail stays white).
    const image::Raster& defaultImage;
};

/// The default image of the preferences (their default-image path) as a 24-bit raster;
/// empty, with the reason in the log, when it cannot be loaded.
image::Raster LoadCellDefaultImage(const std::string& path);
