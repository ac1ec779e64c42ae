// The program run as a process, as a user starts it: from a copy of the program folder (at
// a path longer than 256 characters), with a home folder of its own, on the virtual display.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "support/temp_folder.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr auto kPatience = std::chrono::seconds(30);

class ProgramProcess : public testing::Test {
protected:
    void SetUp() override {
        std::string folder = temp.Path();
        for (int i = 0; i < 3; ++i) folder += "/program_folder_" + std::string(90, 'a' + i);
        programFolder = folder;
        ASSERT_GT(programFolder.size(), 300u);
        fs::create_directories(fs::path(programFolder).parent_path());
        fs::copy(SLIDESHOW_PROGRAM_DIR, programFolder,
                 fs::copy_options::recursive | fs::copy_options::copy_symlinks);
        // What a run leaves in the build's program folder is not part of a fresh one.
        for (const auto& entry : fs::directory_iterator(programFolder)) {
            const std::string name = entry.path().filename().string();
            if (name == "log.txt" || name == "referenceFile.xml" || name.starts_with("Project_"))
                fs::remove_all(entry.path());
        }
        home = temp / "home";
        fs::create_directories(home);
        dataFolder = programFolder;
    }

    void TearDown() override {
        for (pid_t pid : running) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }

    // Starts the program; its output goes to a file of the run, shown when a test fails.
    pid_t Start() {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            if (!std::string_view(*e).starts_with("HOME=") &&
                !std::string_view(*e).starts_with("XDG_DATA_HOME="))
                env.emplace_back(*e);
        env.push_back("HOME=" + home);
        env.push_back("NO_AT_BRIDGE=1");
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);

        const std::string output = temp / ("output_" + std::to_string(starts++) + ".txt");
        outputs.push_back(output);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        const std::string program = programFolder + "/" + SLIDESHOW_PROGRAM_NAME;
        char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
        pid_t pid = 0;
        const int error = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_EQ(error, 0) << "cannot start " << program;
        if (error == 0) running.push_back(pid);
        return error == 0 ? pid : -1;
    }

    // The exit status of a process that ends within the patience, else -1 (still running).
    int WaitForExit(pid_t pid) {
        const auto end = std::chrono::steady_clock::now() + kPatience;
        do {
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                std::erase(running, pid);
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        } while (std::chrono::steady_clock::now() < end);
        return -1;
    }

    bool IsRunning(pid_t pid) {
        int status = 0;
        return ::waitpid(pid, &status, WNOHANG) == 0;
    }

    void Kill(pid_t pid) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        std::erase(running, pid);
    }

    std::vector<std::string> LogLines() const {
        std::vector<std::string> lines;
        const std::string text = test::ReadFile(dataFolder + "/log.txt");
        std::size_t start = 0;
        for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            lines.push_back(text.substr(start, end - start));
        return lines;
    }

    // Waits until the log holds `count` lines; false when the patience ends first.
    bool WaitForLogLines(std::size_t count) const {
        const auto end = std::chrono::steady_clock::now() + kPatience;
        while (LogLines().size() < count) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

    std::string Outputs() const {
        std::string text;
        for (const std::string& output : outputs) text += "--- " + output + "\n" + test::ReadFile(output);
        return text;
    }

    static bool IsStartLine(const std::string& line) { return line.ends_with(": Software start!"); }

    // The windows of a process that the display shows: the top-level windows that GTK marks
    // with the process's id.
    static int ShownWindowsOf(pid_t pid) {
        Display* display = XOpenDisplay(nullptr);
        if (!display) return -1;
        int shown = 0;
        const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (pidAtom != None &&
            XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
            for (unsigned i = 0; i < count; ++i) {
                XWindowAttributes attributes;
                if (!XGetWindowAttributes(display, children[i], &attributes) ||
                    attributes.map_state != IsViewable)
                    continue;
                Atom type = None;
                int format = 0;
                unsigned long items = 0, after = 0;
                unsigned char* data = nullptr;
                if (XGetWindowProperty(display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type,
                                       &format, &items, &after, &data) == Success &&
                    data && format == 32 && items == 1 &&
                    *reinterpret_cast<unsigned long*>(data) == static_cast<unsigned long>(pid))
                    ++shown;
                if (data) XFree(data);
            }
            if (children) XFree(children);
        }
        XCloseDisplay(display);
        return shown;
    }

    // Waits until the process shows `count` windows; false when the patience ends first.
    static bool WaitForShownWindows(pid_t pid, int count) {
        const auto end = std::chrono::steady_clock::now() + kPatience;
        while (ShownWindowsOf(pid) < count) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    test::TempFolder temp;
    std::string programFolder;
    /// Where the runs write: the program folder unless a test makes it read-only.
    std::string dataFolder;
    std::string home;
    std::vector<pid_t> running;
    std::vector<std::string> outputs;
    int starts = 0;
};

}  // namespace

TEST_F(ProgramProcess, TheLogOfARunOpensWithSoftwareStartAndASecondStartEndsAtOnce) {
    const pid_t first = Start();
    ASSERT_TRUE(WaitForLogLines(2)) << Outputs();
    const std::vector<std::string> lines = LogLines();
    ASSERT_EQ(lines.size(), 2u) << Outputs();
    EXPECT_TRUE(IsStartLine(lines[0])) << lines[0];
    EXPECT_TRUE(lines[1].ends_with(": Writing to the program folder " + programFolder + "/")) << lines[1];

    const pid_t second = Start();
    EXPECT_EQ(WaitForExit(second), 0) << Outputs();
    EXPECT_EQ(LogLines().size(), 2u) << "the second copy started up";
    EXPECT_TRUE(IsRunning(first)) << Outputs();
}

