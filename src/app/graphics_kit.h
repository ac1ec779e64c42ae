#pragma once

/// A library with process-wide set-up that CGdiplusGuard starts once and shuts down when
/// its last use ends. Tests hand the guard a fake that counts.
class GraphicsKit {
public:
    virtual ~GraphicsKit() = default;
    virtual void Startup() = 0;
    virtual void Shutdown() = 0;
};

/// The image kit: Startup is its one-time set-up; Shutdown leaves it set up, since that
/// set-up lasts until the process ends and later loads may still rely on it.
GraphicsKit& ImageGraphicsKit();
