// Feeds arbitrary bytes to the project reader as a project file. A file that loads must also
// survive a save and a second load unchanged in its shape: what the program writes, it reads.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "model/project_manager.h"
#include "platform/sys/files.h"
#include "platform/sys/log.h"
#include "project_fuzz_fixture.h"
#include "scratch_folder.h"

namespace {

fuzz::SilentUi g_ui;
std::unique_ptr<CProjectManager> g_project;
std::string g_folder;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ui::Install(&g_ui);
    if (!fuzz::MakeProjectFuzzFiles()) std::fprintf(stderr, "cannot make the fuzz pictures\n");
    // The program folder, and with it the working folders, the log and the preferences, is
    // inside the scratch folder; a project file names no folder the load would make.
    g_folder = fuzz::ScratchFolder() + "/run-" + std::to_string(getpid());
    std::error_code ec;
    if (!std::filesystem::create_directory(g_folder, ec)) {
        std::fprintf(stderr, "cannot make %s\n", g_folder.c_str());
        std::abort();
    }
    std::atexit([] {
        g_project.reset();
        std::error_code ignored;
        std::filesystem::remove_all(g_folder, ignored);
    });
    g_project = std::make_unique<CProjectManager>();
    g_project->Init(g_folder);
    SetLogFilePath("/dev/null");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CProjectManager& project = *g_project;
    const std::string input = g_folder + "/input.prg";
    if (!sys::ReplaceFileContents(input, std::string_view(reinterpret_cast<const char*>(data), size)))
        return 0;
    project.GetPreferences().m_projectFile = input;
    if (!project.LoadProject()) return 0;

    const int slideshows = project.GetSlideshowCount();
    const int pictures = project.GetPictureCount();
    project.GetPreferences().m_projectFile = g_folder + "/saved.prg";
    if (!project.SaveProjectQuietly() || !project.LoadProject() ||
        project.GetSlideshowCount() != slideshows || project.GetPictureCount() != pictures) {
        std::fprintf(stderr, "a loaded project did not come back from its own file\n");
        std::abort();
    }
    return 0;
}
