#pragma once

#include <string_view>

// The pictures of the program folder's `res` by resource id: the one table that the
// windows load from and that the resource tool draws. No wx here, so the tool can use it.

namespace res {

inline constexpr std::string_view kFolder = "res";

inline constexpr int kAppIcon = 128;
/// Tab strip with the tab of page i lit: kTabStrip + i, for the kTabStripPages pages.
inline constexpr int kTabStrip = 176;
inline constexpr int kTabStripPages = 4;
inline constexpr int kOpenProject = 215;
inline constexpr int kSaveProject = 216;
/// The remaining-time clock: its face, and its big and small digit strips (ten cells each).
inline constexpr int kClockBigDigits = 150;
inline constexpr int kClockBackground = 151;
inline constexpr int kClockSmallDigits = 152;
/// The picture beside the Browse button's caption.
inline constexpr int kBrowse = 214;
/// The project tree's node pictures: the project, a slideshow, a picture.
inline constexpr int kTreeRoot = 229;
inline constexpr int kTreeSlideshow = 230;
inline constexpr int kTreePicture = 231;

/// The icon of a picture file in the slideshow page's detail list.
inline constexpr int kPictureFileIcon = 260;

/// The slideshow-setting page's music buttons: kMusicButton + 0 Add, 1 Delete, 2 Play, 3 Stop.
inline constexpr int kMusicButton = 208;
inline constexpr int kMusicButtons = 4;

/// The hover cursor of buttons and links (the system's hand, not a file).
inline constexpr int kHandCursor = 184;

/// Placeholder picture of the thumbnail list (read by path, not by id).
inline constexpr std::string_view kDefaultImageFile = "defaultImage.bmp";
inline constexpr int kDefaultImageWidth = 80;
inline constexpr int kDefaultImageHeight = 60;

/// Key colour of every bitmap: these pixels are transparent.
inline constexpr unsigned char kKeyRed = 0xFF, kKeyGreen = 0x00, kKeyBlue = 0xFF;

struct Picture {
    int id;
    std::string_view file;  ///< PNG file name inside `res`
    int width;
    int height;
};

inline constexpr Picture kPictures[] = {
    {kAppIcon, "app_icon.png", 64, 64},
    {kTabStrip + 0, "tab_strip_slideshow.png", 524, 27},
    {kTabStrip + 1, "tab_strip_effects.png", 524, 27},
    {kTabStrip + 2, "tab_strip_music.png", 524, 27},
    {kTabStrip + 3, "tab_strip_output.png", 524, 27},
    {kOpenProject, "open_project.png", 32, 32},
    {kSaveProject, "save_project.png", 32, 32},
    {kClockBigDigits, "clock_big_digits.png", 240, 34},
    {kClockBackground, "clock_background.png", 151, 41},
    {kClockSmallDigits, "clock_small_digits.png", 120, 17},
    {kBrowse, "browse.png", 24, 24},
    {kTreeRoot, "tree_project.png", 16, 16},
    {kTreeSlideshow, "tree_slideshow.png", 16, 16},
    {kTreePicture, "tree_picture.png", 16, 16},
    {kPictureFileIcon, "picture_file_icon.png", 16, 16},
    {kMusicButton + 0, "music_add.png", 24, 24},
    {kMusicButton + 1, "music_delete.png", 24, 24},
    {kMusicButton + 2, "music_play.png", 24, 24},
    {kMusicButton + 3, "music_stop.png", 24, 24},
};

/// The table entry of an id; null when the id names no picture.
constexpr const Picture* FindPicture(int id) {
    for (const Picture& p : kPictures)
        if (p.id == id) return &p;
    return nullptr;
}

}  // namespace res
