#pragma once

#include <string>

#include "platform/draw/geometry.h"

namespace editor {

/// The work area the canvas is centred in: its size and its top-left corner in the dialog.
inline constexpr int kWorkAreaWidth = 660;
inline constexpr int kWorkAreaHeight = 480;
inline constexpr int kWorkAreaLeft = 20;
inline constexpr int kWorkAreaTop = 20;

/// The project's aspect-ratio preference values.
inline constexpr int kAspect4By3 = 0;
inline constexpr int kAspect16By9 = 1;

/// A picture fitted into a box: the canvas size and the scale from canvas to picture pixels.
struct CanvasFit {
    draw::ISize size;
    float scale = 0.0f;
    friend bool operator==(const CanvasFit&, const CanvasFit&) = default;
};

/// Fits a width x height picture into the box keeping its shape: with r = width / height
/// in double precision, a picture wider than the box takes the box width (height
/// boxWidth / r, scale width / boxWidth), any other the box height (width boxHeight * r,
/// scale height / boxHeight). Sizes truncate towards zero but are at least 1. An empty
/// picture or box gives a zero fit.
CanvasFit FitPictureToBox(int width, int height, int boxWidth, int boxHeight);

/// The fit of a quarter-turned picture (its turned size) into the 660 by 480 work area: as
/// FitPictureToBox, but the scale multiplies by 1/660 or 1/480 taken in single precision.
CanvasFit FitTurnedPicture(int width, int height);

/// Where the canvas control goes in the dialog: centred in the work area
/// ((660 - width) / 2 + 20, (480 - height) / 2 + 20, integer halves).
draw::EdgeRect PlaceInWorkArea(draw::ISize size);

/// Shrinks the frame about its centre to 16:9 (aspect 1) or 4:3 (aspect 0): a frame wider
/// than the ratio loses (W - H * k) / 2 on the left and on the right, any other loses
/// (H - W * m) / 2 at the top and at the bottom (double precision from single-precision
/// constants, truncated). Another aspect value, or an empty frame, changes nothing.
draw::EdgeRect ApplyCropRatioTo(draw::EdgeRect frame, int aspect);

/// The full-size rectangle of a canvas rectangle: each edge times the scale (double
/// precision), truncated towards zero.
draw::EdgeRect ScaleRect(const draw::EdgeRect& rect, float scale);

/// The rectangle with its corners put in order and clamped to 0..width, 0..height (what a
/// crop of a width x height picture keeps); empty when no pixel is left.
draw::EdgeRect ClampToPicture(draw::EdgeRect rect, int width, int height);

/// Where the n-th new text (counted from 0) goes on a canvas of width x height: rows of
/// (width / 110 - 1) boxes 110 pixels apart after a margin, the rows 20 pixels apart and the
/// last one 20 above the bottom edge. A canvas too narrow for two columns puts the texts in
/// one column at x 0, upwards from 20 pixels above the bottom edge, and then at the top.
draw::IPoint TextGridPosition(int n, int width, int height);

/// The box moved in from the canvas edges it crosses, the right and bottom ones first, so
/// that a box no larger than the canvas lies wholly inside it; one larger keeps its left or
/// top edge on the canvas's. The size does not change.
draw::EdgeRect KeepBoxInside(const draw::EdgeRect& box, int width, int height);

/// Where the n-th new decoration (counted from 0) goes: rows of (width / 60 - 1) squares of
/// 60 pixels, margin and gap (width % 60 + 60) / (width / 60), from the top. A canvas too
/// narrow for two columns puts them in one column at x 0.
draw::IPoint DecorationGridPosition(int n, int width);

/// The crop frame after a drag of one corner (1 top-left, 2 top-right, 3 bottom-right,
/// 4 bottom-left) to (x, y) on a width x height canvas. Free, the corner follows the mouse;
/// locked (aspect 1 for 16:9, 0 for 4:3, any other value changes nothing), the mostly moved
/// direction follows the mouse and the other follows it at the ratio, with a width that would
/// leave the canvas clamped to it. A mouse outside the canvas, or a corner closer than 6 pixels
/// to the opposite sides, leaves the frame as it was.
draw::EdgeRect DragCropCorner(const draw::EdgeRect& frame, int corner, int x, int y, int width, int height,
                              bool locked, int aspect);

/// The title the editor names a picture's edited copy after: the name after the last '/',
/// with the four characters from its first '.' taken out when it has one ("beach.jpg" gives
/// "beach", "beach.jpeg" "beachg", "a.b.jpg" "apg").
std::string GetFileTitleNoExt(const std::string& path);

}  // namespace editor
