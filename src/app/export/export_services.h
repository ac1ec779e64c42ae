#pragma once

#include <string>

struct VideoJob;
namespace sys {
class AutoResetEvent;
}

/// What an export run asks of the project and of the movie export, so that the output page
/// and its worker can be run against fakes. Each call names the thread it is made on.
class ExportServices {
public:
    virtual ~ExportServices() = default;

    /// User-interface thread, before the worker starts: the first slideshow's music pieces
    /// are named in the temp folder, every slideshow takes the first one's soundtrack, and
    /// what the soundtrack needs is copied for the worker.
    virtual void PrepareRun() = 0;
    /// Worker thread, or a thread of the run's own: converts and joins the soundtrack; 0
    /// done, 1 failed, 2 stopped, or the converter's own code. `stop` is the run's stop event.
    virtual int PrepareSoundtrack(sys::AutoResetEvent* stop) = 0;
    /// After a PrepareSoundtrack that failed (neither 0 nor 2), on the thread that waited for
    /// it: what failed, for the user (the music file and why); "" when not known.
    virtual std::string SoundtrackFailure() const { return {}; }
    /// Whether the first movie may be started while PrepareSoundtrack still runs on another
    /// thread, its job's awaitSoundtrack saying when the soundtrack is complete. When not,
    /// the worker makes the soundtrack before any movie.
    virtual bool TakesTheSoundtrackLater() const { return false; }
    /// Worker thread, as the run starts: keeps what the run's movies and soundtrack load (the
    /// modules of `programFolder`) loaded until ReleaseModules, so that loading them again
    /// costs nothing and none is unloaded while another thread of the run may use it.
    virtual void HoldModules(const std::string& programFolder) { (void)programFolder; }
    /// Worker thread, once nothing of the run runs any more.
    virtual void ReleaseModules() {}
    /// Worker thread, after PrepareSoundtrack: the file it wrote ("" for none), deleted at
    /// the run's end; never the silent track.
    virtual std::string JoinedSoundtrackPath() const = 0;
    /// Worker thread: the soundtrack every movie takes (the joined one, or the silent track
    /// when the first slideshow has no music).
    virtual std::string SoundtrackPath() const = 0;
    /// Worker thread: makes one slideshow's movie; 0, 1, 2 or the encoder's own code.
    virtual int MakeSlideshowVideo(VideoJob& job) = 0;
    /// User-interface thread: saves the project without a message before the computer is
    /// powered off; true when the project is saved now (or had nothing to save).
    virtual bool SaveProjectQuietly() = 0;
};
