#pragma once

// The row kernels of the parallelogram drawing of a 24-bit source (draw_image.cpp: the
// turned and door-like placements), one set per instruction set, chosen at run time. Only
// draw_image.cpp, its tests and its benchmark use this header.

#include <cstdint>
#include <span>

#include "platform/draw/draw_image.h"
#include "platform/draw/kernel_registry.h"

namespace draw::warp_kernels {

/// The texels a drawing reads, an inclusive range inside the raster.
struct TexelBox {
    int x0, y0, x1, y1;
};

/// One run of destination pixels along a row: texel coordinates start at (u, v) and step by
/// (du, dv) a pixel, in 16.16 fixed point.
struct Run {
    std::int64_t u, v, du, dv;
};

/// Interpolates `n` destination pixels of a run into `colour` (3 bytes each; the kernel may
/// write up to 16 bytes past them): each coordinate clamped to the box, the two texels of
/// each row weighed by the 8-bit fraction of u and rounded to 8 bits, then the two rows
/// weighed by that of v and rounded again.
using Row24Fn = void (*)(std::uint8_t* colour, const image::Raster& src, const TexelBox& box, const Run& run,
                         int n);

struct Kernel {
    const char* name;
    Row24Fn row24;
};

/// The plain scalar kernel: the reference every other kernel matches byte for byte.
const Kernel& ScalarKernel();
/// The kernels of x86 vector instruction sets, empty elsewhere, each only when the processor
/// has its instructions.
std::span<const Kernel> X86Kernels();
/// Every kernel this processor can run (Kernels::Available) and the fastest (Kernels::Best).
using Kernels = KernelRegistry<Kernel, ScalarKernel, X86Kernels>;

/// Draws the part `source` of src (in source pixels, clipped to src) onto the parallelogram
/// (upperLeft, upperRight, lowerLeft) as DrawImagePoints does, with a given kernel for its
/// 24-bit parallelogram rows.
void DrawImagePointsWith(const Kernel& kernel, image::Raster& dst, const image::Raster& src,
                         const RectF& source, PointF upperLeft, PointF upperRight, PointF lowerLeft,
                         const Paint& paint = {});

}  // namespace draw::warp_kernels
