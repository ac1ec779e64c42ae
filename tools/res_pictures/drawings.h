#pragma once

#include <cairo.h>

// The program's own pictures. Pixels that the windows show as transparent are painted in
// the key colour (magenta); shapes that border them are drawn without anti-aliasing, so
// no pinkish edge pixels appear.

namespace res_tool {

/// The program icon: a film frame around a small landscape.
void DrawAppIcon(cairo_t* cr, int width, int height);

/// The page tab strip with the tab of page `lit` (0..3) lit.
void DrawTabStrip(cairo_t* cr, int width, int height, int lit);

/// The Open Project button: an open folder.
void DrawOpenProject(cairo_t* cr, int width, int height);

/// The Save Project button: a disk.
void DrawSaveProject(cairo_t* cr, int width, int height);

/// The remaining-time clock's face: a dark panel with recessed digit windows, the colon
/// between hours and minutes and a small clock sign above the seconds.
void DrawClockFace(cairo_t* cr, int width, int height);

/// A digit strip of the clock: ten cells of `cellWidth`, digit n in cell n, drawn as lit
/// seven-segment digits in a rounded dark window whose corners are keyed.
void DrawClockDigits(cairo_t* cr, int width, int height, int cellWidth);

/// The picture beside the Browse button's caption: a folder under a magnifying glass.
void DrawBrowse(cairo_t* cr, int width, int height);

/// The project tree's node pictures: 0 a disc (the project), 1 a film strip (a slideshow),
/// 2 a small landscape (a picture).
void DrawTreeNode(cairo_t* cr, int width, int height, int kind);
/// The icon of a picture file: a sheet with a folded corner over a small landscape.
void DrawPictureFileIcon(cairo_t* cr, int width, int height);

/// A button of the slideshow page's toolbar: a rounded face in the state's shade (hover,
/// normal, pressed; res::ToolState) with the button's sign (res::ToolGlyph) on it.
void DrawToolButton(cairo_t* cr, int width, int height, int glyph, int state);
/// The folder tree's marks: 0 an empty box, 1 a ticked box, 2 a grey box with a bar (no
/// folder of the file system), each on the key colour.
void DrawCheckMark(cairo_t* cr, int width, int height, int kind);
/// The tip of the day's bulb on the key colour.
void DrawTipBulb(cairo_t* cr, int width, int height);
/// A music button of the slideshow-setting page on a round face: 0 Add (a plus), 1 Delete
/// (a cross), 2 Play (a triangle), 3 Stop (a square).
void DrawMusicButton(cairo_t* cr, int width, int height, int kind);

/// The thumbnail placeholder: a framed picture sign on grey.
void DrawDefaultImage(cairo_t* cr, int width, int height);

}  // namespace res_tool
