#pragma once

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "render/picture_loader.h"

/// A loader that decodes the next picture of a run on a thread of its own while the
/// current one is on screen. It is told the run's pictures in the order they will be asked
/// for, each with the size it will be asked at; it keeps the next one decoded ahead and
/// hands it over when Load asks for that file at that size. Any other request loads through
/// the inner loader as it comes. The inner loader is never called by two threads at once.
class PrefetchingPictureLoader final : public PictureLoader {
public:
    struct Upcoming {
        std::string path;
        /// The size the run will ask for, given the picture's size in its file.
        SizeChooser size;
    };

    /// Starts decoding the first upcoming picture. `inner` must outlive the loader.
    PrefetchingPictureLoader(PictureLoader& inner, std::vector<Upcoming> upcoming);
    /// Waits for a decode in progress.
    ~PrefetchingPictureLoader() override;
    PrefetchingPictureLoader(const PrefetchingPictureLoader&) = delete;
    PrefetchingPictureLoader& operator=(const PrefetchingPictureLoader&) = delete;

    image::Raster Load(const std::string& path, const SizeChooser& choose) override;

    /// Pictures handed over from the decode ahead (the rest were loaded when asked for).
    int PrefetchedCount() const { return m_handedOver; }

private:
    struct Decoded {
        std::size_t index = 0;
        std::optional<PictureSize> fileSize;  ///< none when the file could not be probed
        PictureSize size;
        image::Raster raster;
    };

    void StartDecode(std::size_t index);
    std::optional<Decoded> TakeDecoded();
    void DecodeLoop();

    PictureLoader& m_inner;
    const std::vector<Upcoming> m_upcoming;
    std::size_t m_cursor = 0;  // the first upcoming picture not yet asked for
    int m_handedOver = 0;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::optional<std::size_t> m_request;  // the picture the thread is to decode
    bool m_busy = false;                   // a request is taken or waiting
    std::optional<Decoded> m_decoded;
    bool m_quit = false;
    std::thread m_thread;
};
