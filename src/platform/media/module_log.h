#pragma once

namespace media {

/// The name of the optional export by which a run-time module is told the program's log
/// file: `int setLogFile(const char* path)`, 0 when taken.
inline constexpr const char* kSetLogFileExport = "setLogFile";
using SetLogFileFunction = int(const char* path);

/// WriteLog for callers that must not throw (libav's message callback, a module's C entry
/// points): a line that cannot be written is lost.
void WriteLogQuietly(const char* text) noexcept;

/// Sets up the log of a run-time module, which links its own copy of the log code: its
/// lines, and libav's messages, go to `path` once the program named its log, and until then
/// to log.txt beside the module file (the shared library holding `codeInModule`). A later
/// call with a path moves the log there; one without keeps the log as it is. Safe from any
/// thread.
void UseModuleLog(const void* codeInModule, const char* path = nullptr);

}  // namespace media
