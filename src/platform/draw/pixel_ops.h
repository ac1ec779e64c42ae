#pragma once

// Per-pixel blending shared by the drawing kernels (internal to platform_draw).

#include <algorithm>
#include <cstdint>

namespace draw::detail {

/// round(x / 255) for x = a * b with a, b in 0..255 (and a little beyond).
inline unsigned Div255(unsigned x) {
    const unsigned t = x + 128;
    return (t + (t >> 8)) >> 8;
}

/// The paint's alpha as a weight 0..256 (256 = opaque).
inline unsigned AlphaWeight(float alpha) {
    if (!(alpha > 0.0f)) return 0;
    if (alpha >= 1.0f) return 256;
    return static_cast<unsigned>(alpha * 256.0f + 0.5f);
}

/// Writes a premultiplied source pixel (colour p, alpha a, 0..255) weighted by k (0..256)
/// onto a destination pixel of DB bytes.
template <int DB, bool kCopy>
inline void PutPremultiplied(std::uint8_t* d, unsigned pb, unsigned pg, unsigned pr, unsigned a, unsigned k) {
    const unsigned ak = (a * k + 128) >> 8;
    if constexpr (kCopy) {
        unsigned cb = 0, cg = 0, cr = 0;
        if (ak != 0) {
            const unsigned half = ak / 2;
            const unsigned sb = (pb * k + 128) >> 8, sg = (pg * k + 128) >> 8, sr = (pr * k + 128) >> 8;
            cb = std::min(255u, (sb * 255 + half) / ak);
            cg = std::min(255u, (sg * 255 + half) / ak);
            cr = std::min(255u, (sr * 255 + half) / ak);
        }
        d[0] = static_cast<std::uint8_t>(cb);
        d[1] = static_cast<std::uint8_t>(cg);
        d[2] = static_cast<std::uint8_t>(cr);
        if constexpr (DB == 4) d[3] = static_cast<std::uint8_t>(ak);
    } else {
        if (ak == 0) return;
        const unsigned sb = (pb * k + 128) >> 8, sg = (pg * k + 128) >> 8, sr = (pr * k + 128) >> 8;
        const unsigned keep = 255 - ak;
        if (DB == 3 || d[3] == 255) {
            d[0] = static_cast<std::uint8_t>(std::min(255u, sb + Div255(d[0] * keep)));
            d[1] = static_cast<std::uint8_t>(std::min(255u, sg + Div255(d[1] * keep)));
            d[2] = static_cast<std::uint8_t>(std::min(255u, sr + Div255(d[2] * keep)));
            return;
        }
        if constexpr (DB == 4) {
            const unsigned da = d[3];
            const unsigned outA = ak + Div255(da * keep);
            const unsigned den = outA * 255, half = den / 2, w = da * keep;
            d[0] = static_cast<std::uint8_t>(std::min(255u, (sb * 65025 + d[0] * w + half) / den));
            d[1] = static_cast<std::uint8_t>(std::min(255u, (sg * 65025 + d[1] * w + half) / den));
            d[2] = static_cast<std::uint8_t>(std::min(255u, (sr * 65025 + d[2] * w + half) / den));
            d[3] = static_cast<std::uint8_t>(outA);
        }
    }
}

/// Writes a source pixel of straight colour c and alpha a weighted by k onto a destination
/// pixel of DB bytes.
template <int DB, bool kCopy>
inline void PutStraight(std::uint8_t* d, unsigned cb, unsigned cg, unsigned cr, unsigned a, unsigned k) {
    if constexpr (kCopy) {
        d[0] = static_cast<std::uint8_t>(cb);
        d[1] = static_cast<std::uint8_t>(cg);
        d[2] = static_cast<std::uint8_t>(cr);
        if constexpr (DB == 4) d[3] = static_cast<std::uint8_t>((a * k + 128) >> 8);
    } else {
        if (a == 255 && (DB == 3 || d[3] == 255)) {
            const unsigned keep = 256 - k;
            d[0] = static_cast<std::uint8_t>((cb * k + d[0] * keep + 128) >> 8);
            d[1] = static_cast<std::uint8_t>((cg * k + d[1] * keep + 128) >> 8);
            d[2] = static_cast<std::uint8_t>((cr * k + d[2] * keep + 128) >> 8);
            return;
        }
        PutPremultiplied<DB, false>(d, Div255(cb * a), Div255(cg * a), Div255(cr * a), a, k);
    }
}

}  // namespace draw::detail
