#include "editor/canvas/edited_copy.h"

#include "editor/canvas/engine_text_painter.h"
#include "editor/canvas/picture_canvas.h"
#include "platform/sys/log.h"

namespace editor {
namespace {

/// The canvas's surroundings when no window shows it: nothing to place, paint or point at.
class QuietCanvasHost final : public CanvasHost {
public:
    QuietCanvasHost(CPictureItem& picture, std::string tempFolder)
        : m_picture(picture), m_tempFolder(std::move(tempFolder)) {}

    CPictureItem* GetPicture() override { return &m_picture; }
    // With the ratio unlocked, Render never reshapes the crop frame.
    bool IsRatioLocked() const override { return false; }
    int GetAspectPreference() const override { return kAspect4By3; }
    void SetAddTextText(const std::string&) override {}
    void SetCursor(CanvasCursor) override {}
    void CaptureMouse() override {}
    void ReleaseMouse() override {}
    void PlaceCanvas(const draw::EdgeRect&) override {}
    void Invalidate(bool) override {}
    void StartTicks() override {}
    // Nobody is there to read a message box, so failures go to the log.
    void ShowInformation(const std::string& message) override { WriteLog(message); }
    std::string GetTempFolder() const override { return m_tempFolder; }

private:
    CPictureItem& m_picture;
    std::string m_tempFolder;
};

}  // namespace

bool RemakeEditedCopy(CPictureItem& picture, const std::string& tempFolder) {
    // The canvas keeps references to the host and the painter, so both are declared before it and
    // destroyed after it.
    QuietCanvasHost host(picture, tempFolder);
    EngineTextPainter painter;
    CPictureCanvas canvas(host, painter);
    // The save runs only when the original was opened, so a failed load writes nothing.
    return canvas.OpenPicture(picture.GetOriginalPath()) && canvas.SaveEdits();
}

}  // namespace editor
