/*
 * Turns a point into a cell number by integer division, with each divisor checked against zero
 * first.
 */
#include "app/tab_strip_layout.h"

namespace tab_strip {

int CellAt(int x, int y, const draw::IRect& rect, int cells) {
    if (cells <= 0) return -1;
    const int rows = cells / kCellsPerRow + (cells % kCellsPerRow != 0 ? 1 : 0);
    const int rowHeight = rect.height / rows;
    if (x < rect.x || y < rect.y || x >= rect.x + rect.width || y >= rect.y + rect.height) return -1;
    if (rowHeight == 0) return -1;
    const int row = (y - rect.y) / rowHeight;
    const int lastRowCells = cells % kCellsPerRow;
    // Six cells in a 400 x 60 strip at the origin: (250, 40) is in row 1, whose two cells are 200
    // wide, so 4 + 1 = 5.
    const int cellsInRow = (lastRowCells == 0 || row != rows - 1) ? kCellsPerRow : lastRowCells;
    const int cellWidth = rect.width / cellsInRow;
    if (cellWidth == 0) return -1;
    return row * kCellsPerRow + (x - rect.x) / cellWidth;
}

}  // namespace tab_strip
