#pragma once

#include <array>
#include <string>

#include "model/transition_presets.h"
#include "platform/image/raster.h"

/// The transition icons of the effects page's preset list and the storyboard cells: one
/// 80 x 60 24-bit picture per preset in list order (0 the Random preset, then the types 0 to
/// 17), each the preset's cover picture drawn unscaled at its top-left corner over white (a
/// larger cover is cut off at the right and bottom). Made once and kept for the program's
/// life; reading it from several threads is safe.
class TransitionThumbnails {
public:
    static constexpr int kCount = CTransitionPresets::kCount;
    static constexpr int kWidth = 80;
    static constexpr int kHeight = 60;

    /// Every entry white, without a cover.
    TransitionThumbnails();
    TransitionThumbnails(TransitionThumbnails&&) = default;
    TransitionThumbnails& operator=(TransitionThumbnails&&) = default;

    /// The icons from the presets' cover pictures (`CTransitionPresets::GetCoverPath`); a
    /// cover that cannot be loaded leaves its entry white and is named in the log.
    static TransitionThumbnails Load(const CTransitionPresets& presets);

    /// Makes entry `position` from a cover picture file. False (the entry white, without a
    /// cover) when the position is outside 0 to 18 or the picture cannot be loaded, with the
    /// reason in `error`.
    bool LoadCover(int position, const std::string& path, std::string* error = nullptr);

    /// The entry at a list position; null outside 0 to 18.
    const image::Raster* At(int position) const;
    /// True when the entry at a list position was made from a cover picture.
    bool HasCover(int position) const;
    /// The entry of a transition type (position type + 1); null for a type outside 0 to 17
    /// or an entry without a cover.
    const image::Raster* ForTransitionType(int type) const;

private:
    std::array<image::Raster, kCount> m_entries;
    std::array<bool, kCount> m_hasCover{};
};
