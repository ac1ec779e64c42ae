#pragma once

#include <array>

#include "platform/draw/geometry.h"

// The music page's places in page pixels, and the track list's column widths.

namespace music {

/// The preferences' aspect ratios.
inline constexpr int kAspect4x3 = 0;
inline constexpr int kAspect16x9 = 1;

/// The preview pane's width and its height for an aspect ratio (168 for 4:3, 126 for 16:9);
/// previews render frames of this size.
inline constexpr int kPaneWidth = 224;
int PaneHeight(int aspect);

/// The preview pane and the frame around it: 4:3 at (422, 17) in (419, 7, 230, 182), 16:9
/// 21 pixels lower in (419, 28, 230, 140). Any aspect other than 16:9 counts as 4:3.
draw::IRect PreviewPaneRect(int aspect);
draw::IRect PreviewFrameRect(int aspect);

/// The six music buttons side by side, i = 0 to 5: (230 + 83 i, 220, 80, 24).
draw::IRect MusicButtonRect(int i);

/// The four columns of the track list over its usable width (the list's width less a
/// vertical scroll bar and 2 pixels): 4/64, 30/64 and 15/64 of it (integer divisions), the
/// last the rest less 2 pixels.
std::array<int, 4> TrackColumnWidths(int listWidth, int scrollBarWidth);

}  // namespace music
