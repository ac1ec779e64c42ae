/*
 * Computes the music page's fixed places, the preview pane lying 3 pixels inside its frame at left
 * and right, and the track list's column widths.
 */
#include "app/music/music_layout.h"

namespace music {

int PaneHeight(int aspect) {
    return aspect == kAspect16x9 ? 126 : 168;
}

draw::IRect PreviewPaneRect(int aspect) {
    return aspect == kAspect16x9 ? draw::IRect{422, 38, kPaneWidth, 126}
                                 : draw::IRect{422, 17, kPaneWidth, 168};
}

draw::IRect PreviewFrameRect(int aspect) {
    return aspect == kAspect16x9 ? draw::IRect{419, 28, 230, 140} : draw::IRect{419, 7, 230, 182};
}

draw::IRect MusicButtonRect(int i) {
    return {230 + 83 * i, 220, 80, 24};
}

// For a list 400 wide and a scroll bar of 14, the usable width is 384 and the columns are 24, 180,
// 90 and 88. What the three divisions round away goes to the last column.
std::array<int, 4> TrackColumnWidths(int listWidth, int scrollBarWidth) {
    const int usable = listWidth - scrollBarWidth - 2;
    const int index = usable * 4 / 64;
    const int name = usable * 30 / 64;
    const int start = usable * 15 / 64;
    return {index, name, start, usable - index - name - start - 2};
}

}  // namespace music
