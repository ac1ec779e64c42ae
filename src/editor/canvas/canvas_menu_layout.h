#pragma once

#include <functional>
#include <string>
#include <vector>

#include "editor/canvas/canvas_item.h"
#include "platform/draw/geometry.h"
#include "platform/image/raster.h"

namespace editor {

class CMenuButtonItem;

/// Buttons shown on one page of the menu layout.
inline constexpr int kMenuButtonsPerPage = 30;
/// The grey the menu layout's rectangle painter lays down.
inline constexpr ColourRef kMenuGrey = 0x808080;

/// How the grey rectangle painter combines with what is below.
enum class MenuRasterOp {
    kMerge,   ///< each channel ORed with the grey
    kInvert,  ///< each channel inverted (the grey's own value does not matter)
};

/// Paints the borderless rectangle (right column and bottom row outside), clipped to the
/// raster, through the raster operation.
void PaintGreyRect(image::Raster& target, const draw::EdgeRect& rect, MenuRasterOp op);

/// The menu layout's state inside the picture canvas (a mode no page of the program enters).
struct MenuLayoutState {
    bool active = false;
    int page = 0;
    /// The frame picture every button draws first; empty until one is set.
    CCanvasImageItem frame;
    /// Asks the project manager whether a caption is still free for a new name.
    std::function<bool(const std::string&)> isNameFree;
};

}  // namespace editor
