#pragma once

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/export/output_drive.h"
#include "model/output_profile.h"

class ExportWorker;
class CProjectManager;
class ExportDesktop;
class ExportServices;
class OutputPageView;

/// The output page's main request without its windows: the free-space check, the settings
/// applied from the list, "Create Video Files" with its folder preparation, the export worker,
/// the cancel and the run's end (the outcome box, the output folder, the power-off). Every
/// call belongs to the user-interface thread; the worker only posts its progress and its end
/// back with ui::PostTask, and this side joins it before it ends the run. A posted notice
/// carries its run's id and a weak token of this controller, so one that comes after its run
/// ended, or after the controller went, does nothing.
class ExportController {
public:
    /// How long one wait for a cancelled worker lasts before the events are pumped again.
    static constexpr int kCancelPumpMs = 20;

    ExportController(CProjectManager& project, OutputPageView& view, ExportServices& services,
                     ExportDesktop& desktop, const FreeSpaceSource& freeSpace);
    /// Stops a running worker and joins it (no window is touched then).
    ~ExportController();
    ExportController(const ExportController&) = delete;
    ExportController& operator=(const ExportController&) = delete;

    /// An export was started and has not ended yet (the button reads "Cancel").
    bool IsBusy() const { return m_busy; }
    /// CancelExport is waiting for the worker.
    bool IsCancelling() const { return m_cancelling; }
    /// The run has ended while its end was held (HoldRunEnd), and that end still waits.
    bool HasHeldEnd() const { return m_heldResult >= 0; }

    /// The drive of a folder, from the page's free-space source.
    OutputDrive DriveOf(const std::string& folder) const { return m_freeSpace.DriveOf(folder); }

    /// Compares the project's size estimate with the free space of the output and the temp
    /// folders' drives (CheckFreeSpace), and the page shows the output drive as read now.
    /// Too little: its box; false. Enough: true. Either way the create button stays enabled,
    /// so that a press once space is freed checks again (StartExport does) and starts.
    bool CheckDiskSpace();
    /// The output folder's drive read again and shown: every run's end does it, since the
    /// run wrote into the folder.
    void ShowFreeSpace();

    /// The option texts read from the settings list become the current profile's (nothing
    /// without a current profile). Then the frame-rate text sets the TV standard, the
    /// pictures' times and the estimate are recounted and WM_PROJECT_SIZE_CHANGED is posted;
    /// while an export runs that part waits for the run's end, so the worker's pictures never
    /// change under it.
    void ApplySettings(const ProfileTexts& texts);

    /// "Create Video Files" after the settings were applied: the free-space check, the movie
    /// names, the output folder made and the old movies of those names found replaceable
    /// (each stays until its new movie is complete), then the worker started with the page
    /// showing the run (caption "Cancel", the clock, the progress) and the main controls
    /// disabled. Nothing starts when the check fails, no slideshow lasts a frame (a box says
    /// there is nothing to make), the folder cannot be made or a movie could not be replaced
    /// (with its box). The run's end box names the slideshows of no frame, of which no movie
    /// is made. True when the worker runs.
    bool StartExport();

    /// "Cancel" pressed while the export runs: the button is disabled during the wait, and
    /// once the worker ended, its real outcome is shown: "STOPED!" when it stopped, else the
    /// box of a run that ended on its own.
    void CancelFromButton();

    /// What CancelExport returns when this controller was destroyed by an event its wait
    /// pumped: the caller must touch nothing of it, nor of the page it belonged to.
    static constexpr int kGone = -2;

    /// Asks a running worker to stop and waits, pumping the events (ui::PumpEvents), until it ended; then the
    /// page is idle again (status "Ready to Sate"), without a box. Returns the run's result,
    /// or -1 at once when no export runs or a cancel is already waiting, or kGone. A run whose
    /// end was held ends so too, without its boxes and without opening the output folder.
    int CancelExport();

    /// While a question about the running export is up ("Do you want to stop making DVD"), a
    /// run that ends meanwhile keeps its end (its boxes, the output folder, the power-off)
    /// and stays busy until ReleaseRunEnd; nothing when no export runs.
    void HoldRunEnd();
    /// The question was answered "go on": a run that ended while it was up now ends as it
    /// would have; one still running goes on as before.
    void ReleaseRunEnd();

private:
    enum class RunEnd { kFinished, kCancelled, kCancelledByButton };

    int Cancel(RunEnd how);
    void OnProgressWaiting(int runId);
    void OnWorkerFinished(int runId);
    void EndRun(int result, RunEnd how);
    /// Joins the ended worker and keeps what its run left: its result (returned), why it
    /// failed and the pictures it could not read.
    int TakeWorkerEnd();
    void ShowOutcome(int result, bool cancelled, const std::string& failure,
                     const std::vector<std::string>& unreadPictures);
    void ShutDownComputer();
    void ApplyTvStandard();
    void AssertUiThread() const;

    CProjectManager& m_project;
    OutputPageView& m_view;
    ExportServices& m_services;
    ExportDesktop& m_desktop;
    const FreeSpaceSource& m_freeSpace;
    const std::thread::id m_uiThread;

    std::unique_ptr<ExportWorker> m_worker;
    int m_runId = 0;
    bool m_busy = false;
    bool m_cancelling = false;
    bool m_settingsDeferred = false;
    bool m_endHeld = false;
    /// The result of a run that ended while its end was held; -1 for none.
    int m_heldResult = -1;
    /// What the last run left for its end: why it failed, the pictures it could not read.
    std::string m_failure;
    std::vector<std::string> m_unreadPictures;
    std::vector<std::string> m_lastingNoFrame;  ///< the run's slideshows of no frame, by name
    /// Tasks posted by a worker hold it weakly: once this controller is gone they do nothing.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
