#pragma once

#include "platform/image/raster.h"

/// Where the composed frames of a run go: the export's encoder, a preview's window, or a
/// test. Called on the run's thread.
class FrameSink {
public:
    virtual ~FrameSink() = default;

    /// Takes one frame of the run (24-bit in an export, 32-bit in a preview). 0 to go on;
    /// any other value ends the run and is handed back unchanged (an encoder's error).
    virtual int TakeFrame(const image::Raster& frame) = 0;

    /// Shows a still picture of a preview that is not a frame of the run (the transition
    /// preview's first picture, the slideshow preview's last look). Nothing by default.
    virtual void ShowStill(const image::Raster& frame) { (void)frame; }
};
