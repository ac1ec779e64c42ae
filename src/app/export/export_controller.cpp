#include "app/export/export_controller.h"

#include <cassert>
#include <filesystem>
#include <system_error>
#include <vector>

#include "app/export/export_desktop.h"
#include "app/export/export_progress.h"
#include "app/export/export_services.h"
#include "app/export/export_worker.h"
#include "app/export/output_page_view.h"
#include "app/export/output_settings.h"
#include "model/project_manager.h"
#include "model/results.h"
#include "platform/sys/files.h"
#include "platform/sys/log.h"
#include "platform/sys/paths.h"
#include "platform/ui/messages.h"
#include "platform/ui/ui.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kCreateCaption = "Create Video Files";
constexpr const char* kCancelCaption = "Cancel";
constexpr const char* kStatusIdle = "Main progress:";
constexpr const char* kStatusRunning = "Making Video Files...";
constexpr const char* kStatusCancelled = "Ready to Sate";
const std::string kSucceeded = "Make video files successful!";
const std::string kFailed = "Make video files failed!";
const std::string kStopped = "STOPED!";
const std::string kNothingToMake =
    "Nothing to make: no slideshow lasts a frame.\nGive the pictures display or transition seconds and "
    "try again.";
constexpr const char* kCannotRemove =
    "Output directory can not be delete. It maybe used by some program.\nPlease check and try again.";

/// The folder when it exists (a link to one will do), else made with every missing parent.
/// False with the folder that could not be made and the system's reason in `error`.
bool MakeFolder(CProjectManager& project, const std::string& folder, std::string& error) {
    std::error_code ec;
    if (folder.empty()) {
        error = "no output folder is set";
        return false;
    }
    if (fs::is_directory(folder, ec)) return true;
    std::vector<fs::path> missing;
    for (fs::path p = fs::path(folder).lexically_normal();
         !p.empty() && !fs::exists(fs::symlink_status(p, ec)); p = p.parent_path()) {
        missing.push_back(p);
        if (p == p.parent_path()) break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it)
        if (!project.CreateOwnedFolder(it->string(), &error)) return false;
    if (fs::is_directory(folder, ec)) return true;
    error = folder + ": " + std::make_error_code(std::errc::not_a_directory).message();
    return false;
}

}  // namespace

ExportController::ExportController(CProjectManager& project, OutputPageView& view, ExportServices& services,
                                   ExportDesktop& desktop, const FreeSpaceSource& freeSpace)
    : m_project(project),
      m_view(view),
      m_services(services),
      m_desktop(desktop),
      m_freeSpace(freeSpace),
      m_uiThread(std::this_thread::get_id()) {}

ExportController::~ExportController() {
    m_worker.reset();
}

void ExportController::AssertUiThread() const {
    assert(std::this_thread::get_id() == m_uiThread &&
           "the output page belongs to the user-interface thread");
}

bool ExportController::CheckDiskSpace() {
    AssertUiThread();
    const CProjectSetting& defaults = m_project.GetDefaults();
    const OutputDrive output = DriveOf(defaults.GetOutputFolder());
    m_view.ShowDrive(output);
    const DiskSpaceVerdict verdict =
        CheckFreeSpace(m_project.GetProjectSizeMB(), output, DriveOf(defaults.GetTempFolder()));
    if (!verdict.enough) ui::MessageBox(verdict.message, "", ui::kOk);
    // Space may be freed outside the program at any time: Create stays pressable, and a
    // press checks again before anything starts.
    if (!m_busy) m_view.EnableCreateButton(true);
    return verdict.enough;
}

void ExportController::ShowFreeSpace() {
    AssertUiThread();
    m_view.ShowDrive(DriveOf(m_project.GetDefaults().GetOutputFolder()));
}

void ExportController::ApplySettings(const ProfileTexts& texts) {
    AssertUiThread();
    COutputProfile* profile = m_project.GetProfiles().GetCurrentProfile();
    if (!profile) return;
    profile->SelectTexts(texts);
    if (m_busy) {
        m_settingsDeferred = true;
        return;
    }
    ApplyTvStandard();
}

void ExportController::ApplyTvStandard() {
    const COutputProfile* profile = m_project.GetProfiles().GetCurrentProfile();
    if (!profile) return;
    CProjectSetting& defaults = m_project.GetDefaults();
    defaults.SetTvStandard(
        TvStandardForFrameRate(profile->CurrentText(ProfileOption::kFrameRate), defaults.GetTvStandard()));
    m_project.ApplyTvStandardToAllPictures();
    ui::PostMessage(ui::WM_PROJECT_SIZE_CHANGED);
}

