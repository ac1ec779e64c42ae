#pragma once

// The row kernels behind colour_conversion.h, one set per instruction set. Only the
// conversions themselves, their tests and their benchmark use this header.

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/draw/kernel_registry.h"
#include "render/colour_conversion.h"

namespace colour_kernels {

/// Converts one pair of output rows: `top` and `bottom` are the source rows of luma rows
/// `yTop` and `yBottom`; writes `pixels` (even) luma samples to each and pixels / 2 chroma
/// samples to `u` and `v`.
using RowPairFn = void (*)(const std::uint8_t* top, const std::uint8_t* bottom, std::uint8_t* yTop,
                           std::uint8_t* yBottom, std::uint8_t* u, std::uint8_t* v, int pixels);

struct Kernel {
    const char* name;
    RowPairFn rgb24;
    RowPairFn rgb32;
};

/// The plain scalar kernels: the reference every other kernel matches byte for byte.
const Kernel& ScalarKernel();

/// A whole-frame conversion with a given kernel and bytes per pixel (3 or 4), with the
/// checks and results of the public conversions.
bool ConvertFrame(const Kernel& kernel, int bytesPerPixel, const Yuv420Planes& out,
                  const std::uint8_t* source, std::ptrdiff_t sourceStride, int width, int height,
                  bool bottomRowFirst);

/// The kernels of x86 vector instruction sets, empty elsewhere: in rising order of speed,
/// each only when the processor has its instructions.
std::span<const Kernel> X86Kernels();
/// Every kernel this processor can run (Kernels::Available) and the fastest (Kernels::Best).
using Kernels = draw::KernelRegistry<Kernel, ScalarKernel, X86Kernels>;

}  // namespace colour_kernels
