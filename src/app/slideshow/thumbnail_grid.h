#pragma once

#include "model/picture_thumbnail.h"
#include "platform/draw/geometry.h"

// The thumbnail list's grid without windows: boxes and item spacings by size index, where
// each item lies, what a point hits, where the insert mark goes and how auto-scroll moves.

namespace thumbnails {

/// The size indices of the list: 0 to 3.
inline constexpr int kSizeCount = 4;
/// The size a list starts with (80 by 60).
inline constexpr int kDefaultSizeIndex = 1;
/// How much lower an item is when the file names are hidden.
inline constexpr int kNameHeight = 35;
/// The white frame drawn before each item and the dark-blue one of a selected item.
inline constexpr int kEraseFrameWidth = 3;
inline constexpr int kSelectedFrameWidth = 2;
/// The insert mark's width.
inline constexpr int kInsertMarkWidth = 2;
/// The band at the top and bottom edge in which a drag scrolls the list.
inline constexpr int kAutoScrollBand = 15;
/// The auto-scroll timer's id and period.
inline constexpr int kAutoScrollTimer = 1150;
inline constexpr int kAutoScrollMilliseconds = 100;
/// The gap above the box inside an item's icon rectangle.
inline constexpr int kIconTopGap = 2;

/// The menu labels of the sizes; index 0 says "40X30" although its box is 60 by 45.
inline constexpr const char* kSizeLabels[kSizeCount] = {"40X30", "80X60", "160X120", "320X240"};

/// The box of a size index (rows 0 to 3 of g_thumbnailSizes); index 1's box outside 0..3.
draw::ISize BoxOfSize(int sizeIndex);
/// The item spacing of a size index (rows 5 to 8), the height 35 lower with names hidden.
draw::ISize SpacingOfSize(int sizeIndex, bool namesShown);

/// The grid of one list: a size index, whether names are shown, the client width and the
/// item count. Coordinates are of the whole (unscrolled) content.
class ThumbnailGrid {
public:
    ThumbnailGrid(int sizeIndex, bool namesShown, int clientWidth, int itemCount);

    draw::ISize Box() const { return m_box; }
    draw::ISize Spacing() const { return m_spacing; }
    /// Items in a row: as many spacings as the width holds, at least one.
    int Columns() const { return m_columns; }
    int Rows() const;
    /// The content's height: the rows times the vertical spacing.
    int ContentHeight() const;

    /// The cell of item i (one spacing, row by row from the top-left corner).
    draw::IRect CellOf(int index) const;
    /// The icon rectangle of item i: the cell's width, the box's height plus a gap on each
    /// side, at the cell's top.
    draw::IRect IconRectOf(int index) const;
    /// Where the thumbnail is drawn: the box centred in the icon rectangle (integer halves).
    draw::IRect ImageRectOf(int index) const;
    /// Where the file name is written: under the icon rectangle, to the cell's bottom.
    draw::IRect LabelRectOf(int index) const;
    /// The white frame drawn before each item: 3 pixels wide, inset 3 at left and right.
    draw::IRect EraseFrameOf(int index) const;
    /// The insert mark before item i: 2 pixels along the icon rectangle's left edge.
    draw::IRect InsertMarkOf(int index) const;

    /// The item whose icon or label rectangle holds a content point; -1 for none.
    int HitTest(int x, int y) const;
    /// The items that lie (partly) between two content heights, as [first, last]; first > last
    /// for none.
    void VisibleRange(int top, int bottom, int& first, int& last) const;

private:
    draw::ISize m_box;
    draw::ISize m_spacing;
    int m_columns;
    int m_count;
};

/// The direction a drag over the list scrolls: 0 none, 1 up, 2 down.
enum class AutoScroll { kNone = 0, kUp = 1, kDown = 2 };

/// Up in the top band (y < 15), down in the bottom band (y > height - 15), else none.
AutoScroll AutoScrollAt(int y, int clientHeight);

/// One auto-scroll step in pixels: a fifth of the scroll range, at least one pixel when the
/// list can scroll at all; 0 when it cannot.
int AutoScrollStep(int scrollRange);

/// The new scroll position after one step in a direction, kept within 0..range.
int ScrollAfterStep(int position, int range, AutoScroll direction);

}  // namespace thumbnails
