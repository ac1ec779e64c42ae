#pragma once

#include "app/graphics_kit.h"

/// Starts the graphics kit at most once per process and shuts it down when its last use
/// ends. Every Start adds one use to a count shared by all guards of the process; every
/// Stop takes back one of the calling guard's own uses (a Stop without one does nothing).
/// The first Start of the process starts the kit; the Stop that ends the last use shuts it
/// down, whichever guard started it. Safe from any thread. Every guard of a process hands
/// it the same kit.
class CGdiplusGuard {
public:
    /// With `autoStart` the guard starts now and stops when it is destroyed.
    explicit CGdiplusGuard(bool autoStart, GraphicsKit& kit = ImageGraphicsKit());
    /// Gives back every use this guard still holds.
    virtual ~CGdiplusGuard();
    CGdiplusGuard(const CGdiplusGuard&) = delete;
    CGdiplusGuard& operator=(const CGdiplusGuard&) = delete;

    void Start();
    void Stop();

    /// True while the kit runs because this guard's Start started it.
    bool IsStarter() const;
    /// The uses of every guard of the process.
    static int UseCount();

private:
    void ReleaseUses(int count);

    GraphicsKit& m_kit;
    bool m_autoStart;
    int m_uses = 0;
};
