#pragma once

#include <string>
#include <vector>

#include "model/audio_track.h"

namespace sys {
class AutoResetEvent;
}

/// What the export hands to CProjectManager::PrepareSoundtrack: the first slideshow's
/// tracks (copies, so the job stays valid whatever happens to the slideshow), the soundtrack
/// file to write and the export's stop event (null: never stop).
struct SoundtrackJob {
    std::vector<CAudioTrack> tracks;
    std::string joinedPath;
    sys::AutoResetEvent* stopEvent = nullptr;
    /// How much of the music the movies play, in milliseconds: no movie is longer than the
    /// project. 0 for every track whole.
    long long playMilliseconds = 0;
};
