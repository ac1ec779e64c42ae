#pragma once

struct RenderContext;

/// A transition renderer: renders the context's current segment; 0 after its last frame,
/// else the first non-zero result of OutputFrame (2 when stopped, or the encoder's code).
using TransitionRenderer = int (*)(RenderContext* ctx);

/// The renderer of a transition type id 0..17; null for any other id.
TransitionRenderer FindTransitionRenderer(int type);

int RenderAlphaTransition(RenderContext* ctx);
int RenderCubeFlyTransition(RenderContext* ctx);
int RenderDoorTransition(RenderContext* ctx);
int RenderFlipTransition(RenderContext* ctx);
int RenderFlyTransition(RenderContext* ctx);
int RenderRotateInTransition(RenderContext* ctx);
int RenderSpinTransition(RenderContext* ctx);
int RenderWipeTransition(RenderContext* ctx);
int RenderZoomTransition(RenderContext* ctx);

// The feathered reveals.
int RenderCircleTransition(RenderContext* ctx);
int RenderClockTransition(RenderContext* ctx);
int RenderDiagonalSweepTransition(RenderContext* ctx);
int RenderShutterTransition(RenderContext* ctx);
int RenderSweepTransition(RenderContext* ctx);

// The strips and pieces.
int RenderAccordionTransition(RenderContext* ctx);
int RenderBlindTransition(RenderContext* ctx);
int RenderPolygonTransition(RenderContext* ctx);
int RenderTwistTransition(RenderContext* ctx);
