// Start-up of the project manager and its preferences file.

#include <sys/stat.h>
#include <cerrno>
#include <climits>
#include <utility>
#include <vector>

#include "model/audio_duration.h"
#include "model/project_manager.h"
#include "model/xml_document.h"
#include "platform/sys/log.h"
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

}  // namespace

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
    m_preferences.UpdateProjectFileName();
    if (!m_profiles.Load(m_preferences.m_appFolder)) WriteLog("Can not load the output profiles");
    if (const COutputProfile* profile = m_profiles.GetCurrentProfile()) {
        const std::string& rate = profile->CurrentText(ProfileOption::kFrameRate);
        if (rate == "29.97")
            m_defaults.SetTvStandard(kTvNtsc);
        else if (rate == "25")
            m_defaults.SetTvStandard(kTvPal);
    }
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
