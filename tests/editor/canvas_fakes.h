#pragma once

#include <string>
#include <vector>

#include "editor/canvas/canvas_host.h"
#include "editor/canvas/canvas_text_painter.h"

namespace editor {

/// A text painter that draws each text as a filled box of its colour, 6 pixels a character
/// on one line; the face "Broken" cannot be made.
class FakeTextPainter : public CanvasTextPainter {
public:
    struct Call {
        CanvasRect box;
        std::string value;
        text::LogFont font;
    };
    bool CanMakeFont(const text::LogFont& font) override { return font.FaceName() != "Broken"; }
    void DrawWrappedCentred(image::Raster&, const CanvasRect& box, const std::string& value,
                            const text::LogFont& font, ColorRef) override {
        calls.push_back({box, value, font});
    }
    int MeasureLineWidth(const std::string& value, const text::LogFont&) override {
        return 6 * static_cast<int>(value.size());
    }
    std::vector<Call> calls;
};

/// A host that records what the canvas asks of it.
class FakeCanvasHost : public CanvasHost {
public:
    CPictureItem* GetPicture() override { return nullptr; }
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

    bool ratioLocked = false;
    int aspect = 0;
    std::vector<std::string> addTextTexts;
    std::vector<CanvasCursor> cursors;
    int captures = 0;
    std::vector<CanvasRect> placements;
    int invalidations = 0;
    bool ticking = false;
    std::vector<std::string> messages;
};

}  // namespace editor
