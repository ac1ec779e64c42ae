#include "model/picture_check.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <new>
#include <system_error>
#include <utility>

#include "model/file_helpers.h"
#include "model/picture_thumbnail.h"
#include "platform/sys/processors.h"
#include "platform/ui/ui.h"

namespace {

CheckThreadStarter& ThreadStarter() {
    static CheckThreadStarter starter;
    return starter;
}

std::thread StartThread(std::function<void()> work) {
    if (const CheckThreadStarter& starter = ThreadStarter()) return starter(std::move(work));
    return std::thread(std::move(work));
}

std::int64_t FileBytes(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<std::int64_t>(st.st_size) : 0;
}

bool IsThumbnailSize(int index) {
    return index >= 0 && index < static_cast<int>(g_thumbnailSizes.size());
}

// The size the check decodes a picture at: its thumbnail's, so that the decode makes the
// thumbnail too; else the smallest.
image::CheckDecode DecodeSizeFor(const image::ImageInfo& probe, int sizeIndex, draw::IRect& fit) {
    image::CheckDecode decode;
    if (!IsThumbnailSize(sizeIndex) || !probe.Ok()) return decode;
    const draw::ISize box = g_thumbnailSizes[static_cast<std::size_t>(sizeIndex)];
    fit = FitIntoBox(probe.width, probe.height, box.width, box.height);
    if (fit.width <= 0 || fit.height <= 0) return decode;
    decode.width = fit.width;
    decode.height = fit.height;
    decode.mode = image::ResampleMode::kBicubic;
    return decode;
}

CheckedPicture Refused(std::string reason) {
    CheckedPicture out;
    out.info.error = std::move(reason);
    out.checkFailed = true;
    return out;
}

// One picture's check; what it throws refuses the picture.
CheckedPicture CheckOne(const std::string& path, const image::ImageInfo& probe, int sizeIndex) {
    try {
        CheckedPicture out;
        draw::IRect fit{};
        image::CheckDecode decode = DecodeSizeFor(probe, sizeIndex, fit);
        image::Raster picture;
        if (decode.width == fit.width && fit.width > 0) decode.picture = &picture;
        out.info = CheckPictureFile(path, decode);
        if (out.info.Ok() && !picture.IsEmpty()) {
            const draw::ISize box = g_thumbnailSizes[static_cast<std::size_t>(sizeIndex)];
            out.thumbnail = RenderDecodedOnWhite(picture, fit, box.width, box.height);
        }
        return out;
    } catch (const std::bad_alloc&) {
        return Refused("not enough memory");
    } catch (const std::exception& e) {
        return Refused(e.what());
    } catch (...) {
        return Refused("an unknown failure");
    }
}

}  // namespace

std::int64_t CheckCostBytes(const image::ImageInfo& probe, std::int64_t fileBytes, int coverWidth,
                            int coverHeight) {
    // What any check holds besides the picture: the decoder's own state and buffers.
    constexpr std::int64_t kLeast = std::int64_t{1} << 20;
    if (!probe.Ok() || probe.width <= 0 || probe.height <= 0) return kLeast;
    const std::int64_t w = probe.width, h = probe.height, pixels = w * h;
    switch (probe.type) {
        case kImageTypeJpeg: {
            const std::int64_t d = image::ChooseJpegScaleDenominator(
                probe.width, probe.height, std::max(1, coverWidth), std::max(1, coverHeight));
            const std::int64_t rows = ((w + d - 1) / d) * ((h + d - 1) / d) * 3;
            // A progressive JPEG keeps every coefficient of its three components (2 bytes
            // each) until its last scan; a sequential one a row of blocks.
            return kLeast + rows + (probe.progressive ? pixels * 6 : w * 3 * 16);
        }
        case kImageTypePng:
            // Row by row, but an interlaced one is held whole at 8 bits a channel with alpha.
            return kLeast + pixels * 4;
        default:
            // Decoded whole by the image library (16 bits a channel with alpha) and copied into
            // ours, from the file read into memory; one too large to be decoded is only probed.
            if (fileBytes > image::kMaxCheckedDecodeBytes) return kLeast;
            return kLeast + pixels * 12 + fileBytes;
    }
}

ScopedCheckThreadStarter::ScopedCheckThreadStarter(CheckThreadStarter starter)
    : m_previous(std::exchange(ThreadStarter(), std::move(starter))) {}

