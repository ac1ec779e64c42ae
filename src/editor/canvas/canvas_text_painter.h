#pragma once

#include <string>

#include "editor/canvas/canvas_geometry.h"
#include "model/edit_records.h"
#include "platform/image/raster.h"
#include "platform/text/log_font.h"

namespace editor {

/// What the canvas needs of the text engine: a text laid out in a box and the width of one
/// line. The canvas calls it on the user-interface thread only.
class CanvasTextPainter {
public:
    virtual ~CanvasTextPainter() = default;

    /// True when a real font can be made from the description.
    virtual bool CanMakeFont(const text::LogFont& font) = 0;

    /// Draws `value` in the font and colour (0x00BBGGRR) into the raster: wrapped at word
    /// breaks to the width of `box`, each line centred in it, from the box's top edge down;
    /// tabs expanded, '&' drawn as it is; clipped to the raster but not to the box. Only the
    /// pixels of the text change. Box and font are in canvas pixels; the layout made there is
    /// drawn magnified by `scale` (the picture's pixels per canvas pixel when a save bakes it),
    /// so that it wraps and breaks the same at every scale.
    virtual void DrawWrappedCentred(image::Raster& target, const CanvasRect& box, const std::string& value,
                                    const text::LogFont& font, ColourRef colour, double scale) = 0;

    /// The width in pixels of `value` laid out on one line in the font.
    virtual int MeasureLineWidth(const std::string& value, const text::LogFont& font) = 0;
};

}  // namespace editor
