#pragma once

#include <string_view>

class CPictureEffect;

/// A rate of frames a second as a fraction of whole numbers, so that NTSC's 30000/1001 is
/// counted exactly: a single-precision 29.97 would lose a frame on whole hundreds of seconds.
struct FrameRate {
    long long num = 0;  ///< frames ...
    long long den = 1;  ///< ... in this many seconds

    bool IsValid() const { return num > 0 && den > 0; }
    friend bool operator==(const FrameRate&, const FrameRate&) = default;
};

/// NTSC's 29.97 frames a second, as the movie plays it, and PAL's 25.
inline constexpr FrameRate kNtscFrameRate{30000, 1001};
inline constexpr FrameRate kPalFrameRate{25, 1};

/// The frames of a frame-rate text as the encoder module plays them: a decimal within a
/// two-hundredth of a multiple of 1000/1001 ("29.97", "23.976", "59.94") is that NTSC rate
/// (30000/1001, ...); any other decimal ("25", "12.5") or a fraction of whole numbers
/// ("30000/1001") is the rate it says. A text that is no rate from 1 to 240 frames a second
/// gives an invalid rate (0/1).
FrameRate FrameRateFromText(std::string_view rateText);

/// The frame on which a show's first `seconds` end: trunc(seconds x F), worked in whole
/// numbers. Negative seconds and an invalid rate count as 0; the result is held in the int
/// range. The model's totals, the movie's segments and the previews all count frames with
/// this one rule, from a running total of seconds, so that they agree frame for frame.
int FrameAtSeconds(long long seconds, FrameRate rate);

/// The frames of one picture of a slideshow, as frame numbers of the whole show, and the
/// seconds of the show at its end.
struct PictureFrames {
    int start = 0;             ///< its first frame, which is the first of its transition
    int transition = 0;        ///< frames of its transition (the first picture: of its fade from white)
    int end = 0;               ///< the frame after its last
    long long endSeconds = 0;  ///< the show's seconds up to its end: where the next picture starts

    int Frames() const { return end - start; }
};

/// The frames of a picture whose transition begins `startSeconds` into the show: its
/// transition seconds and then its display seconds (negative ones count as 0), its frames
/// the differences of the truncated running totals at F frames a second. So a picture starts
/// on frame trunc(S x F) for the S seconds before it, its transition ends on
/// trunc((S + t) x F) and the show of S seconds holds trunc(S x F) frames, whatever each
/// picture's share of a frame. The first picture of a show fades in from white over its
/// transition seconds whatever its transition's type; a later picture whose type is not one
/// the renderers draw (an unresolved Random) has no frames and no seconds, so the show goes
/// on from the picture before it.
PictureFrames CountPictureFrames(const CPictureEffect& effect, bool first, long long startSeconds,
                                 FrameRate rate);
