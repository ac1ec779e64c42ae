#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/image/resample.h"

// The integer filter of Resample, shared with the decoders that resample rows as they
// arrive, so both give the same bytes.
namespace image::detail {

inline constexpr int kWeightBits = 22;
inline constexpr std::int32_t kWeightHalf = std::int32_t{1} << (kWeightBits - 1);

/// The integer weights of one axis: destination position i reads count[i] source pixels
/// from start[i] on, weighted by weights[i * stride ...].
struct AxisFilter {
    std::vector<int> start;
    std::vector<int> count;
    std::vector<std::int32_t> weights;
    int stride = 0;
};

/// The weights for resampling src positions to dst with a filtering mode (not kNearest).
AxisFilter MakeAxisFilter(int src, int dst, ResampleMode mode);

/// One row along x: dstWidth pixels of `channels` (3 or 4) bytes from src.
void FilterRow(const std::uint8_t* src, std::uint8_t* dst, int dstWidth, int channels, const AxisFilter& f);

/// acc[i] += weight * row[i] for i in 0..n-1.
void AccumulateRow(const std::uint8_t* row, std::int32_t weight, std::int32_t* acc, std::size_t n);

/// out[i] = the 8-bit value of acc[i] (which started at kWeightHalf).
void FinishRow(const std::int32_t* acc, std::uint8_t* out, std::size_t n);

}  // namespace image::detail
