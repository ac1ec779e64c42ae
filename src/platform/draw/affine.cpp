/*
 * Builds translations and rotations and joins them, treating points as row vectors, so Then puts
 * the earlier transform on the left of the matrix product.
 */
#include "platform/draw/affine.h"

#include <cmath>

namespace draw {

Affine Affine::Translation(float x, float y) {
    Affine t;
    t.dx = x;
    t.dy = y;
    return t;
}

Affine Affine::Rotation(float degrees) {
    // fmod keeps the sign, so -90 becomes 270 and 450 becomes 90; quarter turns then match exactly
    // and skip the rounding of sine and cosine.
    double turn = std::fmod(static_cast<double>(degrees), 360.0);
    if (turn < 0) turn += 360.0;
    double c = 0.0, s = 0.0;
    if (turn == 0.0) {
        c = 1.0;
    } else if (turn == 90.0) {
        s = 1.0;
    } else if (turn == 180.0) {
        c = -1.0;
    } else if (turn == 270.0) {
        s = -1.0;
    } else {
        const double radians = turn * (3.14159265358979323846 / 180.0);
        c = std::cos(radians);
        s = std::sin(radians);
    }
    Affine r;
    r.m11 = static_cast<float>(c);
    r.m12 = static_cast<float>(s);
    r.m21 = static_cast<float>(-s);
    r.m22 = static_cast<float>(c);
    return r;
}

Affine Affine::RotationAbout(float degrees, PointF centre) {
    return Translation(-centre.x, -centre.y).Then(Rotation(degrees)).Then(Translation(centre.x, centre.y));
}

Affine Affine::Then(const Affine& n) const {
    Affine r;
    r.m11 = m11 * n.m11 + m12 * n.m21;
    r.m12 = m11 * n.m12 + m12 * n.m22;
    r.m21 = m21 * n.m11 + m22 * n.m21;
    r.m22 = m21 * n.m12 + m22 * n.m22;
    // This shift goes through n's matrix before n's own is added: (1, 0) followed by a 90 degree
    // turn becomes (0, 1).
    r.dx = dx * n.m11 + dy * n.m21 + n.dx;
    r.dy = dx * n.m12 + dy * n.m22 + n.dy;
    return r;
}

PointF Affine::Apply(PointF p) const {
    return {m11 * p.x + m21 * p.y + dx, m12 * p.x + m22 * p.y + dy};
}

}  // namespace draw
