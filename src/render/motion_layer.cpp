#include "render/motion_layer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/draw/affine.h"
#include "platform/draw/draw_image.h"
#include "platform/draw/fill.h"
#include "render/band_workers.h"

namespace {

constexpr float kPanMargin = 1.05f;  // single precision: 1.0499999523...
constexpr float kZoomOutScale = 1.25f;

bool IsPan(int code) {
    return code >= 0 && code <= 7;
}
bool IsZoomOut(int code) {
    return (code >= 13 && code <= 17) || code == kMotionZoomOutRotate;
}

// One axis of a pan: a frame side of `frame` pixels, a picture side of `picture` and the way
// the picture moves on the screen (-1 towards 0, +1 away, 0 not at all). Where the picture
// overhangs the frame it travels from showing one of its edges to showing the other; where
// it is smaller it travels from touching one edge of the frame to touching the other, in
// the same direction. Either way it crosses abs(frame - picture) over S frames and never
// uncovers the frame past its own edge. A side that does not move is centred.
void PlacePanAxis(int frame, int picture, int direction, int S, float& start, float& step) {
    const int room = frame - picture;
    step = static_cast<float>(direction) * static_cast<float>(std::abs(room)) / static_cast<float>(S);
    const bool overhangs = room <= 0;
    if (direction == 0)
        start = static_cast<float>(room / 2);
    else
        start = static_cast<float>((direction < 0) == overhangs ? 0 : room);
}

void PlacePan(MotionGeometry& g, int code, int S) {
    // The way the picture moves on the screen along x and y for pans 0 to 7.
    static constexpr int kDirections[8][2] = {{-1, 0},  {1, 0}, {-1, 1}, {1, -1},
                                              {-1, -1}, {1, 1}, {0, -1}, {0, 1}};
    const int* direction = kDirections[code];
    PlacePanAxis(g.frameWidth, g.prescaledWidth, direction[0], S, g.x, g.dx);
    PlacePanAxis(g.frameHeight, g.prescaledHeight, direction[1], S, g.y, g.dy);
    g.w = static_cast<float>(g.prescaledWidth);
    g.h = static_cast<float>(g.prescaledHeight);
}

// Zooms and no motion; sw and sh are the fitted size before a zoom out's enlargement.
void PlaceZoom(MotionGeometry& g, int code, int S, int sw, int sh) {
    const float W = static_cast<float>(g.frameWidth), H = static_cast<float>(g.frameHeight);
    if (code == kMotionNone) {
        g.w = static_cast<float>(sw);
        g.h = static_cast<float>(sh);
        g.x = static_cast<float>((g.frameWidth - sw) / 2);
        g.y = static_cast<float>((g.frameHeight - sh) / 2);
        return;
    }
    const bool out = IsZoomOut(code);
    g.w = out ? static_cast<float>(static_cast<int>(kZoomOutScale * static_cast<float>(sw)))
              : static_cast<float>(sw);
    g.h = out ? static_cast<float>(static_cast<int>(kZoomOutScale * static_cast<float>(sh)))
              : static_cast<float>(sh);
    const float dw = static_cast<float>(sw) / 4.0f / static_cast<float>(S);
    const float dh = static_cast<float>(sh) / 4.0f / static_cast<float>(S);
    g.dx = out ? -dw : dw;
    g.dy = out ? -dh : dh;
    const int anchor =
        code >= 18 ? 0 : (code - 8) % 5;  // 0 centre, 1 left-up, 2 right-up, 3 left-down, 4 right-down
    switch (anchor) {
        case 0:
            g.x = (W - g.w) * 0.5f, g.y = (H - g.h) * 0.5f;
            break;
        case 1:
            g.x = 0.0f, g.y = 0.0f;
            break;
        case 2:
            g.x = W - g.w, g.y = 0.0f;
            break;
        case 3:
            g.x = 0.0f, g.y = H - g.h;
            break;
        default:
            g.x = W - g.w, g.y = H - g.h;
            break;
    }
    if (code == kMotionZoomInRotate) g.degreesPerFrame = 30.0f / static_cast<float>(S);
    if (code == kMotionZoomOutRotate) g.degreesPerFrame = -30.0f / static_cast<float>(S);
}

// The turn about the frame's centre. On a frame of pixels that are not square the turn is
// made where they are shown square: stretched to the shown width, turned, and narrowed back.
draw::Affine TurnAboutCentre(const MotionGeometry& g, float turn) {
    const draw::PointF centre{static_cast<float>(g.frameWidth / 2), static_cast<float>(g.frameHeight / 2)};
    if (!HasWidePixels(g)) return draw::Affine::RotationAbout(turn, centre);
    const float toShown = static_cast<float>(g.displayWidth) / static_cast<float>(g.frameWidth);
    draw::Affine widen, narrow;
    widen.m11 = toShown;
    narrow.m11 = 1.0f / toShown;
    return widen.Then(draw::Affine::RotationAbout(turn, {centre.x * toShown, centre.y})).Then(narrow);
}

bool IsTurning(int code) {
    return code == kMotionZoomInRotate || code == kMotionZoomOutRotate;
}

// True when the unturned picture writes every pixel of the canvas: an opaque picture drawn
// at full alpha replaces each pixel whose centre its rectangle holds (hard edges), and the
// rectangle holds every centre (c + 0.5 for c in 0..W-1) when it reaches from 0 or less
// to W or more, rows alike.
bool CoversCanvas(const MotionLayer& layer, int code) {
    const MotionGeometry& g = layer.geometry;
    if (IsTurning(code) || layer.picture.IsEmpty() || layer.picture.Format() != image::PixelFormat::kBgr24)
        return false;
    const float W = static_cast<float>(layer.canvas.Width()), H = static_cast<float>(layer.canvas.Height());
    return g.w > 0.0f && g.h > 0.0f && g.x <= 0.0f && g.y <= 0.0f && g.x + g.w >= W && g.y + g.h >= H;
}

void Redraw(MotionLayer& layer, int code, float turn, std::uint32_t background) {
    const MotionGeometry& g = layer.geometry;
    draw::Paint paint;
    if (IsTurning(code)) paint.transform = TurnAboutCentre(g, turn);
    const bool clear = !CoversCanvas(layer, code);
    const draw::RectF placed{g.x, g.y, g.w, g.h};
    // Every row of the drawing depends on its own row alone, so bands give the same pixels;
    // they share the columns, worked out once.
    if (layer.bands) {
        draw::Paint whole = paint;
        whole.clip = draw::IRect{0, 0, layer.canvas.Width(), layer.canvas.Height()};
        draw::PlanImageRect(layer.columns, layer.canvas, layer.picture, placed, whole);
        paint.columns = &layer.columns;
    }
    RunInBands(layer.bands, layer.canvas.Height(), [&](int y0, int y1) {
        const draw::IRect band{0, y0, layer.canvas.Width(), y1 - y0};
        if (clear) draw::FillRect(layer.canvas, band, background, draw::Composite::kSourceCopy);
        draw::Paint banded = paint;
        banded.clip = band;
        draw::DrawImageRect(layer.canvas, layer.picture, placed, banded);
    });
}

}  // namespace

