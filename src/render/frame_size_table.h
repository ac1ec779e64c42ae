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