TEST_F(ProgramProcess, AStartAfterTheRunningCopyWasKilledRuns) {
    const pid_t killed = Start();
    ASSERT_TRUE(WaitForLogLines(2)) << Outputs();
    Kill(killed);
    ASSERT_TRUE(fs::exists(home + "/.PictavoDisc.lock"));  // the killed copy's lock file stays

    const pid_t next = Start();
    // The killed copy's working folder goes first, then the start is told.
    ASSERT_TRUE(WaitForLogLines(4)) << Outputs();
    EXPECT_NE(
        LogLines()[2].find("Removed the working folder " + programFolder + "/Project_1 of an earlier run"),
        std::string::npos)
        << LogLines()[2];
    EXPECT_TRUE(IsStartLine(LogLines()[3]));
    EXPECT_FALSE(fs::exists(programFolder + "/Project_1"));
    EXPECT_TRUE(IsRunning(next)) << Outputs();
}

TEST_F(ProgramProcess, AnEndRequestClosesTheWindowAndTheRunEndsInOrder) {
    const pid_t pid = Start();
    ASSERT_TRUE(WaitForLogLines(1)) << Outputs();
    ASSERT_TRUE(fs::is_directory(programFolder + "/Project_1"));

    ::kill(pid, SIGTERM);
    EXPECT_EQ(WaitForExit(pid), 0) << Outputs();
    EXPECT_TRUE(fs::exists(programFolder + "/referenceFile.xml"));
    EXPECT_FALSE(fs::exists(programFolder + "/Project_1")) << "a never-saved project's folders stay";

    // The lock went with the run: the next start runs.
    const std::size_t before = LogLines().size();
    Start();
    EXPECT_TRUE(WaitForLogLines(before + 1)) << Outputs();
}

// The tip of the day opens at start when its flag is set; a stored reading position before
// the file's start puts the "Trouble reading the tips file" box over it.
TEST_F(ProgramProcess, AnEndRequestWhileADialogOrABoxIsOpenEndsTheRunAsItDoesOtherwise) {
    struct stat tips {};
    ASSERT_EQ(::stat((programFolder + "/Tips.txt").c_str(), &tips), 0);
    char stamp[64];
    std::strftime(stamp, sizeof stamp, "%a %b %e %H:%M:%S %Y", std::localtime(&tips.st_mtime));
    struct Case {
        const char* name;
        std::string settings;
    };
    const std::string flag = "[Software/Pictavo/TipEveryDay]\nTipDisplayFlag=1\n";
    const Case cases[] = {
        {"the tip of the day", flag},
        {"a box over it", flag + "[Tip]\nFilePos=-1\nTimeStamp=" + stamp + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(programFolder + "/settings.ini", std::ios::trunc) << c.settings;
        fs::remove(programFolder + "/referenceFile.xml");
        const std::size_t before = LogLines().size();
        const pid_t pid = Start();
        ASSERT_TRUE(WaitForLogLines(before + 2)) << Outputs();
        // The tip (or the box before it) comes once the main window is up.
        ASSERT_TRUE(WaitForShownWindows(pid, 2)) << "no dialog or box showed\n" << Outputs();
        ASSERT_TRUE(IsRunning(pid)) << Outputs();
        ::kill(pid, SIGTERM);
        EXPECT_EQ(WaitForExit(pid), 0) << Outputs();
        EXPECT_TRUE(fs::exists(programFolder + "/referenceFile.xml"));
        for (const auto& entry : fs::directory_iterator(programFolder))
            EXPECT_FALSE(entry.path().filename().string().starts_with("Project_")) << entry.path();
    }
}

// An installation the user cannot write, as under /usr or /opt.
TEST_F(ProgramProcess, AReadOnlyProgramFolderSendsEveryWriteToTheUsersDataFolder) {
    auto allowWrites = [&](fs::perm_options how) {
        std::vector<fs::path> folders{programFolder};
        for (const auto& entry : fs::recursive_directory_iterator(programFolder))
            if (entry.is_directory()) folders.push_back(entry.path());
        for (const fs::path& folder : folders) fs::permissions(folder, fs::perms::owner_write, how);
    };
    allowWrites(fs::perm_options::remove);
    // The temporary folder is removed at the end, whatever happens.
    struct Restore {
        std::function<void()> f;
        ~Restore() { f(); }
    } restore{[&] { allowWrites(fs::perm_options::add); }};
    if (::access(programFolder.c_str(), W_OK) == 0) {
        GTEST_SKIP() << "run with the rights to write into a read-only folder (as root): the folder's "
                        "permissions stop nothing here (ChooseDataFolder is tested with a probe)";
    }
    dataFolder = home + "/.local/share/slideshow-studio";

    const pid_t pid = Start();
    ASSERT_TRUE(WaitForLogLines(2)) << Outputs();
    EXPECT_NE(LogLines()[1].find("writing to " + dataFolder + "/"), std::string::npos) << LogLines()[1];
    EXPECT_TRUE(fs::is_directory(dataFolder + "/Project_1"));
    ::kill(pid, SIGTERM);
    EXPECT_EQ(WaitForExit(pid), 0) << Outputs();
    EXPECT_TRUE(fs::is_regular_file(dataFolder + "/referenceFile.xml"));
    EXPECT_FALSE(fs::exists(programFolder + "/log.txt"));
    EXPECT_FALSE(fs::exists(programFolder + "/referenceFile.xml"));
}
