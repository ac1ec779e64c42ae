#pragma once

#include <array>
#include <string>

class CPictureItem;

// The detail list's columns and row texts, without windows.

namespace picture_details {

inline constexpr int kColumnCount = 7;

/// The column headers, in order.
inline constexpr std::array<const char*, kColumnCount> kHeaders = {
    "FileName", "Size", "Time", "Type", "Duration", "Transition Effect", "Image Effect"};

/// The column widths for a usable width W (the window's width minus a vertical scroll bar
/// minus 2): 16, 6, 8, 8, 6 and 10 sixty-fourths of W (integer products divided by 64), the
/// last column W minus the others minus 2 (never below 0). When the "Time" column's share
/// is narrower than `timeWidth`, the time's text, it takes that width from the "FileName"
/// column, which keeps at least half its share.
std::array<int, kColumnCount> ColumnWidths(int usableWidth, int timeWidth = 0);

/// The usable width of a window `windowWidth` wide beside a scroll bar `scrollBarWidth` wide.
int UsableWidth(int windowWidth, int scrollBarWidth);

/// The texts of a picture's row: file name, size text, creation time ("%B %d %H:%M:%S" in
/// the C locale, local time), type name, "<transition seconds>sec.", the transition type's
/// name and the motion effect's name (empty for a code outside the tables).
std::array<std::string, kColumnCount> RowTexts(const CPictureItem& picture);

}  // namespace picture_details
