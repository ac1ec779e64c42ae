#include "render/fit_rect.h"

#include <algorithm>

draw::RectF FitRect(int W, int H, int w0, int h0) {
    if (w0 <= 0 || h0 <= 0 || W <= 0 || H <= 0) return {};
    const float fw = static_cast<float>(W), fh = static_cast<float>(H);
    const float pw = static_cast<float>(w0), ph = static_cast<float>(h0);
    // Never thinner than a pixel: a 10000x1 picture still shows as a line.
    if (fh / fw < ph / pw) {
        const float w = std::max(1.0f, pw * fh / ph);
        return {(fw - w) / 2.0f, 0.0f, w, fh};
    }
    const float h = std::max(1.0f, ph * fw / pw);
    return {0.0f, (fh - h) / 2.0f, fw, h};
}
