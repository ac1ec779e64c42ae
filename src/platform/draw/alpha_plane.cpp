/*
 * Holds an alpha per pixel that each MultiplyInside call multiplies by one factor inside a mask,
 * without visiting the pixels that stay inside. A pixel's alpha is its m_base, times, while it is
 * inside, the factor to the power of the steps since it entered (m_steps less m_since). Reset
 * comes first; At and RowWeights work the product out on reading.
 */
#include "platform/draw/alpha_plane.h"

#include <algorithm>
#include <new>

namespace draw {
namespace {

constexpr std::size_t kSpansPerRow = 16;
constexpr int kMostReservedSteps = 1 << 20;  // beyond, the table grows as needed
constexpr float kNegligible = 1e-30f;

// Calls fn(x0, x1) for every part of the spans `a` outside the spans `b` (both sorted and
// disjoint).
template <class Fn>
void ForEachPartOutside(std::span<const PixelSpan> a, std::span<const PixelSpan> b, Fn&& fn) {
    std::size_t j = 0;
    for (const PixelSpan& s : a) {
        int x = s.x0;
        while (j < b.size() && b[j].x1 <= x) ++j;
        // A span of b may reach into the next span of a, so k looks ahead while j stays. With a =
        // [0,10) and b = [2,4), [6,12), fn gets (0,2) and (4,6).
        for (std::size_t k = j; k < b.size() && b[k].x0 < s.x1 && x < s.x1; ++k) {
            if (b[k].x0 > x) fn(x, b[k].x0);
            x = std::max(x, b[k].x1);
        }
        if (x < s.x1) fn(x, s.x1);
    }
}

// Full alpha is 256, not 255, hence the 16 bits; the negated test sends NaN to 0 as well.
inline std::uint16_t Weight(float alpha) {
    if (!(alpha > 0.0f)) return 0;
    if (alpha >= 1.0f) return 256;
    return static_cast<std::uint16_t>(alpha * 256.0f + 0.5f);
}

}  // namespace

bool AlphaPlane::Reset(int width, int height, float factor, int expectedSteps) {
    *this = AlphaPlane();
    if (width <= 0 || height <= 0) return false;
    try {
        const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
        m_base.assign(n, 1.0f);
        m_since.assign(n, 0);
        m_inside.resize(static_cast<std::size_t>(height));
        for (auto& row : m_inside) row.reserve(kSpansPerRow);
        // An inverted, empty span, so that the first min and max in MultiplyInside take the real
        // columns.
        m_touched.assign(static_cast<std::size_t>(height), PixelSpan{width, 0});
        m_powers.reserve(static_cast<std::size_t>(std::clamp(expectedSteps, 0, kMostReservedSteps)) + 1);
        m_powers.push_back(1.0f);
    } catch (const std::bad_alloc&) {
        *this = AlphaPlane();
        return false;
    }
    m_width = width;
    m_height = height;
    m_factor = std::clamp(factor, 0.0f, 1.0f);
    m_insideFirst = height;
    m_insideEnd = 0;
    return true;
}

float AlphaPlane::PowerOf(int count) const {
    return m_powers[static_cast<std::size_t>(std::min<int>(count, static_cast<int>(m_powers.size()) - 1))];
}

void AlphaPlane::MultiplyInside(const ShapeMask& mask) {
    if (mask.Width() != m_width || mask.Height() != m_height || m_width == 0) return;
    // Entering pixels store the count before this step, so this step already counts for them: with
    // factor 0.5, a pixel entering at 3 and leaving at 5 has had two steps and keeps its base
    // times 0.25.
    const int before = m_steps;
    // Rows of the last mask are visited too, so that pixels only it covered get their final value.
    const int first = std::min(m_insideFirst, mask.FirstRow());
    const int end = std::max(m_insideEnd, mask.EndRow());
    for (int y = first; y < end; ++y) {
        std::vector<PixelSpan>& inside = m_inside[static_cast<std::size_t>(y)];
        const std::span<const PixelSpan> next = mask.Spans(y);
        if (std::equal(inside.begin(), inside.end(), next.begin(), next.end())) continue;
        float* base = &m_base[Index(0, y)];
        std::int32_t* since = &m_since[Index(0, y)];
        // Pixels leaving the region keep what they reached; pixels entering start counting.
        ForEachPartOutside(inside, next, [&](int x0, int x1) {
            for (int x = x0; x < x1; ++x) {
                const float left = base[x] * PowerOf(before - since[x]);
                base[x] = left < kNegligible ? 0.0f : left;
            }
        });
        PixelSpan& touched = m_touched[static_cast<std::size_t>(y)];
        ForEachPartOutside(next, inside, [&](int x0, int x1) {
            std::fill(since + x0, since + x1, before);
            touched.x0 = std::min(touched.x0, x0);
            touched.x1 = std::max(touched.x1, x1);
        });
        // Replaced only now, since both passes above compare against the old spans.
        inside.assign(next.begin(), next.end());
    }
    m_insideFirst = mask.FirstRow();
    m_insideEnd = mask.EndRow();
    ++m_steps;
    // Keeps a power for every count from 0 to m_steps; one push a step is enough, as Reset starts
    // the table with power 0.
    if (m_powers.size() <= static_cast<std::size_t>(m_steps)) {
        // Far below any visible alpha the powers end at 0 rather than run into the slow
        // subnormal range.
        const float next = m_powers.back() * m_factor;
        m_powers.push_back(next < kNegligible ? 0.0f : next);
    }
}

float AlphaPlane::At(int x, int y) const {
    const float base = m_base[Index(x, y)];
    // m_since has a meaning only inside the current spans; elsewhere the base is already the final
    // value.
    for (const PixelSpan& s : m_inside[static_cast<std::size_t>(y)])
        if (x >= s.x0 && x < s.x1) return base * PowerOf(m_steps - m_since[Index(x, y)]);
    return base;
}

PixelSpan AlphaPlane::TouchedColumns(int y) const {
    const PixelSpan t = m_touched[static_cast<std::size_t>(y)];
    return t.x1 > t.x0 ? t : PixelSpan{0, 0};
}

// Column x0 goes to out[0]. The first pass treats every pixel as outside; the second overwrites
// those inside, with each span clipped to [x0, x1).
void AlphaPlane::RowWeights(int y, int x0, int x1, std::uint16_t* out) const {
    const float* base = &m_base[Index(0, y)];
    const std::int32_t* since = &m_since[Index(0, y)];
    for (int x = x0; x < x1; ++x) out[x - x0] = Weight(base[x]);
    // Every count is at most m_steps, and the table holds the powers up to it.
    const float* powers = m_powers.data();
    const int steps = m_steps;
    for (const PixelSpan& s : m_inside[static_cast<std::size_t>(y)]) {
        const int a = std::max(s.x0, x0), b = std::min(s.x1, x1);
        for (int x = a; x < b; ++x) out[x - x0] = Weight(base[x] * powers[steps - since[x]]);
    }
}

}  // namespace draw
