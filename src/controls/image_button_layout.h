#pragma once

#include <cstdint>

#include <wx/colour.h>
#include <wx/gdicmn.h>

class wxImage;

// The image button's geometry and choices as pure functions, so they can be checked
// without a display.

namespace image_button {

/// Where the image sits when a caption shares the button.
enum Placement : std::uint8_t {
    kImageLeft = 0,     ///< left of the caption
    kImageAbove = 1,    ///< above the caption
    kImageRight = 2,    ///< right of the caption
    kImageTopLeft = 3,  ///< at the top-left corner
};

/// Index of the image record to show (0 hover, 1 normal, 2 pressed); -1 when there is no
/// image 0 and so nothing to show.
int ChooseImage(bool hasHoverImage, bool hasNormalImage, bool hasPressedImage, bool pressed, bool hovering);

/// Index of the icon to show: 1 when resting and it exists, else 0.
int ChooseIcon(bool hasSecondIcon, bool pressed, bool hovering);

/// Image rectangle and the caption rectangle left over for the text.
struct ImageLayout {
    wxRect image;
    wxRect caption;
};

/// Places an image of `imageSize` in the item rectangle by `placement` (0..3), moving the
/// caption rectangle out of its way when a caption shares the button; a pressed button
/// shifts the image by `pressedOffset`. Centring halves the spare room toward zero.
ImageLayout PlaceImage(int placement, const wxRect& item, const wxSize& imageSize, bool hasCaption,
                       const wxPoint& margin, int clientWidth, bool pressed, const wxPoint& pressedOffset);

/// Where a caption of `measured` size is drawn: centred in `caption`, which a pressed
/// button first shifts by `pressedOffset`.
wxRect PlaceCaption(const wxRect& caption, const wxSize& measured, bool pressed,
                    const wxPoint& pressedOffset);

/// Adds `shade` to red, green and blue, its magnitude first reduced so that no channel
/// leaves 0..255. Alpha is kept.
wxColour ShiftShade(const wxColour& colour, int shade);

/// 0.299 red + 0.587 green + 0.114 blue, truncated.
unsigned char GreyLevel(unsigned char red, unsigned char green, unsigned char blue);

/// Three quarters of a channel, truncated.
inline unsigned char DarkerChannel(unsigned char c) {
    return static_cast<unsigned char>(c * 3 / 4);
}

/// Turns every pixel but those of `keep` (and those the image's mask hides) grey, in place.
void MakeGreyImage(wxImage& image, const wxColour& keep);

/// Darkens every pixel but those of `keep` (and the masked ones) to three quarters, in place.
void MakeDarkerImage(wxImage& image, const wxColour& keep);

}  // namespace image_button
