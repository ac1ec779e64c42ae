#pragma once

// The kernel list of one pixel loop that has vector variants (the scaled drawings, the colour
// conversion): the scalar kernel first, then those of the vector instruction sets the
// processor has, the fastest last. Header only; the list is made once, on first use.

#include <span>
#include <vector>

namespace draw {

/// `Scalar` gives the reference kernel; `Extra` gives the vector kernels the processor can
/// run, slowest first (empty where there are none).
template <class Kernel, const Kernel& (*Scalar)(), std::span<const Kernel> (*Extra)()>
struct KernelRegistry {
    /// Every kernel this processor can run, the scalar one first, the fastest last.
    static std::span<const Kernel> Available() {
        static const std::vector<Kernel> kernels = [] {
            std::vector<Kernel> all{Scalar()};
            for (const Kernel& k : Extra()) all.push_back(k);
            return all;
        }();
        return kernels;
    }

    /// The fastest kernel this processor can run; chosen once.
    static const Kernel& Best() {
        static const Kernel& best = Available().back();
        return best;
    }
};

}  // namespace draw
