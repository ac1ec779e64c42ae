#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace media {
class MusicPlayer;
}

/// The music preview: plays a list of music files one after another on the audio device.
/// Each track's end comes from a main-window timer (ui::SetTimer) armed for the track's
/// length; at the end of the list it starts again from the first track when looping is on,
/// else it falls silent and stays "playing" until Stop. One preview for the program, run on
/// the user-interface thread only; failures only write the log.
class MusicPreview {
public:
    /// The shortest time a track is given before the next one starts: a file that states
    /// no length, or lasts less than the whole second the program counts, plays this long.
    static constexpr int kMinimumTrackMs = 1000;

    /// `looping` tells, at each track's end, whether the list starts again.
    explicit MusicPreview(std::function<bool()> looping);
    /// Stops the playback.
    ~MusicPreview();
    MusicPreview(const MusicPreview&) = delete;
    MusicPreview& operator=(const MusicPreview&) = delete;

    /// Starts playing the list from its first track; does nothing while a playback was
    /// started and not stopped (also after its last track ended), or while Stop runs. An
    /// empty list plays nothing. A first track that cannot be played leaves the preview idle.
    void Play(std::vector<std::string> paths);
    /// The timer's work: ends the current track and starts the next one (see the class).
    /// A track that cannot be played ends the playback.
    void OnTimer();
    /// Stops the playback and its timer; nothing when none was started.
    void Stop();

    /// True from a successful Play until Stop (or until a track failed to play).
    bool IsPlaying() const { return m_playing; }
    /// The number of the running playback (1, 2, ... for each Play that started one); 0
    /// while none runs.
    std::uint64_t PlaybackNumber() const { return m_playing ? m_playback : 0; }
    /// The index of the track that sounds now; -1 when none does.
    int CurrentTrack() const;
    /// Why the last track that was to start did not ("cannot open '<path>': <reason>"); ""
    /// once one started.
    const std::string& GetError() const { return m_error; }

private:
    bool StartTrack(int index);
    void ReleasePlayer();

    std::function<bool()> m_looping;
    bool m_playing = false;
    bool m_stopping = false;
    std::unique_ptr<media::MusicPlayer> m_player;
    std::vector<std::string> m_paths;
    int m_nextTrack = 0;
    std::uint64_t m_playback = 0;
    std::string m_error;
};
