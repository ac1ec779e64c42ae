/*
 * Runs one export on a thread of its own: the soundtrack first or alongside the first movie, then
 * one movie after another until one gives a nonzero result. Start launches Run, which passes each
 * slideshow to ExportSlideshow and ends with Finish. Progress travels back through an atomic
 * position and a pending flag, the end through a flag guarded by a mutex and a notice. The failure
 * text and the unread pictures are plain members written by the worker, so the owner reads them
 * only after Join.
 */
#include "app/export/export_worker.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <system_error>

#include "app/export/export_progress.h"
#include "app/export/export_services.h"
#include "model/slideshow.h"
#include "modules/encoder/encoder_module.h"
#include "platform/sys/files.h"
#include "platform/sys/log.h"
#include "platform/ui/progress_range.h"
#include "render/video_job.h"

ExportWorker::ExportWorker(ExportServices& services, ExportPlan plan, Notices notices)
    : m_services(services), m_plan(std::move(plan)), m_notices(std::move(notices)) {}

ExportWorker::~ExportWorker() {
    // Without the stop request the join would last until the whole export had run.
    if (m_thread.joinable()) {
        RequestStop();
        m_thread.join();
    }
}

bool ExportWorker::Start() {
    try {
        m_thread = std::thread(&ExportWorker::Run, this);
    } catch (const std::system_error& e) {
        WriteLog(std::string("Can not start the export: ") + e.what());
        return false;
    }
    return true;
}

bool ExportWorker::WaitFinished(int timeoutMs) const {
    std::unique_lock lock(m_finishedMutex);
    return m_finishedCv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_finished; });
}

void ExportWorker::Join() {
    if (m_thread.joinable()) m_thread.join();
}

int ExportWorker::TakeProgress() {
    // The flag is cleared before the position is read. The other way round, a Publish in between
    // would find the flag still set, post no notice, and its position would stay unseen until a
    // later one.
    m_progressPending.store(false);
    return m_position.load();
}

void ExportWorker::Publish(int position) {
    m_position.store(position);
    // At most one notice is outstanding: positions 10, 11 and 12 published before the owner
    // answers give one notice, and TakeProgress then returns 12.
    if (!m_progressPending.exchange(true) && m_notices.progressWaiting) m_notices.progressWaiting();
}

void ExportWorker::Finish(int result) {
    m_result.store(result);
    {
        // Set under the mutex so that a WaitFinished between testing the flag and going to sleep
        // cannot miss the wake-up.
        std::lock_guard lock(m_finishedMutex);
        m_finished = true;
    }
    m_finishedCv.notify_all();
    if (m_notices.finished) m_notices.finished();
}

