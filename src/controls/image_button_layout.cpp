/*
 * Decides what a button shows for its pressed and hovering state and where it goes, and recolours
 * pixel buffers in place. PlaceImage splits the item between image and caption, and PlaceCaption
 * then centres the measured text in the caption rectangle. Both pixel functions run through
 * ChangePixels, which passes over the kept colours. No state outlives a call.
 */
#include "controls/image_button_layout.h"

#include <algorithm>

#include "platform/draw/colour_ref.h"

namespace image_button {

int ChooseImage(bool hasHoverImage, bool hasNormalImage, bool hasPressedImage, bool pressed, bool hovering) {
    if (!hasHoverImage) return -1;
    // Without a pressed image, a pressed button borrows the hover image, 0. With one, pressed is
    // tested before hovering, so a button that is both shows 2.
    if (hasPressedImage) {
        if (pressed) return 2;
        if (hovering) return 0;
    } else if (pressed || hovering) {
        return 0;
    }
    return hasNormalImage ? 1 : 0;
}

int ChooseIcon(bool hasSecondIcon, bool pressed, bool hovering) {
    return (!pressed && !hovering && hasSecondIcon) ? 1 : 0;
}

ImageLayout PlaceImage(int placement, const draw::IRect& item, const draw::ISize& imageSize, bool hasCaption,
                       const draw::IPoint& margin, int clientWidth, bool pressed,
                       const draw::IPoint& pressedOffset) {
    const int w = imageSize.width, h = imageSize.height;
    const int left = item.x, top = item.y, right = item.x + item.width, bottom = item.y + item.height;
    int imageLeft = left, imageTop = top;
    int captionLeft = left, captionTop = top, captionRight = right;
    const int centredX = left + (right - left - w) / 2;
    const int centredY = top + (bottom - top - h) / 2;

    switch (placement) {
        case kImageLeft:
            if (hasCaption) {
                imageLeft = left + margin.x;
                captionLeft += w + margin.x;
            } else {
                imageLeft = centredX;
            }
            imageTop = centredY;
            break;
        case kImageAbove:
            imageLeft = centredX;
            if (hasCaption) {
                imageTop = top + margin.y;
                captionTop += h;
            } else {
                imageTop = centredY;
            }
            break;
        case kImageRight:
            if (hasCaption) {
                imageLeft = clientWidth - margin.x - w;
                // Uses captionLeft while it still holds the item's left edge, so it must come
                // before the next line. With an item from 0 to 100, clientWidth 100, margin 4 and
                // w 20, the image starts at 76 and the caption runs from 4 to 76.
                captionRight = captionRight - captionLeft - margin.x - w;
                captionLeft = margin.x;
                imageTop = centredY;
            } else {
                imageLeft = centredX;
            }
            break;
        default:
            break;  // top-left corner
    }
    // Shifts the image only: PlaceCaption adds the offset for the text itself, and doing it here
    // too would move the text twice.
    if (pressed) {
        imageLeft += pressedOffset.x;
        imageTop += pressedOffset.y;
    }
    ImageLayout layout;
    layout.image = {imageLeft, imageTop, w, h};
    layout.caption = {captionLeft, captionTop, captionRight - captionLeft, bottom - captionTop};
    return layout;
}

draw::IRect PlaceCaption(const draw::IRect& caption, const draw::ISize& measured, bool pressed,
                         const draw::IPoint& pressedOffset) {
    draw::IRect box = caption;
    if (pressed) {
        box.x += pressedOffset.x;
        box.y += pressedOffset.y;
    }
    return {box.x + (box.width - measured.width) / 2, box.y + (box.height - measured.height) / 2,
            measured.width, measured.height};
}

std::uint32_t ShiftShade(std::uint32_t colour, int shade) {
    const int r = static_cast<int>((colour >> 16) & 0xFF), g = static_cast<int>((colour >> 8) & 0xFF),
              b = static_cast<int>(colour & 0xFF);
    // One limit shared by the three channels keeps their differences: 200, 100, 50 with shade 80
    // is cut to 55 and gives 255, 155, 105, while shade -80 stops at -50 and gives 150, 50, 0.
    if (shade > 0) shade = std::min(shade, 255 - std::max({r, g, b}));
    if (shade < 0) shade = std::max(shade, -std::min({r, g, b}));
    return (colour & 0xFF000000u) | static_cast<std::uint32_t>(r + shade) << 16 |
           static_cast<std::uint32_t>(g + shade) << 8 | static_cast<std::uint32_t>(b + shade);
}

unsigned char GreyLevel(unsigned char red, unsigned char green, unsigned char blue) {
    return draw::GreyLevel(red, green, blue);
}

namespace {

template <typename Change>
void ChangePixels(std::span<std::uint8_t> rgb, std::span<const std::uint32_t> kept, Change change) {
    // Stops at the last whole pixel: one or two leftover bytes stay untouched, and an empty span
    // does nothing.
    for (std::size_t i = 0; i + 3 <= rgb.size(); i += 3) {
        std::uint8_t* p = &rgb[i];
        const std::uint32_t colour = std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
        // Compares all 32 bits, so a kept entry with a non-zero top byte matches no pixel.
        if (std::find(kept.begin(), kept.end(), colour) != kept.end()) continue;
        change(p);
    }
}

}  // namespace

void MakeGreyPixels(std::span<std::uint8_t> rgb, std::span<const std::uint32_t> kept) {
    ChangePixels(rgb, kept, [](std::uint8_t* p) { p[0] = p[1] = p[2] = GreyLevel(p[0], p[1], p[2]); });
}

void MakeDarkerPixels(std::span<std::uint8_t> rgb, std::span<const std::uint32_t> kept) {
    ChangePixels(rgb, kept, [](std::uint8_t* p) {
        for (int c = 0; c < 3; ++c) p[c] = DarkerChannel(p[c]);
    });
}

}  // namespace image_button
