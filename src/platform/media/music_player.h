#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace media {

/// Plays one music file at a time on the default audio device: the file is decoded on a
/// thread of the player's own and queued to SDL's audio device, a quarter of a second
/// ahead. It touches no window; Open, Play and Stop are called from one thread (the user
/// interface thread). SDL_AUDIODRIVER=dummy plays in real time without sound hardware.
/// Making a player sends libav's warnings and errors to the program's log.
class MusicPlayer {
public:
    MusicPlayer();
    /// Stops the playback.
    ~MusicPlayer();
    MusicPlayer(const MusicPlayer&) = delete;
    MusicPlayer& operator=(const MusicPlayer&) = delete;

    /// Stops any playback and opens a music file that libav decodes. False with the
    /// reason in Error() when it does not; the player then has no file.
    bool Open(const std::string& path);
    /// The opened file's length in milliseconds as measured (MeasureAudioLengthMs), the
    /// length its piece of the soundtrack has; 0 without a file.
    std::int64_t DurationMs() const;
    /// Plays the opened file from its start (again, after an earlier play). False with the
    /// reason in Error() without a file or an audio device.
    bool Play();
    /// Stops the playback and closes the audio device; the file stays open for Play. Does
    /// nothing when nothing plays.
    void Stop();
    /// True from Play until the last sample went to the device, or until Stop.
    bool IsPlaying() const;

    const std::string& Error() const;

private:
    struct State;
    std::unique_ptr<State> m;
};

}  // namespace media