ScopedCheckThreadStarter::~ScopedCheckThreadStarter() {
    ThreadStarter() = std::move(m_previous);
}

// One run's state, shared by its workers and the posted tasks.
struct PictureCheck::Run {
    std::vector<std::string> paths;
    int sizeIndex = -1;
    std::vector<CheckedPicture> results;
    bool posts = true;  // false for CheckAll, which waits for the workers itself
    std::atomic<bool> stop{false};
    std::atomic<int> checked{0};
    std::atomic<bool> progressQueued{false};

    std::mutex mutex;
    std::condition_variable budgetFreed;
    std::size_t next = 0;      // the next picture to take
    std::size_t admitted = 0;  // pictures let into the budget so far, in order
    std::int64_t held = 0;     // the bytes the checks running now hold
    int workers = 0;           // workers that have not yet ended

    std::size_t Size() const { return paths.size(); }
};

// What the posted tasks reach while the check object lives.
struct PictureCheck::Token {
    PictureCheck* owner = nullptr;
    Progress progress;
    Finished finished;
};

void PictureCheck::PostProgress(const std::weak_ptr<Token>& token, const std::shared_ptr<Run>& run) {
    if (!run->posts || run->progressQueued.exchange(true)) return;
    ui::PostTask([token, run] {
        run->progressQueued.store(false);
        const std::shared_ptr<Token> alive = token.lock();
        if (!alive || alive->owner->m_run != run || run->stop.load() || !alive->progress) return;
        alive->progress(run->checked.load(), static_cast<int>(run->Size()));
    });
}

PictureCheck::PictureCheck() : m_token(std::make_shared<Token>()) {
    m_token->owner = this;
}

PictureCheck::~PictureCheck() {
    Stop();
    JoinStopped(true);
}

void PictureCheck::JoinWorkers() {
    for (std::thread& thread : m_threads)
        if (thread.joinable()) thread.join();
    m_threads.clear();
}

void PictureCheck::Stop() {
    if (!m_run) return;
    {
        std::lock_guard lock(m_run->mutex);
        m_run->stop.store(true);
    }
    m_run->budgetFreed.notify_all();
    // The workers reach nothing of this object (only the run and the token), so they may end
    // after it has gone on; the window does not wait for the pictures being checked.
    m_stopped.emplace_back(std::move(m_run), std::exchange(m_threads, {}));
}

void PictureCheck::JoinStopped(bool wait) {
    std::erase_if(m_stopped, [wait](auto& stopped) {
        auto& [run, threads] = stopped;
        if (!wait) {
            std::lock_guard lock(run->mutex);
            if (run->workers != 0) return false;
        }
        // Ended workers leave their threads at once.
        for (std::thread& thread : threads) thread.join();
        return true;
    });
}

void PictureCheck::Work(const std::weak_ptr<Token>& token, const std::shared_ptr<Run>& run) {
    for (;;) {
        std::size_t i = 0;
        {
            std::lock_guard lock(run->mutex);
            if (run->stop.load() || run->next >= run->Size()) break;
            i = run->next++;
        }
        const std::string& path = run->paths[i];
        image::ImageInfo probe;
        std::int64_t cost = 0;
        try {
            probe = ProbePictureFile(path);
            draw::IRect fit{};
            const image::CheckDecode size = DecodeSizeFor(probe, run->sizeIndex, fit);
            cost = CheckCostBytes(probe, FileBytes(path), size.width, size.height);
        } catch (...) {
            cost = kCheckMemoryBudgetBytes;  // not known: checked alone
        }
        {
            // In order: a large picture waits until the budget has room, and those behind it
            // wait with it, so that it is never passed over for ever.
            std::unique_lock lock(run->mutex);
            run->budgetFreed.wait(lock, [&] {
                return run->stop.load() || (run->admitted == i &&
                                            (run->held == 0 || run->held + cost <= kCheckMemoryBudgetBytes));
            });
            if (run->stop.load()) break;
            ++run->admitted;
            run->held += cost;
        }
        run->budgetFreed.notify_all();
        CheckedPicture result = CheckOne(path, probe, run->sizeIndex);
        {
            std::lock_guard lock(run->mutex);
            run->held -= cost;
            run->results[i] = std::move(result);
        }
        run->budgetFreed.notify_all();
        run->checked.fetch_add(1);
        PostProgress(token, run);
    }
    EndWorker(token, run);
}

