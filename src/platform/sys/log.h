#pragma once

#include <string>
#include <string_view>

/// Appends one line to the log: the local time ("%H:%M:%S, %b %d, %Y"), ": ", the text
/// and a line feed. Safe from any thread (each line is one append). A log that cannot be
/// opened loses the line silently.
void WriteLog(std::string_view text);

/// The log file's path; until start-up sets it, log.txt in the data folder (sys::DataFolder).
void SetLogFilePath(std::string path);
std::string GetLogFilePath();
