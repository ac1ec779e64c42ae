// The project's music: the soundtrack of an export and the music preview.

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "model/audio_duration.h"
#include "model/project_manager.h"
#include "model/results.h"
#include "modules/audio/audio_module.h"
#include "platform/media/loaded_module.h"
#include "platform/sys/events.h"
#include "platform/sys/files.h"
#include "platform/sys/log.h"
#include "platform/sys/paths.h"

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

constexpr std::size_t kCopyBlockBytes = 1024;

// The joined soundtrack while it is written: a new file of the program's own beside its
// path (sys::CreateUnfinishedFile), renamed to the path only once it is complete and
// removed otherwise, so whatever was put at the path, or beside it, is never written through.
class UnfinishedStream {
public:
    explicit UnfinishedStream(const std::string& path) : m_path(path) {
        const int fd = sys::CreateUnfinishedFile(path, m_temp);
        if (fd < 0) {
            m_error = std::strerror(errno);
            return;
        }
        m_file = ::fdopen(fd, "wb");
        if (!m_file) {
            m_error = std::strerror(errno);
            ::close(fd);
            ::unlink(m_temp.c_str());
        }
    }
    ~UnfinishedStream() {
        if (!m_file) return;
        std::fclose(m_file);
        ::unlink(m_temp.c_str());
    }
    UnfinishedStream(const UnfinishedStream&) = delete;
    UnfinishedStream& operator=(const UnfinishedStream&) = delete;

    std::FILE* get() const { return m_file; }
    const std::string& Error() const { return m_error; }
    /// Closes the file and gives it its path; false (and the file gone) when either fails.
    bool Commit() {
        std::FILE* file = std::exchange(m_file, nullptr);
        if (std::fclose(file) != 0) {
            m_error = std::strerror(errno);
            ::unlink(m_temp.c_str());
            return false;
        }
        if (sys::FinishUnfinishedFile(m_temp, m_path)) return true;
        m_error = std::strerror(errno);
        return false;
    }

private:
    std::string m_path;
    std::string m_temp;
    std::string m_error;
    std::FILE* m_file = nullptr;
};

bool IsSet(const sys::AutoResetEvent* event) {
    return event && event->IsSet();
}

// Appends a whole file to `out` through `buffer`; false when a read or write fails.
bool AppendFile(std::FILE* in, std::FILE* out, char (&buffer)[kCopyBlockBytes]) {
    for (;;) {
        const std::size_t got = std::fread(buffer, 1, sizeof buffer, in);
        if (got > 0 && std::fwrite(buffer, 1, got, out) != got) return false;
        if (got < sizeof buffer) return !std::ferror(in);
    }
}

// What the user is told of a track the converter failed on: the file, and the converter's
// reason when it gives one.
std::string ConversionFailure(media::LoadedModule& module, const std::string& path, int result) {
    char reason[1024] = "";
    if (auto* lastError = module.Function<XToMp2LastErrorFunction>("xToMp2LastError"))
        lastError(reason, sizeof reason);
    return "the music file " + path + " could not be converted" +
           (*reason ? std::string(": ") + reason : " (the converter gave " + std::to_string(result) + ")");
}

}  // namespace

std::string CProjectManager::AudioModulePath() const {
    return sys::JoinPath(m_preferences.m_appFolder, AUDIO_MODULE_FILE_NAME);
}

SoundtrackJob CProjectManager::NewSoundtrackJob(sys::AutoResetEvent* stopEvent) const {
    SoundtrackJob job;
    job.stopEvent = stopEvent;
    if (const std::shared_ptr<CSlideshow> first = GetSlideshow(0)) {
        for (CAudioTrack& track : first->GetAudioTracks())
            if (track.IsPlayable()) job.tracks.push_back(std::move(track));
        job.joinedPath = first->GetJoinedAudioFile();
    }
    // The project's play time, and a second and a fiftieth more, so that the music never ends
    // before a movie: the movies hold the whole frames of the pictures' seconds, never more
    // than those seconds at any frame rate, and the pieces end on whole audio frames.
    const double seconds = GetTotalSeconds();
    if (seconds > 0) job.playMilliseconds = static_cast<long long>(std::ceil(seconds * 1020.0)) + 1000;
    return job;
}

