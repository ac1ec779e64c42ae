#pragma once

#include <span>
#include <string>
#include <vector>

#include "platform/image/raster.h"

namespace effect_covers {

/// One row of the contact sheet: a transition's name, a line about its parameters and its
/// frames (24-bit, all of one size), one under each column caption.
struct SheetRow {
    std::string title;
    std::string detail;
    std::vector<const image::Raster*> frames;
};

/// A cover picture shown at the foot of the sheet, with its file name.
struct SheetCover {
    std::string name;
    const image::Raster* picture = nullptr;
};

/// Draws the contact sheet, for a person to look at: the column captions, one labelled row
/// of frames per transition, and the covers in rows of ten. PNG bytes; empty when the
/// drawing fails or a row's frames are missing.
std::string DrawContactSheet(std::span<const std::string> captions, std::span<const SheetRow> rows,
                             std::span<const SheetCover> covers);

}  // namespace effect_covers