bool HasWidePixels(const MotionGeometry& g) {
    return g.displayWidth > 0 && g.frameWidth > 0 && g.displayWidth != g.frameWidth;
}

bool InitMotionLayer(MotionLayer& layer, int frameWidth, int frameHeight) {
    layer.picture.Reset();
    layer.geometry = {};
    layer.geometry.frameWidth = frameWidth;
    layer.geometry.frameHeight = frameHeight;
    layer.canvas = image::Raster::Create(frameWidth, frameHeight, image::PixelFormat::kBgr24);
    return !layer.canvas.IsEmpty();
}

void SetupMotion(int code, MotionGeometry& g, int segmentFrames, int pictureWidth, int pictureHeight) {
    g.dx = g.dy = g.degreesPerFrame = 0.0f;
    if (code < 0 || code > kMotionNone || pictureWidth <= 0 || pictureHeight <= 0) return;
    if (HasWidePixels(g)) {
        // Worked out where the pixels are square, then narrowed into the frame's own pixels.
        MotionGeometry shown = g;
        shown.frameWidth = g.displayWidth;
        shown.displayWidth = 0;
        SetupMotion(code, shown, segmentFrames, pictureWidth, pictureHeight);
        const float toFrame = static_cast<float>(g.frameWidth) / static_cast<float>(g.displayWidth);
        g.prescaledWidth =
            std::max(1, static_cast<int>(std::lround(static_cast<float>(shown.prescaledWidth) * toFrame)));
        g.prescaledHeight = shown.prescaledHeight;
        g.x = shown.x * toFrame;
        g.w = shown.w * toFrame;
        g.dx = shown.dx * toFrame;
        g.y = shown.y;
        g.h = shown.h;
        g.dy = shown.dy;
        g.degreesPerFrame = shown.degreesPerFrame;
        return;
    }
    const int W = g.frameWidth, H = g.frameHeight;
    const float A = static_cast<float>(pictureHeight) / static_cast<float>(pictureWidth);
    const bool taller = static_cast<float>(H) / static_cast<float>(W) < A;
    int sw = 0, sh = 0;
    if (IsPan(code)) {
        if (taller) {
            sh = static_cast<int>(static_cast<float>(H) * kPanMargin);
            sw = static_cast<int>(static_cast<float>(sh) / A);
        } else {
            sw = static_cast<int>(static_cast<float>(W) * kPanMargin);
            sh = static_cast<int>(static_cast<float>(sw) * A);
        }
    } else if (taller) {
        sh = H;
        sw = static_cast<int>(static_cast<float>(H) / A);
    } else {
        sw = W;
        sh = static_cast<int>(static_cast<float>(W) * A);
    }
    if (pictureHeight < sh || pictureWidth < sw) sw = pictureWidth, sh = pictureHeight;
    // A picture far wider than tall (or taller than wide) still shows as a line.
    sw = std::max(1, sw);
    sh = std::max(1, sh);
    g.prescaledWidth = sw;
    g.prescaledHeight = sh;
    if (IsZoomOut(code)) {
        g.prescaledWidth = static_cast<int>(kZoomOutScale * static_cast<float>(sw));
        g.prescaledHeight = static_cast<int>(kZoomOutScale * static_cast<float>(sh));
    }
    const int S = segmentFrames > 0 ? segmentFrames : 1;
    if (IsPan(code))
        PlacePan(g, code, S);
    else
        PlaceZoom(g, code, S, sw, sh);
    if (segmentFrames <= 0) g.dx = g.dy = g.degreesPerFrame = 0.0f;
}

