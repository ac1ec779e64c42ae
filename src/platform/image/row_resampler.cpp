/*
 * Resamples a picture whose rows arrive one at a time from the top, so the full-size source need
 * not be held. Start prepares the weights and a schedule of when each destination row opens and
 * finishes; AddRow must then be given every source row in order. Filtered rows gather sums while
 * open and are written once their last source row is in, whereas nearest rows are copied at once.
 */
#include "platform/image/row_resampler.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace image {

// Drops any earlier state first, so an object can be started again. It keeps the address of dst,
// which must stay alive and in place until the last AddRow. m_dst is set only on success, so after
// a false return AddRow ignores its rows.
bool RowResampler::Start(int srcWidth, int srcHeight, Raster& dst, ResampleMode mode, std::size_t maxBytes) {
    *this = RowResampler();
    if (dst.IsEmpty() || srcWidth <= 0 || srcHeight <= 0) return false;
    const int dw = dst.Width(), dh = dst.Height();
    m_mode = mode;
    m_srcWidth = srcWidth;
    m_srcHeight = srcHeight;
    m_channels = dst.BytesPerPixel();
    m_rowBytes = static_cast<std::size_t>(srcWidth) * static_cast<std::size_t>(m_channels);
    try {
        if (mode == ResampleMode::kNearest) {
            m_columns.resize(static_cast<std::size_t>(dw));
            for (int x = 0; x < dw; ++x)
                m_columns[static_cast<std::size_t>(x)] =
                    static_cast<int>((2 * std::int64_t{x} + 1) * srcWidth / (2 * std::int64_t{dw})) *
                    m_channels;
            m_dst = &dst;
            return true;
        }
        // Built even when the height stays the same: each row then has the single weight 2^22,
        // which returns its bytes unchanged.
        m_fy = detail::MakeAxisFilter(srcHeight, dh, mode);
        if (dw != srcWidth) m_fx = detail::MakeAxisFilter(srcWidth, dw, mode);
        // Rows open in order, each before its first source row arrives, and are written in
        // order once every source row up to the last any of them so far reads has arrived.
        m_openAt.resize(static_cast<std::size_t>(dh));
        m_finishAt.resize(static_cast<std::size_t>(dh));
        // Going backwards, low is the smallest start of this row and all later ones; going
        // forwards, high is the largest end so far. From 4 to 2 rows, bilinear, the rows read 0..2
        // and 1..3, so they open at 0 and 1 and finish after 3 and 4 source rows.
        int low = srcHeight, high = 0;
        for (int y = dh - 1; y >= 0; --y) {
            low = std::min(low, m_fy.start[static_cast<std::size_t>(y)]);
            m_openAt[static_cast<std::size_t>(y)] = low;
        }
        for (int y = 0; y < dh; ++y) {
            high = std::max(
                high, m_fy.start[static_cast<std::size_t>(y)] + m_fy.count[static_cast<std::size_t>(y)]);
            m_finishAt[static_cast<std::size_t>(y)] = high;
        }
        // The most rows open at once, found by running the schedule.
        int opened = 0, finished = 0, most = 1;
        for (int j = 0; j < srcHeight && finished < dh; ++j) {
            while (opened < dh && m_openAt[static_cast<std::size_t>(opened)] <= j) ++opened;
            // Counted before finished rows leave, in the same order as AddFiltered works. The 4 to
            // 2 example needs 2.
            most = std::max(most, opened - finished);
            while (finished < opened && m_finishAt[static_cast<std::size_t>(finished)] <= j + 1) ++finished;
        }
        m_ring = most;
        const std::size_t bytes = static_cast<std::size_t>(m_ring) * m_rowBytes * sizeof(std::int32_t) +
                                  (dw != srcWidth ? m_rowBytes : 0);
        // The caller sets the budget; DecodePng passes the size of the full picture and decodes it
        // whole when this fails.
        if (bytes > maxBytes) return false;
        m_sums.resize(static_cast<std::size_t>(m_ring) * m_rowBytes);
        if (dw != srcWidth) m_middle.resize(m_rowBytes);
    } catch (const std::bad_alloc&) {
        *this = RowResampler();
        return false;
    }
    m_dst = &dst;
    return true;
}

// Rows beyond the source height are ignored.
void RowResampler::AddRow(const std::uint8_t* row) {
    if (!m_dst || m_nextSource >= m_srcHeight) return;
    if (m_mode == ResampleMode::kNearest)
        AddNearest(row);
    else
        AddFiltered(row);
    ++m_nextSource;
}

// One source row may fill several destination rows or none. From 2 to 4 rows, source row 0 fills
// rows 0 and 1, and source row 1 fills rows 2 and 3.
void RowResampler::AddNearest(const std::uint8_t* row) {
    const int dw = m_dst->Width(), dh = m_dst->Height(), c = m_channels;
    while (m_finished < dh &&
           (2 * std::int64_t{m_finished} + 1) * m_srcHeight / (2 * std::int64_t{dh}) == m_nextSource) {
        std::uint8_t* d = m_dst->Row(m_finished++);
        for (int x = 0; x < dw; ++x, d += c) std::memcpy(d, row + m_columns[static_cast<std::size_t>(x)], c);
    }
}

// Opens the rows that are due, adds this source row to the open ones, then writes those that are
// complete. Opening must come first, or a row would miss its first source row.
void RowResampler::AddFiltered(const std::uint8_t* row) {
    const int j = m_nextSource, dh = m_dst->Height();
    while (m_opened < dh && m_openAt[static_cast<std::size_t>(m_opened)] <= j) {
        std::int32_t* sums = Sums(m_opened++);
        std::fill(sums, sums + m_rowBytes, detail::kWeightHalf);
    }
    for (int y = m_finished; y < m_opened; ++y) {
        const int k = j - m_fy.start[static_cast<std::size_t>(y)];
        // An open row may not have reached its first source row yet, or may be past its last and
        // waiting for its turn to be written.
        if (k < 0 || k >= m_fy.count[static_cast<std::size_t>(y)]) continue;
        const std::int32_t w =
            m_fy.weights[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_fy.stride) +
                         static_cast<std::size_t>(k)];
        detail::AccumulateRow(row, w, Sums(y), m_rowBytes);
    }
    while (m_finished < m_opened && m_finishAt[static_cast<std::size_t>(m_finished)] <= j + 1) {
        const int y = m_finished++;
        // An empty m_middle means the width is unchanged. Otherwise the columns are rounded to
        // bytes before the row pass, as in FilterSeparable, which keeps the results identical.
        if (m_middle.empty()) {
            detail::FinishRow(Sums(y), m_dst->Row(y), m_rowBytes);
        } else {
            detail::FinishRow(Sums(y), m_middle.data(), m_rowBytes);
            detail::FilterRow(m_middle.data(), m_dst->Row(y), m_dst->Width(), m_channels, m_fx);
        }
    }
}

}  // namespace image
