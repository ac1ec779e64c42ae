#pragma once

#include <array>

#include "platform/draw/geometry.h"

/// The half-discs of a Polygon transition (n corners, 3 to 9; mode 0 fly in, 1 fly out)
/// in a W x H frame over T frames. The pies are halves of the circle about the frame's
/// centre that covers the frame (radius r, half the diagonal); half-disc i starts at
/// a_i = 180 / n - 90 + i 360 / n degrees and travels along c_i = trunc(a_i + 90) whole
/// degrees, its middle line, by r / T a frame: flying out it leaves from its place and has
/// moved r after T steps; flying in it starts r away and arrives in its place at step T.
class PolygonFlight {
public:
    static constexpr int kMostPieces = 9;

    PolygonFlight(int corners, int mode, int W, int H, int T);

    int Count() const { return m_count; }
    /// The box of the circle the half-discs are cut from.
    const draw::RectF& PieBox() const { return m_box; }
    float StartAngle(int i) const { return m_pieces[static_cast<std::size_t>(i)].start; }
    int Direction(int i) const { return m_pieces[static_cast<std::size_t>(i)].direction; }
    draw::PointF Offset(int i) const { return m_pieces[static_cast<std::size_t>(i)].offset; }

    /// Moves every piece by its velocity.
    void Step();

private:
    struct Piece {
        float start = 0.0f;
        int direction = 0;
        draw::PointF velocity, offset;
    };

    int m_count = 0;
    draw::RectF m_box;
    std::array<Piece, kMostPieces> m_pieces{};
};
