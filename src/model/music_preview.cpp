/*
 * Plays a list as a chain of timer steps. Play stores the paths and starts track 0, StartTrack
 * opens and plays one file and arms a timer for its length, and OnTimer drops that player and
 * starts the track m_nextTrack names. The player goes at each track's end, whereas m_playing lasts
 * until Stop or a failed track.
 */
#include "model/music_preview.h"

#include <algorithm>
#include <climits>

#include "platform/media/music_player.h"
#include "platform/sys/log.h"
#include "platform/ui/timer_ids.h"
#include "platform/ui/ui.h"

MusicPreview::MusicPreview(std::function<bool()> looping) : m_looping(std::move(looping)) {}

MusicPreview::~MusicPreview() {
    Stop();
}

// m_nextTrack is already one past the sounding track, so 1 means track 0. In the silence after the
// last track there is no player, and the result is -1.
int MusicPreview::CurrentTrack() const {
    return m_player ? m_nextTrack - 1 : -1;
}

void MusicPreview::ReleasePlayer() {
    m_player.reset();
}

bool MusicPreview::StartTrack(int index) {
    m_player = std::make_unique<media::MusicPlayer>();
    WriteLog("Init audio player module ok!");
    const std::string& path = m_paths[static_cast<std::size_t>(index)];
    m_nextTrack = index + 1;
    const bool rendered = m_player->Open(path);
    ui::KillTimer(ui::kAudioPlayerTimer);
    if (!rendered) {
        WriteLog("Render file failed, there is no need audio player module installed!");
        WriteLog("Can not open " + path + ": " + m_player->Error());
        // Copied before ReleasePlayer, which destroys the player that gives the reason.
        m_error = "cannot open '" + path + "': " + m_player->Error();
        ReleasePlayer();
        m_playing = false;
        return false;
    }
    WriteLog("Render file ok!");
    if (!m_player->Play()) {
        WriteLog("Can not play " + path + ": " + m_player->Error());
        m_error = "cannot play '" + path + "': " + m_player->Error();
        ReleasePlayer();
        m_playing = false;
        return false;
    }
    m_error.clear();
    // The timer takes an int, so a longer length is capped at INT_MAX.
    const std::int64_t length = std::clamp<std::int64_t>(m_player->DurationMs(), kMinimumTrackMs, INT_MAX);
    ui::SetTimer(ui::kAudioPlayerTimer, static_cast<int>(length), [this] { OnTimer(); });
    return true;
}

void MusicPreview::Play(std::vector<std::string> paths) {
    if (m_playing || m_stopping) return;
    if (paths.empty()) return;
    m_playing = true;
    ++m_playback;
    m_paths = std::move(paths);
    StartTrack(0);
}

void MusicPreview::OnTimer() {
    if (!m_playing) return;
    ReleasePlayer();
    // After the last of three tracks m_nextTrack is 3: the list is over unless looping sets it
    // back to 0.
    if (m_nextTrack >= static_cast<int>(m_paths.size())) {
        if (!m_looping || !m_looping()) {
            ui::KillTimer(ui::kAudioPlayerTimer);
            return;
        }
        m_nextTrack = 0;
    }
    StartTrack(m_nextTrack);
}

void MusicPreview::Stop() {
    if (!m_playing || m_stopping) return;
    m_stopping = true;
    ReleasePlayer();
    ui::KillTimer(ui::kAudioPlayerTimer);
    m_nextTrack = 0;
    m_playing = false;
    m_stopping = false;
}
