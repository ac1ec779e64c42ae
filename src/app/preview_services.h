#pragma once

class CProjectManager;

/// Hands the program's preview thread what it needs from the program around it: the music
/// of the slideshow preview (`project`'s music preview) and, while a stop waits, the
/// processing of waiting window events. Called once at start-up, on the user-interface
/// thread; `project` lives as long as the program.
void InstallPreviewServices(CProjectManager& project);
