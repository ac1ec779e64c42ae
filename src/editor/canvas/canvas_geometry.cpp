/*
 * Works out integer sizes, positions and frames for the editor canvas from plain numbers, and
 * keeps no state between calls. The fit functions yield a canvas size and a canvas-to-picture
 * scale; the size suits PlaceInWorkArea, and the scale suits ScaleRect, whose result
 * ClampToPicture can then trim to the picture. Ratio arithmetic runs in double and comes back to
 * int through Truncate, while the grid and box placement stays in integers throughout. Unusable
 * input gives a zero fit or the unchanged frame rather than an error.
 */
#include "editor/canvas/canvas_geometry.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace editor {
namespace {

// Double to int, truncated towards zero and kept inside the int range.
int Truncate(double value) {
    // Only NaN differs from itself. It has to be caught first, because it would fail both range
    // tests below and reach the cast, which is undefined for it.
    if (!(value == value)) return 0;
    if (value >= 2147483647.0) return 2147483647;
    if (value <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(value);
}

}  // namespace

CanvasFit FitPictureToBox(int width, int height, int boxWidth, int boxHeight) {
    if (width <= 0 || height <= 0 || boxWidth <= 0 || boxHeight <= 0) return {};
    const double r = static_cast<double>(width) / static_cast<double>(height);
    CanvasFit fit;
    // Comparing the two ratios tells which side of the box is met first. A 1320 x 480 picture in a
    // 660 x 480 box has r 2.75 against 1.375, so it takes width 660, height 660 / 2.75 = 240 and
    // scale 2. Equal ratios go to the else branch.
    if (r > static_cast<double>(boxWidth) / static_cast<double>(boxHeight)) {
        // The minimum of 1 keeps a very flat picture visible: 5000 x 1 in a 660-wide box would
        // otherwise truncate to height 0.
        fit.size = {boxWidth, std::max(1, Truncate(boxWidth / r))};
        fit.scale = static_cast<float>(static_cast<double>(width) / boxWidth);
    } else {
        fit.size = {std::max(1, Truncate(boxHeight * r)), boxHeight};
        fit.scale = static_cast<float>(static_cast<double>(height) / boxHeight);
    }
    return fit;
}

CanvasFit FitTurnedPicture(int width, int height) {
    if (width <= 0 || height <= 0) return {};
    const double r = static_cast<double>(static_cast<float>(width)) / height;
    CanvasFit fit;
    // 1.375 is 660 / 480, the shape of the work area, so it must change together with those two
    // constants and the reciprocals below.
    if (r > 1.375) {
        fit.size = {kWorkAreaWidth, std::max(1, Truncate(kWorkAreaWidth / r))};
        fit.scale = static_cast<float>(width * static_cast<double>(1.0f / 660.0f));
    } else {
        fit.size = {std::max(1, Truncate(r * kWorkAreaHeight)), kWorkAreaHeight};
        fit.scale = static_cast<float>(height * static_cast<double>(1.0f / 480.0f));
    }
    return fit;
}

draw::EdgeRect PlaceInWorkArea(draw::ISize size) {
    const int x = (kWorkAreaWidth - size.width) / 2 + kWorkAreaLeft;
    const int y = (kWorkAreaHeight - size.height) / 2 + kWorkAreaTop;
    return {x, y, x + size.width, y + size.height};
}

draw::EdgeRect ApplyCropRatioTo(draw::EdgeRect frame, int aspect) {
    double k = 0.0, m = 0.0;
    if (aspect == kAspect16By9) {
        k = static_cast<double>(1.7777778f);
        m = static_cast<double>(0.5625f);
    } else if (aspect == kAspect4By3) {
        k = static_cast<double>(1.3333334f);
        m = static_cast<double>(0.75f);
    } else {
        return frame;
    }
    const double w = frame.right - frame.left;
    const double h = frame.bottom - frame.top;
    // Rejects empty and inverted frames before h is used as a divisor.
    if (!(w > 0.0) || !(h > 0.0)) return frame;
    if (w / h > k) {
        const int d = Truncate((w - h * k) * 0.5);
        frame.left += d;
        frame.right -= d;
    } else {
        // One truncated inset serves both sides, so the centre stays put and the result may be
        // slightly over the ratio. A 400 x 300 frame cut to 16:9 gives (300 - 225) / 2 = 37.5, so
        // 37 goes from top and bottom and 226 rows remain.
        const int d = Truncate((h - w * m) * 0.5);
        frame.top += d;
        frame.bottom -= d;
    }
    return frame;
}

draw::EdgeRect ScaleRect(const draw::EdgeRect& rect, float scale) {
    const double s = scale;
    // Edges are scaled rather than sizes, so two rectangles sharing an edge still share it
    // afterwards.
    return {Truncate(rect.left * s), Truncate(rect.top * s), Truncate(rect.right * s),
            Truncate(rect.bottom * s)};
}

draw::EdgeRect ClampToPicture(draw::EdgeRect rect, int width, int height) {
    if (rect.left > rect.right) std::swap(rect.left, rect.right);
    if (rect.top > rect.bottom) std::swap(rect.top, rect.bottom);
    // std::clamp requires its upper bound not to be below the lower one, hence the max with 0. A
    // rectangle wholly to the right collapses onto the edge: 700..800 in a width of 660 becomes
    // 660..660.
    rect.left = std::clamp(rect.left, 0, std::max(width, 0));
    rect.right = std::clamp(rect.right, 0, std::max(width, 0));
    rect.top = std::clamp(rect.top, 0, std::max(height, 0));
    rect.bottom = std::clamp(rect.bottom, 0, std::max(height, 0));
    return rect;
}

draw::IPoint TextGridPosition(int n, int width, int height) {
    const int cols = width / 110;
    const int perRow = cols - 1;
    // Widths under 220 end here, which also keeps the divisions by cols and perRow below away from
    // zero. With height 100 the first text gets y 64, the fourth 4 and later ones 0.
    if (perRow < 1) return {0, std::max(0, height - 36 - 20 * n)};
    // One column's width is given up and shared, with the remainder, among the cols gaps around
    // perRow boxes. Width 660 gives 6 columns, 5 boxes per row and a margin of 110 / 6 = 18; with
    // height 480, n = 7 is row 1, column 2, at x 18 + 2 * 128 = 274 and y 480 - 100 - 20 = 360.
    const int margin = (width % 110 + 110) / cols;
    const int rows = 30 / perRow;
    const int row = n / perRow, column = n % perRow;
    return {margin + column * (margin + 110), height + (row - rows) * 20 - 20};
}

draw::EdgeRect KeepBoxInside(const draw::EdgeRect& box, int width, int height) {
    const int w = box.Width(), h = box.Height();
    // The max comes last so that 0 wins for an oversized box: 700 wide on a 660 canvas gives
    // min(left, -40), then 0.
    const int left = std::max(0, std::min(box.left, width - w));
    const int top = std::max(0, std::min(box.top, height - h));
    return {left, top, left + w, top + h};
}

draw::IPoint DecorationGridPosition(int n, int width) {
    const int cols = width / 60;
    const int perRow = cols - 1;
    if (perRow < 1) return {0, n * 65};
    // Width 660 gives 11 columns, 10 squares per row and a margin of 60 / 11 = 5, so n = 12 lands
    // at x 5 + 2 * 65 = 135, y 65.
    const int margin = (width % 60 + 60) / cols;
    const int row = n / perRow, column = n % perRow;
    return {margin + column * (margin + 60), row * (margin + 60)};
}

draw::EdgeRect DragCropCorner(const draw::EdgeRect& frame, int corner, int x, int y, int width, int height,
                              bool locked, int aspect) {
    if (x < 0 || x > width || y < 0 || y > height) return frame;
    draw::EdgeRect f = frame;
    // The distances are signed, so this also refuses a corner dragged past the opposite side. The
    // tests run before f is touched.
    switch (corner) {
        case 1:
            if (f.right - x < 6 || f.bottom - y < 6) return frame;
            break;
        case 2:
            if (x - f.left < 6 || f.bottom - y < 6) return frame;
            break;
        case 3:
            if (x - f.left < 6 || y - f.top < 6) return frame;
            break;
        case 4:
            if (f.right - x < 6 || y - f.top < 6) return frame;
            break;
        default:
            return frame;
    }
    if (!locked) {
        if (corner == 1 || corner == 4) f.left = x;
        if (corner == 2 || corner == 3) f.right = x;
        if (corner == 1 || corner == 2) f.top = y;
        if (corner == 3 || corner == 4) f.bottom = y;
        return f;
    }
    double k = 0.0, m = 0.0;
    if (aspect == kAspect16By9) {
        k = static_cast<double>(1.7777778f), m = static_cast<double>(0.5625f);
    } else if (aspect == kAspect4By3) {
        k = static_cast<double>(1.3333334f), m = static_cast<double>(0.75f);
    } else {
        return frame;
    }
    const int cornerX = corner == 1 || corner == 4 ? f.left : f.right;
    const int cornerY = corner == 1 || corner == 2 ? f.top : f.bottom;
    // Compares how far the mouse is from the old corner in each direction. When true, x is taken
    // as it is and the height is computed from the new width; otherwise, ties included, y is taken
    // and the width is computed.
    const bool widthFollows = std::abs(x - cornerX) < std::abs(y - cornerY);
    const auto t = [](double v) { return Truncate(v); };
    switch (corner) {
        case 1:
            if (widthFollows) {
                f.left = x, f.top = f.bottom - t((f.right - x) * m);
            } else {
                f.top = y, f.left = f.right - t((f.bottom - y) * k);
                // k is above 1, so the computed width can run past the mouse and off the canvas.
                // The left edge is then pinned to 0 and the height recomputed from the full width
                // f.right, which keeps the ratio.
                if (f.left <= 0) f.left = 0, f.top = f.bottom - t(f.right * m);
            }
            break;
        case 2:
            if (widthFollows) {
                f.right = x, f.top = f.bottom - t((x - f.left) * m);
            } else {
                f.top = y, f.right = f.left + t((f.bottom - y) * k);
                if (f.right >= width) f.right = width, f.top = f.bottom - t((width - f.left) * m);
            }
            break;
        case 3:
            if (widthFollows) {
                f.right = x, f.bottom = f.top + t((x - f.left) * m);
            } else {
                // For a 4:3 frame 100,100..400,325 dragged to (420, 335), the moves are 20 and 10,
                // so bottom becomes 335 and right 100 + 235 * 1.3333 = 413 after truncation.
                f.bottom = y, f.right = f.left + t((y - f.top) * k);
                if (f.right >= width) f.right = width, f.bottom = f.top + t((width - f.left) * m);
            }
            break;
        default:
            if (widthFollows) {
                f.left = x, f.bottom = f.top + t((f.right - x) * m);
            } else {
                f.bottom = y, f.left = f.right - t((y - f.top) * k);
                if (f.left <= 0) f.left = 0, f.bottom = f.top + t(f.right * m);
            }
            break;
    }
    return f;
}

std::string GetFileTitleNoExt(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find('.');
    // erase stops at the end of the string, so a shorter extension such as ".c" goes completely.
    // The npos test is needed because erase throws for a position past the end.
    if (dot != std::string::npos) name.erase(dot, 4);
    return name;
}

}  // namespace editor
