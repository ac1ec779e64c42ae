#pragma once

#include <cairo.h>

// The decoration pictures of the program folder's decorate_pics: three per category, each a
// square picture with a transparent surround. Every pixel is either fully transparent or fully
// opaque, and no opaque pixel is pure black: the photo editor flattens a decoration onto black
// and treats black as its transparent colour.

namespace res_tool {

struct Decoration {
    const char* category;
    const char* file;
};

inline constexpr int kDecorationSide = 512;

inline constexpr Decoration kDecorations[] = {
    {"Animal", "bird.png"},   {"Animal", "cat.png"},   {"Animal", "fish.png"},    {"Dress", "bowtie.png"},
    {"Dress", "glasses.png"}, {"Dress", "hat.png"},    {"Face", "moustache.png"}, {"Face", "smile.png"},
    {"Face", "wink.png"},     {"Mark", "arrow.png"},   {"Mark", "heart.png"},     {"Mark", "star.png"},
    {"Other", "balloon.png"}, {"Other", "flower.png"}, {"Other", "frame.png"},
};

/// Draws decoration `index` of kDecorations on a transparent `side` x `side` ARGB surface.
void DrawDecoration(cairo_t* cr, int side, int index);

/// Makes every pixel fully transparent (alpha below half) or fully opaque, and lifts opaque
/// pure black to a near-black grey.
void HardenDecoration(cairo_surface_t* surface);

}  // namespace res_tool
