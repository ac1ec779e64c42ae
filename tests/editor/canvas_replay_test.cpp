/*
 * Checks that a picture's stored edit list can be replayed onto a canvas and saved again without
 * drift. A test writes a picture into a temporary folder, opens it as an item, points the fake
 * host at it and lets OpenPicture apply the item's records to the original file. Turns, flips and
 * crops end in the canvas's history, texts and decorations among its items, and SaveEdits writes
 * both back as records next to a baked bitmap. The host's picture has to be set before the canvas
 * opens or saves.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>

#include "canvas_fakes.h"
#include "editor/canvas/picture_canvas.h"
#include "platform/image/image_file.h"
#include "support/temp_folder.h"

namespace editor {
namespace {

// The members are built in the order they stand in, so the canvas comes after the host and painter
// it refers to and is destroyed before them. The temp folder is just named here, not made.
class CanvasReplayTest : public testing::Test {
protected:
    CanvasReplayTest() { host.tempFolder = folder / "work/temp"; }

    std::string WritePicture(const std::string& name, int w, int h, int type = image::kImageTypePng) {
        std::string bytes;
        EXPECT_TRUE(image::EncodeImage(TestGradient(w, h), type, bytes));
        return folder.Write(name, bytes);
    }
    std::shared_ptr<CPictureItem> Picture(const std::string& path) {
        auto picture = CPictureItem::Open(path);
        EXPECT_NE(picture, nullptr);
        // The host gets a bare pointer, so the caller must hold the returned shared_ptr for as
        // long as the canvas may use the picture. Opening another picture redirects the host to
        // it.
        host.picture = picture.get();
        return picture;
    }
    image::Raster ReadBack(const std::string& path) { return image::LoadImage(path).raster; }
    // What a project file keeps of the records: a text's font is only its face, height,
    // weight and italic flag, and the picture is not marked edited.
    static std::shared_ptr<CPictureItem> AsReadFromProjectFile(const CPictureItem& saved) {
        auto read = CPictureItem::Open(saved.GetOriginalPath());
        for (const auto& record : saved.GetEditRecords()) {
            if (const auto* t = dynamic_cast<const CTextEditRecord*>(record.get())) {
                auto copy = std::make_shared<CTextEditRecord>();
                copy->text = t->text, copy->x = t->x, copy->y = t->y, copy->cx = t->cx, copy->cy = t->cy;
                copy->faceName = t->faceName, copy->height = t->height, copy->weight = t->weight;
                copy->italic = t->italic, copy->colour = t->colour;
                copy->font.SetFaceName(t->faceName);
                copy->font.height = t->height;
                read->AddEditRecord(copy, EditRecordKind::Text);
            } else {
                read->AddEditRecord(record, record->GetKind());
            }
        }
        return read;
    }

    test::TempFolder folder;
    FakeCanvasHost host;
    FakeTextPainter painter;
    CPictureCanvas canvas{host, painter};
};

TEST_F(CanvasReplayTest, EditListReplaysWithoutAnyCopyInTempAndTheHistoryHoldsItAgain) {
    const std::string path = WritePicture("beach.png", 400, 300);
    auto picture = Picture(path);
    picture->AddEditRecord(std::make_shared<CEditRecord>(), EditRecordKind::RotateLeft90);
    picture->AddEditRecord(std::make_shared<CCropEditRecord>(10, 10, 200, 150), EditRecordKind::Crop);
    // With no temp folder there can be no earlier copy to load, so what the canvas shows below
    // must come from the original and the two records.
    ASSERT_FALSE(std::filesystem::exists(host.tempFolder));
    ASSERT_TRUE(canvas.OpenPicture(path));
    // Turned: 300 x 400 fits to 360 x 480 (scale 0.8333); cropped to 190 x 140.
    EXPECT_EQ(canvas.GetCanvasSize(), (draw::ISize{190, 140}));
    // 190 canvas pixels at scale 0.8333 are 158.3 picture pixels, which come to 158.
    EXPECT_EQ(canvas.FullSizeCopy().Image().Width(), 158);
    // The replayed steps must stand in the history again, since the next save writes its records
    // from there. The crop keeps its canvas coordinates unchanged.
    ASSERT_EQ(canvas.EditHistory().size(), 2u);
    EXPECT_EQ(canvas.EditHistory()[0]->GetKind(), EditRecordKind::RotateLeft90);
    const auto* crop = dynamic_cast<const CCropEditRecord*>(canvas.EditHistory()[1].get());
    ASSERT_NE(crop, nullptr);
    EXPECT_EQ((draw::EdgeRect{crop->upLeftX, crop->upLeftY, crop->downRightX, crop->downRightY}),
              (draw::EdgeRect{10, 10, 200, 150}));
    EXPECT_EQ(canvas.GetTitle(), "beach");
    EXPECT_TRUE(host.ticking);
}

// The second save starts from the original and replays four records, so equal pixels show that
// nothing is baked twice and that no position or font comes out differently on the way.
TEST_F(CanvasReplayTest, SaveReopenSaveGivesEqualPixelsAlsoThroughAProjectFile) {
    const std::string path = WritePicture("beach.png", 1200, 900);
    auto picture = Picture(path);
    picture->AddEditRecord(std::make_shared<CEditRecord>(), EditRecordKind::RotateLeft90);
    picture->AddEditRecord(std::make_shared<CCropEditRecord>(10, 10, 200, 150), EditRecordKind::Crop);
    ASSERT_TRUE(canvas.OpenPicture(path));
    canvas.AddTextItem("hello", CCanvasTextItem::DefaultFont());
    canvas.SetSelectedColor(0x0000FF);
    canvas.AddDecoration(WritePicture("deco.png", 30, 30));
    ASSERT_TRUE(canvas.SaveEdits());
    const std::string edited = picture->GetEditedPicturePath();
    EXPECT_EQ(edited, host.tempFolder + "/beach.bmp");
    EXPECT_EQ(picture->GetWorkingCopyPath(), edited);
    EXPECT_TRUE(picture->IsEdited());
    EXPECT_TRUE(picture->AreEditsSaved());
    EXPECT_TRUE(picture->HasThumbnail());
    // History steps come first and items after them, so the item coordinates refer to the turned
    // and cropped canvas.
    ASSERT_EQ(picture->GetEditRecords().size(), 4u);  // turn, crop, text, decoration
    EXPECT_EQ(picture->GetEditRecords()[2]->GetKind(), EditRecordKind::Text);
    const image::Raster first = ReadBack(edited);
    ASSERT_FALSE(first.IsEmpty());

    ASSERT_TRUE(canvas.OpenPicture(path));
    ASSERT_EQ(canvas.Items().size(), 2u);
    ASSERT_TRUE(canvas.SaveEdits());
    EXPECT_EQ(picture->GetEditedPicturePath(), edited);  // rewritten, not a new name
    EXPECT_TRUE(SameRasterPixels(first, ReadBack(edited)));

    auto reread = AsReadFromProjectFile(*picture);
    // The host is switched to the reread picture before the second canvas opens it. The first
    // canvas shares this host and is not used after this point.
    host.picture = reread.get();
    CPictureCanvas reopened(host, painter);
    ASSERT_TRUE(reopened.OpenPicture(path));
    ASSERT_TRUE(reopened.SaveEdits());
    EXPECT_NE(reread->GetEditedPicturePath(), edited);  // a picture of its own
    EXPECT_TRUE(SameRasterPixels(first, ReadBack(reread->GetEditedPicturePath())));
}

TEST_F(CanvasReplayTest, ATurnAppendedAfterItemsCarriesThemWithThePicture) {
    const std::string path = WritePicture("beach.png", 800, 600);  // canvas 640 x 480, scale 1.25
    auto picture = Picture(path);
    ASSERT_TRUE(canvas.OpenPicture(path));
    canvas.AddTextItem("hello", CCanvasTextItem::DefaultFont());  // (40, 320) 100 x 16
    ASSERT_TRUE(canvas.SaveEdits());
    // The slideshow page turns the edited picture: its list gains a turn after the text.
    ASSERT_EQ(picture->RotateLeft(folder / "work"), 0);
    // The turn went through the picture and not through the canvas, so the list now reads text,
    // turn: the reverse of the order a canvas save writes.
    ASSERT_EQ(picture->GetEditRecords().back()->GetKind(), EditRecordKind::RotateLeft90);

    ASSERT_TRUE(canvas.OpenPicture(path));
    EXPECT_EQ(canvas.GetCanvasSize(), (draw::ISize{360, 480}));  // 600 x 800, scale 1.6667
    ASSERT_EQ(canvas.Items().size(), 1u);
    const CCanvasTextItem& text = dynamic_cast<const CCanvasTextItem&>(*canvas.Items()[0]);
    // Centre (90, 328) of 640 x 480 turns to (328, 550) of 480 x 640, then fits by 0.75.
    const double f = 1.25 / static_cast<double>(canvas.GetScale());
    // A canvas pixel covered 1.25 picture pixels before the turn and covers 1.6667 after it, so f
    // is 0.75: the width 100 becomes 75 and the font height 16 becomes 12.
    EXPECT_EQ(text.cx, static_cast<int>(std::lround(100 * f)));
    // Centres are compared and not corners, because the text stays upright while the picture turns
    // under it. The expected centre is (246, 412.5), and the tolerance of one covers rounding to
    // whole pixels.
    EXPECT_NEAR(text.x + text.cx / 2.0, 328 * 360.0 / 480.0, 1.0);
    EXPECT_NEAR(text.y + text.cy / 2.0, 550 * 480.0 / 640.0, 1.0);
    EXPECT_EQ(text.GetLogFont().height, static_cast<int>(std::lround(16 * f)));
    // The next save writes the turn first, then the carried text.
    ASSERT_TRUE(canvas.SaveEdits());
    ASSERT_EQ(picture->GetEditRecords().size(), 2u);
    EXPECT_EQ(picture->GetEditRecords()[0]->GetKind(), EditRecordKind::RotateLeft90);
    EXPECT_EQ(picture->GetEditRecords()[1]->GetKind(), EditRecordKind::Text);
}

TEST_F(CanvasReplayTest, FlipsHalfTurnsAndCropsCarryItemsToo) {
    const std::string path = WritePicture("p.png", 640, 480);
    // Picture and canvas are both 640 x 480, so the scale is 1. The half turn puts the box's left
    // edge at 640 - 118 = 522 and its top at 480 - 356 = 124. FlipHorizontally changes just the
    // top, FlipVertically just the left edge, and the crop subtracts its corner (10, 300).
    const struct {
        std::shared_ptr<CEditRecord> record;
        EditRecordKind kind;
        draw::EdgeRect box;  // where the 100 x 16 text at (18, 340) goes
    } cases[] = {
        {std::make_shared<CEditRecord>(), EditRecordKind::Rotate180, {522, 124, 622, 140}},
        {std::make_shared<CEditRecord>(), EditRecordKind::FlipHorizontally, {18, 124, 118, 140}},
        {std::make_shared<CEditRecord>(), EditRecordKind::FlipVertically, {522, 340, 622, 356}},
        {std::make_shared<CCropEditRecord>(10, 300, 400, 480), EditRecordKind::Crop, {8, 40, 108, 56}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        auto picture = Picture(path);
        auto text = std::make_shared<CTextEditRecord>();
        text->text = "hello", text->x = 18, text->y = 340, text->cx = 100, text->cy = 16;
        text->font = CCanvasTextItem::DefaultFont();
        picture->SetEdited(true);
        // The text is stored before the turn, flip or crop, so the replay has to move an item that
        // is already placed.
        picture->AddEditRecord(text, EditRecordKind::Text);
        picture->AddEditRecord(c.record, c.kind);
        ASSERT_TRUE(canvas.OpenPicture(path));
        ASSERT_EQ(canvas.Items().size(), 1u);
        const CCanvasItem& item = *canvas.Items()[0];
        EXPECT_EQ((draw::EdgeRect{item.x, item.y, item.x + item.cx, item.y + item.cy}), c.box);
    }
}

// A run of turns and flips replays folded into one turn and at most one flip, with the same
// full-size pixels, canvas size and scale as doing each step in turn.
TEST_F(CanvasReplayTest, FoldedTurnsAndFlipsGiveThePixelsOfEachStepInTurn) {
    const std::string path = WritePicture("beach.png", 300, 200);
    struct Case {
        std::string steps;  // L, R: quarter turns; H: half turn; F: upside down; M: left to right; C: crop
        std::size_t historyAtMost;
    };
    std::string many;
    // Makes 67 times RM and 134 times L, 268 steps in all. With no crop among them they form one
    // run.
    for (int i = 0; i < 201; ++i) many += i % 3 == 0 ? "RM" : "L";
    // A crop ends a run, and the steps on either side fold separately: RFCLLMH may keep two for
    // RF, one for the crop and two for LLMH, five in all. LR and LLLL cancel out, so nothing may
    // be left of them.
    const Case cases[] = {{"LL", 1},   {"LR", 0},   {"RRR", 1},  {"FM", 1},      {"MLFR", 2},
                          {"LLLL", 0}, {"HFML", 2}, {"LCRM", 4}, {"RFCLLMH", 5}, {many, 2}};
    // F maps to FlipHorizontally, which turns the picture upside down, and M to FlipVertically,
    // which swaps left and right: the word in the enum names the axis.
    const auto kindOf = [](char step) {
        switch (step) {
            case 'L':
                return EditRecordKind::RotateLeft90;
            case 'R':
                return EditRecordKind::RotateRight90;
            case 'H':
                return EditRecordKind::Rotate180;
            case 'F':
                return EditRecordKind::FlipHorizontally;
            case 'M':
                return EditRecordKind::FlipVertically;
            default:
                return EditRecordKind::Crop;
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps.size() > 20 ? "two hundred steps" : c.steps);
        // One step after another, as the user's own buttons do them.
        auto stepped = Picture(path);
        ASSERT_TRUE(canvas.OpenPicture(path));
        for (char step : c.steps) {
            switch (kindOf(step)) {
                case EditRecordKind::RotateLeft90:
                    ASSERT_TRUE(canvas.RotateLeft());
                    break;
                case EditRecordKind::RotateRight90:
                    ASSERT_TRUE(canvas.RotateRight());
                    break;
                case EditRecordKind::Rotate180:
                    canvas.Rotate180();
                    break;
                case EditRecordKind::FlipHorizontally:
                    canvas.Flip();
                    break;
                case EditRecordKind::FlipVertically:
                    canvas.Mirror();
                    break;
                default:
                    ASSERT_TRUE(canvas.ReplayCrop(20, 10, 150, 120));
            }
        }
        // A copy is needed because the next OpenPicture replaces the canvas's full-size image.
        const image::Raster expected = canvas.FullSizeCopy().Image().Clone();
        const draw::ISize expectedSize = canvas.GetCanvasSize();
        const float expectedScale = canvas.GetScale();

        // The same steps as the picture's stored edit list.
        auto replayed = Picture(path);
        for (char step : c.steps)
            replayed->AddEditRecord(step == 'C' ? std::make_shared<CCropEditRecord>(20, 10, 150, 120)
                                                : std::make_shared<CEditRecord>(),
                                    kindOf(step));
        ASSERT_TRUE(canvas.OpenPicture(path));
        const image::Raster& full = canvas.FullSizeCopy().Image();
        // The sizes must agree before the rows are compared, or memcmp could read past the end of
        // a shorter row. It compares three bytes per pixel and leaves out any padding behind them.
        ASSERT_EQ(full.Width(), expected.Width());
        ASSERT_EQ(full.Height(), expected.Height());
        for (int y = 0; y < full.Height(); ++y)
            ASSERT_EQ(std::memcmp(full.Row(y), expected.Row(y), static_cast<std::size_t>(full.Width()) * 3),
                      0)
                << "row " << y;
        EXPECT_EQ(canvas.GetCanvasSize(), expectedSize);
        // Compared exactly: the folded replay has to arrive at the same float, not at a close one.
        EXPECT_EQ(canvas.GetScale(), expectedScale);
        EXPECT_LE(canvas.EditHistory().size(), c.historyAtMost);
    }
}

TEST_F(CanvasReplayTest, ResetLeavesThePicturesEditListForCancel) {
    const std::string path = WritePicture("p.png", 640, 480);
    auto picture = Picture(path);
    ASSERT_TRUE(canvas.OpenPicture(path));
    canvas.AddTextItem("hello", CCanvasTextItem::DefaultFont());
    canvas.Flip();
    ASSERT_TRUE(canvas.SaveEdits());
    ASSERT_EQ(picture->GetEditRecords().size(), 2u);
    canvas.RemoveAllItems();
    // ReloadPicture empties the canvas's history and items but leaves the stored records and the
    // edited copy alone, so leaving the editor without a save still finds the flip and the text.
    ASSERT_TRUE(canvas.ReloadPicture(path));
    EXPECT_TRUE(canvas.EditHistory().empty());
    EXPECT_TRUE(canvas.Items().empty());
    EXPECT_EQ(picture->GetEditRecords().size(), 2u);
    EXPECT_EQ(picture->GetWorkingCopyPath(), picture->GetEditedPicturePath());
}

TEST_F(CanvasReplayTest, FailedSavesAndFailedOpensChangeNothingAndAreReported) {
    const std::string path = WritePicture("p.png", 640, 480);
    auto picture = Picture(path);
    ASSERT_TRUE(canvas.OpenPicture(path));
    // The temp folder cannot be made: a file stands in its way.
    folder.Write("work", "not a folder");
    EXPECT_FALSE(canvas.SaveEdits());
    ASSERT_EQ(host.messages.size(), 1u);
    // The picture must look as it did before the attempt: working from the original, no edited
    // flag, no records.
    EXPECT_EQ(picture->GetWorkingCopyPath(), path);
    EXPECT_FALSE(picture->IsEdited());
    EXPECT_TRUE(picture->GetEditRecords().empty());
    // Clears the obstacle, so the next refused save is due to the canvas having no picture and not
    // to the folder.
    std::filesystem::remove(folder / "work");
    // An original that cannot be loaded leaves nothing of the previous picture to save.
    EXPECT_FALSE(canvas.OpenPicture(folder / "gone.png"));
    EXPECT_FALSE(canvas.HasPicture());
    EXPECT_TRUE(canvas.FullSizeCopy().Image().IsEmpty());
    EXPECT_FALSE(canvas.SaveEdits());
    EXPECT_FALSE(std::filesystem::exists(host.tempFolder + "/p.bmp"));
    EXPECT_EQ(host.messages.size(), 3u);  // the load, the refused save
}

TEST_F(CanvasReplayTest, PicturesOfOneTitleGetCopiesOfTheirOwn) {
    const std::string a = WritePicture("x.jpeg", 64, 48, image::kImageTypeJpeg);  // title "xg"
    const std::string b = WritePicture("xg.png", 64, 48);                         // title "xg" as well
    auto first = Picture(a);
    ASSERT_TRUE(canvas.OpenPicture(a));
    ASSERT_TRUE(canvas.SaveEdits());
    auto second = Picture(b);
    ASSERT_TRUE(canvas.OpenPicture(b));
    ASSERT_TRUE(canvas.SaveEdits());
    // Both titles are xg, so the first save takes xg.bmp and the second moves aside to xg_2.bmp.
    // With one shared name the second save would overwrite the first picture's edits.
    EXPECT_EQ(first->GetEditedPicturePath(), host.tempFolder + "/xg.bmp");
    EXPECT_EQ(second->GetEditedPicturePath(), host.tempFolder + "/xg_2.bmp");
    // A copy named in another project's folder is never written.
    const std::string foreign = folder / "other/temp/p.bmp";
    // A save that followed this stored path would write outside the host's temp folder, so it has
    // to choose a name in there instead.
    second->SetEditedPicturePath(foreign);
    ASSERT_TRUE(canvas.SaveEdits());
    EXPECT_FALSE(std::filesystem::exists(foreign));
    EXPECT_EQ(std::filesystem::path(second->GetEditedPicturePath()).parent_path(), host.tempFolder);
}

TEST_F(CanvasReplayTest, SaveLaysTextsOutAtCanvasSizeAndDecorationsOverTheirBoxes) {
    const std::string path = WritePicture("big.png", 4000, 3000);  // 640 x 480, scale 6.25
    auto picture = Picture(path);
    ASSERT_TRUE(canvas.OpenPicture(path));
    canvas.AddItem(std::make_unique<CCanvasTextItem>(draw::EdgeRect{100, 40, 200, 56}, "0123456789",
                                                     CCanvasTextItem::DefaultFont(), 0x00FF00, 400, false),
                   CanvasItemKind::kText);
    text::LogFont negative = CCanvasTextItem::DefaultFont();
    // In a LogFont a negative height asks for the height of the characters and a positive one for
    // that of the line cell, so the sign can shift where a line starts.
    negative.height = -16;
    canvas.AddItem(std::make_unique<CCanvasTextItem>(draw::EdgeRect{100, 100, 200, 116}, "0123456789",
                                                     negative, 0x00FF00, 400, false),
                   CanvasItemKind::kText);
    const std::string deco = folder.Write("deco.png", [] {
        std::string bytes;
        image::Raster white = image::Raster::Create(6, 6, image::PixelFormat::kBgr24);
        // Eighteen bytes are one row of six 24-bit pixels. Enlarged to 375 pixels, a source row
        // covers about 62, so the black band ends well above row 1450, which is probed below.
        for (int y = 0; y < 6; ++y) std::memset(white.Row(y), y == 0 ? 0 : 255, 18);  // top row black
        image::EncodeImage(white, image::kImageTypePng, bytes);
        return bytes;
    }());
    canvas.RestoreImageItem(deco, 300, 200, 60, 60);
    canvas.RestoreImageItem(deco, 400, 300, 120, 120);
    // Drops earlier calls, so the count below belongs to BakeItems. It is two because the
    // decorations do not go through the text painter.
    painter.calls.clear();
    const image::Raster baked = canvas.BakeItems();
    ASSERT_EQ(painter.calls.size(), 2u);
    EXPECT_EQ(painter.calls[0].box, (draw::EdgeRect{100, 40, 200, 56}));
    EXPECT_EQ(painter.calls[0].scale, static_cast<double>(6.25f));
    // The text's line: h = 16 x 6.25 = 100 from (750, 250), so its bottom-left is (750, 350).
    const auto green = [&](int x, int y) { return baked.Pixel(x, y)[1] == 255 && baked.Pixel(x, y)[0] == 0; };
    // x 750 is canvas x 120, twenty to the right of the box's edge at 100. The probes sit on both
    // sides of the line's left and bottom edges: row 349 is its last, 350 the first below it.
    EXPECT_TRUE(green(750, 250));
    EXPECT_TRUE(green(750, 349));
    EXPECT_FALSE(green(749, 300));
    EXPECT_FALSE(green(750, 350));
    // A negative height starts at the box's top as well, not a line higher.
    EXPECT_TRUE(green(750, 625));
    EXPECT_FALSE(green(750, 624));
    // The decorations: 375 square at (1875, 1250); the 120 box 750 square at (2500, 1875).
    const auto white = [&](int x, int y) {
        return baked.Pixel(x, y)[0] == 255 && baked.Pixel(x, y)[2] == 255;
    };
    EXPECT_TRUE(white(1875, 1450));
    // Offset 374 is the last pixel of a 375 pixel square and 375 the first outside it, so a size
    // that is off by one fails here.
    EXPECT_TRUE(white(1875 + 374, 1250 + 374));
    EXPECT_FALSE(white(1875 + 375, 1250 + 374));
    // The probe lies in the decoration's black top row, where the picture's own pixel has to show
    // through.
    EXPECT_EQ(baked.Pixel(1900, 1250)[0],
              canvas.FullSizeCopy().Image().Pixel(1900, 1250)[0]);  // black kept out
    EXPECT_TRUE(white(2500 + 749, 1875 + 749));
    EXPECT_FALSE(white(2500 + 750, 1875 + 700));
}

TEST_F(CanvasReplayTest, EveryItemIsBakedAndRecordsAreClampedOnReplay) {
    const std::string path = WritePicture("p.png", 640, 480);
    auto picture = Picture(path);
    ASSERT_TRUE(canvas.OpenPicture(path));
    // Thirty-five items exceed the thirty that a replay restores, so baking and saving are checked
    // beyond that limit.
    for (int i = 0; i < 35; ++i)
        canvas.AddItem(std::make_unique<CCanvasTextItem>(draw::EdgeRect{i, i, i + 50, i + 16}, 0, "t"),
                       CanvasItemKind::kText);
    painter.calls.clear();
    canvas.BakeItems();
    EXPECT_EQ(painter.calls.size(), 35u);
    ASSERT_TRUE(canvas.SaveEdits());
    ASSERT_EQ(picture->GetEditRecords().size(), 35u);
    // Replayed, thirty of them come back.
    ASSERT_TRUE(canvas.OpenPicture(path));
    EXPECT_EQ(canvas.Items().size(), 30u);

    // Records from a file with empty boxes, wild values and an empty crop.
    auto hostile = Picture(path);
    auto zero = std::make_shared<CTextEditRecord>();
    // An x at the top of the int range would overflow as soon as a width is added, so the replay
    // has to bring position and size into range first.
    zero->text = "z", zero->x = 2147483647, zero->y = -2147483647, zero->cx = 0, zero->cy = -5;
    zero->height = 2147483647, zero->faceName = "Verdana";
    hostile->AddEditRecord(zero, EditRecordKind::Text);
    hostile->AddEditRecord(std::make_shared<CImageEditRecord>("", 0, 0, 0, 0), EditRecordKind::Image);
    // Left and right are both 50, a crop of no width: it must leave the canvas at 640 x 480 and
    // stay out of the history. The record of kind 42 after it must leave no trace either.
    hostile->AddEditRecord(std::make_shared<CCropEditRecord>(50, 50, 50, 90), EditRecordKind::Crop);
    hostile->AddEditRecord(std::make_shared<CEditRecord>(), static_cast<EditRecordKind>(42));
    ASSERT_TRUE(canvas.OpenPicture(path));
    EXPECT_EQ(canvas.GetCanvasSize(), (draw::ISize{640, 480}));
    EXPECT_TRUE(canvas.EditHistory().empty());
    // Just the text survives. Its size is raised from 0 and -5 to 1 x 1, and its font height is
    // held to 2000 at most.
    ASSERT_EQ(canvas.Items().size(), 1u);
    const auto& text = dynamic_cast<const CCanvasTextItem&>(*canvas.Items()[0]);
    EXPECT_EQ(text.cx, 1);
    EXPECT_EQ(text.cy, 1);
    EXPECT_EQ(text.GetLogFont().FaceName(), "Verdana");
    EXPECT_LE(text.GetLogFont().height, 2000);
    // Drags the clamped text, then changes its font and saves, so the restored values go through
    // further arithmetic and a bake.
    canvas.OnLButtonDown({text.x + 1, text.y + 1});
    canvas.OnMouseMove({text.x + 5, text.y + 5});
    canvas.OnLButtonUp({text.x + 5, text.y + 5});
    canvas.SetSelectedFont(CCanvasTextItem::DefaultFont());
    EXPECT_TRUE(canvas.SaveEdits());
}

}  // namespace
}  // namespace editor
