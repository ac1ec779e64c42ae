#pragma once

// The ids of the main window's timers (ui::SetTimer). One id, one purpose, program-wide.

namespace ui {

/// Ends the current track of the music preview and starts the next one.
inline constexpr int kAudioPlayerTimer = 1;

}  // namespace ui
