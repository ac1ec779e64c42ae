/*
 * Sweeps a twist across the frame: columns near a moving front are squeezed toward the middle row,
 * with one picture behind the front and the other ahead of it. Advance moves the front, and the
 * bands then derive the column limits and heights from its position without changing it. Both
 * pictures stand still, so a column's source depends only on its index.
 */
#include "render/transition_twist.h"

#include <cmath>

#include "platform/draw/draw_image.h"
#include "platform/draw/fill.h"
#include "render/frame_pipeline.h"
#include "render/transition_renderer.h"
#include "render/transition_renderers.h"

namespace {
constexpr double kExponent = 0.7692307974459868;  // 1 / 1.3 in single precision
}

// The front starts a quarter width outside the frame and travels 1.5 W, ending a quarter width
// beyond the other side. The squeezed zone is therefore outside at both ends, and the last step
// shows the incoming picture unsqueezed.
TwistFront::TwistFront(int direction, int W, int H, int T) : m_width(W) {
    const float w = static_cast<float>(W);
    m_quarter = 0.25f * w;
    m_position = direction == 0 ? -m_quarter : 1.25f * w;
    m_step = (direction == 0 ? 1.5f : -1.5f) * w / static_cast<float>(T);
    const double reach = std::pow(static_cast<double>(m_quarter), kExponent);
    // Scaled so that a column a quarter width from the front has half height H / 2, its full size;
    // a zero width gives 0 instead of a division by zero.
    m_scale = reach > 0.0 ? 0.5 * H / reach : 0.0;
}

void TwistFront::Step() {
    m_position += m_step;
}

TwistFront::Bands TwistFront::Columns() const {
    // Rounds up to the first whole column at or past v and limits it to 0..W while still a double,
    // before the cast. For W = 400 and the front at -90 the limits are 0, 0 and 10.
    auto up = [this](float v) {
        const double c = std::ceil(static_cast<double>(v));
        if (!(c > 0)) return 0;
        if (!(c < m_width)) return m_width;
        return static_cast<int>(c);
    };
    return {up(m_position - m_quarter), up(m_position), up(m_position + m_quarter)};
}

// The height falls to 0 at the front. With W = 400 and H = 300 a column 100 away gets 150, and one
// 50 away about 88.
float TwistFront::HalfHeight(int k) const {
    const double distance = std::fabs(static_cast<double>(m_position) - k);
    return static_cast<float>(std::pow(distance, kExponent) * m_scale);
}

namespace {

// Columns are drawn straight from the outgoing copy and the held canvas as one-pixel
// source rectangles; the unsqueezed bands go across in one drawing each.
class TwistComposer final : public TransitionComposer {
public:
    explicit TwistComposer(int direction) : m_direction(direction) {}

    bool HoldsIncoming() const override { return true; }

    void SetUp(const TransitionScene& s) override {
        m_front = TwistFront(m_direction, s.width, s.height, s.transitionFrames);
    }

    void Advance(const TransitionScene&, int) override { m_front.Step(); }

    void DrawRows(const TransitionScene& s, const draw::IRect& rows) const override {
        const TwistFront::Bands c = m_front.Columns();
        const image::Raster& behind = m_direction == 0 ? s.canvas : s.outgoing;
        const image::Raster& ahead = m_direction == 0 ? s.outgoing : s.canvas;
        // Squeezed columns leave gaps above and below them, which show this background.
        draw::FillRect(s.frame, rows, s.background, draw::Composite::kSourceCopy);
        Band(s, rows, behind, 0, c.a);
        for (int k = c.a; k < c.e; ++k) Squeezed(s, rows, k < c.b ? behind : ahead, k);
        Band(s, rows, ahead, c.e, s.width);
    }

private:
    static void Band(const TransitionScene& s, const draw::IRect& rows, const image::Raster& src, int x0,
                     int x1) {
        // A limit at the frame's edge leaves an empty band, which is skipped.
        if (x1 <= x0) return;
        draw::Paint paint;
        paint.clip = draw::IRect{x0, 0, x1 - x0, s.height};
        draw::DrawImage(s.frame, src, {0, 0}, InRows(rows, paint));
    }

    void Squeezed(const TransitionScene& s, const draw::IRect& rows, const image::Raster& src, int k) const {
        const float half = m_front.HalfHeight(k);
        const float x = static_cast<float>(k);
        const draw::RectF rect{x, static_cast<float>(s.height / 2) - half, 1.0f, 2.0f * half};
        draw::DrawImageRectRect(s.frame, src, rect, {x, 0, 1.0f, static_cast<float>(s.height)}, InRows(rows));
    }

    int m_direction;
    TwistFront m_front{0, 0, 0, 1};
};

}  // namespace

int RenderTwistTransition(RenderContext* ctx) {
    TwistComposer composer(GetSegmentTransition(ctx).params.first);
    return RenderTransitionSegment(ctx, composer);
}
