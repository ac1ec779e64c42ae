// The x86 vector forms of the parallelogram row kernel, chosen at run time by what the
// processor has (none yet).
#include "platform/draw/warp_kernels.h"

namespace draw::warp_kernels {
std::span<const Kernel> X86Kernels() {
    return {};
}
}  // namespace draw::warp_kernels
