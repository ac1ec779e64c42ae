#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/image/raster.h"
#include "platform/image/resample.h"
#include "platform/image/resample_filter.h"

namespace image {

/// Resamples a picture fed one source row at a time, top row first, into a raster of the
/// target size, holding only the few rows of sums the filter still needs. The result has
/// the same bytes Resample gives for the whole picture with the same mode.
class RowResampler {
public:
    /// Prepares for a srcWidth x srcHeight source in dst's pixel format; dst must already
    /// have the target size. False (nothing prepared) when the sums would take more than
    /// maxBytes or memory is short.
    bool Start(int srcWidth, int srcHeight, Raster& dst, ResampleMode mode, std::size_t maxBytes);

    /// Takes the next source row: srcWidth pixels in dst's format. Rows past the last are
    /// ignored.
    void AddRow(const std::uint8_t* row);

    /// True once every destination row is written.
    bool Done() const { return m_dst && m_finished == m_dst->Height(); }

private:
    void AddFiltered(const std::uint8_t* row);
    void AddNearest(const std::uint8_t* row);
    std::int32_t* Sums(int y) { return &m_sums[static_cast<std::size_t>(y % m_ring) * m_rowBytes]; }

    Raster* m_dst = nullptr;
    ResampleMode m_mode = ResampleMode::kBilinear;
    int m_srcWidth = 0, m_srcHeight = 0, m_channels = 3;
    std::size_t m_rowBytes = 0;  // one source row
    int m_nextSource = 0;        // the source row AddRow takes next
    int m_opened = 0;            // destination rows whose sums have been started
    int m_finished = 0;          // destination rows written
    int m_ring = 1;
    detail::AxisFilter m_fy, m_fx;
    std::vector<int> m_openAt;    // source row by which each destination row must be open
    std::vector<int> m_finishAt;  // source rows each destination row must have seen
    std::vector<std::int32_t> m_sums;
    std::vector<std::uint8_t> m_middle;
    std::vector<int> m_columns;  // nearest: byte offset of each destination column's source
};

}  // namespace image
