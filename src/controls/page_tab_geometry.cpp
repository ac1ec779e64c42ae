/*
 * Wraps tab lengths into rows, places the page beside the band they form and finds the tab under a
 * point, all from numbers passed in.
 */
#include "controls/page_tab_geometry.h"

#include <algorithm>

namespace page_tabs {

TabLayout LayoutTabs(const std::vector<int>& lengths, int thickness, int width, int height, long style) {
    TabLayout layout;
    if (lengths.empty()) return layout;
    const bool vertical = (style & kTabsVertical) != 0;
    const bool far = (style & kTabsBottom) != 0;
    const int room = vertical ? height : width;
    int row = 0, along = 0;
    for (int length : lengths) {
        // With lengths 50, 60 and 40 in a width of 120, the third tab would end at 150 and so
        // opens row 1. Testing along first keeps an overlong tab from leaving an empty row before
        // it.
        if (along > 0 && along + length > room) {
            ++row;
            along = 0;
        }
        const int across = far ? (vertical ? width : height) - (row + 1) * thickness : row * thickness;
        layout.items.push_back(vertical ? draw::IRect{across, along, thickness, length}
                                        : draw::IRect{along, across, length, thickness});
        along += length;
    }
    layout.rows = row + 1;
    return layout;
}

draw::IRect PlacePage(const draw::IRect& item, int rows, long style, int width, int height) {
    const bool far = (style & kTabsBottom) != 0;
    draw::IRect page;
    if (style & kTabsVertical) {
        const int band = rows * item.width;
        page = {far ? kPageMargin : band + kPageMargin, kPageMargin, width - band - 2 * kPageMargin,
                height - 2 * kPageMargin};
    } else {
        // Two rows of 20 in a client area of 200 by 150 give a band of 40 and a page of 192 by
        // 102, at y 44 or, with kTabsBottom, y 4.
        const int band = rows * item.height;
        page = {kPageMargin, far ? kPageMargin : band + kPageMargin, width - 2 * kPageMargin,
                height - band - 2 * kPageMargin};
    }
    page.width = std::max(page.width, 0);
    page.height = std::max(page.height, 0);
    return page;
}

int TabAt(const TabLayout& layout, int x, int y) {
    for (std::size_t i = 0; i < layout.items.size(); ++i) {
        const draw::IRect& r = layout.items[i];
        // Right and bottom edges are excluded, so a point where two tabs meet hits just one.
        if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace page_tabs