int CProjectManager::PrepareSoundtrack(const SoundtrackJob& job, std::string* failure) {
    const std::string modulePath = AudioModulePath();
    auto fail = [failure](int result, const std::string& why) {
        if (failure) *failure = why;
        return result;
    };
    // A stopped soundtrack is no soundtrack: its pieces and what was joined go.
    auto stopped = [&job] {
        for (const CAudioTrack& track : job.tracks) std::remove(track.GetPiecePath().c_str());
        std::remove(job.joinedPath.c_str());
        return kResultStopped;
    };
    // The tracks the movies play: those before the one that reaches the end of the movies,
    // which is converted only so far (the converter stops decoding there), and that one.
    std::vector<const CAudioTrack*> played;
    long long unplayedMs = job.playMilliseconds;
    for (const CAudioTrack& track : job.tracks) {
        if (job.playMilliseconds > 0 && unplayedMs <= 0) break;
        const int limitMs =
            job.playMilliseconds > 0 ? static_cast<int>(std::min<long long>(unplayedMs, INT_MAX)) : 0;
        // A track's whole seconds are never more than it lasts: what is left is never too little.
        unplayedMs -= std::min<long long>(1000LL * track.GetDurationSeconds(), limitMs);
        int result = 0;
        {
            media::LoadedModule module;
            if (!module.Load(modulePath)) {
                WriteLog("Load audio converter module error");
                WriteLog(module.Error());
                return fail(1, "the audio converter module could not be loaded: " + module.Error());
            }
            WriteLog("Load audio converter module ok");
            auto* convertUpTo = module.Function<XToMp2UpToFunction>("xToMp2UpTo");
            auto* convert = module.Function<XToMp2Function>("xToMp2");
            if (convertUpTo || convert) {
                WriteLog("convering mp3 file " + track.GetPath());
                result = convertUpTo
                             ? convertUpTo(track.GetPath().c_str(), track.GetPiecePath().c_str(),
                                           job.stopEvent, limitMs)
                             : convert(track.GetPath().c_str(), track.GetPiecePath().c_str(), job.stopEvent);
                WriteLog("converted mp3 file resault: " + std::to_string(result));
                if (result != 0 && result != 2 && failure)
                    *failure = ConversionFailure(module, track.GetPath(), result);
            }
        }
        if (result == 2 || (result == 0 && IsSet(job.stopEvent))) return stopped();
        if (result != 0) return result;
        played.push_back(&track);
    }

    WriteLog("begin join all mp2 file");
    UnfinishedStream joined(job.joinedPath);
    if (!joined.get()) {
        const std::string why = job.joinedPath + ": " + joined.Error();
        WriteLog("Can not create the soundtrack " + why);
        return fail(1, "the soundtrack file could not be made: " + why);
    }
    long long musicSeconds = 0;
    for (const CAudioTrack& track : job.tracks) musicSeconds += track.GetDurationSeconds();
    long long passes = 1;
    if (m_preferences.m_loopAudio && musicSeconds > 0) passes = GetTotalSeconds() / musicSeconds + 1;

    char buffer[kCopyBlockBytes];
    for (long long pass = 0; pass < passes; ++pass) {
        for (const CAudioTrack* track : played) {
            FilePtr piece(std::fopen(track->GetPiecePath().c_str(), "rb"));
            if (!piece) {
                WriteLog("Can not open the music piece " + track->GetPiecePath());
                return fail(
                    1, "the converted piece of the music file " + track->GetPath() + " could not be read");
            }
            if (!AppendFile(piece.get(), joined.get(), buffer)) {
                WriteLog("Can not write the soundtrack " + job.joinedPath);
                return fail(1, "the soundtrack file " + job.joinedPath + " could not be written");
            }
            piece.reset();
            if (IsSet(job.stopEvent)) return stopped();
        }
    }
    if (!joined.Commit()) {
        const std::string why = job.joinedPath + ": " + joined.Error();
        WriteLog("Can not write the soundtrack " + why);
        return fail(1, "the soundtrack file could not be written: " + why);
    }
    for (const CAudioTrack& track : job.tracks) std::remove(track.GetPiecePath().c_str());
    WriteLog("end join all mp2 file");
    return 0;
}

std::string CProjectManager::GetSoundtrackPath() const {
    const std::shared_ptr<CSlideshow> first = GetSlideshow(0);
    if (!first) return std::string();
    return first->HasPlayableAudio() ? first->GetJoinedAudioPath() : m_preferences.m_silentMusic;
}

void CProjectManager::ShareSoundtrackPath() {
    const std::vector<std::shared_ptr<CSlideshow>> slideshows = GetSlideshows();
    if (slideshows.empty()) return;
    const std::string path = slideshows.front()->GetJoinedAudioFile();
    for (const auto& slideshow : slideshows) slideshow->SetJoinedAudioFile(path);
}

int CProjectManager::GetAudioDuration(const std::string& path) const {
    return AudioDurationFromModule(AudioModulePath(), path);
}

void CProjectManager::PlayAudio(const std::vector<CAudioTrack>& tracks) {
    std::vector<std::string> paths;
    paths.reserve(tracks.size());
    for (const CAudioTrack& track : tracks)
        if (track.IsPlayable()) paths.push_back(track.GetPath());
    m_musicPreview.Play(std::move(paths));
}

void CProjectManager::AudioPlayerTimerProc() {
    m_musicPreview.OnTimer();
}

void CProjectManager::StopAudio() {
    m_musicPreview.Stop();
}
