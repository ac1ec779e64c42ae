/*
 * Folds the outgoing picture's strips away against one side while the incoming ones unfold from
 * the other. AccordionFold holds only geometry and shade; the composer owns the strip bitmaps.
 * SetUp cuts every strip, Advance shades the odd ones for frame f and then steps the corners, and
 * DrawRows only reads that state. Frame f is thus drawn after f + 1 steps, and Advance must run
 * once per frame, in order, before the drawing.
 */
#include "render/transition_accordion.h"

#include <algorithm>

#include "platform/draw/copy_area.h"
#include "platform/draw/draw_image.h"
#include "platform/draw/fill.h"
#include "render/frame_pipeline.h"
#include "render/transition_renderer.h"
#include "render/transition_renderers.h"

// T must be above 0, as each speed is a distance divided by it. The incoming strips start with no
// width at the near edge, their odd boundaries 0.2 H down, the same depth the outgoing ones reach
// at the end.
AccordionFold::AccordionFold(int direction, int W, int H, int T) {
    const float h = static_cast<float>(H), t = static_cast<float>(T);
    const float start = direction == 0 ? 0.0f : static_cast<float>(W);
    std::array<float, kStrips> fraction{};
    for (int k = 0; k < kStrips; ++k) {
        Strip& s = m_strips[static_cast<std::size_t>(k)];
        s.span = DivideStrip(W, kStrips, k);
        fraction[static_cast<std::size_t>(k)] = static_cast<float>(s.span.width) / t;
        const float x0 = static_cast<float>(s.span.x), x1 = static_cast<float>(s.span.x + s.span.width);
        s.outgoing = {{x0, 0}, {x1, 0}, {x0, h}};
        if (k % 2 == 0)
            s.incoming = {{start, 0}, {start, 0.2f * h}, {start, h}};
        else
            s.incoming = {{start, 0.2f * h}, {start, 0}, {start, 1.2f * h}};
    }
    // Speeds belong to boundaries, so neighbouring strips stay joined. With direction 0, T = 50
    // and strips 100 wide, each strip's share is 2 a frame: boundary 2 moves by 8 on the outgoing
    // side, from 200 to 600, and by 4 on the incoming side, from 0 to 200.
    for (int j = 0; j <= kStrips; ++j) {
        float before = 0.0f, after = 0.0f;
        for (int m = 0; m < j; ++m) before += fraction[static_cast<std::size_t>(m)];
        for (int m = j; m < kStrips; ++m) after += fraction[static_cast<std::size_t>(m)];
        const auto b = static_cast<std::size_t>(j);
        m_outgoingSpeed[b] = direction == 0 ? after : -before;
        m_incomingSpeed[b] = direction == 0 ? before : -after;
    }
    m_fold = 0.2f * h / t;
    m_shadeStep = 255.0f / t;
}

// With T = 60 the step is 4.25: frame 0 gives 4, frame 29 gives 127 (from 127.5) and frame 59
// gives 255.
int AccordionFold::Shade(int f) const {
    return std::min(255, static_cast<int>(static_cast<float>(f + 1) * m_shadeStep));
}

void AccordionFold::Step() {
    for (int k = 0; k < kStrips; ++k) {
        Strip& s = m_strips[static_cast<std::size_t>(k)];
        const float out0 = m_outgoingSpeed[static_cast<std::size_t>(k)];
        const float out1 = m_outgoingSpeed[static_cast<std::size_t>(k + 1)];
        const float in0 = m_incomingSpeed[static_cast<std::size_t>(k)];
        const float in1 = m_incomingSpeed[static_cast<std::size_t>(k + 1)];
        s.outgoing.upperLeft.x += out0;
        s.outgoing.lowerLeft.x += out0;
        s.outgoing.upperRight.x += out1;
        s.incoming.upperLeft.x += in0;
        s.incoming.lowerLeft.x += in0;
        s.incoming.upperRight.x += in1;
        // Even strips shift their right edge and odd ones their left, so the two strips at an odd
        // boundary move down or up together, while even boundaries stay level. The right edge
        // needs one corner moved, as the lower right follows from the other three.
        if (k % 2 == 0) {
            s.outgoing.upperRight.y += m_fold;
            s.incoming.upperRight.y -= m_fold;
        } else {
            s.outgoing.upperLeft.y += m_fold;
            s.outgoing.lowerLeft.y += m_fold;
            s.incoming.upperLeft.y -= m_fold;
            s.incoming.lowerLeft.y -= m_fold;
        }
    }
}

