#include "render/transition_polygon.h"

#include <algorithm>
#include <cmath>

#include "platform/draw/draw_image.h"
#include "platform/draw/draw_masked.h"
#include "platform/draw/shape_mask.h"
#include "render/frame_pipeline.h"
#include "render/transition_renderer.h"
#include "render/transition_renderers.h"

PolygonFlight::PolygonFlight(int corners, int mode, int W, int H, int T)
    : m_count(std::clamp(corners, 1, kMostPieces)) {
    const float w = static_cast<float>(W), h = static_cast<float>(H), t = static_cast<float>(T);
    const float r = std::sqrt(w * w + h * h) / 2.0f;
    m_box = {0.5f * w - r, 0.5f * h - r, 2.0f * r, 2.0f * r};
    const float n = static_cast<float>(m_count);
    float angle = (1.0f / n) * 180.0f - 90.0f;
    for (int i = 0; i < m_count; ++i) {
        Piece& p = m_pieces[static_cast<std::size_t>(i)];
        p.start = angle;
        p.direction = static_cast<int>(angle + 90.0f);
        const double radians = p.direction * (3.14159265358979323846 / 180.0);
        p.velocity = {r * static_cast<float>(std::cos(radians)) / t,
                      r * static_cast<float>(std::sin(radians)) / t};
        if (mode == 0) {
            p.offset = {t * p.velocity.x, t * p.velocity.y};
            p.velocity = {-p.velocity.x, -p.velocity.y};
        }
        angle += 360.0f / n;
    }
}

void PolygonFlight::Step() {
    for (int i = 0; i < m_count; ++i) {
        Piece& p = m_pieces[static_cast<std::size_t>(i)];
        p.offset.x += p.velocity.x;
        p.offset.y += p.velocity.y;
    }
}

namespace {

// A piece is its picture seen through its half-disc: each frame draws the picture at the
// piece's offset through the half-disc moved by that offset.
class PolygonComposer final : public TransitionComposer {
public:
    explicit PolygonComposer(TransitionParams params) : m_corners(params.first), m_mode(params.second) {}

    bool HoldsIncoming() const override { return m_mode == 0; }

    void SetUp(const TransitionScene& s) override {
        m_flight = PolygonFlight(m_corners, m_mode, s.width, s.height, s.transitionFrames);
        m_mask = draw::ShapeMask(s.width, s.height);
    }

    void Compose(const TransitionScene& s, int) override {
        const image::Raster& base = m_mode == 0 ? s.outgoing : s.canvas;
        const image::Raster& pieces = m_mode == 0 ? s.canvas : s.outgoing;
        draw::DrawImage(s.frame, base, {0, 0});
        m_flight.Step();
        for (int i = 0; i < m_flight.Count(); ++i) {
            const draw::PointF at = m_flight.Offset(i);
            draw::RectF box = m_flight.PieBox();
            box.x += at.x;
            box.y += at.y;
            m_mask.Clear();
            m_mask.AddHalfDisc(box, m_flight.StartAngle(i));
            draw::DrawImageInMask(s.frame, pieces, at, m_mask);
        }
    }

private:
    int m_corners;
    int m_mode;
    PolygonFlight m_flight{3, 0, 0, 0, 1};
    draw::ShapeMask m_mask;
};

}  // namespace

int RenderPolygonTransition(RenderContext* ctx) {
    PolygonComposer composer(GetSegmentTransition(ctx).params);
    return RenderTransitionSegment(ctx, composer);
}
