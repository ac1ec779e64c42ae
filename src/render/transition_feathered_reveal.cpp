/*
 * Fades the outgoing picture inside a shape that changes in small sub-steps, so that the canvas
 * shows through. SetUp makes the shape and sizes the mask and alpha plane from its plan, so a
 * shape must fill m_plan in its constructor. Advance wears the plane down and DrawRows reads it.
 * The plane's state carries over from one frame to the next.
 */
#include "render/transition_feathered_reveal.h"

#include <cmath>

#include "platform/draw/alpha_plane.h"
#include "platform/draw/draw_image.h"
#include "platform/draw/draw_masked.h"
#include "render/transition_renderer.h"

SubStepPlan PlanSubSteps(float growthPerFrame) {
    SubStepPlan plan;
    const float g = std::fabs(growthPerFrame);
    // A growth of 16.03 gives 17 sub-steps of about 0.943, while 0.5 stays a single one. The sign
    // survives in the size, so a front moving left keeps its direction.
    plan.count = g > 1.0f ? static_cast<int>(g + 1.0f) : 1;
    plan.size = growthPerFrame / static_cast<float>(plan.count);
    return plan;
}

// Factors multiply: k sub-steps of s leave 0.2^(k s / fadeDistance), so the fade depends on the
// distance grown and not on how finely a frame is divided.
float FadeFactor(double distance, double fadeDistance) {
    constexpr double kFifth = static_cast<double>(0.2f);
    return static_cast<float>(std::pow(kFifth, distance / fadeDistance));
}

namespace {

// The outgoing picture stays in the outgoing copy; the plane holds what is left of its
// alpha, so the working and display layers of the reveal are the two together.
class FeatheredRevealComposer final : public TransitionComposer {
public:
    explicit FeatheredRevealComposer(RevealShapeMaker make) : m_make(make) {}

    void SetUp(const TransitionScene& s) override {
        m_shape = m_make(s.params, s.width, s.height, s.transitionFrames);
        const SubStepPlan& plan = m_shape->Plan();
        m_mask = draw::ShapeMask(s.width, s.height);
        m_plane.Reset(s.width, s.height, plan.factor, plan.count * s.transitionFrames);
    }

    void Advance(const TransitionScene&, int) override {
        for (int i = 0; i < m_shape->Plan().count; ++i) {
            m_shape->Grow();
            // AddTo puts in the whole outline anew, so without this the mask would still hold the
            // previous one. A pixel covered for k sub-steps has been multiplied by factor^k, which
            // makes the soft edge.
            m_mask.Clear();
            m_shape->AddTo(m_mask);
            m_plane.MultiplyInside(m_mask);
        }
    }

    void DrawRows(const TransitionScene& s, const draw::IRect& rows) const override {
        draw::DrawImage(s.frame, s.canvas, {0, 0}, InRows(rows));
        draw::DrawImageThroughAlpha(s.frame, s.outgoing, m_plane, rows);
    }

private:
    RevealShapeMaker m_make;
    std::unique_ptr<RevealShape> m_shape;
    draw::ShapeMask m_mask;
    draw::AlphaPlane m_plane;
};

}  // namespace

int RenderFeatheredReveal(RenderContext* ctx, RevealShapeMaker make) {
    FeatheredRevealComposer composer(make);
    return RenderTransitionSegment(ctx, composer);
}
