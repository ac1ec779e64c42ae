#pragma once

#include <string>

#include "app/music/music_layout.h"
#include "platform/image/raster.h"

namespace music {

/// The preview pane's still picture: a width x height 24-bit canvas, opaque black, with the
/// picture file fitted into it keeping its proportions (FitRect) and centred.
struct PreviewCanvas {
    image::Raster canvas;
    /// Where the picture was drawn (whole pixels, truncated); empty when it was not.
    draw::IRect placed;
    /// Why the picture is missing; empty when it was drawn.
    std::string error;
};

/// Draws `picturePath` into a new canvas. The picture is decoded at the size it is drawn
/// (JPEG by DCT scaling), never in full for a large photo. A missing or unreadable file, or
/// an empty path, leaves the canvas black.
PreviewCanvas MakePreviewCanvas(const std::string& picturePath, int width, int height);

}  // namespace music
