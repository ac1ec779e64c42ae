/*
 * Works out the detail list's column widths and row texts from plain numbers and a picture's data;
 * ColumnWidths expects the width that UsableWidth returns.
 */
#include "app/slideshow/picture_detail_text.h"

#include <algorithm>

#include "model/name_tables.h"
#include "model/picture_item.h"
#include "model/transition.h"
#include "platform/sys/clock.h"

namespace picture_details {

namespace {

// The shares add up to 54 of 64; the last column has none and takes what is left.
constexpr std::array<int, kColumnCount - 1> kShares = {16, 6, 8, 8, 6, 10};

template <std::size_t N>
std::string NameAt(const std::array<std::string_view, N>& table, int index) {
    if (index < 0 || index >= static_cast<int>(N)) return {};
    return std::string(table[static_cast<std::size_t>(index)]);
}

}  // namespace

std::array<int, kColumnCount> ColumnWidths(int usableWidth, int timeWidth) {
    std::array<int, kColumnCount> widths{};
    int sum = 0;
    for (std::size_t i = 0; i < kShares.size(); ++i) {
        widths[i] = usableWidth * kShares[i] / 64;
        sum += widths[i];
    }
    // For widths 640 and 100 the shares give 160 and 80, so 20 moves over: 140 and 100. The sum
    // stays 540, which leaves the last column 640 - 540 - 2 = 98.
    const int more = std::min(std::max(0, timeWidth - widths[2]), widths[0] - widths[0] / 2);
    widths[0] -= more;
    widths[2] += more;
    widths[kColumnCount - 1] = std::max(0, usableWidth - sum - 2);
    return widths;
}

int UsableWidth(int windowWidth, int scrollBarWidth) {
    return std::max(0, windowWidth - scrollBarWidth - 2);
}

std::array<std::string, kColumnCount> RowTexts(const CPictureItem& picture) {
    const CPictureEffect& effect = picture.GetEffect();
    return {picture.GetFileName(),
            picture.GetFileSizeText(),
            sys::FormatLocalTime("%B %d %H:%M:%S", picture.GetCreationTime()),
            picture.GetTypeName(),
            std::to_string(effect.GetTransitionSeconds()) + "sec.",
            NameAt(TransitionNames, effect.GetTransition().GetType()),
            NameAt(MotionEffectNames, effect.GetMotionEffect())};
}

}  // namespace picture_details
