/*
 * Turns the picture like a row of vertical blinds: each slat narrows to nothing showing the
 * outgoing picture, then widens again showing the canvas, with the slats starting one after
 * another. SetUp fixes each slat's delay and step, and Advance changes its rectangle a little at a
 * time, so frames must be advanced once each and in order. DrawRows only reads the result.
 */
#include "render/transition_blinds.h"

#include <algorithm>
#include <array>

#include "platform/draw/draw_image.h"
#include "platform/draw/fill.h"
#include "render/frame_pipeline.h"
#include "render/transition_renderer.h"
#include "render/transition_renderers.h"
#include "render/transition_strips.h"

// With n = 10 and T = 60, direction 0 delays slat 1 by 2 frames (from 2.4) and slat 9 by 21. The
// other direction runs from 24 for slat 0 down to 2 for slat 9. No delay exceeds 0.4 T, which
// leaves 0.6 T for closing and opening.
int BlindDelay(int direction, int n, int T, int k) {
    const int steps = direction == 0 ? k : n - k;
    return static_cast<int>(steps * T * 0.4 / n);
}

// With T = 60 and a delay of 2, a slat waits in frames 0 and 1, closes in 2 to 19, opens in 20 to
// 37 and is open from 38.
BlindPhase BlindPhaseAt(int delay, int T, int f) {
    if (f < delay) return BlindPhase::kWaiting;
    if (f < delay + 0.3 * T) return BlindPhase::kClosing;
    if (f < delay + 0.6 * T) return BlindPhase::kOpening;
    return BlindPhase::kOpen;
}

namespace {

constexpr int kMostBlinds = 10;

// Each slat draws its part of the outgoing copy or of the canvas straight from the
// picture, as a source rectangle: the sampling stays inside it, as from a bitmap of its own.
class BlindsComposer final : public TransitionComposer {
public:
    // The limit keeps the count within m_slats and above 0, since BlindDelay divides by it.
    explicit BlindsComposer(TransitionParams params)
        : m_direction(params.first), m_count(std::clamp(params.second, 1, kMostBlinds)) {}

    void SetUp(const TransitionScene& s) override {
        for (int k = 0; k < m_count; ++k) {
            Slat& slat = m_slats[static_cast<std::size_t>(k)];
            slat.span = DivideStrip(s.width, m_count, k);
            slat.rect = {static_cast<float>(slat.span.x), 0, static_cast<float>(slat.span.width),
                         static_cast<float>(s.height)};
            slat.step = static_cast<float>(slat.span.width / (0.3 * s.transitionFrames));
            slat.delay = BlindDelay(m_direction, m_count, s.transitionFrames, k);
        }
    }

    void Advance(const TransitionScene& s, int f) override {
        for (int k = 0; k < m_count; ++k) {
            Slat& slat = m_slats[static_cast<std::size_t>(k)];
            bool incoming = false;
            switch (BlindPhaseAt(slat.delay, s.transitionFrames, f)) {
                case BlindPhase::kWaiting:
                    break;
                case BlindPhase::kClosing:
                    // Half the step on x keeps the slat's centre in place. A slat 36 wide at T =
                    // 60 has a step of 2: its left edge moves in by 1 and its right edge by 1,
                    // reaching zero width after 18 frames.
                    slat.rect.x += slat.step / 2.0f;
                    slat.rect.width -= slat.step;
                    break;
                case BlindPhase::kOpening:
                    slat.rect.x -= slat.step / 2.0f;
                    slat.rect.width += slat.step;
                    incoming = true;
                    break;
                case BlindPhase::kOpen:
                    incoming = true;
                    break;
            }
            slat.incoming = incoming;
        }
    }

    void DrawRows(const TransitionScene& s, const draw::IRect& rows) const override {
        draw::FillRect(s.frame, rows, s.background, draw::Composite::kSourceCopy);
        const draw::Paint paint = InRows(rows);
        for (int k = 0; k < m_count; ++k) {
            const Slat& slat = m_slats[static_cast<std::size_t>(k)];
            // A slat that overshot zero width by part of a step shows nothing.
            if (!(slat.rect.width > 0.0f) || slat.span.width == 0) continue;
            // The source stays the slat's full span, so the picture is squeezed into the narrowed
            // rectangle rather than cropped.
            const draw::RectF source{static_cast<float>(slat.span.x), 0, static_cast<float>(slat.span.width),
                                     static_cast<float>(s.height)};
            draw::DrawImageRectRect(s.frame, slat.incoming ? s.canvas : s.outgoing, slat.rect, source, paint);
        }
    }

private:
    struct Slat {
        StripSpan span;
        draw::RectF rect;
        float step = 0.0f;
        int delay = 0;
        bool incoming = false;  ///< shows the canvas in the current frame
    };

    int m_direction;
    int m_count;
    std::array<Slat, kMostBlinds> m_slats{};
};

}  // namespace

int RenderBlindTransition(RenderContext* ctx) {
    BlindsComposer composer(GetSegmentTransition(ctx).params);
    return RenderTransitionSegment(ctx, composer);
}
