#pragma once

// Where a click on the main window's tab strip lands. No wx here.

#include "platform/draw/geometry.h"

namespace tab_strip {

/// Cells per full row of the strip.
inline constexpr int kCellsPerRow = 4;

/// The cell under a client point of a strip of `cells` cells laid out in rows of four (a
/// last row that is not full shares the width among its cells): row = (y - rect.y) / (height /
/// rows), then row * 4 + (x - rect.x) / (width / cells in that row), in integer divisions. -1
/// for a point outside the rectangle, or for a strip too small to hold its cells. The
/// result may name no page (a point below the last whole row); callers ignore such an index.
int CellAt(int x, int y, const draw::IRect& rect, int cells);

}  // namespace tab_strip
