/*
 * Turns a size index, a client width and an item count into rectangles, and content points back
 * into items. Constructing a grid fixes its columns; the other rectangles all derive from an
 * item's cell, and hit testing reuses them, so layout and hits agree. The auto-scroll functions
 * need no grid.
 */
#include "app/slideshow/thumbnail_grid.h"

#include <algorithm>

namespace thumbnails {

namespace {

// An index outside the range falls back to the default, not to the nearest size: 7 gives 1, not 3.
int ClampSize(int sizeIndex) {
    return sizeIndex >= 0 && sizeIndex < kSizeCount ? sizeIndex : kDefaultSizeIndex;
}

}  // namespace

draw::ISize BoxOfSize(int sizeIndex) {
    return g_thumbnailSizes[static_cast<std::size_t>(ClampSize(sizeIndex))];
}

draw::ISize SpacingOfSize(int sizeIndex, bool namesShown) {
    draw::ISize spacing = g_thumbnailSizes[static_cast<std::size_t>(ClampSize(sizeIndex) + 5)];
    if (!namesShown) spacing.height -= kNameHeight;
    return spacing;
}

// m_columns is computed from m_spacing, so the class must keep declaring m_spacing first. At least
// one column keeps the later divisions by m_columns valid.
ThumbnailGrid::ThumbnailGrid(int sizeIndex, bool namesShown, int clientWidth, int itemCount)
    : m_box(BoxOfSize(sizeIndex)),
      m_spacing(SpacingOfSize(sizeIndex, namesShown)),
      m_columns(std::max(1, clientWidth / m_spacing.width)),
      m_count(std::max(0, itemCount)) {}

int ThumbnailGrid::Rows() const {
    // Rounds up: 7 items in 3 columns give (7 + 2) / 3 = 3 rows.
    return (m_count + m_columns - 1) / m_columns;
}

int ThumbnailGrid::ContentHeight() const {
    return Rows() * m_spacing.height;
}

draw::IRect ThumbnailGrid::CellOf(int index) const {
    return {(index % m_columns) * m_spacing.width, (index / m_columns) * m_spacing.height, m_spacing.width,
            m_spacing.height};
}

draw::IRect ThumbnailGrid::IconRectOf(int index) const {
    const draw::IRect cell = CellOf(index);
    return {cell.x, cell.y, cell.width, m_box.height + 2 * kIconTopGap};
}

draw::IRect ThumbnailGrid::ImageRectOf(int index) const {
    const draw::IRect icon = IconRectOf(index);
    return {icon.x + (icon.width - m_box.width) / 2, icon.y + (icon.height - m_box.height) / 2, m_box.width,
            m_box.height};
}

draw::IRect ThumbnailGrid::LabelRectOf(int index) const {
    const draw::IRect cell = CellOf(index);
    const draw::IRect icon = IconRectOf(index);
    return {cell.x, icon.y + icon.height, cell.width, std::max(0, cell.height - icon.height)};
}

draw::IRect ThumbnailGrid::EraseFrameOf(int index) const {
    const draw::IRect icon = IconRectOf(index);
    return {icon.x + kEraseFrameWidth, icon.y, icon.width - 2 * kEraseFrameWidth, icon.height};
}

draw::IRect ThumbnailGrid::InsertMarkOf(int index) const {
    const draw::IRect icon = IconRectOf(index);
    return {icon.x, icon.y, kInsertMarkWidth, icon.height};
}

int ThumbnailGrid::HitTest(int x, int y) const {
    // Division truncates toward zero, so x = -5 would otherwise land in column 0.
    if (x < 0 || y < 0) return -1;
    const int column = x / m_spacing.width;
    // Without this, a point right of the last column would hit an item of the next row.
    if (column >= m_columns) return -1;
    const int index = (y / m_spacing.height) * m_columns + column;
    if (index >= m_count) return -1;
    return IconRectOf(index).Contains(x, y) || LabelRectOf(index).Contains(x, y) ? index : -1;
}

// Works in whole rows: with 3 columns, a row height of 100 and 10 items, 250 to 450 gives first 6
// and last min(9, 14) = 9. An empty grid gives last -1.
void ThumbnailGrid::VisibleRange(int top, int bottom, int& first, int& last) const {
    first = std::max(0, top / m_spacing.height) * m_columns;
    last = std::min(m_count - 1, (std::max(0, bottom) / m_spacing.height + 1) * m_columns - 1);
}

AutoScroll AutoScrollAt(int y, int clientHeight) {
    // Tested first, so up wins where the bands overlap in a very low window.
    if (y < kAutoScrollBand) return AutoScroll::kUp;
    if (y > clientHeight - kAutoScrollBand) return AutoScroll::kDown;
    return AutoScroll::kNone;
}

int AutoScrollStep(int scrollRange) {
    if (scrollRange <= 0) return 0;
    return std::max(1, scrollRange / 5);
}

int ScrollAfterStep(int position, int range, AutoScroll direction) {
    const int step = AutoScrollStep(range);
    if (direction == AutoScroll::kUp) return std::max(0, position - step);
    if (direction == AutoScroll::kDown) return std::min(std::max(0, range), position + step);
    return position;
}

}  // namespace thumbnails
