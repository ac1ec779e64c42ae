/*
 * Blends the outgoing picture into the canvas, either directly or by way of white or black.
 * AlphaTransitionStep decides layers and alpha from the frame number alone; Advance stores its
 * answer, and DrawRows paints from it, so Advance must come first for each frame.
 */
#include "render/transition_alpha.h"

#include <algorithm>
#include <cmath>

#include "platform/draw/draw_image.h"
#include "platform/draw/fill.h"
#include "render/frame_pipeline.h"
#include "render/transition_renderer.h"
#include "render/transition_renderers.h"

AlphaTransitionFrame AlphaTransitionStep(int mode, int T, int f) {
    using Layers = AlphaTransitionFrame::Layers;
    const float t = static_cast<float>(T);
    if (mode == 0) return {Layers::kCanvasOverOutgoing, static_cast<float>(f + 1) / t};
    // T / 2 rounds down, so an odd T gives the second half the extra frame. With T = 5 the colour
    // takes 0.4 and 0.8, then the canvas 0.4, 0.8 and 1.2, which is cut to 1. The first half needs
    // no limit, as 2 (f + 1) never exceeds T there.
    const int half = T / 2;
    if (f < half) return {Layers::kColourOverOutgoing, 2.0f * static_cast<float>(f + 1) / t};
    return {Layers::kCanvasOverColour, std::min(1.0f, 2.0f * static_cast<float>(f - half + 1) / t)};
}

namespace {

class AlphaComposer final : public TransitionComposer {
public:
    explicit AlphaComposer(int mode) : m_mode(mode) {}

    void Advance(const TransitionScene& s, int f) override {
        m_step = AlphaTransitionStep(m_mode, s.transitionFrames, f);
    }

    void DrawRows(const TransitionScene& s, const draw::IRect& rows) const override {
        using Layers = AlphaTransitionFrame::Layers;
        const std::uint32_t colour = m_mode == 1 ? 0xFFFFFFFF : 0xFF000000;
        const draw::Paint opaque = InRows(rows);
        draw::Paint paint = opaque;
        paint.alpha = m_step.alpha;
        switch (m_step.layers) {
            case Layers::kCanvasOverOutgoing:
                draw::DrawImage(s.frame, s.outgoing, {0, 0}, opaque);
                draw::DrawImage(s.frame, s.canvas, {0, 0}, paint);
                break;
            case Layers::kColourOverOutgoing: {
                draw::DrawImage(s.frame, s.outgoing, {0, 0}, opaque);
                // FillRect takes its alpha in the colour's top byte, so the fraction is scaled to
                // 0..255 and replaces the colour's own opaque alpha: 0.4 of white becomes 102 over
                // 0xFFFFFF.
                const auto a =
                    static_cast<std::uint32_t>(std::lround(std::clamp(m_step.alpha, 0.0f, 1.0f) * 255.0f));
                draw::FillRect(s.frame, rows, (a << 24) | (colour & 0xFFFFFF), draw::Composite::kSourceOver);
                break;
            }
            case Layers::kCanvasOverColour:
                draw::FillRect(s.frame, rows, colour, draw::Composite::kSourceCopy);
                draw::DrawImage(s.frame, s.canvas, {0, 0}, paint);
                break;
        }
    }

private:
    int m_mode;
    AlphaTransitionFrame m_step{};
};

}  // namespace

int RenderAlphaTransition(RenderContext* ctx) {
    AlphaComposer composer(GetSegmentTransition(ctx).params.first);
    return RenderTransitionSegment(ctx, composer);
}
