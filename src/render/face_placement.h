#pragma once

#include "platform/draw/draw_keystone.h"
#include "platform/draw/geometry.h"

/// Where a face of a perspective slice transition goes in one frame: the rectangle on the
/// frame that its picture is stretched into, and the keystone the picture is drawn with.
struct FacePlacement {
    draw::RectF rect;
    draw::Keystone keystone;
};

/// The inset step of a keystone face, k = (1 - far / near) * side * 0.5 / slices in single
/// precision: the face's near edge is `nearLength` long, its far edge `farLength`, and it
/// is cut into `slices` slices across a side of `sideLength` pixels. 0 when the near edge
/// has no length or there are no slices (a face of no extent).
float KeystoneInsetStep(float nearLength, float farLength, int sideLength, int slices);
