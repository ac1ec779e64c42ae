#pragma once

/// What a long operation (a soundtrack, a slideshow's movie, an export) ends with; the export
/// hands any other non-zero result of the encoder module back unchanged.
inline constexpr int kResultDone = 0;
inline constexpr int kResultFailed = 1;
inline constexpr int kResultStopped = 2;
