#pragma once

// Files that are not regular files, for the tests of every reader: a FIFO (opening it for
// reading blocks until a writer comes) and a symbolic link to a device that never ends.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_folder.h"

namespace test {

/// Makes a FIFO at `path` and returns the path.
inline std::string MakeFifo(const std::string& path) {
    EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0) << path;
    return path;
}

/// Makes a symbolic link at `path` to /dev/zero and returns the path.
inline std::string MakeZeroDeviceLink(const std::string& path) {
    EXPECT_EQ(::symlink("/dev/zero", path.c_str()), 0) << path;
    return path;
}

/// Playlists that pass for music files: an HLS playlist and an ffconcat list, both named
/// .mp3, written into `folder` and naming `target`, a file of that folder. A reader that
/// follows either one opens the target.
inline std::vector<std::string> WritePlaylistsNaming(const TempFolder& folder, const std::string& target) {
    return {folder.Write("hls.mp3",
                         "#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:10,\n" + target + "\n#EXT-X-ENDLIST\n"),
            folder.Write("concat.mp3", "ffconcat version 1.0\nfile '" + target + "'\n")};
}

/// Runs `call` on a thread of its own and gives it a generous while. A call still running
/// then is a reader blocked on the FIFO at `fifo`: the test fails, and the reader is let go
/// (the FIFO opened for writing and closed again, which it reads as the end) so that the
/// test ends instead of hanging. Returns what the call returned.
template <class Call>
auto CallGuardedAgainstFifo(const std::string& fifo, Call call) -> decltype(call()) {
    auto result = std::async(std::launch::async, call);
    if (result.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        ADD_FAILURE() << "a reader blocked on the FIFO " << fifo;
        while (result.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
            const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) ::close(fd);
        }
    }
    return result.get();
}

}  // namespace test
