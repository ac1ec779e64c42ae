/*
 * Settles once per process which folder the fuzz programs work in. An absolute path from the
 * environment is used as given and left in place; otherwise a fresh folder is made, in /dev/shm
 * when there is one, and removed at normal exit.
 */
#include "scratch_folder.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace fuzz {
namespace {

std::string MakeScratchFolder() {
    if (const char* given = std::getenv("SLIDESHOW_FUZZ_SCRATCH"); given && given[0] == '/') return given;
    std::error_code ec;
    std::string pattern = std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : "/tmp";
    pattern += "/slideshow-fuzz-XXXXXX";
    // mkdtemp replaces the six X's in the string itself, so afterwards pattern holds the real
    // name.
    if (!::mkdtemp(pattern.data())) {
        std::perror("cannot make the fuzz scratch folder");
        return {};
    }
    // Static, because the exit handler captures nothing and runs long after this function has
    // returned.
    static std::string made;
    made = pattern;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(made, ignored);
    });
    return pattern;
}

}  // namespace

const std::string& ScratchFolder() {
    // The first call makes the folder and later calls give the same name, which stays empty if
    // making it failed.
    static const std::string folder = MakeScratchFolder();
    return folder;
}

}  // namespace fuzz
