#pragma once

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/export/export_desktop.h"
#include "app/export/export_services.h"
#include "app/export/output_drive.h"
#include "app/export/output_page_view.h"
#include "model/slideshow.h"
#include "platform/sys/events.h"
#include "platform/sys/files.h"
#include "platform/ui/progress_range.h"
#include "render/video_job.h"

// Recording stand-ins for everything the export's request and run reach outside the model:
// the page's windows, the soundtrack and the movies, the desktop and the free space.

namespace export_test {

inline void WriteTextFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

/// The page as the run leaves it. What the worker posts goes through ui::PostTask (a
/// test::RecordingUi queues it).
class FakeView final : public OutputPageView {
public:
    void SetCreateCaption(const std::string& text) override { Mine(), caption = text; }
    void EnableCreateButton(bool enable) override {
        Mine();
        createEnabled = enable;
        createEnables.push_back(enable);
    }
    void EnableBrowseButton(bool enable) override { Mine(), browseEnabled = enable; }
    void SetStatusText(const std::string& text) override { Mine(), status = text; }
    void SetProgressPosition(int position) override { Mine(), positions.push_back(position); }
    bool IsShutdownTicked() const override { return Mine(), shutdownTicked; }
    void ShowDrive(const OutputDrive& drive) override { Mine(), shownDrives.push_back(drive.freeMB); }
    void ResetClock(int seconds) override { Mine(), clockResets.push_back(seconds); }
    void StartClock() override { Mine(), clockRunning = true; }
    void StopClock() override { Mine(), clockRunning = false; }
    void SetClockProgress(int progress) override { Mine(), clockProgress = progress; }

    std::string caption = "Create Video Files";
    std::string status = "Main progress:";
    bool createEnabled = true;
    std::vector<bool> createEnables;
    bool browseEnabled = true;
    std::vector<int> positions;
    bool shutdownTicked = false;
    std::vector<std::int64_t> shownDrives;  ///< the free MB of each drive shown
    std::vector<int> clockResets;
    bool clockRunning = false;
    int clockProgress = 0;
    /// Window calls made on another thread than the test's: the worker must make none.
    mutable std::atomic<int> offThreadCalls{0};

private:
    void Mine() const {
        if (std::this_thread::get_id() != m_owner) ++offThreadCalls;
    }

    const std::thread::id m_owner = std::this_thread::get_id();
};

/// A soundtrack and an encoder that write small files and give scripted results. A movie is
/// written as an unfinished file of the program's own beside it (sys::CreateUnfinishedFile)
/// and renamed over the movie's path when it gives 0, as the encoder module does; one that
/// gives anything else removes it, as the module's abandonEncoder does. Movies are made in
/// slideshow order; a movie may be held until the run is stopped (at most half a
/// minute). When the movies take the soundtrack later, the soundtrack is made only once the
/// first movie has begun and asked after it (within half a minute), and a movie given a
/// soundtrack to wait for asks without waiting, then waits for it as the encoder module does,
/// failing when it fails.
class FakeServices final : public ExportServices {
public:
    explicit FakeServices(std::string tempFolder) : joinedPath(std::move(tempFolder) + "/joined.mp2") {}

    void PrepareRun() override { ++preparedRuns; }
    int PrepareSoundtrack(sys::AutoResetEvent* stop) override {
        if (takesSoundtrackLater) {
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (!FirstMovieAsked() && std::chrono::steady_clock::now() < giveUp)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            madeDuringAMovie.store(MoviesMade() > 0);
        }
        WriteTextFile(joinedPath, "mp2");
        if (soundtrackStops) {
            // As the real one does when the stop event is set midway.
            stop->Set();
            std::remove(joinedPath.c_str());
            return 2;
        }
        return soundtrackResult;
    }
    bool TakesTheSoundtrackLater() const override { return takesSoundtrackLater; }
    std::string JoinedSoundtrackPath() const override { return joinedPath; }
    std::string SoundtrackPath() const override { return joinedPath; }
    int MakeSlideshowVideo(VideoJob& job) override {
        const std::string movie = job.slideshow->GetVideoOutputPath();
        {
            std::lock_guard lock(m_mutex);
            movies.push_back(movie);
            soundtracks.push_back(job.soundtrackPath);
            std::ifstream earlier(movie, std::ios::binary);
            foundAtStart.push_back(earlier ? std::string(std::istreambuf_iterator<char>(earlier), {}) : "");
        }
        std::string unfinished;
        const int fd = sys::CreateUnfinishedFile(movie, unfinished);
        if (fd < 0) return 1;
        const std::string_view text = "part of a movie";
        const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        ::close(fd);
        const int result = written ? Make(job) : 1;
        if (result == 0)
            std::rename(unfinished.c_str(), movie.c_str());
        else
            std::remove(unfinished.c_str());
        return result;
    }
    bool SaveProjectQuietly() override {
        ++saves;
        return saveSucceeds;
    }

