#pragma once

class CPictureEffect;

/// The frame that lies `seconds` after frame `startFrame` at `framesPerSecond` frames a
/// second: startFrame + seconds x F, truncated toward zero, worked in extended precision
/// with F as given (NTSC's 29.97 as a float). Negative seconds and rates count as 0; the
/// result is held in the int range. The model's start times and totals, the movie's segments and
/// the previews all count frames with this one rule, so that they agree frame for frame.
int FrameAfterSeconds(int startFrame, long long seconds, float framesPerSecond);

/// The frames of one picture of a slideshow, as frame numbers of the whole show.
struct PictureFrames {
    int start = 0;       ///< its first frame, which is the first of its transition
    int transition = 0;  ///< frames of its transition (the first picture: of its fade from white)
    int end = 0;         ///< the frame after its last

    int Frames() const { return end - start; }
};

/// The frames of a picture that starts on frame `startFrame`: its transition seconds and
/// then its display seconds, at F frames a second. The first picture of a show fades in
/// from white over its transition seconds whatever its transition's type; a later picture
/// whose type is not one the renderers draw (an unresolved Random) has no frames, so the
/// show goes on from the picture before it.
PictureFrames CountPictureFrames(const CPictureEffect& effect, bool first, int startFrame,
                                 float framesPerSecond);
