/*
 * Wraps dlopen, dlsym and dlclose around one handle. Load first drops the earlier library, then
 * settles the file name, opens it and offers it the log path. Symbol looks names up in the open
 * handle, and Unload closes it and puts the program's libav log route back. Failures leave their
 * reason in m_error.
 */
#include "platform/media/loaded_module.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/media/module_log.h"
#include "platform/media/program_av_log.h"
#include "platform/sys/log.h"
#include "platform/sys/text.h"

namespace media {
namespace {

// The file in the folder of `path` whose name equals its name but for letter case.
std::string FindIgnoringCase(const std::string& path) {
    namespace fs = std::filesystem;
    const fs::path wanted(path);
    // A bare name such as "Enc.so" has no parent path, so the current folder is searched and a
    // match comes back as "./enc.so".
    const fs::path folder = wanted.has_parent_path() ? wanted.parent_path() : fs::path(".");
    const std::string lowered = sys::AsciiLower(wanted.filename().string());
    std::error_code ec;
    // The error_code forms keep an unreadable folder from throwing; it simply gives no match. With
    // several matches the first in directory order wins.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string candidate = it->path().filename().string();
        if (sys::AsciiLower(candidate) == lowered) return it->path().string();
    }
    return {};
}

}  // namespace

LoadedModule::~LoadedModule() {
    Unload();
}

// The source is left with a null handle, so its destructor closes nothing.
LoadedModule::LoadedModule(LoadedModule&& other) noexcept
    : m_handle(std::exchange(other.m_handle, nullptr)), m_error(std::move(other.m_error)) {}

LoadedModule& LoadedModule::operator=(LoadedModule&& other) noexcept {
    if (this != &other) {
        Unload();
        m_handle = std::exchange(other.m_handle, nullptr);
        m_error = std::move(other.m_error);
    }
    return *this;
}

bool LoadedModule::Load(const std::string& path) {
    Unload();
    m_error.clear();
    std::string file = path;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        std::string other = FindIgnoringCase(path);
        if (other.empty()) {
            m_error = "no module '" + path + "'";
            return false;
        }
        file = std::move(other);
    }
    // A name without '/' would send dlopen searching the library path.
    if (file.find('/') == std::string::npos) file = "./" + file;
    m_handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        const char* reason = dlerror();
        m_error = reason ? reason : "cannot load '" + file + "'";
        return false;
    }
    // A module that keeps a log of its own writes it where the program writes its log.
    dlerror();
    // The export is optional: without it dlsym gives null and the load still succeeds.
    if (auto* setLogFile = reinterpret_cast<SetLogFileFunction*>(dlsym(m_handle, kSetLogFileExport)))
        setLogFile(GetLogFilePath().c_str());
    return true;
}

void LoadedModule::Unload() {
    if (!m_handle) return;
    dlclose(m_handle);
    m_handle = nullptr;
    // This has to follow dlclose, because code the module runs while unloading may reset libav's
    // callback.
    RestoreProgramAvLog();
}

void* LoadedModule::Symbol(const char* name) {
    if (!m_handle) {
        m_error = "no module is loaded";
        return nullptr;
    }
    // Clears any older error, so the reason read below belongs to this lookup.
    dlerror();
    void* address = dlsym(m_handle, name);
    if (!address) {
        const char* reason = dlerror();
        m_error = reason ? reason : std::string("no symbol ") + name;
    }
    return address;
}

}  // namespace media