void ExportWorker::Run() {
    WriteLog("Begin make Video files process");
    Publish(0);
    // The soundtrack is converted on a thread of its own while the first movie starts, when
    // that movie can take it later; else before any movie.
    WriteLog("Begin make slideshow audio");
    std::promise<int> soundtrackMade;
    const std::shared_future<int> soundtrack = soundtrackMade.get_future().share();
    auto makeSoundtrack = [this, &soundtrackMade] {
        const int made = m_services.PrepareSoundtrack(&m_stop);
        WriteLog("End make slideshow audio return value:" + std::to_string(made));
        soundtrackMade.set_value(made);
    };
    // Uses the promise above by reference, so it has to be joined before Run returns.
    std::thread converter;
    if (m_services.TakesTheSoundtrackLater()) {
        try {
            converter = std::thread(makeSoundtrack);
        } catch (const std::system_error& e) {
            WriteLog(std::string("The soundtrack is made first: ") + e.what());
        }
    }
    const bool overlapped = converter.joinable();
    m_services.HoldModules(m_plan.programFolder);
    if (!overlapped) makeSoundtrack();
    // Once the soundtrack is done: its result, which stands for the run's when it is not 0.
    auto soundtrackResult = [&converter, &soundtrack] {
        if (converter.joinable()) converter.join();
        return soundtrack.get();
    };

    // With the converter still running, 0 only means no failure so far; otherwise a soundtrack
    // that failed or was stopped skips every movie.
    int result = overlapped ? 0 : soundtrackResult();
    if (result == 0) {
        const std::string soundtrackPath = m_services.SoundtrackPath();
        // Only the joined soundtrack is still being made; the silent track is there already.
        const bool waitForIt = overlapped && soundtrackPath == m_services.JoinedSoundtrackPath();
        std::int64_t framesBefore = 0;
        for (std::size_t i = 0; i < m_plan.slideshows.size() && result == 0; ++i) {
            const int index = static_cast<int>(i);
            if (m_plan.makeCurrent) m_plan.makeCurrent(index);
            // Asked on the movie's encoding thread, through the lambda's own copy of the future.
            std::function<int(bool block)> awaitSoundtrack;
            // Later movies need no waiting function, because the converter is joined before the
            // second one starts.
            if (i == 0 && waitForIt)
                awaitSoundtrack = [soundtrack](bool block) {
                    if (!block && soundtrack.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
                        return kSoundtrackNotYet;
                    return soundtrack.get();
                };
            result = ExportSlideshow(index, framesBefore, soundtrackPath, std::move(awaitSoundtrack));
            if (i == 0 && overlapped) {
                // If the movie gives 0 and the soundtrack 1, the run ends with 1; if the movie
                // gives 5 and the soundtrack 0, the 5 stays.
                if (const int made = soundtrackResult(); made != 0) {
                    // As though no movie had been started: the soundtrack's failure is the run's.
                    result = made;
                    m_unreadPictures.clear();
                }
            }
            framesBefore += m_plan.frames[i];
        }
        if (result == 0 && overlapped) result = soundtrackResult();  // no movie was started
        // Truncation in ExportProgressPosition can leave the last movie just short of the end, so
        // success fills the bar here.
        if (result == 0) Publish(ui::kProgressMax);
    }
    // The converter has been joined on every path to here, so get returns at once. This text
    // replaces one that the first movie may have left.
    if (soundtrack.get() != 0) {
        const std::string why = m_services.SoundtrackFailure();
        m_failure = "The soundtrack could not be made" + (why.empty() ? "." : ": " + why + ".");
    }
    m_services.ReleaseModules();
    // The joined soundtrack is made afresh by every run: a stopped or failed run leaves none
    // behind in the temp folder either.
    const std::string joined = m_services.JoinedSoundtrackPath();
    if (!joined.empty() && !sys::RemoveRegularFile(joined))
        WriteLog("Can not remove the soundtrack " + joined);
    // Comes last, since the owner may join and drop this object once the end is announced.
    Finish(result);
}

int ExportWorker::ExportSlideshow(int index, std::int64_t framesBefore, const std::string& soundtrack,
                                  std::function<int(bool block)> awaitSoundtrack) {
    const std::shared_ptr<const CSlideshow>& slideshow = m_plan.slideshows[static_cast<std::size_t>(index)];
    const ExportProgress progress = MakeExportProgress(
        index, framesBefore, m_plan.frames[static_cast<std::size_t>(index)], m_plan.totalFrames);

    VideoJob job;
    job.slideshow = slideshow;
    job.programFolder = m_plan.programFolder;
    job.profiles = m_plan.profiles;
    job.soundtrackPath = soundtrack;
    job.awaitSoundtrack = std::move(awaitSoundtrack);
    job.progress = [this, progress](int value) { Publish(ExportProgressPosition(value, progress)); };
    job.stopEvent = &m_stop;
    job.background = m_plan.background;
    job.aspect = m_plan.aspect;

    WriteLog("Begin make Slideshow video index:" + std::to_string(index));
    const int result = m_services.MakeSlideshowVideo(job);
    WriteLog("End make Slideshow return value:" + std::to_string(result));
    if (result != 0)
        m_failure = "The movie " + slideshow->GetVideoOutputPath() + " could not be made" +
                    (job.failure.empty() ? "." : ": " + job.failure);
    // Done for a failed movie too; a picture used in two slideshows is listed once.
    for (std::string& path : job.unreadPictures)
        if (std::find(m_unreadPictures.begin(), m_unreadPictures.end(), path) == m_unreadPictures.end())
            m_unreadPictures.push_back(std::move(path));
    return result;
}
