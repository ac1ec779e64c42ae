#pragma once

#include <cstdint>
#include <string>

struct AVIOContext;
struct AVFormatContext;

namespace media {

/// A file that libav writes and that takes its name only once it is complete. It is made new
/// beside its final path under a name of the program's own (sys::CreateUnfinishedFile), and
/// libav writes it through an I/O context over that descriptor, so a file, link or FIFO that
/// someone put at any name in the folder is never opened, followed or truncated. Commit
/// renames it to its path; until then the path keeps what it had, and an unfinished file that
/// is not committed is removed when this object goes (or at Abandon).
class UnfinishedFile {
public:
    UnfinishedFile() = default;
    ~UnfinishedFile();
    UnfinishedFile(const UnfinishedFile&) = delete;
    UnfinishedFile& operator=(const UnfinishedFile&) = delete;

    /// Creates the unfinished file for `path` and its I/O context. False with what failed in
    /// `what` and the reason as a libav error code in `code`.
    bool Create(const std::string& path, std::string& what, int& code);
    /// Hands the I/O context to a muxer, which writes through it and never closes it itself.
    /// The muxer must be freed before this object.
    void AttachTo(AVFormatContext* format);
    /// Writes out what is buffered, closes the file and renames it to its path. False with
    /// what failed in `what` and the reason in `code`; the unfinished file is removed then.
    bool Commit(std::string& what, int& code);
    /// Closes and removes the unfinished file; the path keeps what it had.
    void Abandon();

    bool IsOpen() const { return m_fd >= 0; }
    /// The unfinished file's path ("" before Create).
    const std::string& UnfinishedPath() const { return m_temp; }

private:
    void CloseContext();

    int m_fd = -1;
    std::string m_path;
    std::string m_temp;
    AVIOContext* m_io = nullptr;
};

}  // namespace media
