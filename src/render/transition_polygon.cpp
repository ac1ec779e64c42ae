/*
 * Flies half-disc cutouts of one picture over the other. The flight turns a corner count into
 * start angles, offsets and velocities per frame; the composer steps it, rebuilds the masks at the
 * new offsets and then draws. SetUp has to run before Advance, because it replaces the placeholder
 * flight and gives the masks their frame size. Drawing only reads what Advance left, so several
 * bands can run at once.
 */
#include "render/transition_polygon.h"

#include <algorithm>
#include <cmath>

#include "platform/draw/draw_image.h"
#include "platform/draw/draw_masked.h"
#include "platform/draw/shape_mask.h"
#include "render/frame_pipeline.h"
#include "render/transition_renderer.h"
#include "render/transition_renderers.h"

// The clamp keeps n from being zero in the divisions and the loops inside the piece array. With n
// = 3 the start angles are -30, 90 and 210 and the directions 60, 180 and 300. T has to be at
// least 1, since the velocities divide by it.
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
        // Only the travel direction is cut to whole degrees: with n = 7 the first piece starts at
        // about -64.29 and travels along 25, not 25.71.
        p.direction = static_cast<int>(angle + 90.0f);
        const double radians = p.direction * (3.14159265358979323846 / 180.0);
        p.velocity = {r * static_cast<float>(std::cos(radians)) / t,
                      r * static_cast<float>(std::sin(radians)) / t};
        // Flying in runs the same path backwards: the offset starts T steps out, then the velocity
        // is reversed, so T steps bring it back to about zero. The offset must be taken before the
        // signs change.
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
// piece's offset through the half-disc moved by that offset. Every piece keeps its own
// mask, made before the frame is drawn, so the bands of a frame only read them.
class PolygonComposer final : public TransitionComposer {
public:
    explicit PolygonComposer(TransitionParams params) : m_corners(params.first), m_mode(params.second) {}

    // Flying in, the pieces carry the incoming picture, so it is held; flying out, it lies
    // underneath and keeps moving.
    bool HoldsIncoming() const override { return m_mode == 0; }

    void SetUp(const TransitionScene& s) override {
        m_flight = PolygonFlight(m_corners, m_mode, s.width, s.height, s.transitionFrames);
        for (int i = 0; i < m_flight.Count(); ++i)
            m_masks[static_cast<std::size_t>(i)] = draw::ShapeMask(s.width, s.height);
    }

    void Advance(const TransitionScene&, int) override {
        m_flight.Step();
        for (int i = 0; i < m_flight.Count(); ++i) {
            const draw::PointF at = m_flight.Offset(i);
            draw::RectF box = m_flight.PieBox();
            box.x += at.x;
            box.y += at.y;
            draw::ShapeMask& mask = m_masks[static_cast<std::size_t>(i)];
            mask.Clear();
            mask.AddHalfDisc(box, m_flight.StartAngle(i));
            mask.ResolveSpans();
        }
    }

    void DrawRows(const TransitionScene& s, const draw::IRect& rows) const override {
        const image::Raster& base = m_mode == 0 ? s.outgoing : s.canvas;
        const image::Raster& pieces = m_mode == 0 ? s.canvas : s.outgoing;
        const draw::Paint paint = InRows(rows);
        draw::DrawImage(s.frame, base, {0, 0}, paint);
        for (int i = 0; i < m_flight.Count(); ++i)
            draw::DrawImageInMask(s.frame, pieces, m_flight.Offset(i), m_masks[static_cast<std::size_t>(i)],
                                  paint);
    }

private:
    int m_corners;
    int m_mode;
    // T = 1 keeps the constructor's division defined until SetUp supplies the real flight.
    PolygonFlight m_flight{3, 0, 0, 0, 1};
    std::array<draw::ShapeMask, PolygonFlight::kMostPieces> m_masks;
};

}  // namespace

int RenderPolygonTransition(RenderContext* ctx) {
    PolygonComposer composer(GetSegmentTransition(ctx).params);
    return RenderTransitionSegment(ctx, composer);
}
