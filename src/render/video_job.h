#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "modules/encoder/encoder_module.h"

class CProfileGroupList;
class CSlideshow;
namespace sys {
class AutoResetEvent;
}

/// What VideoJob::awaitSoundtrack answers, asked without waiting, while the soundtrack is
/// still being made; never a soundtrack's result. The encoder module's answer, passed on as it is.
inline constexpr int kSoundtrackNotYet = SOUNDTRACK_NOT_YET;

/// What the export worker hands to MakeSlideshowVideo for one slideshow. Built on the
/// worker's side for one call; everything it points at must outlive the call.
struct VideoJob {
    /// The slideshow to export (its pictures in show order and its movie file path).
    std::shared_ptr<const CSlideshow> slideshow;

    /// The folder the encoder module is loaded from, also the root of the scratch path
    /// handed to it (menu_pic/in.yuv).
    std::string programFolder;

    /// The output-profile catalogue; the current profile of its current group is copied
    /// once when the call starts, so the output page may change it meanwhile.
    const CProfileGroupList* profiles = nullptr;

    /// The soundtrack the movie takes (CProjectManager::GetSoundtrackPath: the project's
    /// joined music, or the silent track when the first slideshow has no music).
    std::string soundtrackPath;

    /// Empty when the soundtrack file is complete. Otherwise it is still being made on
    /// another thread, and this tells how it stands: with `block` it waits until it is done,
    /// without it answers at once, kSoundtrackNotYet while it is still being made. Either
    /// gives 0 when the file is complete, else why it never will be (the soundtrack's own
    /// result). An encoder module that can take a soundtrack later calls it, on whatever
    /// thread needs to know; with any other module the export waits before it opens the
    /// movie. Safe to call from any thread.
    std::function<int(bool block)> awaitSoundtrack;

    /// Gets the progress of this slideshow, 0..ui::kProgressMax, after every frame handed to the
    /// encoder. Called on the worker's thread; may be empty.
    std::function<void(int position)> progress;

    /// Set by the user-interface thread to stop the export; polled after every frame.
    sys::AutoResetEvent* stopEvent = nullptr;

    /// The colour around pictures that do not fill the frame (ARGB, opaque black).
    std::uint32_t background = 0xFF000000;

    /// The preferences' aspect ratio: 0 shows the disc frame sizes at 4:3, 1 at 16:9.
    int aspect = 0;

    // What the call leaves for the worker:
    /// Why the movie was not made, for the user: what failed, in the encoder's words where
    /// it failed ("" when the movie was made or stopped).
    std::string failure;
    /// The picture files that could not be read (their frames show the background alone).
    std::vector<std::string> unreadPictures;
};
