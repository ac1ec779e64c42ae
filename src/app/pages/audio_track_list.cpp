/*
 * Shows the first slideshow's audio tracks and runs the user's commands on them. The selected row
 * number doubles as the track's index in the model, so rows and tracks must stay in step: a
 * command changes the model first, then ShowTracks or Fill brings the rows up to date. The model
 * is looked up again for each command through FirstSlideshow, which gives null when the project
 * has no slideshow.
 */
#include "app/pages/audio_track_list.h"

#include <array>

#include <wx/settings.h>

#include "app/music/music_layout.h"
#include "controls/wx_text.h"
#include "model/project_manager.h"
#include "model/slideshow.h"
#include "platform/ui/ui.h"

namespace {

// Tied to the four widths of music::TrackColumnWidths and the four texts of music::TrackRow.
constexpr int kColumnCount = 4;

}  // namespace

CAudioTrackList::CAudioTrackList(wxWindow* parent, wxWindowID id, CProjectManager& project,
                                 const wxPoint& pos, const wxSize& size)
    : wxListCtrl(parent, id, pos, size, wxLC_REPORT | wxBORDER_SUNKEN), m_project(project) {}

// Deleting the old columns first lets this run again, for example after a change of width, without
// doubling them.
void CAudioTrackList::InitColumns() {
    DeleteAllColumns();
    const std::array<int, kColumnCount> widths =
        music::TrackColumnWidths(GetSize().GetWidth(), wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this));
    const char* const titles[kColumnCount] = {"Index", "File Name", "Track Start", "Track Duration"};
    for (int i = 0; i < kColumnCount; ++i)
        InsertColumn(i, titles[i], wxLIST_FORMAT_LEFT, widths[static_cast<std::size_t>(i)]);
}

CSlideshow* CAudioTrackList::FirstSlideshow() const {
    return m_project.GetSlideshowCount() > 0 ? m_project.GetSlideshow(0).get() : nullptr;
}

void CAudioTrackList::StopMusic() {
    m_project.StopAudio();
}

// Surplus rows go from the end, then texts are overwritten in place and missing rows appended.
// With 5 rows and 3 tracks, rows 4 and 3 are deleted and rows 0 to 2 rewritten. Rows that stay
// keep their selection, which Fill loses by emptying the list.
void CAudioTrackList::ShowTracks() {
    const std::vector<music::TrackRow> rows = music::TrackRows(FirstSlideshow());
    const long count = static_cast<long>(rows.size());
    while (GetItemCount() > count) DeleteItem(GetItemCount() - 1);
    for (long row = 0; row < count; ++row) {
        const music::TrackRow& texts = rows[static_cast<std::size_t>(row)];
        // SetItem only changes a row that exists, so a new row is inserted before its texts are
        // set.
        if (row >= GetItemCount()) InsertItem(row, ToWx(texts.index));
        SetItem(row, 0, ToWx(texts.index));
        SetItem(row, 1, ToWx(texts.fileName));
        SetItem(row, 2, ToWx(texts.start));
        SetItem(row, 3, ToWx(texts.duration));
    }
}

void CAudioTrackList::Fill() {
    StopMusic();
    DeleteAllItems();
    ShowTracks();
}

void CAudioTrackList::AddTracks() {
    CSlideshow* first = FirstSlideshow();
    if (!first) return;
    StopMusic();
    first->AddAudioFromDialog();
    Fill();
}

void CAudioTrackList::DeleteTrack() {
    CSlideshow* first = FirstSlideshow();
    if (!first) return;
    // This test comes before StopMusic, so a refusal leaves the music playing.
    if (first->GetAudioCount() == 1) {
        ui::MessageBox("This is last audio, you can not delete it!", "", ui::kOk | ui::kIconWarning);
        return;
    }
    StopMusic();
    const int row = GetSelectedIndex();
    if (row < 0) return;
    // A result other than 0 leaves the rows as they are, still matching the model.
    if (first->RemoveAudio(row) != 0) return;
    // The tracks below took new positions and start times.
    DeleteItem(row);
    ShowTracks();
}

void CAudioTrackList::MoveUp() {
    StopMusic();
    CSlideshow* first = FirstSlideshow();
    const int row = GetSelectedIndex();
    if (!first || row <= 0 || row >= first->GetAudioCount()) return;
    first->MoveAudioUp(row);
    ShowTracks();
    // ShowTracks moves texts, not the selection, which would otherwise stay at the old position
    // and now mark the other track.
    SelectRow(row - 1);
}

void CAudioTrackList::MoveDown() {
    StopMusic();
    CSlideshow* first = FirstSlideshow();
    const int row = GetSelectedIndex();
    // Both the rows and the model must have a track below: with 3 of each, row 1 may move down and
    // row 2 may not.
    if (!first || row < 0 || row > GetItemCount() - 2 || row + 1 >= first->GetAudioCount()) return;
    first->MoveAudioDown(row);
    ShowTracks();
    SelectRow(row + 1);
}

int CAudioTrackList::GetSelectedIndex() const {
    return static_cast<int>(GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
}

void CAudioTrackList::SelectRow(int row) {
    // Each search continues after the item just found, so several selected rows are all cleared.
    for (long item = -1; (item = GetNextItem(item, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) != -1;)
        SetItemState(item, 0, wxLIST_STATE_SELECTED);
    // Checked only after the clearing, so -1 or a row past the end leaves nothing selected.
    if (row < 0 || row >= GetItemCount()) return;
    SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                 wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    EnsureVisible(row);
}

int CAudioTrackList::Play() {
    StopMusic();
    const int row = GetSelectedIndex();
    CSlideshow* first = FirstSlideshow();
    if (GetItemCount() == 0 || row < 0 || !first) return 0;
    const CAudioTrack* track = first->GetAudio(row);
    if (!track) return 0;
    // The play list gets a copy of this one track, replacing what was played before.
    m_playList.assign(1, *track);
    m_project.PlayAudio(m_playList);
    // Success is judged by whether the preview is playing after the call, as PlayAudio's own
    // result is not used here.
    if (m_project.GetMusicPreview().IsPlaying()) return 1;
    // Nothing sounds: the user is told why rather than left with a silent page.
    const std::string reason =
        track->IsPlayable() ? m_project.GetMusicPreview().GetError() : track->GetProblem();
    ui::MessageBox("The music cannot be played:\n" + reason, "", ui::kOk | ui::kIconWarning);
    return 0;
}

void CAudioTrackList::StopAndClear() {
    StopMusic();
    m_playList.clear();
    DeleteAllItems();
}

// Reads the texts back from the control, not from the model, so it shows what the user sees.
std::vector<music::TrackRow> CAudioTrackList::GetRows() const {
    std::vector<music::TrackRow> rows;
    for (long row = 0; row < GetItemCount(); ++row) {
        std::string texts[kColumnCount];
        for (int column = 0; column < kColumnCount; ++column)
            texts[column] = FromWx(GetItemText(row, column));
        rows.push_back({texts[0], texts[1], texts[2], texts[3]});
    }
    return rows;
}
