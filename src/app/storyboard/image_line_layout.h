#pragma once

#include <string_view>

// The storyboard strip's arithmetic without a window: how many cells it has and shows, which
// cell lies under a point, where a scroll or a drop leaves the first visible cell, the limits
// of the in-place edit and the keys it lets through. Pixels are strip client coordinates.

namespace storyboard {

inline constexpr int kCellWidth = 138;
inline constexpr int kCellHeight = 100;
/// One line of the scroll bar is a cell, one page three cells.
inline constexpr int kLineStep = kCellWidth;
inline constexpr int kPageStep = 3 * kCellWidth;
/// The scroll bar lies at y 102 to 118, from x 2 to the client width - 2.
inline constexpr int kScrollBarTop = 102;
inline constexpr int kScrollBarBottom = 118;
inline constexpr int kScrollBarInset = 2;
/// Points nearer the left or right edge than this scroll the strip while dragging.
inline constexpr int kAutoScrollBand = 5;
inline constexpr int kAutoScrollMilliseconds = 100;
/// The limits of the in-place edit: display seconds 1 to 60, transition seconds 0 to 10.
inline constexpr int kMinPictureSeconds = 1;
inline constexpr int kMaxPictureSeconds = 60;
inline constexpr int kMinTransitionSeconds = 0;
inline constexpr int kMaxTransitionSeconds = 10;

/// Cells shown at a client width: width / 138 + 1 (the last one cut off), at least 1.
int VisibleCountFor(int clientWidth);

/// Cells of the strip: the visible count when unbound; bound, the larger of the picture
/// count and the visible count, plus 2.
int CellCountFor(bool bound, int pictureCount, int visibleCount);

/// The first visible cell kept within 0 .. cell count - visible count (0 when the cells do
/// not fill the strip), so that every visible place has a cell.
int ClampFirstVisible(int firstVisible, int cellCount, int visibleCount);

/// The cell under a client x: the first visible one left of the strip, the last visible one
/// beyond its right edge, else x / 138 + first visible.
int CellFromPoint(int x, int clientWidth, int firstVisible, int visibleCount);

/// The scroll bar's range (cell count x 138) and its page size (range / 414).
int ScrollRangeFor(int cellCount);
int ScrollPageFor(int cellCount);

/// The scroll position after a step (clamped to 0 .. range).
int ClampScrollPosition(int position, int range);

/// The first visible cell of a scroll position, within the cells.
int FirstVisibleForPosition(int position, int cellCount, int visibleCount);

/// The first visible cell after deleting the selected pictures: the lower of the old one and
/// the first selected index, minus 1, at least 0; 0 when nothing was selected; then kept
/// within the cells that remain.
int FirstVisibleAfterDelete(int oldFirstVisible, int firstSelected, int cellCount, int visibleCount);

/// The first visible cell after n pictures were dropped on the picture that was at index d
/// while e was first visible and that is now at h: the target keeps its place on screen when
/// it can, else the moved block comes into view; kept within the cells.
int FirstVisibleAfterDrop(int targetOld, int targetNew, int oldFirstVisible, int movedCount, int cellCount,
                          int visibleCount);

/// Auto-scroll while selecting or dragging.
enum class AutoScroll { kLeft = 0, kRight = 1, kStopped = 2 };
AutoScroll AutoScrollAt(int x, int clientWidth);

/// The value of an in-place edit's text: its leading decimal number (0 when there is none;
/// a number too long for an int saturates), clamped to lo .. hi.
int ParseEditValue(std::string_view text, int lo, int hi);

/// The in-place edit's key filter: true when a character may go into the text (the digits
/// 0 to 9 and Backspace); every other character is swallowed.
bool EditCharPasses(int character);

}  // namespace storyboard
