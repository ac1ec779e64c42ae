/*
 * Pure calculations behind the effects page: drawing a concrete preset, turning values and typed
 * text into valid entries or seconds, and placing pictures. Apart from the random draw in
 * PresetToPreview, each result depends only on the arguments and constants. Out-of-range input is
 * mostly limited to the nearest valid value instead of being reported.
 */
#include "app/effects/effects_rules.h"

#include <algorithm>
#include <cctype>

#include "model/transition_presets.h"
#include "platform/sys/random15.h"

namespace effects {

int ConcretePresetForDraw(int draw) {
    // Steps of 1820 map draws to presets 1 to 18, never to 0, the Random preset: 0 to 1819 give 1,
    // and 1820 gives 2.
    const int d = std::clamp(draw, 0, sys::kRandom15Max) / 1820;
    // Draws from 32760 up give a quotient of 18, which stays 18 because adding one would pass the
    // last preset.
    return d == 18 ? 18 : d + 1;
}

int PresetToPreview(int mark) {
    return mark == 0 ? ConcretePresetForDraw(sys::Random15()) : mark;
}

int NearestEntry(int value, int first, int count) {
    // An empty list would give clamp an upper bound below its lower one, which is undefined.
    if (count <= 0) return 0;
    // Widened before subtracting so that extreme values cannot overflow. With first 1 and count
    // 10, a value of 12 gives 11, limited to entry 9.
    const long long entry = static_cast<long long>(value) - first;
    return static_cast<int>(std::clamp<long long>(entry, 0, count - 1));
}

// Reads a leading whole number and ignores what follows: " 7s" gives 7, "-3" gives 0, and text
// without a leading number gives lastValid.
int TransitionSecondsFromText(const std::string& text, int lastValid) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) return lastValid;
    // Capping at 1000 on each digit keeps a long run of digits from overflowing; the final clamp
    // then limits it to the allowed seconds.
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        value = std::min<long long>(value * 10 + (text[i] - '0'), 1000);
    if (negative) value = -value;
    return static_cast<int>(std::clamp<long long>(value, 0, kMaxTransitionSeconds));
}

// Scales the picture to cover the whole preview, centring the overflow. In a 320 by 240 box, a 200
// by 100 picture is drawn 480 wide from x = -80.
draw::RectF IdlePictureRect(int pictureWidth, int pictureHeight) {
    if (pictureWidth <= 0 || pictureHeight <= 0) return {};
    const float w = static_cast<float>(pictureWidth);
    const float h = static_cast<float>(pictureHeight);
    const float boxW = static_cast<float>(kPreviewWidth);
    const float boxH = static_cast<float>(kPreviewHeight);
    if (w / h > boxW / boxH) {
        const float drawnW = w * boxH / h;
        return {(boxW - drawnW) / 2.0f, 0.0f, drawnW, boxH};
    }
    const float drawnH = h * boxW / w;
    return {0.0f, (boxH - drawnH) / 2.0f, boxW, drawnH};
}

draw::IRect ListImageRect(int pictureWidth, int pictureHeight) {
    return FitIntoBox(pictureWidth, pictureHeight, kListImageWidth, kListImageHeight);
}

draw::IRect ItemFrameRect(const draw::IRect& iconRect) {
    return {iconRect.x + 1, iconRect.y, iconRect.width - 2, iconRect.height};
}

}  // namespace effects
