// Start-up of the project manager and its preferences file.

#include <sys/stat.h>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <map>
#include <utility>
#include <vector>

#include "model/audio_duration.h"
#include "model/project_manager.h"
#include "model/xml_document.h"
#include "platform/sys/files.h"
#include "platform/sys/log.h"
#include "platform/sys/paths.h"
#include "platform/sys/text.h"

namespace {

constexpr const char* kPreferencesVersion = "3.0.6";

std::string Flag(bool value) {
    return value ? "1" : "0";
}

// The run counter a stored value gives: one more start, and 3 when that is not a
// count of starts (a negative value, or one past the int range).
int NextRunCount(std::string_view stored) {
    const long long next = static_cast<long long>(sys::ParseInt32(stored)) + 1;
    return next < 0 || next > INT_MAX ? 3 : static_cast<int>(next);
}

bool FileIsMissing(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) != 0 && errno == ENOENT;
}

namespace fs = std::filesystem;

// The file in a working folder that lists the project files saved from its run.
constexpr const char* kSavedProjectsName = ".saved-projects";
constexpr std::string_view kWorkingFolderPrefix = "Project_";

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        if (end > at) lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

// True when the project file names a path inside the folder (its working, temp or output
// folder, a picture's working copy), as written or with XML's escapes. Each project file is
// read once (`texts`), however many folders are looked for in it.
bool ProjectNamesFolder(const std::string& projectFile, const std::string& folder,
                        std::map<std::string, std::string>& texts) {
    auto [at, added] = texts.try_emplace(projectFile);
    if (added) sys::ReadWholeFile(projectFile, at->second);
    const std::string& text = at->second;
    std::string escaped;
    for (const char c : folder) escaped += c == '&' ? std::string("&amp;") : std::string(1, c);
    for (const std::string& name : {folder, escaped})
        for (const char after : {'/', '<', '"'})
            if (text.find(name + after) != std::string::npos) return true;
    return false;
}

// The project files that may name an earlier run's folder: those of the data folder and
// those saved from that run.
std::vector<std::string> CandidateProjects(const std::string& dataFolder, const std::string& folder) {
    std::vector<std::string> projects;
    std::error_code ec;
    for (fs::directory_iterator it(dataFolder, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".prg") projects.push_back(it->path().string());
    std::string saved;
    if (sys::ReadWholeFile(sys::JoinPath(folder, kSavedProjectsName), saved))
        for (std::string& path : Lines(saved)) projects.push_back(std::move(path));
    return projects;
}

// Removes what a killed export leaves in a folder: files of its own whose names end with
// `ending` (regular files only, never a link), each logged as `what`.
void RemoveExportLeftovers(const std::string& folder, std::string_view ending, const std::string& what) {
    std::error_code ec;
    std::vector<std::string> found;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() > ending.size() && name.ends_with(ending) && it->is_regular_file(ec) &&
            !it->is_symlink(ec))
            found.push_back(it->path().string());
    }
    for (const std::string& path : found) {
        if (sys::RemoveRegularFile(path)) WriteLog("Removed " + what + " " + path);
    }
}

