#pragma once

#include "platform/draw/geometry.h"

/// A w0 x h0 picture fitted into a W x H frame and centred, in floating point: the full
/// height when the picture is relatively taller (H / W < h0 / w0 in single precision),
/// else the full width; the other side is at least 1 pixel. Empty for a picture without
/// pixels.
draw::RectF FitRect(int W, int H, int w0, int h0);