bool ExportController::StartExport() {
    AssertUiThread();
    if (m_busy || !CheckDiskSpace()) return false;
    m_project.ApplyOutputProfileNames();
    const std::vector<std::shared_ptr<CSlideshow>> slideshows = m_project.GetSlideshows();

    ExportPlan plan;
    std::vector<std::string> lastingNoFrame;
    for (const std::shared_ptr<CSlideshow>& slideshow : slideshows) {
        plan.slideshows.push_back(slideshow);
        plan.frames.push_back(slideshow->GetTotalFrames());
        plan.totalFrames += slideshow->GetTotalFrames();
        // Its pictures have no seconds: no movie is made of it.
        if (slideshow->GetTotalFrames() <= 0) lastingNoFrame.push_back(slideshow->GetName());
    }
    if (plan.totalFrames <= 0) {
        WriteLog("No slideshow lasts a frame: nothing to make");
        ui::MessageBox(kNothingToMake, "Information", ui::kOk | ui::kIconInformation);
        return false;
    }

    const std::string output = m_project.GetDefaults().GetOutputFolder();
    std::string error;
    if (!MakeFolder(m_project, output, error)) {
        WriteLog("Can not create the output folder " + error);
        ui::MessageBox("Can not create the output folder " + output +
                           ".\nPlease choose another one and try again.\n" + error,
                       "Information", ui::kOk | ui::kIconInformation);
        return false;
    }
    // The movies go to the output folder and the soundtrack to the temp folder: a run that
    // could make neither says so before it starts, with the folder and the reason.
    for (const std::string& folder : {output, m_project.GetDefaults().GetTempFolder()}) {
        if (sys::CanWriteFolder(folder, &error)) continue;
        WriteLog("Make video files failed: " + error);
        ui::MessageBox(kFailed + "\n" + error, "", ui::kOk);
        return false;
    }
    // What an export that was killed left unfinished there goes first.
    m_project.RemoveUnfinishedExportFiles();
    // An earlier movie of a name stays until its new one is complete and takes its place: a run
    // that is stopped, fails or is killed leaves it. One that could not be replaced ends the
    // request now, before anything is made.
    // The box names the movie and why under its own words, as the other boxes of the request do.
    for (const std::shared_ptr<CSlideshow>& slideshow : slideshows) {
        const std::string movie = slideshow->GetVideoOutputPath();
        std::string why;
        if (!sys::CanReplaceFile(movie, &error, &why)) {
            WriteLog(error);
            ui::MessageBox(std::string(kCannotRemove) + "\n" + movie + ": " + why, "Information",
                           ui::kOk | ui::kIconInformation);
            return false;
        }
    }

    plan.programFolder = m_project.GetPreferences().m_appFolder;
    plan.profiles = &m_project.GetProfiles();
    plan.aspect = m_project.GetPreferences().m_aspectRatio;
    CProjectManager* project = &m_project;
    plan.makeCurrent = [project](int index) { project->SetCurrentSlideshow(index); };
    m_services.PrepareRun();

    const int runId = ++m_runId;
    const std::weak_ptr<int> alive = m_alive;
    auto post = [this, alive, runId](void (ExportController::*handler)(int)) {
        ui::PostTask([this, alive, runId, handler] {
            if (alive.lock()) (this->*handler)(runId);
        });
    };
    ExportWorker::Notices notices;
    notices.progressWaiting = [post] { post(&ExportController::OnProgressWaiting); };
    notices.finished = [post] { post(&ExportController::OnWorkerFinished); };
    m_worker = std::make_unique<ExportWorker>(m_services, std::move(plan), std::move(notices));

    m_busy = true;
    m_settingsDeferred = false;
    m_view.SetCreateCaption(kCancelCaption);
    m_view.ResetClock(static_cast<int>(m_project.GetTotalSeconds() * 1.5));
    m_view.StartClock();
    m_view.SetStatusText(kStatusRunning);
    m_view.SetProgressPosition(0);
    m_view.EnableBrowseButton(false);
    WriteLog("Created output directory " + output);
    ui::PostMessage(ui::WM_ENABLE_MAIN_CONTROLS, 0);
    m_failure.clear();
    m_unreadPictures.clear();
    m_lastingNoFrame = std::move(lastingNoFrame);
    if (!m_worker->Start()) {
        m_worker.reset();
        m_failure = "The export could not be started (the log has why).";
        EndRun(1, RunEnd::kFinished);
        return false;
    }
    return true;
}

void ExportController::OnProgressWaiting(int runId) {
    if (runId != m_runId || !m_worker) return;
    const int position = m_worker->TakeProgress();
    m_view.SetProgressPosition(position);
    m_view.SetClockProgress(position);
}

void ExportController::OnWorkerFinished(int runId) {
    // A cancel that waits ends the run itself once the worker is done.
    if (runId != m_runId || !m_worker || m_cancelling) return;
    const int result = TakeWorkerEnd();
    if (m_endHeld) {
        m_heldResult = result;
        return;
    }
    EndRun(result, RunEnd::kFinished);
}

int ExportController::TakeWorkerEnd() {
    m_worker->Join();
    const int result = m_worker->Result();
    m_failure = m_worker->FailureReason();
    m_unreadPictures = m_worker->UnreadPictures();
    m_worker.reset();
    return result;
}

void ExportController::HoldRunEnd() {
    AssertUiThread();
    if (m_busy) m_endHeld = true;
}

void ExportController::ReleaseRunEnd() {
    AssertUiThread();
    m_endHeld = false;
    if (m_heldResult < 0) return;
    const int result = m_heldResult;
    m_heldResult = -1;
    EndRun(result, RunEnd::kFinished);
}

