#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/image/image_file.h"
#include "platform/image/raster.h"

/// What the add's check found of one picture file.
struct CheckedPicture {
    /// CheckPictureFile's answer; a check that threw is refused here with its reason.
    image::ImageInfo info;
    /// The picture's thumbnail at the size index the check was asked for, made from the check's
    /// own decode (what CPictureItem::MakeThumbnail would make); empty when none was asked for or
    /// the check did not decode the picture.
    image::Raster thumbnail;
    /// The check itself failed (it threw); `info.error` says why.
    bool checkFailed = false;
};

/// The bytes the pictures being checked at once may hold. The check of a camera's JPEG holds
/// its rows at an eighth of each side (about 1 MB for 6000x4000), so every processor checks one
/// and the budget never waits; a picture the image library decodes whole (a BMP or a TIFF)
/// holds about 12 bytes a pixel (the library's 16-bit pixels and ours), 240 MB for 20
/// megapixels. 512 MB lets two such pictures be checked side by side on a machine of 4 GB,
/// where an add of four at once held over 1 GB; a picture of more is checked alone.
inline constexpr std::int64_t kCheckMemoryBudgetBytes = std::int64_t{512} << 20;

/// The bytes the check of a picture holds while it runs, from its header (ProbePictureFile)
/// and its file's size: its decoded rows at the check's scale, plus what its format's decoder
/// holds of the whole picture.
/// `coverWidth` x `coverHeight` is the size the check decodes the picture at.
std::int64_t CheckCostBytes(const image::ImageInfo& probe, std::int64_t fileBytes, int coverWidth = 1,
                            int coverHeight = 1);

/// How the check starts a thread: std::thread by default. May throw (std::system_error), as
/// std::thread does when the process can start no more threads.
using CheckThreadStarter = std::function<std::thread(std::function<void()>)>;

/// Puts `starter` in place of std::thread for the checks started while it lives (a test makes
/// thread starts fail through it); the one before comes back at its end. User-interface thread.
class ScopedCheckThreadStarter {
public:
    explicit ScopedCheckThreadStarter(CheckThreadStarter starter);
    ~ScopedCheckThreadStarter();
    ScopedCheckThreadStarter(const ScopedCheckThreadStarter&) = delete;
    ScopedCheckThreadStarter& operator=(const ScopedCheckThreadStarter&) = delete;

private:
    CheckThreadStarter m_previous;
};

/// The check of an add's pictures (CheckPictureFile of each) on worker threads, one for each
/// processor the process may use, while the pictures being checked hold at most
/// kCheckMemoryBudgetBytes (one larger than that is checked alone). Pictures are taken in
/// order.
///
/// Thread contract: Start, Stop and IsRunning run on the user-interface thread. The workers
/// only check files and post (ui::PostTask): the progress (pictures checked, total), and once,
/// after the last picture, the results in the order of the paths. Each posted task runs its
/// callback only while this object exists and its run is the latest one not stopped, so a
/// late notice for a window that went, or for a run that was stopped, does nothing. A thread
/// that cannot be started leaves the check to those that did; when none did, the pictures are
/// checked one by one on the user-interface thread, one posted task each, so that the window
/// still answers between two of them. A check that throws refuses its picture with the reason.
class PictureCheck {
public:
    using Progress = std::function<void(int checked, int total)>;
    using Finished = std::function<void(std::vector<CheckedPicture> results)>;

    PictureCheck();
    /// Stops a run and waits for every thread it started.
    ~PictureCheck();
    PictureCheck(const PictureCheck&) = delete;
    PictureCheck& operator=(const PictureCheck&) = delete;

    /// Starts checking `paths` (a thumbnail of each at `thumbnailSizeIndex`, -1 for none);
    /// refused (false) while a run works. `finished` also comes for an empty list.
    bool Start(std::vector<std::string> paths, int thumbnailSizeIndex, Progress progress, Finished finished);
    /// Ends a run: no picture is taken after the ones being checked, and neither callback comes.
    /// Its threads end after those pictures without this thread waiting for them (a camera's
    /// JPEG takes a tenth of a second, a large TIFF far longer); they are joined once ended, at
    /// the next Start, or when this object goes.
    void Stop();
    /// A run was started and its results have not been handed over.
    bool IsRunning() const { return m_run != nullptr; }

    /// Checks every path as a run does and returns the results once all are done; this thread
    /// checks beside the workers. For callers that have nothing else to do meanwhile.
    static std::vector<CheckedPicture> CheckAll(const std::vector<std::string>& paths,
                                                int thumbnailSizeIndex = -1);

private:
    struct Run;
    struct Token;
    static void Work(const std::weak_ptr<Token>& token, const std::shared_ptr<Run>& run);
    /// A worker (or the starter's hold) ends; the last one posts the hand-over.
    static void EndWorker(const std::weak_ptr<Token>& token, const std::shared_ptr<Run>& run);
    /// Posts the progress unless a notice of it is still queued: the window shows the latest count.
    static void PostProgress(const std::weak_ptr<Token>& token, const std::shared_ptr<Run>& run);
    static std::size_t StartWorkers(const std::weak_ptr<Token>& token, const std::shared_ptr<Run>& run,
                                    std::size_t count, std::vector<std::thread>& threads);
    static void CheckOneByOne(const std::weak_ptr<Token>& token, const std::shared_ptr<Run>& run);
    void Finish(const std::shared_ptr<Run>& run);
    void JoinWorkers();
    /// Joins the threads of stopped runs that have ended (all of them with `wait`).
    void JoinStopped(bool wait);

    std::shared_ptr<Token> m_token;
    std::shared_ptr<Run> m_run;
    std::vector<std::thread> m_threads;
    /// Runs that were stopped, with their threads, until those have ended.
    std::vector<std::pair<std::shared_ptr<Run>, std::vector<std::thread>>> m_stopped;
};
