// The project's music: the soundtrack of an export and the music preview.

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "model/audio_duration.h"
#include "model/project_manager.h"
#include "model/results.h"
#include "modules/audio/audio_module.h"
#include "platform/media/loaded_module.h"
#include "platform/sys/events.h"
#include "platform/sys/log.h"
#include "platform/sys/paths.h"

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

constexpr std::size_t kCopyBlockBytes = 1024;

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

int CProjectManager::PrepareSoundtrack(const SoundtrackJob& job) {
    const std::string modulePath = AudioModulePath();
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
                return 1;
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
            }
        }
        if (result == 2 || (result == 0 && IsSet(job.stopEvent))) return stopped();
        if (result != 0) return result;
        played.push_back(&track);
    }

    WriteLog("begin join all mp2 file");
    FilePtr joined(std::fopen(job.joinedPath.c_str(), "wb"));
    if (!joined) {
        WriteLog("Can not create the soundtrack " + job.joinedPath + ": " + std::strerror(errno));
        return 1;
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
                return 1;
            }
            if (!AppendFile(piece.get(), joined.get(), buffer)) {
                WriteLog("Can not write the soundtrack " + job.joinedPath);
                return 1;
            }
            piece.reset();
            if (IsSet(job.stopEvent)) {
                joined.reset();
                return stopped();
            }
        }
    }
    if (std::fclose(joined.release()) != 0) {
        WriteLog("Can not write the soundtrack " + job.joinedPath);
        return 1;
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
