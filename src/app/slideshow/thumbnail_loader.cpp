/*
 * Makes thumbnails on a worker thread and delivers them as tasks posted to the user-interface
 * thread. Start gives each run an id and a fresh stop flag, Work loops over the pictures, and Stop
 * raises the flag and joins. The flags and the token are shared objects, so Work never touches the
 * loader itself.
 */
#include "app/slideshow/thumbnail_loader.h"

#include <utility>

#include "model/picture_item.h"
#include "model/slideshow.h"
#include "platform/ui/messages.h"
#include "platform/ui/ui.h"

namespace thumbnails {

struct ThumbnailLoader::Token {
    Shown shown;
};

ThumbnailLoader::ThumbnailLoader(Shown shown)
    : m_token(std::make_shared<Token>(Token{std::move(shown)})),
      m_stop(std::make_shared<std::atomic<bool>>(false)),
      m_running(std::make_shared<std::atomic<bool>>(false)) {}

ThumbnailLoader::~ThumbnailLoader() {
    Stop();
}

int ThumbnailLoader::Start(const CSlideshow* slideshow, int startIndex, int sizeIndex) {
    if (!slideshow || IsRunning() || m_stopping) return -1;
    // Assigning to a std::thread that is still joinable would terminate the program.
    if (m_thread.joinable()) m_thread.join();
    // Each run has its own stop flag: a stop meant for an earlier run cannot reach it.
    m_stop = std::make_shared<std::atomic<bool>>(false);
    // Set before the thread exists, so a short run's final false cannot be overwritten.
    m_running->store(true);
    const int run = ++m_run;
    try {
        m_thread = std::thread(&ThumbnailLoader::Work, std::weak_ptr<Token>(m_token), m_stop, m_running,
                               slideshow, run, startIndex, sizeIndex);
    } catch (const std::system_error&) {
        // No thread will clear the flag now; left set, it would make every later Start refuse.
        m_running->store(false);
        return -1;
    }
    return run;
}

// Tasks queued before the join can still run afterwards, carrying the old run id.
void ThumbnailLoader::Stop() {
    if (m_stopping) return;
    if (!m_thread.joinable()) return;
    m_stopping = true;
    m_stop->store(true);
    // The thread never waits for this one (it only posts), so a plain join ends.
    m_thread.join();
    m_stopping = false;
}

void ThumbnailLoader::Work(std::weak_ptr<Token> token, std::shared_ptr<std::atomic<bool>> stop,
                           std::shared_ptr<std::atomic<bool>> running, const CSlideshow* slideshow, int run,
                           int startIndex, int sizeIndex) {
    for (int i = std::max(0, startIndex); i < slideshow->GetPictureCount() && !stop->load(); ++i) {
        std::shared_ptr<CPictureItem> picture = slideshow->GetPicture(i);
        if (!picture) break;
        picture->MakeThumbnail(sizeIndex, false);
        ui::PostTask([token, run, i, picture = std::move(picture)] {
            if (const std::shared_ptr<Token> alive = token.lock()) alive->shown(run, i, picture);
        });
    }
    ui::PostMessage(ui::WM_THUMBNAILS_READY, static_cast<std::uintptr_t>(slideshow->GetIndex()));
    // Cleared last, once the slideshow is no longer used, so that Start cannot accept a new run
    // earlier.
    running->store(false);
}

}  // namespace thumbnails
