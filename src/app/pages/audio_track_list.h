#pragma once

#include <vector>

#include <wx/listctrl.h>

#include "app/music/track_rows.h"
#include "model/audio_track.h"

class CProjectManager;
class CSlideshow;

/// The music page's track list: one row per music track of the project's first slideshow
/// (the project's music), "Index", "File Name", "Track Start" and "Track Duration", the whole
/// row selected. Its commands change the tracks through the model and stop the music first;
/// every row always shows the track now at its position. User-interface thread only.
class CAudioTrackList final : public wxListCtrl {
public:
    CAudioTrackList(wxWindow* parent, wxWindowID id, CProjectManager& project,
                    const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize);

    /// The four columns over the list's width less a vertical scroll bar (music::TrackColumnWidths).
    void InitColumns();
    /// Stops the music and shows the first slideshow's tracks afresh (none without a slideshow).
    void Fill();
    /// Stops the music, lets the user pick music files for the first slideshow, refills.
    void AddTracks();
    /// Refuses to delete the only track with a box; else stops the music and deletes the
    /// selected track (nothing without a selection). The rows below it move up with their
    /// new positions and start times.
    void DeleteTrack();
    /// Stops the music and exchanges the selected track with the one above or below, the
    /// selection going along; nothing for the first track up or the last down.
    void MoveUp();
    void MoveDown();
    /// The first selected row; -1 for none.
    int GetSelectedIndex() const;
    /// Stops the music; with a row selected, plays that track alone (looping as the
    /// preferences say) and gives 1; 0 for an empty list or no selection, and 0 after a box
    /// that says why when the track cannot be played.
    int Play();
    /// Stops the music and empties the list.
    void StopAndClear();

    /// The texts the rows show now, for the tests.
    std::vector<music::TrackRow> GetRows() const;
    /// Selects one row alone (-1: none).
    void SelectRow(int row);

private:
    CSlideshow* FirstSlideshow() const;
    /// Makes the rows the first slideshow's tracks, keeping the rows already there.
    void ShowTracks();
    void StopMusic();

    CProjectManager& m_project;
    std::vector<CAudioTrack> m_playList;
};