// An earlier version's name of a music piece while it was converted: "<piece>.mp2.part<pid>".
bool IsOldPieceName(std::string_view name) {
    const std::size_t at = name.rfind(".mp2.part");
    if (at == std::string_view::npos || at == 0) return false;
    const std::string_view pid = name.substr(at + 9);
    return !pid.empty() && std::all_of(pid.begin(), pid.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Removes the unfinished files of the program's own form (sys::RemoveUnfinishedFiles) that
// a writer ended in the middle left in a folder, each logged.
void RemoveUnfinishedFilesLogged(const std::string& folder) {
    if (folder.empty()) return;
    std::vector<std::string> removed;
    sys::RemoveUnfinishedFiles(folder, &removed);
    for (const std::string& path : removed) WriteLog("Removed the unfinished file " + path);
}

// What a killed export left in the program's own temp folder: the unfinished files, and the
// pieces an earlier version converted under names of its own.
void RemoveTempLeftovers(const std::string& temp) {
    RemoveUnfinishedFilesLogged(temp);
    std::error_code ec;
    std::vector<std::string> found;
    for (fs::directory_iterator it(temp, ec), end; !ec && it != end; it.increment(ec))
        if (IsOldPieceName(it->path().filename().string())) found.push_back(it->path().string());
    for (const std::string& path : found)
        if (sys::RemoveRegularFile(path)) WriteLog("Removed the unfinished music piece " + path);
}

}  // namespace

void CProjectManager::RemoveUnfinishedExportFiles() {
    RemoveUnfinishedFilesLogged(m_defaults.GetOutputFolder());
    const std::string temp = m_defaults.GetTempFolder();
    if (OwnedFolders::IsMarked(temp)) RemoveTempLeftovers(temp);
}

int CProjectManager::Init(const std::string& programFolder, const std::string& dataFolder) {
    m_preferences.SetAppFolder(programFolder);
    if (!dataFolder.empty()) m_preferences.SetDataFolder(dataFolder);
    SetLogFilePath(m_preferences.m_logFile);
    SetAudioDurationProvider([module = AudioModulePath()](const std::string& path) {
        return AudioDurationFromModule(module, path);
    });
    m_presets.SetProgramFolder(m_preferences.m_appFolder);
    m_defaults.SetBaseFolder(m_preferences.m_workingFolder);
    ReadPreferences();
    CreateWorkingFolders(false);
    RemoveStaleWorkingFolders();
    m_preferences.UpdateProjectFileName();
    if (!m_profiles.Load(m_preferences.m_appFolder)) WriteLog("Can not load the output profiles");
    TakeProfileTvStandard();
    ApplyDefaultsToAllPictures();
    ClearModified();
    return 0;
}

int CProjectManager::ReadPreferences() {
    const std::string& path = m_preferences.m_preferencesFile;
    if (FileIsMissing(path)) return WritePreferences();

    std::string text;
    if (!ReadXmlFileText(path, text, true)) {
        WriteLog("Can not read the preferences file " + path);
        return -1;
    }
    CXmlDocument doc;
    if (!doc.LoadText(std::move(text))) {
        WriteLog("Can not parse the preferences file " + path + ": " + doc.Error());
        return -1;
    }

    // Each value follows the one before; the first that is missing ends the reading, and
    // what was read until then stays applied.
    bool reading = doc.NextElement("reference") && doc.EnterElement();
    auto next = [&](const char* name, std::string& value) {
        reading = reading && doc.NextElement(name);
        if (reading) value = doc.ReadText();
        return reading;
    };
    CPictureEffect& effect = m_defaults.GetEffect();
    std::string value;
    if (next("VERSION", value) && value != kPreferencesVersion) reading = false;
    if (next("RunTimes", value)) m_preferences.m_runTimes = NextRunCount(value);
    if (next("AppPath", value) && value != m_preferences.m_appFolder) reading = false;
    next("workingPath", value);
    next("outputPath", value);
    if (next("isNtsc", value)) m_defaults.SetTvStandard(sys::ParseInt32(value));
    if (next("AspectRatio", value)) m_preferences.m_aspectRatio = sys::ParseInt32(value);
    if (next("transmitTime", value)) effect.SetTransitionSeconds(sys::ParseInt32(value));
    if (next("singleTime", value)) effect.SetPictureSeconds(sys::ParseInt32(value));
    if (next("FDSearchPath", value)) m_preferences.m_lastPictureFolder = value;
    if (next("IsUseNation", value)) m_preferences.m_useNation = sys::ParseInt32(value) != 0;
    if (next("NationName", value)) m_preferences.m_nationName = value;
    if (next("NationTVFormat", value)) m_preferences.m_nationTvFormat = sys::ParseInt32(value);
    if (next("TVFormat", value)) m_preferences.m_tvFormat = sys::ParseInt32(value);
    if (next("LoopAudio", value)) m_preferences.m_loopAudio = sys::ParseInt32(value) != 0;
    if (next("RandomImageEffect", value)) m_preferences.m_randomImageEffect = sys::ParseInt32(value) != 0;
    if (next("RandomTransition", value)) m_preferences.m_randomTransition = sys::ParseInt32(value) != 0;
    const bool complete = next("DefaultImage", value);
    if (complete) {
        m_preferences.m_defaultImage = value;
        effect.ApplyRandomFlags(m_preferences.m_randomImageEffect, m_preferences.m_randomTransition);
        if (!m_presets.ReadXml(doc)) WriteLog("The preferences file holds no complete transition presets");
    }

    const int written = WritePreferences();
    return complete ? 0 : written;
}

int CProjectManager::WritePreferences() {
    const CPictureEffect& effect = m_defaults.GetEffect();
    const std::pair<const char*, std::string> values[] = {
        {"VERSION", kPreferencesVersion},
        {"RunTimes", std::to_string(m_preferences.m_runTimes)},
        {"AppPath", m_preferences.m_appFolder},
        {"workingPath", m_preferences.m_workingFolder},
        {"outputPath", m_defaults.GetOutputFolder()},
        {"isNtsc", std::to_string(m_defaults.GetTvStandard())},
        {"AspectRatio", std::to_string(m_preferences.m_aspectRatio)},
        {"transmitTime", std::to_string(effect.GetTransitionSeconds())},
        {"singleTime", std::to_string(effect.GetPictureSeconds())},
        {"FDSearchPath", m_preferences.m_lastPictureFolder},
        {"IsUseNation", Flag(m_preferences.m_useNation)},
        {"NationName", m_preferences.m_nationName},
        {"NationTVFormat", std::to_string(m_preferences.m_nationTvFormat)},
        {"TVFormat", std::to_string(m_preferences.m_tvFormat)},
        {"LoopAudio", Flag(m_preferences.m_loopAudio)},
        {"RandomImageEffect", Flag(m_preferences.m_randomImageEffect)},
        {"RandomTransition", Flag(m_preferences.m_randomTransition)},
        {"DefaultImage", m_preferences.m_defaultImage},
    };
    CXmlDocument doc;
    bool built = doc.AppendElement("reference", nullptr, false);
    for (const auto& [name, text] : values) built = built && doc.AppendElement(name, text.c_str(), true);
    built = built && doc.EnterElement() && m_presets.WriteXml(doc) && doc.LeaveElement();
    if (!built) {
        WriteLog("Can not build the preferences document");
        return -1;
    }
    std::string error;
    if (!WriteXmlFile(m_preferences.m_preferencesFile, doc, &error)) {
        WriteLog("Can not write the preferences file: " + error);
        return -1;
    }
    m_defaults.GetEffect().ApplyRandomFlags(m_preferences.m_randomImageEffect,
                                            m_preferences.m_randomTransition);
    return 0;
}

void CProjectManager::RemoveStaleWorkingFolders() {
    const std::string& dataFolder = m_preferences.m_dataFolder;
    std::vector<std::string> folders;
    std::error_code ec;
    for (fs::directory_iterator it(dataFolder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const std::string folder = it->path().string();
        if (name.starts_with(kWorkingFolderPrefix) && folder != m_preferences.m_workingFolder)
            folders.push_back(folder);
    }
    std::map<std::string, std::string> projectTexts;
    for (const std::string& folder : folders) {
        // Only a folder of this user's own is tidied: in a folder someone else can write, the
        // marks and every name in it may be theirs.
        if (const std::string why = OwnedFolders::WhyNotTheProgramsOwn(folder); !why.empty()) {
            if (fs::exists(fs::symlink_status(sys::JoinPath(folder, OwnedFolders::kMarkerName), ec)))
                WriteLog("Left the working folder " + folder + " as it is: " + why);
            continue;
        }
        if (OwnedFolders::IsHeld(folder)) continue;
        const std::string temp = sys::JoinPath(folder, "temp");
        const std::string output = sys::JoinPath(folder, "Output");
        // An export writes its movie in the output folder, and its soundtrack and the music
        // pieces joined into it in the temp folder, each under an unfinished name of the
        // program's own until it is complete; the finished pieces and soundtrack are ".mp2"
        // files, of which the program makes no other in the temp folder. Every export makes
        // them afresh and removes them when it ends; one that was killed leaves them. An
        // earlier version named an unfinished movie "<name>.part".
        RemoveUnfinishedFilesLogged(folder);
        if (OwnedFolders::IsMarked(output)) {
            RemoveUnfinishedFilesLogged(output);
            RemoveExportLeftovers(output, ".part", "the unfinished movie");
        }
        if (OwnedFolders::IsMarked(temp)) {
            RemoveTempLeftovers(temp);
            RemoveExportLeftovers(temp, ".mp2", "the soundtrack of an export");
        }
        bool named = false;
        for (const std::string& project : CandidateProjects(dataFolder, folder))
            named = named || ProjectNamesFolder(project, folder, projectTexts);
        if (named) continue;
        m_folders.Adopt(folder);
        if (m_folders.Adopt(temp)) m_folders.DeleteTree(temp);
        if (m_folders.Adopt(output)) m_folders.RemoveIfEmpty(output);
        sys::RemoveRegularFile(sys::JoinPath(folder, kSavedProjectsName));
        if (m_folders.RemoveIfEmpty(folder))
            WriteLog("Removed the working folder " + folder + " of an earlier run");
    }
}

void CProjectManager::NoteSavedProject(const std::string& path) {
    const std::string list = sys::JoinPath(m_preferences.m_workingFolder, kSavedProjectsName);
    std::string saved;
    sys::ReadWholeFile(list, saved);
    for (const std::string& line : Lines(saved))
        if (line == path) return;
    if (!sys::AppendToFile(list, path + "\n")) WriteLog("Can not note the saved project in " + list);
}
