#pragma once

/// What a slat of a Blinds transition does in one frame.
enum class BlindPhase {
    kWaiting,  ///< before its delay: the outgoing slat, untouched
    kClosing,  ///< narrowing about its centre line, showing the outgoing slat
    kOpening,  ///< widening again, showing the incoming slat
    kOpen,     ///< the incoming slat, as wide as it ended
};

/// The start delay in frames of slat k of n over T transition frames: trunc(k T 0.4 / n)
/// from the left (direction 0), trunc((n - k) T 0.4 / n) from the right (direction 1).
int BlindDelay(int direction, int n, int T, int k);

/// The phase of a slat with that delay in frame f: it closes for the frames
/// delay <= f < delay + 0.3 T and opens for delay + 0.3 T <= f < delay + 0.6 T (compared in
/// double precision), so when 0.3 T is not whole the closing half has one frame more.
BlindPhase BlindPhaseAt(int delay, int T, int f);
