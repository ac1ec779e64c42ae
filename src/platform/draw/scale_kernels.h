#pragma once

// The row kernels of the axis-aligned scaled drawing of a 24-bit source (draw_image.cpp),
// one set per instruction set, chosen at run time. Only draw_image.cpp, its tests and its
// benchmark use this header.

#include <cstdint>
#include <span>

#include "platform/draw/draw_image.h"
#include "platform/draw/kernel_registry.h"

namespace draw::scale_kernels {

/// Destination pixels a row kernel is given at most.
constexpr int kMaxPixels = 512;
/// Bytes past a row's colours that a kernel may write.
constexpr int kWritesPast = 16;
/// Bytes past a chunk's span that a kernel may use in its scratch.
constexpr int kScratchSlack = 16;
/// Bytes of what a kernel works out once for a chunk (Kernel::plan24).
constexpr int kPlanBytes = 8192;

/// The column taps of one chunk of destination pixels: for pixel i the byte offsets o0[i] <= o1[i]
/// of its left and right texels (from the chunk's first texel) and the right weight f[i] (0..255).
struct ColumnTaps {
    const std::int32_t* o0;
    const std::int32_t* o1;
    const std::int32_t* f;
    /// What the kernel's plan24 made of these taps; null for a kernel without one.
    const std::uint8_t* plan = nullptr;
};

/// Interpolates `n` destination pixels of one row into `colour` (3 bytes each; the kernel may
/// write up to kWritesPast bytes past them): the two source rows r0 and r1 (each `bytes` bytes from
/// the chunk's first texel) weighed gy and fy = 256 - gy, rounded to 8 bits, then the two
/// columns of each tap weighed alike. `scratch` holds at least `bytes` + kScratchSlack bytes.
using Row24Fn = void (*)(std::uint8_t* colour, std::uint8_t* scratch, const std::uint8_t* r0,
                         const std::uint8_t* r1, int bytes, const ColumnTaps& taps, int n, unsigned fy);

/// Works out once from a chunk's taps (`n` pixels over a span of `bytes` bytes) what each of
/// its rows then uses, into `plan` (kPlanBytes bytes, 32-byte aligned), which the rows get
/// as ColumnTaps::plan.
using Plan24Fn = void (*)(std::uint8_t* plan, const ColumnTaps& taps, int n, int bytes);

struct Kernel {
    const char* name;
    Row24Fn row24;
    Plan24Fn plan24 = nullptr;  // none: the rows work from the taps alone
};

/// The plain scalar kernel: the reference every other kernel matches byte for byte.
const Kernel& ScalarKernel();
/// The kernels of x86 vector instruction sets, empty elsewhere, each only when the processor
/// has its instructions.
std::span<const Kernel> X86Kernels();
/// Every kernel this processor can run (Kernels::Available) and the fastest (Kernels::Best).
using Kernels = KernelRegistry<Kernel, ScalarKernel, X86Kernels>;

/// DrawImageRectRect with a given kernel for its scaled 24-bit drawings.
void DrawImageRectRectWith(const Kernel& kernel, image::Raster& dst, const image::Raster& src,
                           const RectF& rect, const RectF& source, const Paint& paint = {});

}  // namespace draw::scale_kernels
