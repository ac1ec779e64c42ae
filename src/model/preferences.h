#pragma once

#include <array>
#include <string>
#include <string_view>

/// One row of the country table: the name as stored in the preferences and its PAL flag.
struct CountryEntry {
    std::string_view name;
    int pal;
};

/// The 89 countries offered as the nation; only "U.S.A" is read, as the default.
extern const std::array<CountryEntry, 89> g_countries;

/// The program's well-known paths and the user's preferences. Lives in the project manager.
class CPreferences {
public:
    CPreferences();

    /// Points every path at the program folder (no trailing '/') and picks a new working folder.
    void SetAppFolder(const std::string& folder);
    /// Points what the program writes (the preferences file, the log, the project files and
    /// the working folders) at another folder, the program's resources staying where they
    /// are; picks a new working folder there.
    void SetDataFolder(const std::string& folder);
    /// The project file becomes the first free "projectN.prg" of the data folder.
    void UpdateProjectFileName();
    std::string GetFreeProjectFileName() const;
    /// The working folder becomes a free "Project_N" folder under `folder`.
    void NewWorkingFolder(const std::string& folder);
    /// "folder/Project_<largest number found + 1>", counting files and folders alike.
    static std::string GetFreeProjectFolder(const std::string& folder);

    int m_runTimes = 0;
    std::string m_workingFolder;
    std::string m_appFolder;
    /// Where the program writes; the program folder unless it cannot be written.
    std::string m_dataFolder;
    std::string m_preferencesFile;
    std::string m_defaultMusic;
    std::string m_projectFile;
    std::string m_silentMusic;
    std::string m_lastPictureFolder;
    std::string m_defaultImage;
    std::string m_logFile;
    bool m_useNation = false;
    std::string m_nationName;
    int m_nationTvFormat = 0;
    int m_tvFormat = 0;
    int m_aspectRatio = 0;  ///< 0 for 4:3, 1 for 16:9
    bool m_loopAudio = true;
    bool m_randomImageEffect = false;
    bool m_randomTransition = true;
};
