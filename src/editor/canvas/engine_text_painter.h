#pragma once

#include "editor/canvas/canvas_text_painter.h"

namespace editor {

/// The canvas's texts through the program's text engine (Pango and Cairo): wrapped and
/// centred unhinted layouts, drawn magnified for a save. Faces are kept as named; the engine
/// draws "Arial" as Liberation Sans.
class EngineTextPainter final : public CanvasTextPainter {
public:
    /// False for a height beyond what a font can be made for (more than 16384 pixels).
    bool CanMakeFont(const text::LogFont& font) override;
    void DrawWrappedCentred(image::Raster& target, const CanvasRect& box, const std::string& value,
                            const text::LogFont& font, ColourRef colour, double scale) override;
    int MeasureLineWidth(const std::string& value, const text::LogFont& font) override;
};

}  // namespace editor
