/*
 * Holds the country table and works out the program's paths and the next free project names. The
 * constructor fills in placeholder folders; SetAppFolder then derives the program's own files and
 * passes its folder on to SetDataFolder, which derives the preferences file, log and working
 * folder. A separate data folder must therefore be set after the app folder. The project file name
 * does not follow these calls: UpdateProjectFileName has to be called once the data folder is
 * final.
 */
#include "model/preferences.h"

#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <limits>
#include <system_error>

#include "platform/sys/paths.h"
#include "platform/sys/text.h"

namespace fs = std::filesystem;

// The number beside each name is the flag the constructor copies into the TV format. The array
// size is written by hand: a surplus row does not compile, and a missing one leaves an empty entry
// at the end.
const std::array<CountryEntry, 89> g_countries = {{
    {"Algeria", 1},     {"Argentina", 1},   {"Australia", 1},      {"Austria", 1},    {"Banglandesh", 1},
    {"Belgium", 1},     {"Bolivia", 0},     {"Brazil", 1},         {"Bulgaria", 1},   {"Canada", 0},
    {"Chile", 0},       {"China", 1},       {"Colombia", 0},       {"Congo", 1},      {"CostaRica", 0},
    {"Cuba", 0},        {"Cyprus", 1},      {"Denmark", 1},        {"Egypt", 1},      {"Finland", 1},
    {"France", 1},      {"Germany", 1},     {"Gibraltar", 1},      {"Greece", 1},     {"Haiti", 0},
    {"Honduras", 0},    {"HungKong", 1},    {"Hungry", 1},         {"Iceland", 1},    {"India", 1},
    {"Indonesia", 1},   {"Irag", 1},        {"Ireland", 1},        {"Israel", 1},     {"Italy", 1},
    {"Jamaica", 0},     {"Japan", 0},       {"Jordan", 1},         {"Kenya", 1},      {"North Korea", 1},
    {"South Korea", 0}, {"Kuwait", 1},      {"Lebanon", 1},        {"Liberia", 1},    {"Libya", 1},
    {"Luxembourg", 1},  {"Macau", 1},       {"Madagascar", 1},     {"Malaysia", 1},   {"Mexico", 0},
    {"Monaco", 1},      {"Morocco", 1},     {"Netherlands", 1},    {"NewZealand", 1}, {"Niger", 1},
    {"Nigeria", 1},     {"Norway", 1},      {"Pakistan", 1},       {"Panama", 0},     {"Paraguay", 1},
    {"Peru", 0},        {"Philippines", 0}, {"Poland", 1},         {"Portugnl", 1},   {"Qatar", 1},
    {"Romania", 1},     {"SandiArabia", 1}, {"Smgapore", 1},       {"Spain", 1},      {"SriLanka", 1},
    {"Sudan", 1},       {"Swaden,", 1},     {"Switzerland", 1},    {"Syria", 1},      {"TaiWan,", 0},
    {"Tanzania", 1},    {"Tnailand", 1},    {"Togo", 1},           {"Tunisia", 1},    {"Turkey,", 1},
    {"U.S.A", 0},       {"U.S.S.R", 1},     {"UnitedKingdom,", 1}, {"Uruguay", 1},    {"Venezuela", 0},
    {"Yugoslavie,", 1}, {"Zaire", 1},       {"Zambia,", 1},        {"Zran", 1},
}};

namespace {

constexpr const char* kUnsetFolder = "c:";

// Matches the table's spelling exactly; if that row were renamed, the default would become the
// first row.
const CountryEntry& DefaultCountry() {
    for (const CountryEntry& c : g_countries)
        if (c.name == "U.S.A") return c;
    return g_countries.front();
}

}  // namespace

CPreferences::CPreferences()
    : m_workingFolder(kUnsetFolder),
      m_appFolder(kUnsetFolder),
      m_dataFolder(kUnsetFolder),
      m_preferencesFile(sys::JoinPath(kUnsetFolder, "referenceFile.xml")),
      m_lastPictureFolder(kUnsetFolder) {
    // Runs in the body because the search reads m_dataFolder, which must have its value by then.
    m_projectFile = GetFreeProjectFileName();
    m_nationName = std::string(DefaultCountry().name);
    m_nationTvFormat = DefaultCountry().pal;
}

// Trailing slashes are cut, but a lone "/" stays, so the root folder remains usable. The run count
// restarts at 0, so a stored count must be loaded after this call.
void CPreferences::SetAppFolder(const std::string& folder) {
    m_runTimes = 0;
    m_appFolder = folder;
    while (m_appFolder.size() > 1 && m_appFolder.back() == '/') m_appFolder.pop_back();
    m_defaultMusic = sys::JoinPath(m_appFolder, "menu_pic/default.mp3");
    m_silentMusic = sys::JoinPath(m_appFolder, "menu_pic/silent.mp2");
    m_lastPictureFolder = m_appFolder;
    m_defaultImage = sys::JoinPath(m_appFolder, "res/defaultImage.bmp");
    SetDataFolder(m_appFolder);
}

void CPreferences::SetDataFolder(const std::string& folder) {
    m_dataFolder = folder;
    while (m_dataFolder.size() > 1 && m_dataFolder.back() == '/') m_dataFolder.pop_back();
    m_preferencesFile = sys::JoinPath(m_dataFolder, "referenceFile.xml");
    m_logFile = sys::JoinPath(m_dataFolder, "log.txt");
    // Only chooses a name inside the data folder; no directory is created here.
    NewWorkingFolder(m_dataFolder);
}

void CPreferences::UpdateProjectFileName() {
    m_projectFile = GetFreeProjectFileName();
}

// Takes the first gap: with project0.prg and project2.prg readable it returns project1.prg.
// Nothing is reserved, so repeated calls give the same name until that file is written.
std::string CPreferences::GetFreeProjectFileName() const {
    for (int n = 0;; ++n) {
        std::string path = sys::JoinPath(m_dataFolder, "project" + std::to_string(n) + ".prg");
        if (::access(path.c_str(), R_OK) != 0) return path;
    }
}

void CPreferences::NewWorkingFolder(const std::string& folder) {
    m_workingFolder = GetFreeProjectFolder(folder);
}

// Goes one past the largest number and leaves gaps unfilled: Project_2 and Project_7 give
// Project_8. Plain files with such names count too, as the entry type is not checked.
std::string CPreferences::GetFreeProjectFolder(const std::string& folder) {
    static constexpr std::string_view kPrefix = "Project_";
    int largest = 0;
    std::error_code ec;
    // The error_code forms keep a missing or unreadable folder from throwing; the loop just ends,
    // and with nothing found the name is Project_1.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, kPrefix.size(), kPrefix) != 0) continue;
        const std::string_view rest = std::string_view(name).substr(kPrefix.size());
        // Requires a digit right after the prefix, which keeps out names such as "Project_" and
        // "Project_-3" before parsing.
        if (rest.empty() || rest.front() < '0' || rest.front() > '9') continue;
        largest = std::max(largest, sys::ParseInt32(rest));
    }
    // Adding 1 to the largest int would overflow, which is undefined for signed numbers.
    if (largest == std::numeric_limits<int>::max()) largest = std::numeric_limits<int>::max() - 1;
    return sys::JoinPath(folder, "Project_" + std::to_string(largest + 1));
}
