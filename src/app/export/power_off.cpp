/*
 * Runs a program through posix_spawn and reports whether it exited with status 0 or why not.
 * RunCommand makes a pipe the child's error output and then polls: each turn asks whether the
 * child has ended, empties the pipe, checks the deadline and calls whileWaiting before a short
 * sleep. The collected text and the exit status form the reason. RequestPowerOff is the same run
 * with a fixed command.
 */
#include "app/export/power_off.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

extern char** environ;

namespace {

/// A pipe whose ends close with it.
class Pipe {
public:
    Pipe() {
        // With both ends at -1 Ok reports the failure and the destructor closes nothing. O_CLOEXEC
        // keeps the pipe's own descriptors out of the spawned program.
        if (pipe2(m_fds, O_CLOEXEC) != 0) m_fds[0] = m_fds[1] = -1;
    }
    ~Pipe() {
        CloseWriteEnd();
        if (m_fds[0] >= 0) close(m_fds[0]);
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    bool Ok() const { return m_fds[0] >= 0; }
    int ReadEnd() const { return m_fds[0]; }
    int WriteEnd() const { return m_fds[1]; }
    void CloseWriteEnd() {
        if (m_fds[1] >= 0) close(m_fds[1]);
        // Forgetting the number keeps the destructor from closing it again after the system may
        // have reused it.
        m_fds[1] = -1;
    }

private:
    int m_fds[2];
};

/// The spawn's file actions, destroyed with it.
class FileActions {
public:
    FileActions() { m_ok = posix_spawn_file_actions_init(&m_actions) == 0; }
    ~FileActions() {
        if (m_ok) posix_spawn_file_actions_destroy(&m_actions);
    }
    FileActions(const FileActions&) = delete;
    FileActions& operator=(const FileActions&) = delete;
    bool Ok() const { return m_ok; }
    posix_spawn_file_actions_t* Get() { return &m_actions; }

private:
    posix_spawn_file_actions_t m_actions;
    bool m_ok = false;
};

void Drain(int fd, std::string& into) {
    char buffer[512];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        // Stops at end of file, on an error or when the non-blocking pipe is empty for now.
        if (got <= 0) return;
        // Text past the limit is still read but dropped, so a talkative program does not block on
        // a full pipe. The last piece kept can bring the text to 4607 bytes (4095 + 512).
        if (into.size() < 4096) into.append(buffer, static_cast<std::size_t>(got));
    }
}

std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ' || text.back() == '\r'))
        text.pop_back();
    return text;
}

}  // namespace

CommandOutcome RunCommand(const std::vector<std::string>& argv, const std::function<void()>& whileWaiting,
                          int timeoutMs) {
    CommandOutcome outcome;
    if (argv.empty() || argv[0].empty() || argv[0].front() != '/') {
        outcome.reason = "no program to run";
        return outcome;
    }
    Pipe errors;
    FileActions actions;
    // Without O_NONBLOCK, Drain would wait on a quiet child and hold up the deadline check and
    // whileWaiting.
    if (!errors.Ok() || !actions.Ok() ||
        fcntl(errors.ReadEnd(), F_SETFL, fcntl(errors.ReadEnd(), F_GETFL) | O_NONBLOCK) != 0 ||
        posix_spawn_file_actions_addopen(actions.Get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0) != 0 ||
        posix_spawn_file_actions_adddup2(actions.Get(), errors.WriteEnd(), STDERR_FILENO) != 0) {
        outcome.reason = std::string("cannot prepare the command: ") + std::strerror(errno);
        return outcome;
    }
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    pid_t pid = 0;
    // posix_spawn returns its error code, so the message below is built from that value and not
    // from errno.
    const int spawned = posix_spawn(&pid, argv[0].c_str(), actions.Get(), nullptr, args.data(), environ);
    errors.CloseWriteEnd();
    if (spawned != 0) {
        outcome.reason = "cannot run " + argv[0] + ": " + std::strerror(spawned);
        return outcome;
    }

    std::string written;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int status = 0;
    for (;;) {
        const pid_t ended = waitpid(pid, &status, WNOHANG);
        Drain(errors.ReadEnd(), written);
        if (ended == pid) break;
        if (ended < 0 && errno != EINTR) {
            outcome.reason = std::string("lost the command: ") + std::strerror(errno);
            return outcome;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            outcome.reason = argv[0] + " has not answered yet";
            return outcome;
        }
        if (whileWaiting) whileWaiting();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    Drain(errors.ReadEnd(), written);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        outcome.succeeded = true;
        return outcome;
    }
    // A program that writes "Access denied" and exits with 1 gives "Access denied (exit status
    // 1)"; a silent one gives the bracketed part alone.
    outcome.reason = Trimmed(written);
    if (!outcome.reason.empty()) outcome.reason += " ";
    outcome.reason += WIFEXITED(status) ? "(exit status " + std::to_string(WEXITSTATUS(status)) + ")"
                                        : "(ended by signal " + std::to_string(WTERMSIG(status)) + ")";
    return outcome;
}

CommandOutcome RequestPowerOff(const std::function<void()>& whileWaiting, int timeoutMs) {
    // The iterator pair makes each array element one argument string.
    return RunCommand({kPowerOffCommand.begin(), kPowerOffCommand.end()}, whileWaiting, timeoutMs);
}
