#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/transition.h"

class CXmlDocument;

/// The nineteen transition presets of the effects page, in list order: Random first, then
/// one preset of each type 0 to 17, each with a cover picture. The list owns its presets;
/// users borrow them by pointer and never keep or delete them. User-interface thread only;
/// a running preview that borrows a preset is stopped before ReadXml or ResetToDefaults.
class CTransitionPresets {
public:
    static constexpr int kCount = 19;
    /// The list position of the Random preset.
    static constexpr int kRandomPosition = 0;

    /// The cover pictures in the program folder's "EffectCover" folder, by list position.
    static constexpr std::array<std::string_view, kCount> kCoverFileNames = {
        "random.jpg", "alpha.jpg",   "accordion.jpg",     "blinds.jpg",  "circle.jpg",
        "clock.jpg",  "cubefly.jpg", "diagonalsweep.jpg", "door.jpg",    "flip.jpg",
        "fly.jpg",    "polygon.jpg", "rotatein.jpg",      "shutter.jpg", "spin.jpg",
        "sweep.jpg",  "twist.jpg",   "wipe.jpg",          "zoom.jpg",
    };

    /// The transition type each list position holds: 18 at 0, then position - 1.
    static constexpr int TypeAtPosition(int position) {
        return position == 0 ? kTransitionRandom : position - 1;
    }

    /// Fixes the cover paths from the program folder and starts with the default presets.
    CTransitionPresets();
    CTransitionPresets(const CTransitionPresets&) = delete;
    CTransitionPresets& operator=(const CTransitionPresets&) = delete;

    /// Takes the cover pictures from the "EffectCover" folder of another program folder.
    void SetProgramFolder(const std::string& programFolder);

    /// Replaces every preset with a Random one and one of each type 0 to 17 with its
    /// default parameters, in list order.
    void ResetToDefaults();

    /// Appends "EFFECT_SETS" after the document's current element with the presets'
    /// elements inside in list order; afterwards "EFFECT_SETS" is the current element.
    bool WriteXml(CXmlDocument& doc) const;

    /// Replaces the presets with those of the next "EFFECT_SETS" element at the document's
    /// current level. Every child whose "NAME" is a known value is read, whatever its tag;
    /// children of unknown NAME are skipped. The read succeeds when the element holds each
    /// of the nineteen types exactly once; they are placed by type, so the list keeps its
    /// order. Any failure (no element, a missing parameter, a type missing or twice) leaves
    /// the default presets and gives false.
    bool ReadXml(CXmlDocument& doc);

    int GetCount() const { return static_cast<int>(m_presets.size()); }

    /// The cover picture path of a list position; empty outside 0 to 18.
    std::string GetCoverPath(int position) const;

    /// The preset at a list position, still owned by the list; null outside 0 to 18.
    CTransition* GetAt(int position) const;

    /// Runs the settings dialog of the preset at a list position (nothing for Random or a
    /// position outside 0 to 18).
    void EditSettings(int position);

private:
    std::array<std::string, kCount> m_coverPaths;
    std::vector<std::unique_ptr<CTransition>> m_presets;
};
