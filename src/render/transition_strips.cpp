/*
 * Finds a strip directly from its index: width 10 in 3 strips gives 4, 3, 3.
 */
#include "render/transition_strips.h"

#include <algorithm>

StripSpan DivideStrip(int width, int n, int k) {
    if (n <= 0 || width <= 0) return {};
    const int b = width / n, r = width - n * b;
    k = std::clamp(k, 0, n - 1);
    if (k < r) return {(b + 1) * k, b + 1};
    return {r + k * b, b};
}
