#pragma once

#include <string>

#include "model/picture_thumbnail.h"
#include "platform/draw/geometry.h"

// The effects page's arithmetic without windows: which preset a click previews, the combos'
// entries for a value, the transition seconds of typed text, and where the preview's idle
// picture and the preset list's images are drawn.

namespace effects {

/// The preview control's size and the preset list's image box.
inline constexpr int kPreviewWidth = 224;
inline constexpr int kPreviewHeight = 168;
inline constexpr int kListImageWidth = 80;
inline constexpr int kListImageHeight = 60;

/// The combos' lists: display seconds "1" to "60", transition seconds "0" to "10".
inline constexpr int kFirstDisplaySeconds = 1;
inline constexpr int kDisplaySecondsCount = 60;
inline constexpr int kFirstTransitionSeconds = 0;
inline constexpr int kTransitionSecondsCount = 11;
inline constexpr int kMaxTransitionSeconds = 10;

/// The concrete preset (1..18) that the Random preset previews for one draw of the 15-bit
/// source: d = draw / 1820, preset 18 when d is 18, else d + 1.
int ConcretePresetForDraw(int draw);

/// The preset a preview of list position `mark` shows: the mark itself, except that the
/// Random preset (0) draws once from the 15-bit source for a concrete one.
int PresetToPreview(int mark);

/// The entry of a combo listing `count` whole numbers from `first` that shows `value`, or the
/// nearest one when the value lies outside the list (as a hand-edited preferences file may
/// give). 0 for an empty list.
int NearestEntry(int value, int first, int count);

/// The transition seconds of combo text: its leading whole number (after blanks), kept within
/// 0..10; `lastValid` when the text does not begin with a number.
int TransitionSecondsFromText(const std::string& text, int lastValid);

/// Where the idle picture (w x h) is drawn in the 224 x 168 preview so that it covers it:
/// wider than 4:3, 168 high and centred across (cut at left and right); otherwise 224 wide and
/// centred down (cut at top and bottom). Empty for a side that is not positive.
draw::RectF IdlePictureRect(int pictureWidth, int pictureHeight);

/// Where a cover picture (w x h) lands in a list image: contained and centred in 80 x 60.
draw::IRect ListImageRect(int pictureWidth, int pictureHeight);

/// An item's white frame (drawn before the item) and dark-blue frame (after a selected item):
/// 2 pixels wide, from left + 1 across width - 2, over the icon rectangle's full height.
inline constexpr int kItemFrameWidth = 2;
inline constexpr unsigned kSelectedFrameArgb = 0xFF00008B;
draw::IRect ItemFrameRect(const draw::IRect& iconRect);

}  // namespace effects