namespace {

void DrawStrip(image::Raster& frame, const image::Raster& strip, const StripCorners& c,
               const draw::Paint& paint) {
    if (!strip.IsEmpty()) draw::DrawImagePoints(frame, strip, c.upperLeft, c.upperRight, c.lowerLeft, paint);
}

// The strip bitmaps are cut once; only the odd strips are cut again every frame, to take
// the frame's shade over a fresh copy.
class AccordionComposer final : public TransitionComposer {
public:
    explicit AccordionComposer(int direction) : m_direction(direction) {}

    // The even strips keep the canvas as SetUp cut it, so the canvas must stay the same throughout
    // the transition.
    bool HoldsIncoming() const override { return true; }

    void SetUp(const TransitionScene& s) override {
        m_fold = AccordionFold(m_direction, s.width, s.height, s.transitionFrames);
        for (int k = 0; k < AccordionFold::kStrips; ++k) {
            const StripSpan span = m_fold.StripAt(k).span;
            const auto i = static_cast<std::size_t>(k);
            m_outgoing[i] = image::Raster::Create(span.width, s.height, image::PixelFormat::kBgr24);
            m_incoming[i] = image::Raster::Create(span.width, s.height, image::PixelFormat::kBgr24);
            Cut(s, k);
        }
    }

    // The strips' rows are the frame's rows: each band cuts and shades its own rows of them.
    void Advance(const TransitionScene& s, int f) override {
        const auto shade = static_cast<std::uint32_t>(m_fold.Shade(f));
        ForEachBand(s, [&](const draw::IRect& rows) {
            for (int k = 1; k < AccordionFold::kStrips; k += 2) {
                // The shade needs a fresh cut under it: black laid over the last frame's shaded
                // strip would pile up.
                CutRows(s, k, rows);
                const auto i = static_cast<std::size_t>(k);
                const draw::IRect part{0, rows.y, m_outgoing[i].Width(), rows.height};
                draw::FillRect(m_outgoing[i], part, shade << 24, draw::Composite::kSourceOver);
                draw::FillRect(m_incoming[i], part, (255 - shade) << 24, draw::Composite::kSourceOver);
            }
        });
        // Stays outside the band loop, since the corners must move once a frame, not once a band.
        m_fold.Step();
    }

    void DrawRows(const TransitionScene& s, const draw::IRect& rows) const override {
        // The slanting strips leave gaps at the top, which would otherwise keep what the frame
        // held before.
        draw::FillRect(s.frame, rows, s.background, draw::Composite::kSourceCopy);
        const draw::Paint paint = InRows(rows);
        for (int k = 0; k < AccordionFold::kStrips; ++k) {
            const AccordionFold::Strip& strip = m_fold.StripAt(k);
            DrawStrip(s.frame, m_outgoing[static_cast<std::size_t>(k)], strip.outgoing, paint);
            DrawStrip(s.frame, m_incoming[static_cast<std::size_t>(k)], strip.incoming, paint);
        }
    }

private:
    void Cut(const TransitionScene& s, int k) {
        const StripSpan span = m_fold.StripAt(k).span;
        const draw::IRect area{span.x, 0, span.width, s.height};
        draw::CopyArea(m_outgoing[static_cast<std::size_t>(k)], s.outgoing, area);
        draw::CopyArea(m_incoming[static_cast<std::size_t>(k)], s.canvas, area);
    }

    // Copies `rows` of strip k's part of the pictures into its strips (both 24-bit: an
    // unscaled drawing at whole offsets copies the bytes, as CopyArea does).
    void CutRows(const TransitionScene& s, int k, const draw::IRect& rows) {
        const StripSpan span = m_fold.StripAt(k).span;
        const auto i = static_cast<std::size_t>(k);
        // Shifts the picture left so that the strip's first column lands on column 0: a span
        // starting at 40 draws from -40.
        const draw::PointF at{-static_cast<float>(span.x), 0};
        draw::Paint paint;
        paint.composite = draw::Composite::kSourceCopy;
        paint.clip = draw::IRect{0, rows.y, span.width, rows.height};
        draw::DrawImage(m_outgoing[i], s.outgoing, at, paint);
        draw::DrawImage(m_incoming[i], s.canvas, at, paint);
    }

    int m_direction;
    // A placeholder until SetUp knows the frame size; its T of 1 keeps the constructor's divisions
    // valid.
    AccordionFold m_fold{0, 0, 0, 1};
    std::array<image::Raster, AccordionFold::kStrips> m_outgoing, m_incoming;
};

}  // namespace

int RenderAccordionTransition(RenderContext* ctx) {
    AccordionComposer composer(GetSegmentTransition(ctx).params.first);
    return RenderTransitionSegment(ctx, composer);
}
