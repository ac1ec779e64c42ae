#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace sys {

/// Largest value the 15-bit source gives; choices divide by this range, never by glibc's.
inline constexpr int kRandom15Max = 32767;

/// Seeds the process-wide 15-bit source (the classic run-time library generator).
void SeedRandom15(std::uint32_t seed);

/// Next number from the process-wide source, 0..32767. Safe from any thread.
int Random15();

/// While alive, Random15() returns these values in order (then the seeded generator again).
/// Tests use it to script random choices.
class ScopedRandom15Script {
public:
    ScopedRandom15Script(std::initializer_list<int> values);
    explicit ScopedRandom15Script(std::vector<int> values);
    ~ScopedRandom15Script();
    ScopedRandom15Script(const ScopedRandom15Script&) = delete;
    ScopedRandom15Script& operator=(const ScopedRandom15Script&) = delete;

    /// How many scripted values have not been drawn yet.
    std::size_t Remaining() const;
};

}  // namespace sys