void ExportController::CancelFromButton() {
    AssertUiThread();
    if (!m_busy) return;
    m_view.EnableCreateButton(false);
    const int result = Cancel(RunEnd::kCancelledByButton);
    if (result == kGone) return;  // this controller, and its view with it, went during the wait
    if (result < 0) m_view.EnableCreateButton(true);
}

int ExportController::CancelExport() {
    AssertUiThread();
    return Cancel(RunEnd::kCancelled);
}

int ExportController::Cancel(RunEnd how) {
    if (m_busy && m_heldResult >= 0) {
        // The run ended while its end was held: it ends now as a cancelled one.
        const int result = m_heldResult;
        m_heldResult = -1;
        m_endHeld = false;
        EndRun(result, how);
        return result;
    }
    if (!m_busy || m_cancelling || !m_worker) return -1;
    m_cancelling = true;
    m_worker->RequestStop();
    // The events are pumped at once and then between short waits, so the window answers
    // from the start. They must not end this controller under its own wait (the main window
    // refuses to close while a wait pumps); should one do so all the same, the wait ends
    // without touching what has gone, its destructor having joined the worker.
    const std::weak_ptr<int> alive = m_alive;
    do {
        ui::PumpEvents();
        if (alive.expired()) return kGone;
    } while (!m_worker->WaitFinished(kCancelPumpMs));
    const int result = TakeWorkerEnd();
    m_cancelling = false;
    EndRun(result, how);
    return result;
}

void ExportController::EndRun(int result, RunEnd how) {
    const bool cancelled = how != RunEnd::kFinished;
    m_busy = false;
    m_endHeld = false;
    m_view.StopClock();
    m_view.SetCreateCaption(kCreateCaption);
    m_view.SetProgressPosition(0);
    m_view.SetStatusText(cancelled ? kStatusCancelled : kStatusIdle);
    m_view.EnableBrowseButton(true);
    m_view.EnableCreateButton(true);
    ShowFreeSpace();
    ui::PostMessage(ui::WM_ENABLE_MAIN_CONTROLS, 1);
    if (how != RunEnd::kCancelled) ShowOutcome(result, cancelled, m_failure, m_unreadPictures);
    if (m_settingsDeferred) {
        m_settingsDeferred = false;
        ApplyTvStandard();
        // A window that closes needs no free-space box.
        if (how != RunEnd::kCancelled) CheckDiskSpace();
    }
}

void ExportController::ShowOutcome(int result, bool cancelled, const std::string& failure,
                                   const std::vector<std::string>& unreadPictures) {
    const bool shutDown = m_view.IsShutdownTicked();
    // Pictures that could not be read go under the run's own box.
    std::string unread;
    if (!unreadPictures.empty()) {
        unread = "\n\n" + std::to_string(unreadPictures.size()) +
                 (unreadPictures.size() == 1 ? " picture" : " pictures") + " could not be read:";
        for (const std::string& path : unreadPictures) unread += "\n" + path;
    }
    // So do the slideshows of no frame, whose movies were not made: one of their names from
    // before is not theirs.
    if (m_lastingNoFrame.size() == 1) {
        unread += "\n\nThe slideshow \"" + m_lastingNoFrame[0] +
                  "\" lasts no frame (its pictures have no seconds), so no movie was made of it.";
    } else if (!m_lastingNoFrame.empty()) {
        unread += "\n\n" + std::to_string(m_lastingNoFrame.size()) +
                  " slideshows last no frame (their pictures have no seconds), so no movie was made of them:";
        for (const std::string& name : m_lastingNoFrame) unread += "\n" + name;
    }
    if (result == 0) {
        if (!shutDown) ui::MessageBox(kSucceeded + unread, "", ui::kOk);
        m_desktop.OpenFolder(m_project.GetDefaults().GetOutputFolder());
        if (shutDown) ShutDownComputer();
        WriteLog("End make Video files process successful");
    } else if (result == kResultStopped && cancelled) {
        ui::MessageBox(kStopped + unread, "", ui::kOk);
    } else {
        WriteLog("Make video files failed with " + std::to_string(result) +
                 (failure.empty() ? "" : ": " + failure));
        // With the shut-down ticked nobody may be there to answer a box.
        if (!shutDown)
            ui::MessageBox(kFailed + (failure.empty() ? "" : "\n" + failure) + unread, "", ui::kOk);
    }
}

void ExportController::ShutDownComputer() {
    if (!m_desktop.ConfirmShutdown()) {
        WriteLog("The shut-down was cancelled");
        return;
    }
    if (!m_services.SaveProjectQuietly()) {
        WriteLog("The project could not be saved: the computer is not shut down");
        ui::MessageBox("The project could not be saved, so the computer was not shut down.", "",
                       ui::kOk | ui::kIconWarning);
        return;
    }
    std::string reason;
    if (!m_desktop.PowerOff(reason)) {
        WriteLog("The computer could not be shut down: " + reason);
        ui::MessageBox("The computer could not be shut down:\n" + reason, "", ui::kOk | ui::kIconWarning);
    }
}
