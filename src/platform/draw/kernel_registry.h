#pragma once

// The kernel list of one pixel loop that has vector variants (the scaled drawings, the colour
// conversion): the scalar kernel first, then those of the vector instruction sets the
// processor has, the fastest last. Header only; the list is made once, on first use.

#include <span>
#include <vector>

namespace draw {

/// `kScalar` is the reference kernel; `Extra` gives the vector kernels the processor can run,
/// slowest first (empty where there are none).
template <class Kernel, const Kernel& kScalar, std::span<const Kernel> (*Extra)()>
struct KernelRegistry {
    static const Kernel& Scalar() { return kScalar; }

    static std::span<const Kernel> Available() {
        static const std::vector<Kernel> kernels = [] {
            std::vector<Kernel> all{kScalar};
            for (const Kernel& k : Extra()) all.push_back(k);
            return all;
        }();
        return kernels;
    }

    static const Kernel& Best() {
        static const Kernel& best = Available().back();
        return best;
    }
};

}  // namespace draw
