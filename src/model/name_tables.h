#pragma once

#include <array>
#include <string_view>

/// Motion-effect codes that pictures carry (0..20) and the one that only names the random
/// choice in lists.
inline constexpr int kMotionEffectNone = 20;
inline constexpr int kMotionEffectRandom = 21;

/// Motion kinds: the family a picture's motion effect is drawn from.
enum MotionKind : int {
    kMotionKindNone = 0,
    kMotionKindPan = 1,
    kMotionKindPanZoom = 2,
    kMotionKindPanZoomRotate = 3
};

/// Texts of the transition types, by type id (18 is the random choice, lower-case).
inline constexpr std::array<std::string_view, 19> TransitionNames = {
    "Alpha", "Accordion", "Blinds", "Circle",  "Clock",     "Cube fly", "Diagonal sweep",
    "Door",  "Flip",      "Fly",    "Polygon", "Rotate in", "Shutter",  "Spin",
    "Sweep", "Twist",     "Wipe",   "Zoom",    "random",
};

/// Texts of the transition preset list, by list position: Random first, then types 0 to 17.
inline constexpr std::array<std::string_view, 19> TransitionListNames = {
    "Random",         "Alpha", "Accordion", "Blinds", "Circle",  "Clock",     "Cube fly",
    "Diagonal sweep", "Door",  "Flip",      "Fly",    "Polygon", "Rotate in", "Shutter",
    "Spin",           "Sweep", "Twist",     "Wipe",   "Zoom",
};

/// Texts of the motion effects, by motion-effect code (21 names the random choice).
inline constexpr std::array<std::string_view, 22> MotionEffectNames = {
    "pan from left to right",
    "pan from right to left",
    "pan from left-down to right-up",
    "pan from right-up to left-down",
    "pan from left-up to right-down",
    "pan from right-down to left-up",
    "pan from up to down",
    "pan from down to up",
    "zoom center in",
    "zoom left-up in",
    "zoom right-up in",
    "zoom left-down in",
    "zoom right-down in",
    "zoom center out",
    "zoom left-up out",
    "zoom right-up out",
    "zoom left-down out",
    "zoom right-down out",
    "zoom in and rotate",
    "zoom out and rotate",
    "none",
    "random",
};

/// Texts of the motion kinds, by kind.
inline constexpr std::array<std::string_view, 4> MotionKindNames = {"None", "Pan", "Pan/Zoom",
                                                                    "Pan/Zoom/Rotate"};

/// A motion-effect code for a motion kind: 20 (none) for kind 0 without drawing a random
/// number; for kinds 1, 2 and 3 one draw of the 15-bit source gives a pan (0..7), a pan or
/// zoom (0..17) or any moving effect (0..19); any other value comes back unchanged.
int RandomMotionEffect(int motionKind);
