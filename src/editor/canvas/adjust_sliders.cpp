/*
 * Turns slider positions into edits of the picture. Reset reads the stored adjustments through the
 * host and takes the positions they give as already applied, without touching the canvas. Move
 * compares a new position with the applied one, sends the change to the canvas and has the host
 * mark the picture modified.
 */
#include "editor/canvas/adjust_sliders.h"

#include <algorithm>
#include <cstdlib>

#include "editor/canvas/picture_canvas.h"

namespace editor {

int AdjustSliders::StartPosition(Slider slider, const PictureAdjustments& values) {
    int position = 0;
    switch (slider) {
        case kBrightness:
            position = values.brightness > 0 ? values.brightness : kLightMax / 2;
            break;
        case kContrast:
            position = values.contrast > 0 ? values.contrast : kLightMax / 2;
            break;
        case kSharpness: {
            const long long sharpen = std::max(0, values.sharpen), soften = std::max(0, values.soften);
            // Two sharpen and five soften passes give (2 - 5 + 10) * 3 = 21. The sum is 64-bit, so
            // large counts cannot overflow before the clamp.
            const long long raw = sharpen > 0 || soften > 0 ? (sharpen - soften + 10) * 3 : kSharpnessMax / 2;
            position = static_cast<int>(std::clamp<long long>(raw, 0, kSharpnessMax));
            break;
        }
    }
    return std::clamp(position, 0, MaxPosition(slider));
}

AdjustSliders::AdjustSliders(CPictureCanvas& canvas, PictureEditHost& host) : m_canvas(canvas), m_host(host) {
    Reset();
}

void AdjustSliders::Reset() {
    const CPictureItem* picture = m_host.GetPicture();
    const PictureAdjustments values = picture ? picture->GetAdjustments() : PictureAdjustments{};
    for (const Slider slider : {kBrightness, kContrast, kSharpness})
        m_applied[slider] = StartPosition(slider, values);
}

bool AdjustSliders::Move(Slider slider, int position) {
    position = std::clamp(position, 0, MaxPosition(slider));
    const int movement = position - m_applied[slider];
    // m_applied is left alone here, so small moves add up: from 40, going to 42 does nothing and
    // going on to 43 counts as 3.
    if (std::abs(movement) < kStep || !m_canvas.HasPicture()) return false;
    switch (slider) {
        case kBrightness:
            m_canvas.SetBrightness(movement, position);
            break;
        case kContrast:
            m_canvas.SetContrast(movement, position);
            break;
        case kSharpness:
            // One pass however long the move; only its direction matters.
            if (movement > 0)
                m_canvas.Sharpen();
            else
                m_canvas.Soften();
            break;
    }
    m_applied[slider] = position;
    m_host.MarkPictureModified();
    return true;
}

}  // namespace editor
