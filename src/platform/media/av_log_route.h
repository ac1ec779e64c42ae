#pragma once

namespace media {

/// Where libav's messages go: one whole line at a time, without its line end.
using AvLogSink = void (*)(const char* line) noexcept;

/// Sends libav's messages of warning level and above to `sink` in place of the terminal,
/// for the whole process (libav keeps one message callback); quieter ones are dropped.
/// Messages that libav writes in pieces arrive as one line. The sink is called on whichever
/// thread libav logs from, so it must be thread-safe. Each shared library that links this
/// code has a copy of its own: the last call in the process wins.
void RouteAvLog(AvLogSink sink);

/// Gives libav back its own printing, when this copy's route is the one installed. A
/// module calls it before it is unloaded, so libav never calls into unmapped code.
void StopRoutingAvLog();

}  // namespace media
