/*
 * Draws one picture at frame size and the other over it, scaled and partly transparent. The
 * composer keeps the rectangle and alpha that the last Advance got from the motion, and DrawRows
 * uses them for whatever rows it is given. SetUp has to run first, since it gives the motion its
 * real size and frame count.
 */
#include "render/transition_zoom.h"

#include "platform/draw/draw_image.h"
#include "render/frame_pipeline.h"
#include "render/transition_renderer.h"
#include "render/transition_renderers.h"

namespace {
constexpr float kMostAlpha = 0.85f;
}

// Each edge travels 2 W / T a frame. With W = 640 and T = 20, zoom in goes from x = 0, width 640
// to x = -1280, width 3200 in steps of 64 and 128.
ZoomMotion::ZoomMotion(int mode, int W, int H, int T) : m_mode(mode), m_inverseT(1.0 / T) {
    const float w = static_cast<float>(W), h = static_cast<float>(H);
    const float dx = static_cast<float>(2.0 * w * m_inverseT), dy = static_cast<float>(2.0 * h * m_inverseT);
    if (mode == 0) {
        m_rect = {0, 0, w, h};
        m_dx = -dx, m_dy = -dy;
    } else {
        m_rect = {-2.0f * w, -2.0f * h, 5.0f * w, 5.0f * h};
        m_dx = dx, m_dy = dy;
    }
}

ZoomMotion::Frame ZoomMotion::Step(int f) {
    // The alpha comes from f but the rectangle from the number of calls, so a skipped or repeated
    // call puts them out of step.
    const double progress = f * m_inverseT;
    const double alpha = m_mode == 0 ? kMostAlpha * (1.0 - progress) : kMostAlpha * progress;
    m_rect.x += m_dx;
    m_rect.y += m_dy;
    // The size changes by twice the shift of the corner, which keeps the centre in place.
    m_rect.width -= 2.0f * m_dx;
    m_rect.height -= 2.0f * m_dy;
    return {m_rect, static_cast<float>(alpha)};
}

namespace {

class ZoomComposer final : public TransitionComposer {
public:
    explicit ZoomComposer(int mode) : m_mode(mode) {}

    void SetUp(const TransitionScene& s) override {
        m_motion = ZoomMotion(m_mode, s.width, s.height, s.transitionFrames);
    }

    void Advance(const TransitionScene&, int f) override { m_step = m_motion.Step(f); }

    void DrawRows(const TransitionScene& s, const draw::IRect& rows) const override {
        const draw::Paint opaque = InRows(rows);
        draw::Paint paint = opaque;
        paint.alpha = m_step.alpha;
        const draw::RectF whole{0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
        const bool in = m_mode == 0;
        // The unscaled picture must be drawn first, or it would hide the zoomed one.
        draw::DrawImage(s.frame, in ? s.canvas : s.outgoing, {0, 0}, opaque);
        draw::DrawImageRectRect(s.frame, in ? s.outgoing : s.canvas, m_step.rect, whole, paint);
    }

private:
    int m_mode;
    ZoomMotion::Frame m_step{};
    ZoomMotion m_motion{0, 0, 0, 1};
};

}  // namespace

int RenderZoomTransition(RenderContext* ctx) {
    ZoomComposer composer(GetSegmentTransition(ctx).params.first);
    return RenderTransitionSegment(ctx, composer);
}
