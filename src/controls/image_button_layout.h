#pragma once

#include <cstdint>
#include <span>

#include "platform/draw/geometry.h"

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
    draw::IRect image;
    draw::IRect caption;
};

/// Places an image of `imageSize` in the item rectangle by `placement` (0..3), moving the
/// caption rectangle out of its way when a caption shares the button; a pressed button
/// shifts the image by `pressedOffset`. Centring halves the spare room toward zero.
ImageLayout PlaceImage(int placement, const draw::IRect& item, const draw::ISize& imageSize, bool hasCaption,
                       const draw::IPoint& margin, int clientWidth, bool pressed,
                       const draw::IPoint& pressedOffset);

/// Where a caption of `measured` size is drawn: centred in `caption`, which a pressed
/// button first shifts by `pressedOffset`.
draw::IRect PlaceCaption(const draw::IRect& caption, const draw::ISize& measured, bool pressed,
                         const draw::IPoint& pressedOffset);

/// Adds `shade` to the three low bytes of a colour (red, green and blue, in either order), its
/// magnitude first reduced so that no channel leaves 0..255. The top byte (alpha) is kept.
std::uint32_t ShiftShade(std::uint32_t colour, int shade);

/// 0.299 red + 0.587 green + 0.114 blue, truncated.
unsigned char GreyLevel(unsigned char red, unsigned char green, unsigned char blue);

/// Three quarters of a channel, truncated.
inline unsigned char DarkerChannel(unsigned char c) {
    return static_cast<unsigned char>(c * 3 / 4);
}

/// Turns every pixel of packed R, G, B bytes grey, in place, but those of a colour in `kept`
/// (each 0xRRGGBB: the colour to keep, the mask colour).
void MakeGreyPixels(std::span<std::uint8_t> rgb, std::span<const std::uint32_t> kept);

/// Darkens every pixel of packed R, G, B bytes to three quarters, in place, but those of a
/// colour in `kept`.
void MakeDarkerPixels(std::span<std::uint8_t> rgb, std::span<const std::uint32_t> kept);

}  // namespace image_button
