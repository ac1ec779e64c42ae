#pragma once

#include <string>

namespace media {

/// A shared library loaded at run time (dlopen) and unloaded when the object goes: the
/// encoder and audio converter modules of the program folder.
class LoadedModule {
public:
    LoadedModule() = default;
    ~LoadedModule();
    LoadedModule(LoadedModule&& other) noexcept;
    LoadedModule& operator=(LoadedModule&& other) noexcept;
    LoadedModule(const LoadedModule&) = delete;
    LoadedModule& operator=(const LoadedModule&) = delete;

    /// Loads the library at `path` (unloading any earlier one), resolving all its symbols
    /// now and keeping them to itself, and hands it the program's log file when it exports
    /// kSetLogFileExport (module_log.h). When no file has that exact name, a file of the same
    /// folder whose name differs only in letter case is taken. False with the reason in
    /// Error().
    bool Load(const std::string& path);
    void Unload();
    bool IsLoaded() const { return m_handle != nullptr; }

    /// The address of an exported symbol; nullptr (reason in Error()) when it is missing.
    void* Symbol(const char* name);
    /// An exported function as its C type: `module.Function<int(const char*)>("name")`.
    template <class Signature>
    Signature* Function(const char* name) {
        return reinterpret_cast<Signature*>(Symbol(name));
    }

    const std::string& Error() const { return m_error; }

private:
    void* m_handle = nullptr;
    std::string m_error;
};

}  // namespace media
