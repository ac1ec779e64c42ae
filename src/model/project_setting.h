#pragma once

#include <string>

#include "model/frame_timing.h"
#include "model/picture_effect.h"

class CXmlDocument;

/// TV standards by their stored flag.
enum TvStandard : int { kTvNtsc = 0, kTvPal = 1 };

/// The frames a second the project counts with for a TV-standard flag, the movie's own:
/// 30000/1001 (NTSC) or 25 (PAL, any other flag).
constexpr FrameRate ModelFrameRate(int tvStandard) {
    return tvStandard == kTvNtsc ? kNtscFrameRate : kPalFrameRate;
}

/// The settings every picture carries: TV standard, folders and its CPictureEffect. The
/// project keeps one as its defaults and each picture a copy of them.
class CProjectSetting {
public:
    /// NTSC, a default effect, no working folder, temp "p:/temp" and output "p:/dvd".
    CProjectSetting();
    CProjectSetting(const CProjectSetting&) = delete;
    CProjectSetting& operator=(const CProjectSetting&) = delete;

    /// Takes the other's TV standard, effect (CPictureEffect::CopyFrom, so random choices are
    /// drawn afresh), temp and output folders; the working folder stays.
    void CopyFrom(const CProjectSetting& other);

    /// Temp folder "<folder>/temp", output folder "<folder>/Output".
    void SetBaseFolder(const std::string& folder);

    int GetTvStandard() const { return m_tvStandard; }
    void SetTvStandard(int flag) { m_tvStandard = flag; }
    FrameRate GetFrameRate() const { return ModelFrameRate(m_tvStandard); }

    CPictureEffect& GetEffect() { return m_effect; }
    const CPictureEffect& GetEffect() const { return m_effect; }

    const std::string& GetWorkingFolder() const { return m_workingFolder; }
    void SetWorkingFolder(std::string folder) { m_workingFolder = std::move(folder); }
    const std::string& GetTempFolder() const { return m_tempFolder; }
    void SetTempFolder(std::string folder) { m_tempFolder = std::move(folder); }
    const std::string& GetOutputFolder() const { return m_outputFolder; }
    void SetOutputFolder(std::string folder) { m_outputFolder = std::move(folder); }

    /// Appends "VELA_SETTING" after the document's current element with its children
    /// IS_NTSC, WOKRING_PATH, TEMP_PATH, OUTPUT_PATH and the effect's "VELA_EFFECT";
    /// afterwards "VELA_SETTING" is the current element.
    bool WriteXml(CXmlDocument& doc) const;

    /// Reads the next "VELA_SETTING" of the document's current level: each child in the
    /// written order, then the effect (CPictureEffect::ReadXml). False when the element, a
    /// child or a part of the effect is missing; values read before the failure stay
    /// stored. The cursor ends on "VELA_SETTING" (or where it stood when there is none).
    /// `transitionProblem` and `allWhole` (IS_NTSC too) as for CPictureEffect::ReadXml.
    bool ReadXml(CXmlDocument& doc, std::string* transitionProblem = nullptr, bool* allWhole = nullptr);

private:
    int m_tvStandard = kTvNtsc;
    CPictureEffect m_effect;
    std::string m_workingFolder;
    std::string m_tempFolder;
    std::string m_outputFolder;
};
