/*
 * Turns the model's audio tracks into the plain texts of list rows, marking files that are missing
 * or unreadable.
 */
#include "app/music/track_rows.h"

#include "model/audio_track.h"
#include "model/slideshow.h"

namespace music {

TrackRow RowOfTrack(const CAudioTrack& track, int position) {
    std::string name = track.GetFileName();
    if (track.GetFileState() == CAudioTrack::FileState::kMissing) name += " (missing)";
    if (track.GetFileState() == CAudioTrack::FileState::kUnreadable) name += " (unreadable)";
    return {std::to_string(position), name, track.GetStartText(), track.GetDurationText()};
}

std::vector<TrackRow> TrackRows(const CSlideshow* slideshow) {
    std::vector<TrackRow> rows;
    if (!slideshow) return rows;
    // A null track is left out without renumbering: if the second of three were null, the rows
    // would read 0 and 2.
    for (int i = 0; i < slideshow->GetAudioCount(); ++i)
        if (const CAudioTrack* track = slideshow->GetAudio(i)) rows.push_back(RowOfTrack(*track, i));
    return rows;
}

}  // namespace music
