// Opening a picture with the replay of its edit list, Reset, restoring items from records,
// and saving the edited copy with the new edit list.

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "editor/canvas/picture_canvas.h"
#include "model/unique_path.h"
#include "platform/draw/fill.h"
#include "platform/draw/pixel_marks.h"
#include "platform/image/compose.h"
#include "platform/image/image_file.h"
#include "platform/image/resample.h"
#include "platform/sys/files.h"

namespace editor {
namespace {

namespace fs = std::filesystem;

// Turns a picture and its stored edit list back into an editable canvas, and the canvas back into
// a file and a list. Replay applies the records in order: turns and crops run as real edits that
// fill m_editHistory again, texts and pictures become overlay items, and CarryItems moves the
// items already placed along with each geometric step. SaveEdits bakes the items into full-size
// pixels and rebuilds the list from the history and the items. Items live in canvas pixels;
// m_scale, full-size pixels per canvas pixel, links them to the full-size copy.
constexpr std::uint32_t kEmptyCanvasArgb = 0xFFE6E6E6;
// Bounds for the values of records read from files: far beyond any canvas, small enough that
// no arithmetic on them overflows.
constexpr int kCoordinateLimit = 20000;
constexpr int kFontHeightLimit = 2000;
// A decoration baked larger than this many pixels is stretched without filtering.
constexpr long long kLargestFilteredDecoration = 64LL * 1024 * 1024;

int ClampCoordinate(int v) {
    return std::clamp(v, -kCoordinateLimit, kCoordinateLimit);
}
// At least 1, so a restored box is never empty and never has the -1 side that makes a picture item
// adopt its image's own size.
int ClampSize(int v) {
    return std::clamp(v, 1, kCoordinateLimit);
}

// Clamped before rounding so that the result fits an int. Halves go away from zero: 2.5 gives 3
// and -2.5 gives -3.
int Round(double v) {
    return static_cast<int>(std::lround(std::clamp(v, -2.0e9, 2.0e9)));
}

bool IsTurnOrFlip(EditRecordKind kind) {
    switch (kind) {
        case EditRecordKind::RotateLeft90:
        case EditRecordKind::RotateRight90:
        case EditRecordKind::Rotate180:
        case EditRecordKind::FlipHorizontally:
        case EditRecordKind::FlipVertically:
            return true;
        default:
            return false;
    }
}

// Compares the paths as text, without asking the file system, so two spellings of one folder can
// count as different; SaveEdits then merely picks a new file name.
bool SameFolder(const std::string& file, const std::string& folder) {
    const fs::path a = fs::path(file).parent_path().lexically_normal();
    // Appending an empty part and taking the parent drops a trailing separator, so "C:/t" and
    // "C:/t/" both compare as "C:/t".
    const fs::path b = (fs::path(folder) / "").lexically_normal().parent_path();
    return a == b || a == fs::path(folder).lexically_normal();
}

}  // namespace

// Leaves the images and m_loaded alone; LoadAndFit settles those. The history must be empty before
// a replay, because the replayed steps append to it.
void CPictureCanvas::ResetPictureState() {
    m_selection.clear();
    m_items.clear();
    m_menu.active = false;
    m_menu.page = 0;
    m_pictureCount = 0;
    m_textCount = 0;
    m_hasText = false;
    m_editHistory.clear();
    m_cropVisible = false;
    m_adjustments = {};
}

bool CPictureCanvas::LoadAndFit(const std::string& path) {
    m_host.StartTicks();
    // FitPicture reports no result here, so success is read from the display copy: it must hold an
    // image and carry the path just asked for.
    const bool ok = LoadFullImage(path) && [&] {
        FitPicture(path, kWorkAreaWidth, kWorkAreaHeight);
        return !m_displayCopy.Image().IsEmpty() && m_displayCopy.Path() == path;
    }();
    if (!ok) {
        // Nothing of an earlier picture may stay to be saved under this one.
        m_loaded = false;
        m_fullSizeCopy.Image().Reset();
        m_displayCopy.Image().Reset();
        m_title.clear();
        if (!m_backBuffer.IsEmpty()) draw::Clear(m_backBuffer, kEmptyCanvasArgb);
        m_host.Invalidate(true);
        return false;
    }
    m_loaded = true;
    PlaceCanvas();
    ResetCropFrame();
    m_title = GetFileTitleNoExt(path);
    return true;
}

bool CPictureCanvas::OpenPicture(const std::string& path) {
    // Runs before the load, so even a failed open leaves no items or history of the earlier
    // picture.
    ResetPictureState();
    if (!LoadAndFit(path)) return false;
    if (CPictureItem* picture = m_host.GetPicture(); picture && !picture->GetEditRecords().empty())
        Replay(*picture);
    ClearSelection();
    Render();
    m_host.Invalidate(true);
    return true;
}

// Unlike OpenPicture this keeps the items, their counts and the adjustments and replays no
// records. The history is dropped even when the load fails.
bool CPictureCanvas::ReloadPicture(const std::string& path) {
    const bool ok = LoadAndFit(path);
    m_editHistory.clear();
    if (ok) Render();
    m_host.Invalidate(true);
    return ok;
}

void CPictureCanvas::Replay(CPictureItem& picture) {
    // The list is copied: the geometric steps append the same records to the history.
    const std::vector<std::shared_ptr<CEditRecord>> records = picture.GetEditRecords();
    const bool edited = picture.IsEdited();
    // One Render after the whole replay, not one per record.
    struct DeferRender {
        bool& flag;
        explicit DeferRender(bool& f) : flag(f) { flag = true; }
        // Runs on every way out of Replay. It sets false rather than the former value, so a replay
        // must not run inside another deferral.
        ~DeferRender() { flag = false; }
    } defer(m_deferRender);
    for (std::size_t at = 0; at < records.size(); ++at) {
        const auto& record = records[at];
        if (!record) continue;
        const EditRecordKind kind = record->GetKind();
        if (IsTurnOrFlip(kind)) {
            // A run of turns and flips is one turn and at most one flip: the full-size copy
            // ends with the same pixels, however long the run.
            std::size_t end = at;
            while (end < records.size() && records[end] && IsTurnOrFlip(records[end]->GetKind())) ++end;
            // The record at `at` is itself a turn or flip, so end is at least at + 1. With turns
            // at 2, 3 and 4, end is 5 and at becomes 4, and the loop goes on with 5.
            ReplayTurns(records, at, end);
            at = end - 1;
            continue;
        }
        // Taken before the step, which may change both; CarryItems needs the old size and scale to
        // map the items.
        const draw::ISize before = m_canvasSize;
        const float scaleBefore = m_scale;
        bool changed = true;
        draw::EdgeRect cropped;
        switch (kind) {
            case EditRecordKind::Text: {
                const auto* t = dynamic_cast<const CTextEditRecord*>(record.get());
                if (!t) continue;
                text::LogFont font = t->font;
                if (!edited) {
                    // Records read from a project file carry no complete font.
                    font = m_defaultFont;
                    font.height = t->height;
                    font.SetFaceName(t->faceName);
                }
                // The clamp keeps the sign, because a negative height is valid in a logical font
                // and measures the characters instead of the line cell.
                font.height = std::clamp(font.height, -kFontHeightLimit, kFontHeightLimit);
                RestoreTextItem(t->text, font, t->colour, t->x, t->y, t->cx, t->cy, t->weight,
                                t->italic != 0);
                // Skips CarryItems on purpose: the new item is placed on the picture as it stands
                // after the steps so far, and only later steps move it.
                continue;
            }
            case EditRecordKind::Image: {
                const auto* i = dynamic_cast<const CImageEditRecord*>(record.get());
                if (i) RestoreImageItem(i->path, i->x, i->y, i->cx, i->cy);
                continue;
            }
            case EditRecordKind::Crop: {
                const auto* c = dynamic_cast<const CCropEditRecord*>(record.get());
                if (!c) continue;
                changed = ReplayCrop(c->upLeftX, c->upLeftY, c->downRightX, c->downRightY);
                if (changed) {
                    // Reads back the rectangle from the record the crop has just appended, so the
                    // items move by what was applied. This needs ReplayCrop to leave a crop record
                    // last in the history whenever it returns true.
                    const auto* done = static_cast<const CCropEditRecord*>(m_editHistory.back().get());
                    cropped = {done->upLeftX, done->upLeftY, done->downRightX, done->downRightY};
                }
                break;
            }
            case EditRecordKind::RotateLeft90:
                changed = RotateLeft();
                break;
            case EditRecordKind::RotateRight90:
                changed = RotateRight();
                break;
            case EditRecordKind::Rotate180:
                Rotate180();
                break;
            case EditRecordKind::FlipHorizontally:
                Flip();
                break;
            case EditRecordKind::FlipVertically:
                Mirror();
                break;
            default:
                continue;
        }
        // Items restored before this step were placed on the picture as it was then.
        if (changed && !m_items.empty()) CarryItems(kind, before, scaleBefore, cropped);
    }
}

TurnFold FoldTurns(const std::vector<std::shared_ptr<CEditRecord>>& records, std::size_t begin,
                   std::size_t end) {
    // The run as "mirror left to right (when set), then `quarters` quarter turns clockwise".
    TurnFold fold;
    for (std::size_t i = begin; i < end; ++i) {
        if (!records[i]) continue;
        switch (records[i]->GetKind()) {
            case EditRecordKind::RotateRight90:
                fold.quarters += 1;
                fold.anyQuarter = true;
                break;
            case EditRecordKind::RotateLeft90:
                // A quarter turn to the left equals three to the right.
                fold.quarters += 3;
                fold.anyQuarter = true;
                break;
            case EditRecordKind::Rotate180:
                fold.quarters += 2;
                break;
            case EditRecordKind::FlipVertically:  // left to right: turns before it run backwards
                fold.mirror = !fold.mirror;
                // A turn followed by a mirror equals the mirror followed by the opposite turn.
                // After one right turn, quarters goes from 1 to 4 - 1 = 3: mirror, then turn left.
                fold.quarters = 4 - fold.quarters;
                break;
            case EditRecordKind::FlipHorizontally:  // upside down: a mirror and a half turn
                fold.mirror = !fold.mirror;
                fold.quarters = 6 - fold.quarters;
                break;
            default:
                break;
        }
        // Keeps quarters within 0..3 after each record, so the subtractions above never go
        // negative.
        fold.quarters %= 4;
    }
    return fold;
}

// Applies the folded run in at most two steps. A run that cancels out, such as two equal flips,
// takes none.
void CPictureCanvas::ReplayTurns(const std::vector<std::shared_ptr<CEditRecord>>& records, std::size_t begin,
                                 std::size_t end) {
    const TurnFold fold = FoldTurns(records, begin, end);
    // Each step carries the items by itself, because a second step starts from the canvas size and
    // scale the first one left. When apply returns false the items stay put.
    const auto step = [this](EditRecordKind kind, auto&& apply) {
        const draw::ISize before = m_canvasSize;
        const float scaleBefore = m_scale;
        if (apply() && !m_items.empty()) CarryItems(kind, before, scaleBefore, {});
    };
    // A mirror and a half turn together are one upside-down flip. Two right turns and a
    // left-to-right flip fold to mirror with 4 - 2 = 2 quarters and end here.
    if (fold.mirror && fold.quarters == 2) {
        step(EditRecordKind::FlipHorizontally, [this] { return Flip(), true; });
    } else {
        // The mirror has to come before the turn, as FoldTurns defines the pair; swapped, a
        // quarter turn would go the wrong way.
        if (fold.mirror) step(EditRecordKind::FlipVertically, [this] { return Mirror(), true; });
        if (fold.quarters == 1) step(EditRecordKind::RotateRight90, [this] { return RotateRight(); });
        if (fold.quarters == 2) step(EditRecordKind::Rotate180, [this] { return Rotate180(), true; });
        if (fold.quarters == 3) step(EditRecordKind::RotateLeft90, [this] { return RotateLeft(); });
    }
    // Quarter turns that cancel out still fit the picture anew, as each of them would have.
    if (fold.anyQuarter && fold.quarters % 2 == 0) RefitTurned();
}

// Maps each item's centre through the step and rebuilds the box around it. Boxes are not turned:
// width stays width, so a text still reads upright after a quarter turn.
void CPictureCanvas::CarryItems(EditRecordKind kind, draw::ISize before, float scaleBefore,
                                const draw::EdgeRect& cropped) {
    const double w0 = std::max(1, before.width), h0 = std::max(1, before.height);
    const double w1 = m_canvasSize.width, h1 = m_canvasSize.height;
    const bool quarter = kind == EditRecordKind::RotateLeft90 || kind == EditRecordKind::RotateRight90;
    // A quarter turn refits the picture, so the items scale by the same ratio to cover the same
    // share of it. If the scale goes from 2 to 2.5, f is 0.8 and a 40 by 20 box becomes 32 by 16.
    const double f = quarter && m_scale > 0.0f ? static_cast<double>(scaleBefore) / m_scale : 1.0;
    for (const auto& item : m_items) {
        const double cx = item->x + item->cx / 2.0, cy = item->y + item->cy / 2.0;
        double nx = cx, ny = cy;
        switch (kind) {
            case EditRecordKind::RotateLeft90:
                nx = cy * w1 / h0, ny = (w0 - cx) * h1 / w0;
                break;
            case EditRecordKind::RotateRight90:
                // With a 400 by 300 canvas turning into 225 by 300, a centre at (100, 50) goes to
                // (250 * 225 / 300, 100 * 300 / 400) = (187.5, 75).
                nx = (h0 - cy) * w1 / h0, ny = cx * h1 / w0;
                break;
            case EditRecordKind::Rotate180:
                nx = w0 - cx, ny = h0 - cy;
                break;
            case EditRecordKind::FlipHorizontally:
                ny = h0 - cy;
                break;
            case EditRecordKind::FlipVertically:
                nx = w0 - cx;
                break;
            case EditRecordKind::Crop:
                // Items outside the cropped area are kept and may get negative positions.
                nx = cx - cropped.left, ny = cy - cropped.top;
                break;
            default:
                break;
        }
        // The size comes first, since the position below is worked out from the new size.
        item->cx = ClampSize(Round(item->cx * f));
        item->cy = ClampSize(Round(item->cy * f));
        item->x = ClampCoordinate(Round(nx - item->cx / 2.0));
        item->y = ClampCoordinate(Round(ny - item->cy / 2.0));
        if (auto* textItem = dynamic_cast<CCanvasTextItem*>(item.get()); textItem && f != 1.0) {
            const int h = textItem->GetLogFont().height;
            int scaled = Round(h * f);
            // A height of 0 would ask for the default font size, so a tiny font stops at 1 or -1
            // and keeps its sign.
            if (scaled == 0 && h != 0) scaled = h > 0 ? 1 : -1;
            textItem->SetFontHeight(scaled);
        }
    }
}

void CPictureCanvas::RestoreTextItem(const std::string& value, const text::LogFont& font, ColourRef colour,
                                     int x, int y, int cx, int cy, int weight, bool italic) {
    m_hasText = true;
    // The item that reaches the limit is still placed; those after it are dropped but go on
    // counting.
    if (++m_textCount > kMaxItemsPerKind) return;
    const int left = ClampCoordinate(x), top = ClampCoordinate(y);
    AddItem(std::make_unique<CCanvasTextItem>(
                draw::EdgeRect{left, top, left + ClampSize(cx), top + ClampSize(cy)}, value, font, colour,
                weight, italic),
            CanvasItemKind::kText);
    Render();
}

void CPictureCanvas::RestoreImageItem(const std::string& path, int x, int y, int cx, int cy) {
    // Pictures have a count of their own, so texts do not use up their places.
    if (++m_pictureCount > kMaxItemsPerKind) return;
    const int left = ClampCoordinate(x), top = ClampCoordinate(y);
    AddPictureItem({left, top, left + ClampSize(cx), top + ClampSize(cy)}, path);
}

// Draws on a clone, so the full-size copy stays free of overlays and the items remain editable
// after a save. Items are drawn in list order, later ones over earlier ones.
image::Raster CPictureCanvas::BakeItems() const {
    image::Raster out = m_fullSizeCopy.Image().Clone();
    if (out.IsEmpty()) return out;
    const double s = m_scale;
    for (const auto& item : m_items) {
        if (item->kind == CanvasItemKind::kText) {
            const auto* t = dynamic_cast<const CCanvasTextItem*>(item.get());
            if (!t) continue;
            // The same replacement as in the item's own Draw, but for this drawing alone: the item
            // keeps its font.
            const text::LogFont font =
                m_painter.CanMakeFont(t->GetLogFont()) ? t->GetLogFont() : CCanvasTextItem::FallbackFont();
            // The text box stays in canvas pixels and the scale goes to the painter, whereas the
            // picture branch multiplies its box itself.
            m_painter.DrawWrappedCentred(out, {t->x, t->y, t->x + t->cx, t->y + t->cy}, t->GetText(), font,
                                         t->GetColor(), s);
        } else if (item->kind == CanvasItemKind::kImage) {
            const auto* d = dynamic_cast<const CCanvasImageItem*>(item.get());
            if (!d || d->Image().IsEmpty()) continue;
            // The decoration covers its box, magnified to the picture's pixels.
            const int left = static_cast<int>(item->x * s), top = static_cast<int>(item->y * s);
            const int w = std::max(1, static_cast<int>(item->cx * s)),
                      h = std::max(1, static_cast<int>(item->cy * s));
            const std::optional<image::Rgb> key = d->transparentColour;
            // The product is formed in 64 bits, as a large box times the scale can exceed an int.
            // 8192 by 8192 is exactly the limit and is still filtered.
            if (static_cast<long long>(w) * h <= kLargestFilteredDecoration) {
                const image::Raster sized = image::Resample(d->Image(), w, h, image::ResampleMode::kBilinear);
                if (!sized.IsEmpty()) {
                    image::DrawKeyed(out, sized, left, top, key);
                    continue;
                }
            }
            // Reached for boxes over the limit and also when the resampling gave no image.
            draw::StretchKeyed(out, d->Image(), {left, top, w, h}, key);
        }
    }
    return out;
}

// The file is written before the picture's records are touched, so a failed save leaves its edit
// list as it was.
bool CPictureCanvas::SaveEdits() {
    CPictureItem* picture = m_host.GetPicture();
    const std::string temp = m_host.GetTempFolder();
    if (!m_loaded || !picture || temp.empty()) {
        m_host.ShowInformation("Can not save the picture: no picture is open");
        return false;
    }
    std::string path = picture->GetEditedPicturePath();
    // An earlier edited file is overwritten only when it lies in the temporary folder and is not
    // the original; otherwise a new name is made from the title.
    if (path.empty() || path == picture->GetOriginalPath() || !SameFolder(path, temp)) {
        sys::MakeFolders(temp);
        path = UniqueFilePathIn(temp, m_title + ".bmp");
    }
    const image::Raster baked = BakeItems();
    std::string error;
    if (baked.IsEmpty() || !image::SaveImage(baked, path, image::kImageTypeBmp, {}, &error)) {
        m_host.ShowInformation("Can not save file " + path);
        return false;
    }
    picture->SetEditedPicturePath(path);
    picture->ClearEditRecords();
    // This flag also tells Replay that the text records carry a complete font, which it then uses
    // instead of the default one.
    picture->SetEdited(true);
    picture->SetEditsSaved(true);
    picture->SetWorkingCopyPath(path);
    // The history goes first and the items after it. Item boxes refer to the finished canvas, so
    // on reopening they must be placed once the turns and crops are done, where nothing carries
    // them further.
    for (const auto& record : m_editHistory) picture->AddEditRecord(record, record->GetKind());
    for (const auto& item : m_items) {
        CanvasItemFacts facts;
        facts.x = item->x, facts.y = item->y, facts.cx = item->cx, facts.cy = item->cy;
        if (const auto* t = item->kind == CanvasItemKind::kText
                                ? dynamic_cast<const CCanvasTextItem*>(item.get())
                                : nullptr) {
            facts.kind = EditRecordKind::Text;
            facts.text = t->GetText();
            facts.font = t->GetLogFont();
            facts.colour = t->GetColor();
        } else if (const auto* d = item->kind == CanvasItemKind::kImage
                                       ? dynamic_cast<const CCanvasImageItem*>(item.get())
                                       : nullptr) {
            facts.kind = EditRecordKind::Image;
            facts.imagePath = d->Path();
        } else {
            // Items of other kinds, such as menu buttons, get no record, just as BakeItems does
            // not draw them.
            continue;
        }
        picture->AddEditRecordFromCanvas(facts);
    }
    picture->SetAdjustments(m_adjustments);
    // From the baked picture in memory: decoding the file just written takes seconds.
    if (!picture->MakeThumbnailFrom(baked, 1)) picture->MakeThumbnail(1, true);
    return true;
}

}  // namespace editor