void PictureCheck::EndWorker(const std::weak_ptr<Token>& token, const std::shared_ptr<Run>& run) {
    {
        std::lock_guard lock(run->mutex);
        if (--run->workers != 0) return;
    }
    if (!run->posts || run->stop.load()) return;
    ui::PostTask([token, run] {
        const std::shared_ptr<Token> alive = token.lock();
        if (!alive || alive->owner->m_run != run || run->stop.load()) return;
        alive->owner->Finish(run);
    });
}

void PictureCheck::Finish(const std::shared_ptr<Run>& run) {
    JoinWorkers();
    m_run.reset();
    // The callback may start the next run: it is called last, with nothing of this one kept.
    Finished finished = m_token->finished;
    if (finished) finished(std::move(run->results));
}

std::size_t PictureCheck::StartWorkers(const std::weak_ptr<Token>& token, const std::shared_ptr<Run>& run,
                                       std::size_t count, std::vector<std::thread>& threads) {
    std::size_t started = 0;
    for (; started < count; ++started) {
        {
            std::lock_guard lock(run->mutex);
            ++run->workers;
        }
        try {
            threads.push_back(StartThread([token, run] { Work(token, run); }));
        } catch (...) {
            // A thread that cannot start (the process's limit, no memory for its stack) leaves
            // its share to the others.
            std::lock_guard lock(run->mutex);
            --run->workers;
            break;
        }
    }
    return started;
}

namespace {

std::size_t WorkerCount(std::size_t pictures) {
    return std::min<std::size_t>(pictures, static_cast<std::size_t>(std::max(1, sys::UsableProcessors())));
}

}  // namespace

bool PictureCheck::Start(std::vector<std::string> paths, int thumbnailSizeIndex, Progress progress,
                         Finished finished) {
    if (m_run) return false;
    JoinStopped(false);
    auto run = std::make_shared<Run>();
    run->paths = std::move(paths);
    run->sizeIndex = thumbnailSizeIndex;
    run->results.resize(run->Size());
    m_token->progress = std::move(progress);
    m_token->finished = std::move(finished);
    m_run = run;
    // This thread holds the run open while it starts the workers, so that none that ends early
    // hands the results over before the last one has started.
    run->workers = 1;
    const std::weak_ptr<Token> token = m_token;
    const std::size_t started = StartWorkers(token, run, WorkerCount(run->Size()), m_threads);
    if (started == 0 && run->Size() > 0) {
        run->workers = 0;
        ui::PostTask([token, run] { CheckOneByOne(token, run); });
        return true;
    }
    EndWorker(token, run);
    return true;
}

void PictureCheck::CheckOneByOne(const std::weak_ptr<Token>& token, const std::shared_ptr<Run>& run) {
    const std::shared_ptr<Token> alive = token.lock();
    if (!alive || alive->owner->m_run != run || run->stop.load()) return;
    const std::size_t i = run->next++;
    if (i < run->Size()) {
        const std::string& path = run->paths[i];
        image::ImageInfo probe;
        try {
            probe = ProbePictureFile(path);
        } catch (...) {
        }
        run->results[i] = CheckOne(path, probe, run->sizeIndex);
        run->checked.fetch_add(1);
        if (alive->progress) alive->progress(run->checked.load(), static_cast<int>(run->Size()));
    }
    if (i + 1 < run->Size())
        ui::PostTask([token, run] { CheckOneByOne(token, run); });
    else
        alive->owner->Finish(run);
}

std::vector<CheckedPicture> PictureCheck::CheckAll(const std::vector<std::string>& paths,
                                                   int thumbnailSizeIndex) {
    auto run = std::make_shared<Run>();
    run->paths = paths;
    run->sizeIndex = thumbnailSizeIndex;
    run->results.resize(run->Size());
    run->posts = false;
    run->workers = 1;  // this thread
    std::vector<std::thread> threads;
    const std::size_t count = WorkerCount(run->Size());
    StartWorkers({}, run, count > 0 ? count - 1 : 0, threads);
    Work({}, run);
    for (std::thread& thread : threads) thread.join();
    return std::move(run->results);
}
