#pragma once

namespace ui {

/// Export progress runs from 0 to this value: a movie's progress callback, the project's
/// progress bar and the remaining-time clock all count on this range.
inline constexpr int kProgressMax = 65535;

}  // namespace ui
