#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace test {

/// A fresh folder under /tmp, removed with everything in it when the object goes.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return m_path; }
    /// The path of a name inside the folder.
    std::string operator/(std::string_view name) const;
    /// Writes a file inside the folder (creating sub-folders) and returns its path.
    std::string Write(std::string_view name, std::string_view content) const;

private:
    std::string m_path;
};

/// Reads a whole file; empty when it cannot be read.
std::string ReadFile(const std::string& path);

/// The names in a folder of the program's unfinished form (sys::IsUnfinishedName), sorted.
std::vector<std::string> UnfinishedFiles(const std::string& folder);

/// The process may write files of at most `bytes` bytes while this object lives; a write past
/// that fails with EFBIG (the signal the system would send for it is ignored meanwhile).
class FileSizeLimit {
public:
    explicit FileSizeLimit(unsigned long bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    unsigned long m_soft = 0;
    void (*m_handler)(int) = nullptr;
};

}  // namespace test
