#pragma once

#include <vector>

#include "platform/draw/geometry.h"

// Where the page tab control puts its tabs and its pages, as numbers. No wx here.

namespace page_tabs {

/// Tab style bits of the page tab control: tabs along the bottom (or, with vertical tabs, along
/// the right edge) and tabs down a side instead of along the top.
inline constexpr long kTabsBottom = 0x02;
inline constexpr long kTabsVertical = 0x80;

/// Thickness of one row of tabs, in pixels.
inline constexpr int kItemThickness = 20;
/// Space left and right of a tab's title.
inline constexpr int kTitlePadding = 6;
/// Margin between a page and the control's edges and the tab band.
inline constexpr int kPageMargin = 4;

/// The tab items of a control and the number of rows (columns for vertical tabs) they need.
struct TabLayout {
    std::vector<draw::IRect> items;
    int rows = 0;
};

/// Lays out tabs of the given lengths along the strip (titles plus padding), wrapping into a
/// new row when the next tab would pass the client edge; the first tab of a row is always
/// placed. Rows of `thickness` pixels stack away from the page: from the top (or the left for
/// vertical tabs), or from the bottom (right) with kTabsBottom.
TabLayout LayoutTabs(const std::vector<int>& lengths, int thickness, int width, int height, long style);

/// The page's place in a client area of width x height, given one tab item and the row count:
/// a margin of 4 to the control's edges and to the band of rows x the item's thickness.
/// Sizes below zero become zero.
draw::IRect PlacePage(const draw::IRect& item, int rows, long style, int width, int height);

/// The tab under a client point, or -1.
int TabAt(const TabLayout& layout, int x, int y);

}  // namespace page_tabs
