#pragma once

#include <cstdint>
#include <vector>

#include "platform/draw/shape_mask.h"

namespace draw {

/// The opacity (0..1, in single precision) of every pixel of a width x height layer, worn
/// away region by region: each MultiplyInside multiplies the alpha of the pixels inside a
/// mask by the plane's one factor m. A pixel that n multiplications covered holds m^n
/// (times whatever it held before), as repeated single-precision multiplication gives it,
/// so even a long fade reaches 0 and leaves no ghost of the layer behind.
///
/// A multiplication costs a look at each row of the mask and the pixels where it differs
/// from the previous one (those that entered or left the region): the pixels that stay
/// inside keep counting their multiplications, and their alpha is read out as m^count.
class AlphaPlane {
public:
    AlphaPlane() = default;

    /// A width x height plane with every alpha 1 that multiplies by `factor` (limited to
    /// 0..1), with room for `expectedSteps` multiplications. False (and an empty plane)
    /// when a side is not positive or memory is short.
    bool Reset(int width, int height, float factor, int expectedSteps);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    float Factor() const { return m_factor; }
    /// Multiplications so far.
    int Steps() const { return m_steps; }

    /// Multiplies by the factor the alpha of every pixel inside `mask`, which must be of
    /// the plane's size (another mask changes nothing).
    void MultiplyInside(const ShapeMask& mask);

    /// The alpha of pixel (x, y), inside the plane.
    float At(int x, int y) const;
    /// The columns of row y whose alpha may be below 1; every other pixel of the row is 1.
    PixelSpan TouchedColumns(int y) const;
    /// The alphas of columns x0 .. x1 - 1 of row y as weights 0..256 (round(256 alpha))
    /// into out[0 .. x1 - x0 - 1].
    void RowWeights(int y, int x0, int x1, std::uint16_t* out) const;

private:
    float PowerOf(int count) const;
    std::size_t Index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x);
    }

    int m_width = 0;
    int m_height = 0;
    float m_factor = 0.0f;
    int m_steps = 0;
    // A pixel outside the current region has alpha m_base; inside it m_base times
    // m_powers[m_steps - m_since], m_since being the count of multiplications before it
    // entered the region.
    std::vector<float> m_base;
    std::vector<std::int32_t> m_since;
    std::vector<float> m_powers;                   // factor^n by repeated multiplication
    std::vector<std::vector<PixelSpan>> m_inside;  // the last mask's spans, by row
    std::vector<PixelSpan> m_touched;              // by row
    int m_insideFirst = 0, m_insideEnd = 0;        // rows of m_inside that may hold spans
};

}  // namespace draw
