#pragma once

class BandWorkers;

#include <cstdint>

#include "model/name_tables.h"
#include "platform/draw/draw_image.h"
#include "platform/image/raster.h"

/// The motion effect codes the renderer draws: 0 to 7 pans, 8 to 12 zoom in and 13 to 17
/// zoom out (at the centre, left-up, right-up, left-down, right-down), 18 zoom in and
/// rotate, 19 zoom out and rotate, 20 none. Code 21 (random) is resolved earlier.
enum MotionEffectCode : int {
    kMotionPanLeftToRight = 0,
    kMotionPanRightToLeft = 1,
    kMotionPanLeftDownToRightUp = 2,
    kMotionPanRightUpToLeftDown = 3,
    kMotionPanLeftUpToRightDown = 4,
    kMotionPanRightDownToLeftUp = 5,
    kMotionPanUpToDown = 6,
    kMotionPanDownToUp = 7,
    kMotionZoomCenterIn = 8,
    kMotionZoomRightDownIn = 12,
    kMotionZoomCenterOut = 13,
    kMotionZoomRightDownOut = 17,
    kMotionZoomInRotate = 18,
    kMotionZoomOutRotate = 19,
    kMotionNone = kMotionEffectNone,
};

/// The geometry of a segment's motion, all in single precision: the size the picture is
/// pre-scaled to, the frame size, the rectangle the picture is drawn at on the canvas and
/// its per-frame steps (for pans the change of x and y, for zooms of w and h).
///
/// A frame whose pixels are not square (a disc frame, 720x480 shown at 640x480) gives its
/// shown width in `displayWidth`: the motion is then worked out on a frame of that width
/// with square pixels, and every horizontal length (x, w, dx, the pre-scaled width) is
/// scaled by frameWidth / displayWidth into the frame's own pixels, so that pictures keep
/// their shape on the screen. 0, or the frame's own width, means square pixels.
struct MotionGeometry {
    int prescaledWidth = 0;
    int prescaledHeight = 0;
    int frameWidth = 0;
    int frameHeight = 0;
    int displayWidth = 0;
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
    float dx = 0.0f, dy = 0.0f;
    float degreesPerFrame = 0.0f;
};

/// A run's motion state: the segment's picture pre-scaled to its effect's size, the
/// frame-sized canvas it is drawn onto every frame, and the geometry. One per run; the
/// picture is replaced at every segment.
struct MotionLayer {
    image::Raster picture;  ///< 24-bit, prescaledWidth x prescaledHeight (empty: nothing to draw)
    image::Raster canvas;   ///< 24-bit, frame size (its pixels may trade places with an export's frame)
    MotionGeometry geometry;
    BandWorkers* bands = nullptr;  ///< threads that share each redraw by rows (none: this thread alone)
    draw::ColumnPlans columns;     ///< the redraw's columns, worked out before its bands
};

/// Makes the canvas of a frameWidth x frameHeight run (black) and clears the rest (the
/// pixels are square until the driver sets geometry.displayWidth). False when the canvas cannot
/// be made.
bool InitMotionLayer(MotionLayer& layer, int frameWidth, int frameHeight);

/// True when the geometry's frame has pixels that are not square.
bool HasWidePixels(const MotionGeometry& geometry);

/// Starts a segment of `segmentFrames` frames for a picture of pictureWidth x pictureHeight
/// pixels in the file: chooses the pre-scaled size and sets the start rectangle and the
/// steps for the code. The steps are 0 for a segment of no frames. A code outside 0..20
/// zeroes the steps and keeps the rest as it was.
void SetupMotion(int code, MotionGeometry& geometry, int segmentFrames, int pictureWidth, int pictureHeight);

/// Moves the rectangle by `frames` frames of the code's motion at once (each step times
/// `frames`, one product per value).
void MoveMotionRect(MotionGeometry& geometry, int code, int frames);

/// The turn in degrees at which codes 18 and 19 are drawn after `frames` frames; 0 for
/// every other code.
float MotionTurn(const MotionGeometry& geometry, int code, int frames);

/// True when a step of the code's motion changes neither the rectangle nor the turn, so
/// that the canvas drawn at one frame of the segment is the canvas of every later frame.
bool MotionHoldsStill(const MotionGeometry& geometry, int code);

/// One frame: moves the rectangle by one step, clears the canvas to `background` (ARGB)
/// and draws the picture at the rectangle, turned by frameCounter x degreesPerFrame about
/// the frame's centre for codes 18 and 19. The clear is left out where the picture covers
/// every pixel of the canvas, which holds the same pixels either way.
void StepMotion(MotionLayer& layer, int frameCounter, int code, std::uint32_t background);

/// `frames` frames at once: moves the rectangle by that many steps, then clears and draws
/// as StepMotion, turned by frames x degreesPerFrame for codes 18 and 19.
void AdvanceMotion(MotionLayer& layer, int frames, int code, std::uint32_t background);
