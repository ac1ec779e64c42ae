// The photo editor's canvas on a generated 6000x4000 JPEG: opening it with the replay of an
// edit list (a crop, 30 texts and 30 decorations), Render with the 60 items, one 50 ms tick of
// the selection outline, a paint and a save of the edited copy. Prints the best of a few runs in
// milliseconds beside the goals (open at most 350, save at most 1000, Render under 5, tick under
// 1) and beside a plain decode of the same JPEG, and what of the save is the baking of the items
// and the writing of the file.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench_support.h"
#include "editor/canvas/engine_text_painter.h"
#include "editor/canvas/picture_canvas.h"
#include "model/picture_item.h"
#include "platform/image/image_file.h"

namespace {

using bench::BestMs;
using bench::MakePhoto;

class Host final : public editor::CanvasHost {
public:
    explicit Host(std::string temp) : m_temp(std::move(temp)) {}
    CPictureItem* GetPicture() override { return picture; }
    bool IsRatioLocked() const override { return false; }
    int GetAspectPreference() const override { return 0; }
    void SetAddTextText(const std::string&) override {}
    void SetCursor(editor::CanvasCursor) override {}
    void CaptureMouse() override {}
    void ReleaseMouse() override {}
    void PlaceCanvas(const draw::EdgeRect&) override {}
    void Invalidate(bool) override {}
    void StartTicks() override {}
    void ShowInformation(const std::string& message) override {
        std::fprintf(stderr, "%s\n", message.c_str());
    }
    std::string GetTempFolder() const override { return m_temp; }
    CPictureItem* picture = nullptr;

private:
    std::string m_temp;
};

}  // namespace

int main() {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / "editor_canvas_bench";
    fs::create_directories(folder / "temp");
    const std::string photo = (folder / "photo.jpg").string();
    const std::string deco = (folder / "deco.png").string();
    if (!image::SaveImage(MakePhoto(6000, 4000), photo, image::kImageTypeJpeg) ||
        !image::SaveImage(MakePhoto(60, 60), deco, image::kImageTypePng)) {
        std::fprintf(stderr, "cannot write the pictures in %s\n", folder.c_str());
        return 1;
    }
    auto picture = CPictureItem::Open(photo);
    if (!picture) return 1;
    picture->SetEdited(true);
    picture->AddEditRecord(std::make_shared<CCropEditRecord>(10, 10, 650, 430), EditRecordKind::Crop);
    for (int i = 0; i < 30; ++i) {
        auto text = std::make_shared<CTextEditRecord>();
        text->text = "Text number " + std::to_string(i);
        text->x = 20 + (i % 5) * 120, text->y = 20 + (i / 5) * 60, text->cx = 110, text->cy = 40;
        text->font = editor::CCanvasTextItem::DefaultFont();
        text->font.height = -18;
        text->weight = 400;
        picture->AddEditRecord(text, EditRecordKind::Text);
        picture->AddEditRecord(
            std::make_shared<CImageEditRecord>(deco, 30 + (i % 6) * 100, 30 + (i / 6) * 80, 60, 60),
            EditRecordKind::Image);
    }
    Host host((folder / "temp").string());
    host.picture = picture.get();
    editor::EngineTextPainter painter;
    editor::CPictureCanvas canvas(host, painter);

    const int rounds = 5;
    // The floor both are measured against: one plain decode of the same JPEG.
    const double decode = BestMs(rounds, [&] {
        if (!image::LoadImage(photo).Ok()) std::fprintf(stderr, "decode failed\n");
    });
    const double open = BestMs(rounds, [&] { canvas.OpenPicture(photo); });
    const std::size_t items = canvas.Items().size();
    const double render = BestMs(20, [&] { canvas.Render(); });
    canvas.SelectInRect({0, 0, 640, 480});
    const std::size_t selected = canvas.Selection().size();
    const double tick = BestMs(50, [&] { canvas.OnTick(); });
    const double paint = BestMs(20, [&] {
        if (canvas.Paint().IsEmpty()) std::fprintf(stderr, "empty frame\n");
    });
    const double bake = BestMs(3, [&] {
        if (canvas.BakeItems().IsEmpty()) std::fprintf(stderr, "bake failed\n");
    });
    const image::Raster baked = canvas.BakeItems();
    const std::string bmp = (folder / "baked.bmp").string();
    const double write = BestMs(3, [&] {
        if (!image::SaveImage(baked, bmp, image::kImageTypeBmp)) std::fprintf(stderr, "write failed\n");
    });
    bool saved = true;
    const double save = BestMs(3, [&] { saved = canvas.SaveEdits() && saved; });
    const image::Raster& size = canvas.FullSizeCopy().Image();
    std::printf("6000x4000 JPEG, canvas %dx%d, %zu items (%zu selected)\n", canvas.GetCanvasSize().width,
                canvas.GetCanvasSize().height, items, selected);
    std::printf("plain decode of the JPEG: %8.1f ms\n", decode);
    std::printf("open with replay:         %8.1f ms  (goal <= 350; %.2f decodes)\n", open, open / decode);
    std::printf("Render with the items:    %8.2f ms  (goal < 5)\n", render);
    std::printf("tick of %2zu outlines:      %8.3f ms  (goal < 1)\n", selected, tick);
    std::printf("paint (frame + overlays): %8.2f ms\n", paint);
    std::printf("items baked into a copy:  %8.1f ms\n", bake);
    std::printf("BMP written (synced):     %8.1f ms\n", write);
    std::printf("save %dx%d BMP:       %8.1f ms  (goal <= 1000; %.2f decodes)%s\n", size.Width(),
                size.Height(), save, save / decode, saved ? "" : "  FAILED");
    fs::remove_all(folder);
    return saved ? 0 : 1;
}
