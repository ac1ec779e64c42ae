#pragma once

#include <cstdint>
#include <memory>

class CSlideshow;
class wxWindow;

/// What the main window asks of its four pages (slideshow, effects, music, output): their
/// project trees, lists, storyboard, preview panes and the export. Each page does the calls
/// that concern it; the rest do nothing. Messages for a page arrive at its window as events
/// (window_message_event.h). User-interface thread only.
class MainPage {
public:
    virtual ~MainPage() = default;

    /// The page's window, a child of the main window.
    virtual wxWindow* GetWindow() = 0;

    // --- Project tree (slideshow, effects and music pages) ---

    /// Rebuilds the page's project tree from the project.
    virtual void RebuildProjectTree() {}
    /// The window of the page's project tree, which WM_SELECT_SLIDESHOW is posted to; null
    /// when the page has none.
    virtual wxWindow* GetProjectTreeWindow() { return nullptr; }

    // --- Slideshow page ---

    /// Refills the picture lists from the current slideshow.
    virtual void RefreshLists() {}
    /// Stops the thumbnail loader and empties the thumbnail list.
    virtual void ClearThumbnails() {}
    /// Stops the thumbnail loader and returns once its thread has ended.
    virtual void StopThumbnailLoader() {}
    /// Shows the project's total duration.
    virtual void ShowProjectDuration() {}

    // --- Effects page ---

    /// The storyboard strip shows a slideshow; null: none.
    virtual void SetStoryboardSlideshow(std::shared_ptr<CSlideshow> slideshow) { (void)slideshow; }
    /// The storyboard strip lets go of its slideshow.
    virtual void ClearStoryboardSlideshow() {}
    /// WM_THUMBNAILS_READY for the storyboard strip.
    virtual void OnThumbnailsReady(std::uintptr_t wParam, std::intptr_t lParam) {
        (void)wParam;
        (void)lParam;
    }
    /// The transition preview takes the aspect ratio afresh.
    virtual void ResetPreview() {}

    // --- Music page ---

    /// Refills the music track list.
    virtual void FillTrackList() {}
    /// The slideshow preview pane shows a slideshow.
    virtual void ShowSlideshowPreview(std::shared_ptr<CSlideshow> slideshow) { (void)slideshow; }
    /// The slideshow preview pane takes the aspect ratio afresh.
    virtual void RelayoutPreview() {}

    // --- Output page ---

    virtual void ShowOutputFolder() {}
    virtual void CheckDiskSpace() {}
    virtual void FillSettingsList() {}
    /// True while "Create Video Files" runs.
    virtual bool IsExportRunning() const { return false; }
    /// Stops a running export and returns once its worker has ended.
    virtual void CancelExport() {}
    /// While a question about the running export is up: an export that ends meanwhile
    /// keeps its end (boxes, the output folder) and counts as running until
    /// ReleaseExportEnd, which then ends it; CancelExport ends it without its boxes.
    virtual void HoldExportEnd() {}
    virtual void ReleaseExportEnd() {}
};
