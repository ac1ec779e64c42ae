#pragma once

/// The front of a Twist transition (direction 0 left to right, 1 right to left) in a W x H
/// frame over T frames. It runs from a quarter of the width before one edge to a quarter
/// past the other, 1.5 W / T a frame; the columns within a quarter of the width of it are
/// squeezed toward the middle line, to a point at the front.
class TwistFront {
public:
    /// The columns of a frame by what they show: [0, a) and [e, W) unsqueezed, [a, b) and
    /// [b, e) squeezed, on either side of the front.
    struct Bands {
        int a = 0, b = 0, e = 0;
        friend bool operator==(const Bands&, const Bands&) = default;
    };

    TwistFront(int direction, int W, int H, int T);

    /// Moves the front by one frame.
    void Step();
    float Position() const { return m_position; }
    /// up(x - W / 4), up(x), up(x + W / 4) for the front at x, where up(v) is the least
    /// whole number not below v, limited to 0..W.
    Bands Columns() const;
    /// Half the height of the column k when squeezed: u c with u = |x - k|^p,
    /// p = 1 / 1.3 and c = (H / 2) / (W / 4)^p, so full height a quarter width from the front.
    float HalfHeight(int k) const;

private:
    int m_width;
    float m_quarter;
    float m_position, m_step;
    double m_scale;
};
