/*
 * Finds named frame sizes in a constant table and works out how they are shown. A name leads to a
 * row, the row with an aspect flag and codec to a width:height ratio, and that ratio with a height
 * to a width in square pixels. No call changes any state.
 */
#include "render/frame_size_table.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <utility>

namespace {

// Order and index both matter: a name search stops at its first match, and FrameDisplayAspect
// picks the disc sizes by index 0 to 5.
constexpr std::array<FrameSizeRow, 23> kRows = {{
    {0, 720, 480, "720x480"},  {1, 720, 576, "720x576"},  {2, 480, 480, "480x480"},
    {3, 480, 576, "480x576"},  {4, 352, 240, "352x240"},  {5, 352, 288, "352x288"},
    {6, 160, 120, "160x120"},  {7, 240, 180, "240x180"},  {8, 320, 240, "320x240"},
    {9, 400, 300, "400x300"},  {10, 480, 360, "480x360"}, {11, 512, 384, "512x384"},
    {12, 640, 480, "640x480"}, {13, 720, 540, "720x540"}, {14, 768, 576, "768x576"},
    {15, 800, 600, "800x600"}, {16, 320, 180, "320x180"}, {17, 640, 360, "640x360"},
    {18, 960, 540, "960x540"}, {19, 176, 144, "176x144"}, {20, 368, 208, "368x208"},
    {21, 320, 240, "320x240"}, {22, 160, 112, "160x112"},
}};

// An H.263 stream names its standard frame sizes by number, and a number carries no pixel
// shape but 12:11: a movie of such a size is shown so by every player that reads the stream.
bool IsH263StandardFrame(std::string_view videoCodec, const FrameSizeRow& row) {
    constexpr std::pair<int, int> kStandardSizes[] = {
        {128, 96}, {176, 144}, {352, 288}, {704, 576}, {1408, 1152}};
    if (videoCodec != "h263" && videoCodec != "h263p") return false;
    for (const auto& [w, h] : kStandardSizes)
        if (row.width == w && row.height == h) return true;
    return false;
}

}  // namespace

std::span<const FrameSizeRow> FrameSizeTable() {
    return kRows;
}

const FrameSizeRow* FindFrameSize(std::string_view name) {
    for (const FrameSizeRow& row : kRows)
        if (name == row.name) return &row;
    return nullptr;
}

DisplayAspect FrameDisplayAspect(const FrameSizeRow& row, int aspectFlag, std::string_view videoCodec) {
    // Tested before the disc rows, since 352x288 is row 5 and would otherwise follow the flag.
    if (IsH263StandardFrame(videoCodec, row)) {
        // For 176x144, 2112 and 1584 share the divisor 528, which leaves 4:3.
        const int divisor = std::gcd(row.width * 12, row.height * 11);
        return {row.width * 12 / divisor, row.height * 11 / divisor};
    }
    if (row.index >= 0 && row.index <= 5) return aspectFlag == 0 ? DisplayAspect{4, 3} : DisplayAspect{16, 9};
    const int divisor = std::gcd(row.width, row.height);
    // The divisor is 0 only when both sides are 0; the default 4:3 then avoids a division by zero.
    if (divisor <= 0) return {};
    return {row.width / divisor, row.height / divisor};
}

int DisplayWidth(int height, DisplayAspect aspect) {
    if (height <= 0 || aspect.num <= 0 || aspect.den <= 0) return 1;
    // Twice the width is kept so that the half survives integer division: 480 at 16:9 gives 1706,
    // then 1707 / 2 = 853.
    const long long twice = 2LL * height * aspect.num / aspect.den;
    return static_cast<int>(std::max(1LL, (twice + 1) / 2));
}
