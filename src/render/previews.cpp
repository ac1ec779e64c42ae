/*
 * Passes each free function's call to one shared player, constructed on the first call to
 * ProgramPreviews and destroyed at program exit, when its destructor joins the preview thread.
 */
#include "render/previews.h"

PreviewPlayer& ProgramPreviews() {
    static PreviewPlayer player;
    return player;
}

int StartTransitionPreview(TransitionPreviewRequest* request) {
    return ProgramPreviews().StartTransitionPreview(request);
}

int StartSlideshowPreview(SlideshowPreviewRequest* request) {
    return ProgramPreviews().StartSlideshowPreview(request);
}

void StopPreview() {
    ProgramPreviews().StopPreview();
}

bool IsPreviewRunning() {
    return ProgramPreviews().IsPreviewRunning();
}

bool IsPreviewStopping() {
    return ProgramPreviews().IsPreviewStopping();
}