    std::size_t MoviesMade() const {
        std::lock_guard lock(m_mutex);
        return movies.size();
    }
    /// Whether the first movie has asked after the soundtrack, or begun without one to ask after.
    bool FirstMovieAsked() const {
        std::lock_guard lock(m_mutex);
        return !answers.empty() || (!awaited.empty() && !awaited.front());
    }

    std::string joinedPath;
    int soundtrackResult = 0;
    bool soundtrackStops = false;  ///< the stop event is set while the soundtrack is made
    bool takesSoundtrackLater = false;
    std::atomic<bool> madeDuringAMovie{false};
    std::vector<bool> awaited;          ///< by movie: whether it was given the soundtrack to wait for
    std::vector<int> answers;           ///< by movie that was: what it first heard, not waiting
    std::vector<int> results;           ///< by slideshow; missing ones give 0
    std::vector<std::string> failures;  ///< by slideshow: what the movie export says
    std::vector<std::vector<std::string>> unread;  ///< by slideshow: pictures it could not read
    std::vector<int> progressSteps{0, 32768, ui::kProgressMax};
    bool holdUntilStopped = false;
    std::size_t holdAt = 0;
    std::atomic<bool> held{false};
    std::atomic<bool> release{true};  ///< a held movie ends only once this is set too
    bool saveSucceeds = true;
    int preparedRuns = 0;
    int saves = 0;
    std::vector<std::string> movies;
    std::vector<std::string> soundtracks;
    std::vector<std::string> foundAtStart;  ///< by movie: what its path held as it began ("" none)

private:
    int Make(VideoJob& job) {
        for (int value : progressSteps) job.progress(value);
        {
            std::lock_guard lock(m_mutex);
            awaited.push_back(static_cast<bool>(job.awaitSoundtrack));
        }
        if (job.awaitSoundtrack) {
            const int answer = job.awaitSoundtrack(false);
            {
                std::lock_guard lock(m_mutex);
                answers.push_back(answer);
            }
            if (job.awaitSoundtrack(true) != 0) return 1;
        }
        const std::size_t index = MoviesMade() - 1;
        if (holdUntilStopped && index == holdAt) {
            held.store(true);
            // Bounded, so that a controller that waits for it by mistake fails the test
            // instead of hanging it.
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while ((!job.stopEvent->IsSet() || !release.load()) && std::chrono::steady_clock::now() < giveUp)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return 2;
        }
        if (index < failures.size()) job.failure = failures[index];
        if (index < unread.size()) job.unreadPictures = unread[index];
        return index < results.size() ? results[index] : 0;
    }

    mutable std::mutex m_mutex;
};

/// The desktop, recording what it is asked.
class FakeDesktop final : public ExportDesktop {
public:
    void OpenFolder(const std::string& folder) override { openedFolders.push_back(folder); }
    bool ConfirmShutdown() override {
        ++countdowns;
        return confirm ? confirm() : true;
    }
    bool PowerOff(std::string& reason) override {
        ++powerOffs;
        reason = refusal;
        return refusal.empty();
    }

    std::vector<std::string> openedFolders;
    int countdowns = 0;
    std::function<bool()> confirm;  ///< the countdown box's answer; OK when empty
    int powerOffs = 0;
    std::string refusal;  ///< empty: the system powers off
};

/// Drives by folder: every folder that starts with a listed prefix is on that drive.
class FakeFreeSpace final : public FreeSpaceSource {
public:
    OutputDrive DriveOf(const std::string& folder) const override {
        OutputDrive found = fallback;
        for (const auto& [prefix, drive] : drives)
            if (folder.starts_with(prefix)) {
                found = drive;
                break;
            }
        found.freeMB -= FilledMB();
        return found;
    }
    std::map<std::string, OutputDrive> drives;
    OutputDrive fallback{true, 1, "/", 100000, 100000};
    /// A folder whose files fill every drive as they are asked: each KB in it takes one MB
    /// off their free space, so that a small movie shows ("" for none).
    std::string fillingFolder;

private:
    std::int64_t FilledMB() const {
        std::error_code ec;
        std::uintmax_t bytes = 0;
        if (fillingFolder.empty()) return 0;
        for (std::filesystem::recursive_directory_iterator it(fillingFolder, ec), end; !ec && it != end;
             it.increment(ec))
            if (it->is_regular_file(ec)) bytes += it->file_size(ec);
        return static_cast<std::int64_t>(bytes / 1024);
    }
};

}  // namespace export_test
