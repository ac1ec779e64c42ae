#pragma once

// The project file and the music preview as the main window calls them, until they land
// in the project model: saving and loading fail with a log line, and there is no music.

namespace project_calls {

/// CProjectManager::SaveProject.
bool SaveProject();
/// CProjectManager::LoadProject.
bool LoadProject();
/// CProjectManager::PlayAudio with the first slideshow's tracks.
void PlayProjectAudio();
/// CProjectManager::StopAudio.
void StopAudio();

}  // namespace project_calls
