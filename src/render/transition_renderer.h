#pragma once

#include <cstdint>
#include <functional>

#include "model/transition.h"
#include "platform/draw/geometry.h"
#include "platform/draw/paint.h"
#include "platform/image/raster.h"

class BandWorkers;
struct RenderContext;

/// What a transition renderer composes from during one segment's transition frames.
struct TransitionScene {
    image::Raster& frame;           ///< the frame being composed
    const image::Raster& outgoing;  ///< 24-bit copy of the last frame shown before the segment
    const image::Raster& canvas;    ///< the incoming picture at its current motion step
    int width;                      ///< W
    int height;                     ///< H
    int transitionFrames;           ///< T, at least 1
    TransitionParams params;        ///< the transition's parameters, within their ranges
    std::uint32_t background;       ///< ARGB
    BandWorkers* bands = nullptr;   ///< threads that share each frame's drawing by rows (none: this one)
};

/// Runs work(rows) over bands of the frame's rows (each the frame's full width), on the
/// scene's band workers at once when it has some, else here over all rows in one call;
/// returns when every band is done.
void ForEachBand(const TransitionScene& scene, const std::function<void(const draw::IRect& rows)>& work);

/// The paint limited to `rows` as well as to its own clip.
draw::Paint InRows(const draw::IRect& rows, draw::Paint paint = {});

/// One transition type's part of the renderer frame shared by every type: its set-up and
/// how it composes a transition frame. Made by the type's renderer for one segment.
class TransitionComposer {
public:
    virtual ~TransitionComposer() = default;

    /// True when the incoming picture holds still during the transition: the canvas is then
    /// advanced by T frames once, before SetUp, and only counted during the transition.
    virtual bool HoldsIncoming() const { return false; }

    /// Called once before the first transition frame, after the outgoing copy was taken,
    /// the segment's picture loaded and (for a held picture) advanced.
    virtual void SetUp(const TransitionScene& scene) { (void)scene; }

    /// Advances the type's geometry by one step to transition frame f (0..T-1) and makes
    /// whatever that frame's drawing reads besides the scene's pictures. On the render
    /// thread; it may share its own pixel work out with ForEachBand.
    virtual void Advance(const TransitionScene& scene, int f) = 0;

    /// Draws the frame Advance prepared into the rows `rows` of scene.frame (the frame's
    /// full width), giving them exactly the pixels a drawing of the whole frame gives. Runs
    /// for several bands at once on different threads: it writes only those rows of the
    /// frame, reads no other row of it and changes nothing else.
    virtual void DrawRows(const TransitionScene& scene, const draw::IRect& rows) const = 0;

    /// Composes transition frame f into scene.frame: Advance, then DrawRows over every row,
    /// in bands when the scene has band workers.
    void Compose(const TransitionScene& scene, int f);
};

/// The frame of every transition renderer, for the segment the context stands at:
///  1. copies the frame as the outgoing picture, before anything draws into it;
///  2. loads the segment's picture once;
///  3. renders the T transition frames (none when T is 0): a moving incoming picture
///     steps its motion every frame, a held one is advanced by T frames once; `composer`
///     composes each frame, which goes to OutputFrame;
///  4. renders the remaining S - T frames with the incoming picture alone.
/// Returns the first non-zero result of OutputFrame at once, else 0 after the last frame.
int RenderTransitionSegment(RenderContext* ctx, TransitionComposer& composer);
