#pragma once

struct RenderContext;

/// What one frame of an Alpha transition shows.
struct AlphaTransitionFrame {
    enum class Layers {
        kCanvasOverOutgoing,  ///< the outgoing copy, then the canvas with `alpha`
        kColourOverOutgoing,  ///< the outgoing copy, then the colour (white or black) with `alpha`
        kCanvasOverColour,    ///< the colour opaque, then the canvas with `alpha`
    };
    Layers layers;
    float alpha;  ///< 0..1 (a value above 1 is drawn as 1)
};

/// Frame f (0..T-1) of an Alpha transition of mode 0 (cross-fade), 1 (through white) or 2
/// (through black): mode 0 fades the canvas in at (f + 1) / T; modes 1 and 2 fade the
/// colour in at 2 (f + 1) / T while f < T / 2 (whole-number), then the canvas in over the
/// colour at 2 (f - T / 2 + 1) / T, at most 1.
AlphaTransitionFrame AlphaTransitionStep(int mode, int T, int f);
