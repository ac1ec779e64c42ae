#pragma once

#include <cstdint>
#include <memory>

class CSlideshow;
class wxWindow;

// What the main window asks of its four pages (slideshow, effects, music, output), one small
// interface per kind of page, so that each page answers only the calls that concern it.
// Messages for a page arrive at its window as events (window_message_event.h). User-interface
// thread only.

/// Every page: its window, a child of the main window.
class MainPage {
public:
    virtual ~MainPage() = default;

    virtual wxWindow* GetWindow() = 0;
};

/// A page with the project tree (slideshow, effects and music pages).
class ProjectTreePage : public virtual MainPage {
public:
    /// Rebuilds the page's project tree from the project.
    virtual void RebuildProjectTree() = 0;
    /// The window of the page's project tree, which WM_SELECT_SLIDESHOW is posted to.
    virtual wxWindow* GetProjectTreeWindow() = 0;
};

/// The slideshow page.
class SlideshowMainPage : public virtual ProjectTreePage {
public:
    /// Refills the picture lists from the current slideshow.
    virtual void RefreshLists() = 0;
    /// The project was replaced (New, Open): the tree and both picture lists from it.
    virtual void ProjectReplaced() = 0;
    /// Stops the thumbnail loader and empties the thumbnail list.
    virtual void ClearThumbnails() = 0;
    /// Stops the thumbnail loader and returns once its thread has ended.
    virtual void StopThumbnailLoader() = 0;
    /// Shows the project's total duration.
    virtual void ShowProjectDuration() = 0;
};

/// The effects page.
class EffectsMainPage : public virtual ProjectTreePage {
public:
    /// The storyboard strip shows a slideshow; null: none.
    virtual void SetStoryboardSlideshow(std::shared_ptr<CSlideshow> slideshow) = 0;
    /// The storyboard strip lets go of its slideshow.
    virtual void ClearStoryboardSlideshow() = 0;
    /// WM_THUMBNAILS_READY for the storyboard strip.
    virtual void OnThumbnailsReady(std::uintptr_t wParam, std::intptr_t lParam) = 0;
    /// The transition preview takes the aspect ratio afresh.
    virtual void ResetPreview() = 0;
    /// The display and transition seconds lists show the project defaults again, as after a
    /// Save of the settings.
    virtual void ShowDefaultDurations() = 0;
};

/// The music page.
class MusicMainPage : public virtual ProjectTreePage {
public:
    /// Refills the music track list.
    virtual void FillTrackList() = 0;
    /// The slideshow preview pane shows a slideshow.
    virtual void ShowSlideshowPreview(std::shared_ptr<CSlideshow> slideshow) = 0;
    /// The slideshow preview pane takes the aspect ratio afresh.
    virtual void RelayoutPreview() = 0;
};

/// The output page.
class OutputMainPage : public virtual MainPage {
public:
    /// The folder text becomes the project's output folder.
    virtual void ShowOutputFolder() = 0;
    /// The free-space check of the output and temp folders' drives.
    virtual void CheckDiskSpace() = 0;
    /// Refills the settings list from the current profile.
    virtual void FillSettingsList() = 0;
    /// True while "Create Video Files" runs.
    virtual bool IsExportRunning() const = 0;
    /// Stops a running export and returns once its worker has ended.
    virtual void CancelExport() = 0;
    /// While a question about the running export is up: an export that ends meanwhile
    /// keeps its end (boxes, the output folder) and counts as running until
    /// ReleaseExportEnd, which then ends it; CancelExport ends it without its boxes.
    virtual void HoldExportEnd() = 0;
    virtual void ReleaseExportEnd() = 0;
};
