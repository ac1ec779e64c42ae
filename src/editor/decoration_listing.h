#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/draw/geometry.h"
#include "platform/image/raster.h"

// The AddImage page's decorations without wx: the category folders, their listing and the
// 70 by 70 thumbnails.

namespace decorations {

inline constexpr std::array<const char*, 5> kCategories = {"Animal", "Dress", "Face", "Mark", "Other"};
/// How many decorations a category shows.
inline constexpr int kShownPerCategory = 3;
inline constexpr int kThumbnailSide = 70;

/// "<program folder>/decorate_pics/<category>"; empty for a category out of range.
std::string CategoryFolder(const std::string& programFolder, int category);

/// The full paths of the folder's files whose name, after the part up to its first '.', is
/// exactly "png", sorted by name. The process's current folder is not touched. A folder that
/// does not exist or cannot be read gives nothing.
std::vector<std::string> ListDecorationFiles(const std::string& folder);

/// Where a width x height picture goes in its 70 by 70 thumbnail, keeping its aspect ratio:
/// a tall one 70 high and 70 / (height / width) wide, centred across; any other 70 wide and
/// 70 x (height / width) high, centred down (single precision, cut toward zero).
draw::IRect FitThumbnail(int width, int height);

/// The 70 by 70 thumbnail: white, the picture stretched into its place (drawn over white
/// where it is transparent), a one-pixel silver frame round the edge. Empty for an empty
/// picture.
image::Raster MakeThumbnail(const image::Raster& picture);

}  // namespace decorations
