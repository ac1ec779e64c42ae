#pragma once

#include <string>
#include <vector>

class CAudioTrack;
class CSlideshow;

namespace music {

/// The texts of one row of the track list.
struct TrackRow {
    std::string index;  ///< the row's 0-based position
    std::string fileName;
    std::string start;
    std::string duration;
    friend bool operator==(const TrackRow&, const TrackRow&) = default;
};

/// The row of the track at `position`; the name of a file that does not play says why
/// ("song.mp3 (missing)", "notes.mp3 (unreadable)").
TrackRow RowOfTrack(const CAudioTrack& track, int position);
/// One row per track of the slideshow, in order; none for a null slideshow.
std::vector<TrackRow> TrackRows(const CSlideshow* slideshow);

}  // namespace music
