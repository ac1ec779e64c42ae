/*
 * Gives libav a buffered I/O context over a descriptor this object owns, and renames the file only
 * when everything was written. Create makes the temporary file and the context, AttachTo lends the
 * context to a muxer, and then either Commit or Abandon ends the work. Both free the context
 * before closing the descriptor, since its callbacks use that descriptor.
 */
#include "platform/media/unfinished_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/media/av_handles.h"
#include "platform/sys/files.h"

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/mem.h>
}

namespace media {
namespace {

constexpr int kBufferBytes = 1 << 16;

#if LIBAVFORMAT_VERSION_MAJOR >= 61
using WriteBuffer = const std::uint8_t*;
#else
using WriteBuffer = std::uint8_t*;
#endif

// Loops because write may take less than asked: of 65536 bytes it might take 40000, and the next
// round offers the other 25536. A call interrupted by a signal is simply repeated.
int WriteToFile(void* opaque, WriteBuffer data, int size) {
    const int fd = *static_cast<const int*>(opaque);
    int done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, static_cast<std::size_t>(size - done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return AVERROR(errno);
        done += static_cast<int>(n);
    }
    return size;
}

std::int64_t SeekInFile(void* opaque, std::int64_t offset, int whence) {
    const int fd = *static_cast<const int*>(opaque);
    // libav asks for the file's size through the seek callback; the position must not move.
    if (whence & AVSEEK_SIZE) {
        struct stat st {};
        return ::fstat(fd, &st) == 0 ? static_cast<std::int64_t>(st.st_size) : AVERROR(errno);
    }
    // AVSEEK_FORCE is libav's own flag, which lseek does not know, so it is masked out.
    const off_t at = ::lseek(fd, static_cast<off_t>(offset), whence & ~AVSEEK_FORCE);
    return at < 0 ? AVERROR(errno) : static_cast<std::int64_t>(at);
}

}  // namespace

UnfinishedFile::~UnfinishedFile() {
    Abandon();
}

bool UnfinishedFile::Create(const std::string& path, std::string& what, int& code) {
    Abandon();
    m_path = path;
    m_fd = sys::CreateUnfinishedFile(path, m_temp);
    if (m_fd < 0) {
        code = AVERROR(errno);
        what = "cannot create a file beside '" + path + "'";
        return false;
    }
    auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferBytes));
    // The callbacks get the address of m_fd, so this object must stay where it is while the
    // context lives.
    if (buffer) m_io = avio_alloc_context(buffer, kBufferBytes, 1, &m_fd, nullptr, WriteToFile, SeekInFile);
    if (!m_io) {
        // Without a context the buffer still belongs to this function; av_free accepts null.
        av_free(buffer);
        Abandon();
        code = AVERROR(ENOMEM);
        what = "out of memory for the file '" + path + "'";
        return false;
    }
    return true;
}

void UnfinishedFile::AttachTo(AVFormatContext* format) {
    format->pb = m_io;
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
}

void UnfinishedFile::CloseContext() {
    if (!m_io) return;
    // Freed through the context, as libav may have replaced the buffer given at creation;
    // avio_context_free leaves it alone.
    av_freep(&m_io->buffer);
    avio_context_free(&m_io);
}

bool UnfinishedFile::Commit(std::string& what, int& code) {
    if (m_fd < 0) {
        what = "no file is open for '" + m_path + "'";
        code = AVERROR(EBADF);
        return false;
    }
    int rc = 0;
    if (m_io) {
        avio_flush(m_io);
        // avio_flush returns nothing, so a failed write, even an earlier one, shows only here.
        rc = m_io->error;
    }
    CloseContext();
    // A close error counts only if no write error came first, so the earliest cause is reported.
    if (::close(m_fd) != 0 && rc >= 0) rc = AVERROR(errno);
    m_fd = -1;
    if (rc < 0) {
        what = "cannot write '" + m_temp + "'";
        ::unlink(m_temp.c_str());
    } else if (!sys::FinishUnfinishedFile(m_temp, m_path)) {
        rc = AVERROR(errno);
        what = "cannot rename '" + m_temp + "' to '" + m_path + "'";
    }
    if (rc < 0) code = rc;
    m_temp.clear();
    return rc >= 0;
}

void UnfinishedFile::Abandon() {
    CloseContext();
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
        ::unlink(m_temp.c_str());
    }
    m_temp.clear();
}

}  // namespace media
