#include "render/fit_rect.h"

draw::RectF FitRect(int W, int H, int w0, int h0) {
    if (w0 <= 0 || h0 <= 0 || W <= 0 || H <= 0) return {};
    const float fw = static_cast<float>(W), fh = static_cast<float>(H);
    const float pw = static_cast<float>(w0), ph = static_cast<float>(h0);
    if (fh / fw < ph / pw) {
        const float w = pw * fh / ph;
        return {(fw - w) / 2.0f, 0.0f, w, fh};
    }
    const float h = ph * fw / pw;
    return {0.0f, (fh - h) / 2.0f, fw, h};
}
