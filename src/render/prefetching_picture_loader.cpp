#include "render/prefetching_picture_loader.h"

#include <system_error>
#include <utility>

PrefetchingPictureLoader::PrefetchingPictureLoader(PictureLoader& inner, std::vector<Upcoming> upcoming)
    : m_inner(inner), m_upcoming(std::move(upcoming)) {
    try {
        m_thread = std::thread([this] { DecodeLoop(); });
    } catch (const std::system_error&) {
        return;
    }
    StartDecode(0);
}

PrefetchingPictureLoader::~PrefetchingPictureLoader() {
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

image::Raster PrefetchingPictureLoader::Load(const std::string& path, const SizeChooser& choose) {
    std::optional<Decoded> decoded = TakeDecoded();
    std::size_t served = m_cursor;
    while (served < m_upcoming.size() && m_upcoming[served].path != path) ++served;
    image::Raster raster;
    if (decoded && decoded->index == served && decoded->fileSize) {
        const PictureSize size = choose(*decoded->fileSize);
        if (size == decoded->size && !decoded->raster.IsEmpty()) {
            raster = std::move(decoded->raster);
            ++m_handedOver;
        } else {
            raster = m_inner.Load(path, [size](PictureSize) { return size; });
        }
    } else {
        raster = m_inner.Load(path, choose);
    }
    if (served < m_upcoming.size()) {
        m_cursor = served + 1;
        StartDecode(m_cursor);
    }
    return raster;
}

void PrefetchingPictureLoader::StartDecode(std::size_t index) {
    if (!m_thread.joinable() || index >= m_upcoming.size()) return;
    {
        std::lock_guard lock(m_mutex);
        m_request = index;
        m_busy = true;
    }
    m_changed.notify_all();
}

std::optional<PrefetchingPictureLoader::Decoded> PrefetchingPictureLoader::TakeDecoded() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return !m_busy; });
    return std::exchange(m_decoded, std::nullopt);
}

void PrefetchingPictureLoader::DecodeLoop() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [&] { return m_quit || m_request; });
        if (m_quit) return;
        Decoded decoded;
        decoded.index = *std::exchange(m_request, std::nullopt);
        const Upcoming& picture = m_upcoming[decoded.index];
        lock.unlock();
        decoded.raster = m_inner.Load(picture.path, [&](PictureSize file) {
            decoded.fileSize = file;
            decoded.size = picture.size(file);
            return decoded.size;
        });
        lock.lock();
        m_decoded = std::move(decoded);
        m_busy = false;
        m_changed.notify_all();
    }
}
