/*
 * Swings two half-frame pictures about the frame's left and right edges. SetUp cuts the door
 * bitmaps once, Advance moves their corners one frame further, and DrawRows lays down the other
 * picture and draws the doors over it at those corners. Step has no end check, so the doors reach
 * their final place after exactly T calls.
 */
#include "render/transition_door.h"

#include "platform/draw/draw_image.h"
#include "render/frame_pipeline.h"
#include "render/transition_renderer.h"
#include "render/transition_renderers.h"

DoorMotion::DoorMotion(int mode, int W, int H, int T) {
    const float w = static_cast<float>(W), h = static_cast<float>(H), t = static_cast<float>(T);
    const float d = static_cast<float>(W / 2);
    if (mode == 0) {
        m_left = {{0, 0}, {d, 0}, {0, h}};
        m_right = {{d, 0}, {w, 0}, {d, h}};
        // For W = 640, H = 480 and T = 20 this corner moves by (-16, 7.2) a frame, from (320, 0)
        // to (0, 144).
        m_leftStep = {-0.5f * w / t, 0.3f * h / t};
        m_rightStep = {0.5f * w / t, 0.3f * h / t};
    } else {
        m_left = {{0, 0}, {0, 0.3f * h}, {0, h}};
        m_right = {{w, 0.3f * h}, {w, 0}, {w, 1.3f * h}};
        m_leftStep = {0.5f * w / t, -0.3f * h / t};
        m_rightStep = {-0.5f * w / t, -0.3f * h / t};
    }
}

// Three corners fix a parallelogram and the fourth follows from them. The left door's free edge
// therefore needs one moving corner. The right door's free edge is its left side, so both of its
// left corners move by the same step, which keeps the implied lower-right corner still.
void DoorMotion::Step() {
    m_left.upperRight.x += m_leftStep.x;
    m_left.upperRight.y += m_leftStep.y;
    m_right.upperLeft.x += m_rightStep.x;
    m_right.upperLeft.y += m_rightStep.y;
    m_right.lowerLeft.x += m_rightStep.x;
    m_right.lowerLeft.y += m_rightStep.y;
}

namespace {

void DrawDoor(image::Raster& frame, const image::Raster& door, const DoorCorners& c,
              const draw::Paint& paint) {
    draw::DrawImagePoints(frame, door, c.upperLeft, c.upperRight, c.lowerLeft, paint);
}

class DoorComposer final : public TransitionComposer {
public:
    explicit DoorComposer(int mode) : m_mode(mode) {}

    bool HoldsIncoming() const override { return m_mode == 1; }

    void SetUp(const TransitionScene& s) override {
        m_motion = DoorMotion(m_mode, s.width, s.height, s.transitionFrames);
        const int d = s.width / 2;
        m_leftDoor = image::Raster::Create(d, s.height, image::PixelFormat::kBgr24);
        m_rightDoor = image::Raster::Create(d, s.height, image::PixelFormat::kBgr24);
        // Opening cuts the doors from the outgoing picture; closing from the held canvas,
        // which stays the same for the whole transition.
        const image::Raster& face = m_mode == 0 ? s.outgoing : s.canvas;
        draw::DrawImage(m_leftDoor, face, {0, 0});
        // Shifting the picture left by half the frame brings its right half into the bitmap.
        draw::DrawImage(m_rightDoor, face, {-static_cast<float>(s.width) / 2.0f, 0});
    }

    void Advance(const TransitionScene&, int) override { m_motion.Step(); }

    void DrawRows(const TransitionScene& s, const draw::IRect& rows) const override {
        const draw::Paint paint = InRows(rows);
        draw::DrawImage(s.frame, m_mode == 0 ? s.canvas : s.outgoing, {0, 0}, paint);
        DrawDoor(s.frame, m_leftDoor, m_motion.Left(), paint);
        DrawDoor(s.frame, m_rightDoor, m_motion.Right(), paint);
    }

private:
    int m_mode;
    DoorMotion m_motion{0, 0, 0, 1};
    image::Raster m_leftDoor, m_rightDoor;
};

}  // namespace

int RenderDoorTransition(RenderContext* ctx) {
    DoorComposer composer(GetSegmentTransition(ctx).params.first);
    return RenderTransitionSegment(ctx, composer);
}
