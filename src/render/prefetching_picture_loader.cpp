/*
 * Keeps a queue of decodes between the thread that asks for pictures and up to two decoding
 * threads. StartDecode queues an entry, DecodeLoop fills it through the inner loader, and Load
 * takes it out with TakeDecoded, then queues the picture that follows. m_mutex guards the queue,
 * the entries' states and m_quit, and m_changed signals changes in both directions. Load uses
 * m_cursor and m_handedOver without the lock, so calls to it must not overlap.
 */
#include "render/prefetching_picture_loader.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace {

/// Decodes at once: the first two pictures at the start, then the one after the picture shown.
constexpr std::size_t kDecodeThreads = 2;

}  // namespace

PrefetchingPictureLoader::PrefetchingPictureLoader(PictureLoader& inner, std::vector<Upcoming> upcoming)
    : m_inner(inner), m_upcoming(std::move(upcoming)) {
    const std::size_t threads = std::min(kDecodeThreads, m_upcoming.size());
    try {
        for (std::size_t i = 0; i < threads; ++i) m_threads.emplace_back([this] { DecodeLoop(); });
    } catch (const std::system_error&) {
        // The threads there decode ahead; with none every picture loads when asked for.
    }
    // Both are queued even when only one thread started, which then decodes them in turn; an index
    // past the end is ignored.
    for (std::size_t i = 0; i < kDecodeThreads; ++i) StartDecode(i);
}

PrefetchingPictureLoader::~PrefetchingPictureLoader() {
    {
        // Set under the lock, so that no thread can miss it between testing m_quit and going to
        // sleep.
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_changed.notify_all();
    for (std::thread& thread : m_threads) thread.join();
}

image::Raster PrefetchingPictureLoader::Load(const std::string& path, const SizeChooser& choose) {
    // The search starts at the cursor, so a path listed twice matches its next use. A path not
    // found ahead leaves the cursor and the queue as they were.
    std::size_t served = m_cursor;
    while (served < m_upcoming.size() && m_upcoming[served].path != path) ++served;
    if (served == m_upcoming.size()) return m_inner.Load(path, choose);
    std::optional<Decode> decoded = TakeDecoded(served);
    image::Raster raster;
    if (decoded && decoded->fileSize) {
        const draw::ISize size = choose(*decoded->fileSize);
        if (size == decoded->size && !decoded->raster.IsEmpty()) {
            raster = std::move(decoded->raster);
            ++m_handedOver;
        } else {
            // The size is already chosen, so it is passed on as it is: `choose` may be called only
            // once.
            raster = m_inner.Load(path, [size](draw::ISize) { return size; });
        }
    } else {
        raster = m_inner.Load(path, choose);
    }
    m_cursor = served + 1;
    StartDecode(m_cursor);
    return raster;
}

void PrefetchingPictureLoader::StartDecode(std::size_t index) {
    if (m_threads.empty() || index >= m_upcoming.size()) return;
    {
        std::lock_guard lock(m_mutex);
        // After picture 0 is served, picture 1 is asked for again although the constructor queued
        // it; a second entry would decode it twice.
        for (const Decode& d : m_decodes)
            if (d.index == index) return;
        m_decodes.push_back({});
        m_decodes.back().index = index;
    }
    m_changed.notify_all();
}

std::optional<PrefetchingPictureLoader::Decode> PrefetchingPictureLoader::TakeDecoded(std::size_t index) {
    std::unique_lock lock(m_mutex);
    // Skipped pictures no thread has taken are dropped at once; the rest once decoded.
    std::erase_if(m_decodes,
                  [&](const Decode& d) { return d.index < index && d.state == Decode::State::kWaiting; });
    // Earlier entries still being decoded are waited for too, as their thread holds a reference to
    // the entry. With nothing queued the wait ends at once.
    m_changed.wait(lock, [&] {
        return std::none_of(m_decodes.begin(), m_decodes.end(), [&](const Decode& d) {
            return d.index <= index && d.state != Decode::State::kDone;
        });
    });
    std::optional<Decode> taken;
    for (auto it = m_decodes.begin(); it != m_decodes.end();) {
        if (it->index == index) taken = std::move(*it);
        it = it->index <= index ? m_decodes.erase(it) : std::next(it);
    }
    return taken;
}

void PrefetchingPictureLoader::DecodeLoop() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        auto next = m_decodes.end();
        m_changed.wait(lock, [&] {
            next = std::find_if(m_decodes.begin(), m_decodes.end(),
                                [](const Decode& d) { return d.state == Decode::State::kWaiting; });
            return m_quit || next != m_decodes.end();
        });
        if (m_quit) return;
        // The entry stays where it is until it is done: only TakeDecoded removes entries,
        // and it waits for those being decoded.
        Decode& decode = *next;
        decode.state = Decode::State::kDecoding;
        const Upcoming& picture = m_upcoming[decode.index];
        lock.unlock();
        // The results go into locals while the lock is released, and into the entry only once it
        // is held again.
        std::optional<draw::ISize> fileSize;
        draw::ISize size;
        image::Raster raster = m_inner.Load(picture.path, [&](draw::ISize file) {
            fileSize = file;
            size = picture.size(file);
            return size;
        });
        lock.lock();
        decode.fileSize = fileSize;
        decode.size = size;
        decode.raster = std::move(raster);
        decode.state = Decode::State::kDone;
        // Wakes all waiters, since a single wake-up could go to an idle decoding thread instead of
        // the one waiting in TakeDecoded.
        m_changed.notify_all();
    }
}
