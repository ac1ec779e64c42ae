#pragma once

#include <cstdint>

/// The program's music player as the slideshow preview and the main window drive it. The
/// project's music code implements it; tests install a fake. Called on the user-interface
/// thread only.
class AudioPlayer {
public:
    virtual ~AudioPlayer() = default;

    /// Starts playing the project's music, the tracks of the first slideshow one after
    /// another. Does nothing while a playback runs or is being stopped.
    virtual void PlayProjectAudio() = 0;

    /// Stops the playback; does nothing when none runs.
    virtual void StopAudio() = 0;

    /// The number of the playback that runs now, a new one for every playback started; 0
    /// while none runs. A player that cannot tell its playbacks apart gives 0.
    virtual std::uint64_t CurrentPlayback() const { return 0; }
};
