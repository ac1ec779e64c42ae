#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

/// The one command that asks the system to power the computer off: run without a shell and
/// without forcing anything, so the system's inhibitors and its authorisation decide.
inline constexpr std::array<const char*, 2> kPowerOffCommand{"/usr/bin/systemctl", "poweroff"};

/// How a command run with RunCommand ended.
struct CommandOutcome {
    bool succeeded = false;  ///< it ran and exited with status 0
    std::string reason;      ///< otherwise why not: what it wrote to its error output, its status
};

/// Runs a program (argv[0] is its absolute path; nothing goes through a shell) with no
/// input and its error output collected, and waits up to `timeoutMs` for it to end, calling
/// `whileWaiting` (may be empty) about every 20 ms. A program still running after the wait
/// is left to finish on its own and counts as not succeeded.
CommandOutcome RunCommand(const std::vector<std::string>& argv, const std::function<void()>& whileWaiting,
                          int timeoutMs);

/// Asks the system to power off: RunCommand with kPowerOffCommand.
CommandOutcome RequestPowerOff(const std::function<void()>& whileWaiting, int timeoutMs = 30000);
