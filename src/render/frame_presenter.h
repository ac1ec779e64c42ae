#pragma once

#include "platform/image/raster.h"

/// Where a preview hands what it shows: every finished frame, the stills before and after
/// the run, and whether it is busy. Called on the preview thread, which never paints: an
/// implementation copies what it needs and lets the user interface paint it on its own
/// thread. It must outlive the preview that shows into it.
class FramePresenter {
public:
    virtual ~FramePresenter() = default;

    /// The picture to show now (32-bit; opaque over an opaque background). It is valid only
    /// during the call.
    virtual void Present(const image::Raster& frame) = 0;

    /// True while the preview waits before its first frame (the user interface may show a
    /// wait cursor), false when the wait is over. Nothing by default.
    virtual void ShowBusy(bool busy) { (void)busy; }
};