void MoveMotionRect(MotionGeometry& g, int code, int frames) {
    const float n = static_cast<float>(frames);
    const float dx = n * g.dx, dy = n * g.dy;
    if (code == 0 || code == 1) {
        g.x += dx;
    } else if (code >= 2 && code <= 5) {
        g.x += dx, g.y += dy;
    } else if (code == 6 || code == 7) {
        g.y += dy;
    } else if (code == 8 || code == 13) {
        g.x -= dx / 2.0f, g.y -= dy / 2.0f, g.w += dx, g.h += dy;
    } else if (code == 9 || code == 14) {
        g.w += dx, g.h += dy;
    } else if (code == 10 || code == 15) {
        g.x -= dx, g.w += dx, g.h += dy;
    } else if (code == 11 || code == 16) {
        g.y -= dy, g.w += dx, g.h += dy;
    } else if (code == 12 || code == 17 || code == 18 || code == 19) {
        g.x -= dx, g.y -= dy, g.w += dx, g.h += dy;
    }
}

float MotionTurn(const MotionGeometry& g, int code, int frames) {
    if (code != kMotionZoomInRotate && code != kMotionZoomOutRotate) return 0.0f;
    return static_cast<float>(frames) * g.degreesPerFrame;
}

bool MotionHoldsStill(const MotionGeometry& g, int code) {
    if (IsTurning(code) && g.degreesPerFrame != 0.0f) return false;
    MotionGeometry stepped = g;
    MoveMotionRect(stepped, code, 1);
    return stepped.x == g.x && stepped.y == g.y && stepped.w == g.w && stepped.h == g.h;
}

void StepMotion(MotionLayer& layer, int frameCounter, int code, std::uint32_t background) {
    MoveMotionRect(layer.geometry, code, 1);
    Redraw(layer, code, MotionTurn(layer.geometry, code, frameCounter), background);
}

void AdvanceMotion(MotionLayer& layer, int frames, int code, std::uint32_t background) {
    MoveMotionRect(layer.geometry, code, frames);
    Redraw(layer, code, MotionTurn(layer.geometry, code, frames), background);
}
