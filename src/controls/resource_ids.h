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

/// The import dialog's check marks: unchecked, checked, not a folder of the file system.
inline constexpr int kCheckUnchecked = 225;
inline constexpr int kCheckChecked = 226;
inline constexpr int kCheckNotFolder = 227;
/// The bulb of the tip of the day, on the key colour.
inline constexpr int kTipBulb = 1146;
/// The photo editor canvas's cursors (the system's move and sizing cursors, not files).
inline constexpr int kMoveCursor = 148;
inline constexpr int kSizeDiagonalDownCursor = 220;  ///< top-left to bottom-right
inline constexpr int kSizeLeftRightCursor = 221;
inline constexpr int kSizeUpDownCursor = 222;
inline constexpr int kSizeDiagonalUpCursor = 223;  ///< top-right to bottom-left

/// Placeholder picture of the thumbnail list (read by path, not by id).
inline constexpr std::string_view kDefaultImageFile = "defaultImage.bmp";
inline constexpr int kDefaultImageWidth = 80;
inline constexpr int kDefaultImageHeight = 60;

/// The slideshow page's toolbar: each button's sign in three states, 24 by 24.
enum ToolGlyph : int {
    kGlyphAdd,
    kGlyphDelete,
    kGlyphUp,
    kGlyphDown,
    kGlyphArrange,
    kGlyphRotateLeft,
    kGlyphRotateRight,
    kGlyphImport,
    kGlyphEdit,
    kGlyphViewMode,
    kGlyphNames,
};
enum ToolState : int { kToolHover, kToolNormal, kToolPressed };
struct ToolPicture {
    int glyph;
    int hover, normal, pressed;
};
inline constexpr ToolPicture kToolPictures[] = {
    {kGlyphAdd, 183, 181, 182},         {kGlyphDelete, 185, 186, 187},  {kGlyphUp, 188, 189, 190},
    {kGlyphDown, 191, 192, 193},        {kGlyphArrange, 195, 194, 196}, {kGlyphRotateLeft, 199, 197, 198},
    {kGlyphRotateRight, 200, 201, 202}, {kGlyphImport, 282, 278, 281},  {kGlyphEdit, 291, 289, 290},
    {kGlyphViewMode, 283, 284, 285},    {kGlyphNames, 288, 287, 286},
};
inline constexpr int kToolSize = 24;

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
    {183, "tool_add_hover.png", kToolSize, kToolSize},
    {181, "tool_add_normal.png", kToolSize, kToolSize},
    {182, "tool_add_pressed.png", kToolSize, kToolSize},
    {185, "tool_delete_hover.png", kToolSize, kToolSize},
    {186, "tool_delete_normal.png", kToolSize, kToolSize},
    {187, "tool_delete_pressed.png", kToolSize, kToolSize},
    {188, "tool_up_hover.png", kToolSize, kToolSize},
    {189, "tool_up_normal.png", kToolSize, kToolSize},
    {190, "tool_up_pressed.png", kToolSize, kToolSize},
    {191, "tool_down_hover.png", kToolSize, kToolSize},
    {192, "tool_down_normal.png", kToolSize, kToolSize},
    {193, "tool_down_pressed.png", kToolSize, kToolSize},
    {195, "tool_arrange_hover.png", kToolSize, kToolSize},
    {194, "tool_arrange_normal.png", kToolSize, kToolSize},
    {196, "tool_arrange_pressed.png", kToolSize, kToolSize},
    {199, "tool_rotate_left_hover.png", kToolSize, kToolSize},
    {197, "tool_rotate_left_normal.png", kToolSize, kToolSize},
    {198, "tool_rotate_left_pressed.png", kToolSize, kToolSize},
    {200, "tool_rotate_right_hover.png", kToolSize, kToolSize},
    {201, "tool_rotate_right_normal.png", kToolSize, kToolSize},
    {202, "tool_rotate_right_pressed.png", kToolSize, kToolSize},
    {282, "tool_import_hover.png", kToolSize, kToolSize},
    {278, "tool_import_normal.png", kToolSize, kToolSize},
    {281, "tool_import_pressed.png", kToolSize, kToolSize},
    {291, "tool_edit_hover.png", kToolSize, kToolSize},
    {289, "tool_edit_normal.png", kToolSize, kToolSize},
    {290, "tool_edit_pressed.png", kToolSize, kToolSize},
    {283, "tool_view_mode_hover.png", kToolSize, kToolSize},
    {284, "tool_view_mode_normal.png", kToolSize, kToolSize},
    {285, "tool_view_mode_pressed.png", kToolSize, kToolSize},
    {288, "tool_names_hover.png", kToolSize, kToolSize},
    {287, "tool_names_normal.png", kToolSize, kToolSize},
    {286, "tool_names_pressed.png", kToolSize, kToolSize},
    {kCheckUnchecked, "check_unchecked.png", 16, 16},
    {kCheckChecked, "check_checked.png", 16, 16},
    {kCheckNotFolder, "check_not_folder.png", 16, 16},
    {kTipBulb, "tip_bulb.png", 32, 32},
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

/// The toolbar picture of an id: its sign and state; false when the id is none of them.
constexpr bool FindToolPicture(int id, int* glyph, int* state) {
    for (const ToolPicture& t : kToolPictures) {
        const int found = id == t.hover     ? kToolHover
                          : id == t.normal  ? kToolNormal
                          : id == t.pressed ? kToolPressed
                                            : -1;
        if (found < 0) continue;
        *glyph = t.glyph;
        *state = found;
        return true;
    }
    return false;
}

}  // namespace res
