#pragma once

#include "platform/draw/geometry.h"

namespace draw {

/// A 2-D affine transform in single precision:
///     x' = m11 x + m21 y + dx,   y' = m12 x + m22 y + dy.
/// Angles are in degrees; a positive angle turns clockwise on the screen (y grows downward).
struct Affine {
    float m11 = 1.0f, m12 = 0.0f;
    float m21 = 0.0f, m22 = 1.0f;
    float dx = 0.0f, dy = 0.0f;

    static Affine Translation(float x, float y);
    /// A turn about the origin. Whole multiples of 90 degrees are exact.
    static Affine Rotation(float degrees);
    /// Translate by `centre`, turn, translate back: a turn about `centre`.
    static Affine RotationAbout(float degrees, PointF centre);

    /// This transform followed by `next`.
    Affine Then(const Affine& next) const;
    PointF Apply(PointF p) const;

    bool IsIdentity() const {
        return m11 == 1.0f && m12 == 0.0f && m21 == 0.0f && m22 == 1.0f && dx == 0.0f && dy == 0.0f;
    }
    friend bool operator==(const Affine&, const Affine&) = default;
};

}  // namespace draw
