#pragma once

/// One of the vertical strips a frame's width is cut into.
struct StripSpan {
    int x = 0;
    int width = 0;
    friend bool operator==(const StripSpan&, const StripSpan&) = default;
};

/// Strip k (0 <= k < n) of `width` pixels cut into n strips: with b = width / n and
/// r = width - n b (both whole-number), the first r strips are b + 1 wide and the rest b,
/// so the strips tile the width exactly, left to right. Strips of a width below n are 0
/// wide from strip `width` on.
StripSpan DivideStrip(int width, int n, int k);
