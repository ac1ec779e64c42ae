#pragma once

#include "editor/canvas/picture_edit_host.h"
#include "model/picture_item.h"

namespace editor {

class CPictureCanvas;

/// The adjust page's three sliders without their window: "Brightness" and "Saturation"
/// (which sets the contrast) from 0 to 80, "Soften"/"Sharpen" from 0 to 60, where they start
/// for a picture, and when a move reaches the canvas.
class AdjustSliders {
public:
    enum Slider { kBrightness = 0, kContrast = 1, kSharpness = 2 };
    static constexpr int kLightMax = 80;
    static constexpr int kSharpnessMax = 60;
    /// A move of fewer positions since the last applied one is only remembered by the slider.
    static constexpr int kStep = 3;

    /// Brightness and contrast start at the picture's value when it is positive, else at 40;
    /// the third at (sharpen - soften + 10) x 3 when either count is positive (a negative one
    /// counted as 0), else at 30; each within its range.
    static int StartPosition(Slider slider, const PictureAdjustments& values);
    static int MaxPosition(Slider slider) { return slider == kSharpness ? kSharpnessMax : kLightMax; }

    /// The host and the canvas must outlive the sliders; the picture's values (none: the
    /// defaults) give the starting positions.
    AdjustSliders(CPictureCanvas& canvas, PictureEditHost& host);

    /// Starts again from the picture's values, as for a newly opened picture.
    void Reset();
    /// The position the slider's last applied change left it at.
    int AppliedPosition(Slider slider) const { return m_applied[slider]; }
    /// The slider now stands at `position` (clamped to its range). From kStep positions away
    /// from the applied one: brightness or contrast changes by the movement with the position
    /// stored as the picture's value, or a sharpen pass (moved right) or a soften pass (moved
    /// left); the picture is marked modified and true is returned.
    bool Move(Slider slider, int position);

private:
    CPictureCanvas& m_canvas;
    PictureEditHost& m_host;
    int m_applied[3] = {};
};

}  // namespace editor
