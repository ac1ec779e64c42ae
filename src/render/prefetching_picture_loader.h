#pragma once

#include <condition_variable>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "render/picture_loader.h"

/// A loader that decodes the pictures of a run ahead, on threads of its own: while a
/// picture is on screen the next one decodes, and at the start the first two decode side by
/// side, as the drawing waits for the first and soon asks for the second. It is told the
/// run's pictures in the order they will be asked for, each with the size it will be asked
/// at, and hands a picture over when Load asks for that file at that size. Any other request
/// loads through the inner loader as it comes. The inner loader must take calls from
/// several threads at once.
class PrefetchingPictureLoader final : public PictureLoader {
public:
    struct Upcoming {
        std::string path;
        /// The size the run will ask for, given the picture's size in its file.
        SizeChooser size;
    };

    /// Starts decoding the first two upcoming pictures. `inner` must outlive the loader.
    PrefetchingPictureLoader(PictureLoader& inner, std::vector<Upcoming> upcoming);
    /// Waits for the decodes in progress.
    ~PrefetchingPictureLoader() override;
    PrefetchingPictureLoader(const PrefetchingPictureLoader&) = delete;
    PrefetchingPictureLoader& operator=(const PrefetchingPictureLoader&) = delete;

    image::Raster Load(const std::string& path, const SizeChooser& choose) override;

    /// Pictures handed over from the decodes ahead (the rest were loaded when asked for).
    int PrefetchedCount() const { return m_handedOver; }

private:
    /// An upcoming picture asked of the threads.
    struct Decode {
        enum class State { kWaiting, kDecoding, kDone };
        std::size_t index = 0;
        State state = State::kWaiting;
        std::optional<draw::ISize> fileSize;  ///< none when the file could not be probed
        draw::ISize size;
        image::Raster raster;
    };

    /// Asks the threads for upcoming picture `index`, unless it is asked already.
    void StartDecode(std::size_t index);
    /// Takes upcoming picture `index` once decoded; drops the decodes before it.
    std::optional<Decode> TakeDecoded(std::size_t index);
    void DecodeLoop();

    PictureLoader& m_inner;
    const std::vector<Upcoming> m_upcoming;
    std::size_t m_cursor = 0;  // the first upcoming picture not yet asked for
    int m_handedOver = 0;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::list<Decode> m_decodes;  // asked, not yet handed over or dropped, by index
    bool m_quit = false;
    std::vector<std::thread> m_threads;
};
