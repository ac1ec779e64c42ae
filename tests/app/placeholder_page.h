#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/panel.h>

#include "app/main_dlg.h"
#include "app/pages/main_page.h"

namespace ui {
class WindowMessageEvent;
}

namespace harness {

/// Every call made on the placeholder pages and every message they got, in order.
using PageCalls = std::shared_ptr<std::vector<std::string>>;

/// A page that stands in the place of one of the main window's pages, of every kind at once,
/// for the tests of the rest of the window: it shows its name, does nothing on Enter and
/// Esc, reports no export running (unless a test says otherwise), and writes every call and
/// every program message it gets into a log shared with the other placeholders, as
/// "<name>.<call>".
class PlaceholderPage final : public wxPanel,
                              public SlideshowMainPage,
                              public EffectsMainPage,
                              public MusicMainPage,
                              public OutputMainPage {
public:
    PlaceholderPage(wxWindow* parent, const wxString& name, PageCalls calls);

    wxWindow* GetWindow() override { return this; }

    void RebuildProjectTree() override { Record("RebuildProjectTree"); }
    /// The page itself stands in for its tree, so what is posted to the tree is recorded.
    wxWindow* GetProjectTreeWindow() override { return this; }
    void RefreshLists() override { Record("RefreshLists"); }
    void ProjectReplaced() override { Record("ProjectReplaced"); }
    void ClearThumbnails() override { Record("ClearThumbnails"); }
    void StopThumbnailLoader() override { Record("StopThumbnailLoader"); }
    void ShowProjectDuration() override { Record("ShowProjectDuration"); }
    void SetStoryboardSlideshow(std::shared_ptr<CSlideshow> slideshow) override;
    void ClearStoryboardSlideshow() override { Record("ClearStoryboardSlideshow"); }
    void OnThumbnailsReady(std::uintptr_t wParam, std::intptr_t lParam) override;
    void ResetPreview() override { Record("ResetPreview"); }
    void ShowDefaultDurations() override { Record("ShowDefaultDurations"); }
    void FillTrackList() override { Record("FillTrackList"); }
    void ShowSlideshowPreview(std::shared_ptr<CSlideshow> slideshow) override;
    void RelayoutPreview() override { Record("RelayoutPreview"); }
    void ShowOutputFolder() override { Record("ShowOutputFolder"); }
    void CheckDiskSpace() override { Record("CheckDiskSpace"); }
    void FillSettingsList() override { Record("FillSettingsList"); }
    bool IsExportRunning() const override { return m_exportRunning; }
    /// Ends the export that tests pretend runs.
    void CancelExport() override;
    /// No export ever runs here, so none has an end to hold.
    void HoldExportEnd() override {}
    void ReleaseExportEnd() override {}

    /// Makes the page report a running export until CancelExport (no export is ever run).
    void SetExportRunningForTesting(bool running) { m_exportRunning = running; }
    /// Runs once in the next CancelExport, as the wait for a worker that stops (a test may pump
    /// the events there, as the real wait does).
    std::function<void()> whileCancelling;

private:
    void Record(const std::string& call);
    void OnPaint(wxPaintEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnMessage(ui::WindowMessageEvent& event);

    wxString m_name;
    PageCalls m_calls;
    bool m_exportRunning = false;
};

/// A maker of a placeholder page of one kind, named as its strip cell, writing into `calls`.
template <class Page>
CMainDlg::PageMaker<Page> PlaceholderMaker(const char* name, PageCalls calls) {
    return [name, calls = std::move(calls)](wxWindow* parent) -> Page* {
        return new PlaceholderPage(parent, name, calls);
    };
}

}  // namespace harness
