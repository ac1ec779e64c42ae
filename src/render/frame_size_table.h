#pragma once

#include <span>
#include <string_view>

/// One named frame size of the output profiles.
struct FrameSizeRow {
    int index;
    int width;
    int height;
    const char* name;  ///< "720x480" and so on
};

/// The 23 named frame sizes in row order. "320x240" stands twice (rows 8 and 21).
std::span<const FrameSizeRow> FrameSizeTable();

/// The first row whose name equals `name` as a whole string (so "320x240" finds row 8);
/// null when no row has that name.
const FrameSizeRow* FindFrameSize(std::string_view name);

/// The shape a frame is shown at, as width:height.
struct DisplayAspect {
    int num = 4;
    int den = 3;
    bool operator==(const DisplayAspect&) const = default;
};

/// The disc sizes (rows 0 to 5: the DVD, SVCD and VCD frames) are stored with pixels that
/// are not square and shown at 4:3 (aspect flag 0) or 16:9 (any other flag); every other
/// size has square pixels and is shown at its own width:height, reduced. Under the video
/// codec "h263" or "h263p" a frame of one of that codec's own sizes (128x96, 176x144,
/// 352x288, 704x576, 1408x1152) has the pixels of 12:11 its streams always give those sizes,
/// whatever the flag: 176x144 and 352x288 are shown at 4:3.
DisplayAspect FrameDisplayAspect(const FrameSizeRow& row, int aspectFlag, std::string_view videoCodec = {});

/// The width in square pixels of a frame `height` high shown at `aspect` (rounded to the
/// nearest whole pixel, at least 1): 640 for 720x480 at 4:3, 768 for 720x576 at 4:3, 853
/// for 720x480 at 16:9; a square-pixel frame's own width.
int DisplayWidth(int height, DisplayAspect aspect);
