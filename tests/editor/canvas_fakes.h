#pragma once

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "model/picture_item.h"
#include "platform/draw/fill.h"

#include "editor/canvas/canvas_host.h"
#include "editor/canvas/canvas_text_painter.h"

namespace editor {

/// A text painter that draws each text as a filled box of its colour, 6 pixels a character
/// wide and |font height| (12 for 0) high, centred across the box at its top, magnified by the
/// scale; the face "Broken" cannot be made.
class FakeTextPainter : public CanvasTextPainter {
public:
    struct Call {
        CanvasRect box;
        std::string value;
        text::LogFont font;
        double scale = 1.0;
    };
    bool CanMakeFont(const text::LogFont& font) override { return font.FaceName() != "Broken"; }
    void DrawWrappedCentred(image::Raster& target, const CanvasRect& box, const std::string& value,
                            const text::LogFont& font, ColourRef colour, double scale) override {
        // The call is stored before any scaling, so tests see the box in the caller's own units.
        calls.push_back({box, value, font, scale});
        const int w = 6 * static_cast<int>(value.size());
        const int h = font.height == 0 ? 12 : std::abs(font.height);
        // The cast drops the fraction after multiplying: 7 at scale 1.5 gives 10.
        const auto s = [scale](double v) { return static_cast<int>(v * scale); };
        // ColourRef keeps red in its low byte and the raster wants it in the third, so red and
        // blue swap: 0x0000FF becomes the opaque 0xFFFF0000.
        const std::uint32_t argb =
            0xFF000000u | ((colour & 0xFFu) << 16) | (colour & 0xFF00u) | ((colour >> 16) & 0xFFu);
        draw::FillRect(target, {s(box.left + (box.Width() - w) / 2), s(box.top), s(w), s(h)}, argb,
                       draw::Composite::kSourceCopy);
    }
    // The font is ignored, so the result matches the width of the painted box at scale 1.
    int MeasureLineWidth(const std::string& value, const text::LogFont&) override {
        return 6 * static_cast<int>(value.size());
    }
    std::vector<Call> calls;
};

/// A picture whose pixel (x, y) holds B = x % 251, G = y % 251, R = 7.
inline image::Raster TestGradient(int w, int h) {
    image::Raster raster = image::Raster::Create(w, h, image::PixelFormat::kBgr24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = raster.Pixel(x, y);
            p[0] = static_cast<std::uint8_t>(x % 251), p[1] = static_cast<std::uint8_t>(y % 251), p[2] = 7;
        }
    return raster;
}

inline bool SameRasterPixels(const image::Raster& a, const image::Raster& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height() || a.BytesPerPixel() != b.BytesPerPixel())
        return false;
    // Rows are compared one at a time over their pixel bytes, so whatever may follow the pixels in
    // a row has no say.
    for (int y = 0; y < a.Height(); ++y)
        if (std::memcmp(a.Row(y), b.Row(y), static_cast<std::size_t>(a.Width()) * a.BytesPerPixel()) != 0)
            return false;
    return true;
}

/// A host that records what the canvas asks of it.
class FakeCanvasHost : public CanvasHost {
public:
    CPictureItem* GetPicture() override { return picture; }
    bool IsRatioLocked() const override { return ratioLocked; }
    int GetAspectPreference() const override { return aspect; }
    void SetAddTextText(const std::string& value) override { addTextTexts.push_back(value); }
    void SetCursor(CanvasCursor cursor) override { cursors.push_back(cursor); }
    void CaptureMouse() override { ++captures; }
    void ReleaseMouse() override { --captures; }
    void PlaceCanvas(const CanvasRect& bounds) override { placements.push_back(bounds); }
    void Invalidate(bool) override { ++invalidations; }
    void StartTicks() override { ticking = true; }
    void ShowInformation(const std::string& message) override { messages.push_back(message); }
    std::string GetTempFolder() const override { return tempFolder; }

    // Not owned: the test must keep the picture alive as long as the canvas may ask for it.
    CPictureItem* picture = nullptr;
    std::string tempFolder;

    bool ratioLocked = false;
    int aspect = 0;
    std::vector<std::string> addTextTexts;
    std::vector<CanvasCursor> cursors;
    // A balance rather than a total: it returns to 0 once captures and releases match.
    int captures = 0;
    std::vector<CanvasRect> placements;
    int invalidations = 0;
    bool ticking = false;
    std::vector<std::string> messages;
};

}  // namespace editor
