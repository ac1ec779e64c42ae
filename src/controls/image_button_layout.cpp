#include "controls/image_button_layout.h"

#include <algorithm>

#include <wx/image.h>

#include "platform/draw/colour_ref.h"

namespace image_button {

int ChooseImage(bool hasHoverImage, bool hasNormalImage, bool hasPressedImage, bool pressed, bool hovering) {
    if (!hasHoverImage) return -1;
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

ImageLayout PlaceImage(int placement, const wxRect& item, const wxSize& imageSize, bool hasCaption,
                       const wxPoint& margin, int clientWidth, bool pressed, const wxPoint& pressedOffset) {
    const int w = imageSize.x, h = imageSize.y;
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
    if (pressed) {
        imageLeft += pressedOffset.x;
        imageTop += pressedOffset.y;
    }
    ImageLayout layout;
    layout.image = wxRect(imageLeft, imageTop, w, h);
    layout.caption = wxRect(captionLeft, captionTop, captionRight - captionLeft, bottom - captionTop);
    return layout;
}

wxRect PlaceCaption(const wxRect& caption, const wxSize& measured, bool pressed,
                    const wxPoint& pressedOffset) {
    wxRect box = caption;
    if (pressed) box.Offset(pressedOffset);
    return wxRect(box.x + (box.width - measured.x) / 2, box.y + (box.height - measured.y) / 2, measured.x,
                  measured.y);
}

wxColour ShiftShade(const wxColour& colour, int shade) {
    const int r = colour.Red(), g = colour.Green(), b = colour.Blue();
    if (shade > 0) shade = std::min(shade, 255 - std::max({r, g, b}));
    if (shade < 0) shade = std::max(shade, -std::min({r, g, b}));
    return wxColour(static_cast<unsigned char>(r + shade), static_cast<unsigned char>(g + shade),
                    static_cast<unsigned char>(b + shade), colour.Alpha());
}

unsigned char GreyLevel(unsigned char red, unsigned char green, unsigned char blue) {
    return draw::GreyLevel(red, green, blue);
}

namespace {

template <typename Change>
void ChangePixels(wxImage& image, const wxColour& keep, Change change) {
    if (!image.IsOk()) return;
    unsigned char* p = image.GetData();
    const long count = static_cast<long>(image.GetWidth()) * image.GetHeight();
    const bool masked = image.HasMask();
    const unsigned char maskRed = image.GetMaskRed(), maskGreen = image.GetMaskGreen(),
                        maskBlue = image.GetMaskBlue();
    for (long i = 0; i < count; ++i, p += 3) {
        if (keep.IsOk() && p[0] == keep.Red() && p[1] == keep.Green() && p[2] == keep.Blue()) continue;
        if (masked && p[0] == maskRed && p[1] == maskGreen && p[2] == maskBlue) continue;
        change(p);
    }
}

}  // namespace

void MakeGreyImage(wxImage& image, const wxColour& keep) {
    ChangePixels(image, keep, [](unsigned char* p) { p[0] = p[1] = p[2] = GreyLevel(p[0], p[1], p[2]); });
}

void MakeDarkerImage(wxImage& image, const wxColour& keep) {
    ChangePixels(image, keep, [](unsigned char* p) {
        for (int c = 0; c < 3; ++c) p[c] = DarkerChannel(p[c]);
    });
}

}  // namespace image_button
