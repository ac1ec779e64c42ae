#pragma once

// The program's own window messages, all based on WM_USER. The user interface maps each
// onto an event of the same name and number; the wx-free core posts them through
// ui::PostMessage. wParam and lParam are 0 unless a comment says otherwise.

namespace ui {

inline constexpr unsigned WM_USER = 0x0400;

inline constexpr unsigned WM_ENABLE_PROJECT_BUTTONS = WM_USER + 107;  ///< wParam 1 enable, 0 disable
inline constexpr unsigned WM_SHOW_ADD_SLIDESHOW_HINT = WM_USER + 108;
inline constexpr unsigned WM_ENABLE_MAIN_CONTROLS = WM_USER + 109;  ///< wParam 1 enable, 0 disable
inline constexpr unsigned WM_SHOW_STARTUP_TIP = WM_USER + 110;
inline constexpr unsigned WM_SAVE_PROJECT = WM_USER + 111;
inline constexpr unsigned WM_OPEN_PROJECT = WM_USER + 112;
inline constexpr unsigned WM_ADD_SLIDESHOW = WM_USER + 113;
inline constexpr unsigned WM_DELETE_SLIDESHOW = WM_USER + 114;
inline constexpr unsigned WM_DELETE_ALL_SLIDESHOWS = WM_USER + 115;
inline constexpr unsigned WM_PROJECT_SIZE_CHANGED = WM_USER + 116;
inline constexpr unsigned WM_SLIDESHOW_CHANGED = WM_USER + 117;  ///< wParam the slideshow index
inline constexpr unsigned WM_PREVIEW_DONE = WM_USER + 118;
inline constexpr unsigned WM_REFRESH_PICTURES = WM_USER + 119;
inline constexpr unsigned WM_REBUILD_PROJECT_TREE = WM_USER + 121;
inline constexpr unsigned WM_THUMBNAILS_READY = WM_USER + 122;  ///< wParam the slideshow index
inline constexpr unsigned WM_SELECT_SLIDESHOW = WM_USER + 123;  ///< wParam the slideshow index
inline constexpr unsigned WM_RESET_PREVIEW_PICTURE = WM_USER + 124;
inline constexpr unsigned WM_TRANSITION_ICON_CLICKED = WM_USER + 125;
inline constexpr unsigned WM_REFRESH_CURRENT_TREE = WM_USER + 128;
inline constexpr unsigned WM_DELETE_PICTURES = WM_USER + 130;
inline constexpr unsigned WM_STORYBOARD_CHANGED = WM_USER + 131;
inline constexpr unsigned WM_ASPECT_CHANGED = WM_USER + 132;
inline constexpr unsigned WM_PREVIEW_ENDED = WM_USER + 133;
inline constexpr unsigned WM_PREVIEW_TRANSITION = WM_USER + 134;
inline constexpr unsigned WM_REFRESH_THUMBNAIL = WM_USER + 135;  ///< wParam the picture index

}  // namespace ui
