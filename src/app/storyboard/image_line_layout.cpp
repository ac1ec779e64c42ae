/*
 * Holds the strip's cell and scroll calculations as pure functions of their arguments. The visible
 * count comes from the client width, the cell count builds on it, and the functions that choose a
 * first visible cell end in ClampFirstVisible, so they need counts that belong together.
 */
#include "app/storyboard/image_line_layout.h"

#include <algorithm>
#include <climits>

namespace storyboard {

int VisibleCountFor(int clientWidth) {
    return std::max(0, clientWidth) / kCellWidth + 1;
}

int CellCountFor(bool bound, int pictureCount, int visibleCount) {
    if (!bound) return visibleCount;
    return std::max(pictureCount, visibleCount) + 2;
}

int ClampFirstVisible(int firstVisible, int cellCount, int visibleCount) {
    // The inner max keeps the upper bound at 0 or more, since std::clamp requires bounds in order.
    return std::clamp(firstVisible, 0, std::max(0, cellCount - visibleCount));
}

int CellFromPoint(int x, int clientWidth, int firstVisible, int visibleCount) {
    if (x < 0) return firstVisible;
    if (x <= clientWidth) return x / kCellWidth + firstVisible;
    return firstVisible + visibleCount - 1;
}

int ScrollRangeFor(int cellCount) {
    return cellCount * kCellWidth;
}

int ScrollPageFor(int cellCount) {
    return ScrollRangeFor(cellCount) / kPageStep;
}

int ClampScrollPosition(int position, int range) {
    return std::clamp(position, 0, std::max(0, range));
}

int FirstVisibleForPosition(int position, int cellCount, int visibleCount) {
    return ClampFirstVisible(position / kCellWidth, cellCount, visibleCount);
}

int FirstVisibleAfterDelete(int oldFirstVisible, int firstSelected, int cellCount, int visibleCount) {
    // Stepping back one cell keeps the neighbour before the deletion in view: old first 7 and
    // first selected 5 give 4.
    const int first = firstSelected < 0 ? 0 : std::max(0, std::min(oldFirstVisible, firstSelected) - 1);
    return ClampFirstVisible(first, cellCount, visibleCount);
}

int FirstVisibleAfterDrop(int targetOld, int targetNew, int oldFirstVisible, int movedCount, int cellCount,
                          int visibleCount) {
    int first = 0;
    // The target stood too near the left edge for the block to fit before it, so the block starts
    // the view, or, if it is too long, the target takes the last visible place.
    if (targetOld - oldFirstVisible < movedCount)
        first = targetNew - (visibleCount < movedCount ? visibleCount - 1 : movedCount);
    else
        first = targetNew + oldFirstVisible - targetOld;
    return ClampFirstVisible(first, cellCount, visibleCount);
}

AutoScroll AutoScrollAt(int x, int clientWidth) {
    if (x < kAutoScrollBand) return AutoScroll::kLeft;
    if (x > clientWidth - kAutoScrollBand) return AutoScroll::kRight;
    return AutoScroll::kStopped;
}

int ParseEditValue(std::string_view text, int lo, int hi) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Resetting the value at each further digit keeps the multiplication within long long,
        // however long the text is.
        if (value > INT_MAX) value = static_cast<long long>(INT_MAX) + 1;  // saturated: stays above any limit
    }
    if (negative) value = -value;
    // Clamping before the cast makes the result fit an int. With limits 1 to 60, "75" gives 60,
    // "12a" gives 12 and an empty text gives 1.
    return static_cast<int>(std::clamp<long long>(value, lo, hi));
}

bool EditCharPasses(int character) {
    return character == '\b' || (character >= '0' && character <= '9');
}

}  // namespace storyboard
