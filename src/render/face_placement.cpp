/*
 * Computes how far each slice of a keystone face is inset from the one before.
 */
#include "render/face_placement.h"

#include <cmath>

float KeystoneInsetStep(float nearLength, float farLength, int sideLength, int slices) {
    if (nearLength == 0.0f || slices < 1) return 0.0f;
    // Near 100, far 50, side 200 and 10 slices give 5.
    const float k =
        (1.0f - farLength / nearLength) * static_cast<float>(sideLength) * 0.5f / static_cast<float>(slices);
    return std::isfinite(k) ? k : 0.0f;
}
