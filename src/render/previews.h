#pragma once

#include <cstdint>

#include "render/preview_player.h"
#include "render/preview_requests.h"

// The program's one preview thread, as the pages and the main window reach it. The
// application installs the services once at start-up (ProgramPreviews().SetServices).

/// The program's preview player.
PreviewPlayer& ProgramPreviews();

/// ProgramPreviews().StartTransitionPreview: 0 started, 1 refused during a stop.
int StartTransitionPreview(TransitionPreviewRequest* request);
/// ProgramPreviews().StartSlideshowPreview: 0 started, 1 refused during a stop.
int StartSlideshowPreview(SlideshowPreviewRequest* request);
/// ProgramPreviews().StopPreview: returns when the preview thread has ended.
void StopPreview();
bool IsPreviewRunning();
bool IsPreviewStopping();
