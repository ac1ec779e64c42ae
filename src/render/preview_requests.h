#pragma once

#include <cstdint>
#include <string>

#include "model/name_tables.h"

class CSlideshow;
class CTransition;
class FramePresenter;

/// What the effects page asks a transition preview to show. The preview takes what it
/// needs when it starts, so the request may change or go once the start has returned.
struct TransitionPreviewRequest {
    /// 0: 30 frames a second, 33 ms a frame; 1: 25 frames a second, 40 ms a frame.
    int tvStandard = 0;
    /// 0: a 224 x 168 frame; 1: a 224 x 126 frame.
    int aspect = 0;
    /// Shown still before and after the transition.
    std::string pictureA;
    /// The incoming picture.
    std::string pictureB;
    /// Picture B's motion effect code; 21 (random) is replaced here by a code drawn when the
    /// preview starts.
    int motionEffect = kMotionEffectNone;
    /// Seconds of picture B after its transition.
    int displaySeconds = 3;
    /// The transition to show (not owned); null or a type outside 0..17 shows none.
    const CTransition* transition = nullptr;
    int transitionSeconds = 2;
    /// Where the frames go; null drops them. It must outlive the preview.
    FramePresenter* presenter = nullptr;
    /// The colour around pictures that do not fill the frame (ARGB).
    std::uint32_t background = 0xFF000000;
};

/// What the music page's preview pane asks a slideshow preview to play.
struct SlideshowPreviewRequest {
    /// As in TransitionPreviewRequest.
    int tvStandard = 0;
    /// The slideshow to play; its pictures are taken when the preview starts. Null plays
    /// nothing.
    const CSlideshow* slideshow = nullptr;
    /// Where the frames go; null drops them. It must outlive the preview.
    FramePresenter* presenter = nullptr;
    /// The window told by WM_PREVIEW_DONE (its lParam) after a preview that ran to its end,
    /// as the user interface knows its windows; null for none (the pane names none).
    void* notifyWindow = nullptr;
    /// The pane passes opaque black.
    std::uint32_t background = 0xFF000000;
    /// The frame size: 224 x 168, or 224 x 126 for 16:9.
    int width = 224;
    int height = 168;
};
