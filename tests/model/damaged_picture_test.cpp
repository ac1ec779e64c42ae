// JPEGs damaged the ways files are: random bytes over their middle, cut at half, cut right
// after the header. What decodes shows as far as it decodes, the rest grey, at full size and
// at the reduced sizes the thumbnails, the editor's display and the movie load it at, and the
// add names it in its box; one of which no row decodes is refused there with its reason.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "model/file_helpers.h"
#include "model/picture_check.h"
#include "model/picture_refusals.h"
#include "platform/image/image_file.h"
#include "platform/sys/log.h"
#include "platform/sys/random15.h"
#include "project_fixtures.h"
#include "support/damaged_jpeg.h"
#include "support/recording_ui.h"
#include "support/temp_folder.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;
constexpr std::uint8_t kGrey = 128;  // libjpeg's colour where data is missing

// A photo-like picture: gradients with grain, so that every row has data of its own.
std::string PhotoJpeg() {
    image::Raster r = image::Raster::Create(kWidth, kHeight, image::PixelFormat::kBgr24);
    sys::SeedRandom15(7);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            std::uint8_t* p = r.Pixel(x, y);
            const int grain = sys::Random15() % 24;
            p[0] = static_cast<std::uint8_t>(x * 200 / kWidth + grain);
            p[1] = static_cast<std::uint8_t>(y * 200 / kHeight + grain);
            p[2] = static_cast<std::uint8_t>(230 - (x + y) * 100 / (kWidth + kHeight) + grain);
        }
    std::string bytes, error;
    EXPECT_TRUE(image::EncodeImage(r, image::kImageTypeJpeg, bytes, {}, &error)) << error;
    return bytes;
}

bool RowIsGrey(const image::Raster& r, int y) {
    return std::all_of(r.Row(y), r.Row(y) + r.Width() * 3, [](std::uint8_t v) { return v == kGrey; });
}

// The first row in which the picture differs from the undamaged one.
int FirstChangedRow(const image::Raster& damaged, const image::Raster& whole) {
    int y = 0;
    while (y < damaged.Height() &&
           std::equal(damaged.Row(y), damaged.Row(y) + damaged.Width() * 3, whole.Row(y)))
        ++y;
    return y;
}

// The first of the grey rows that reach the bottom.
int GreyFromRow(const image::Raster& r) {
    int y = r.Height();
    while (y > 0 && RowIsGrey(r, y - 1)) --y;
    return y;
}

// The JPEG with `count` random bytes over its last bytes, its end marker kept.
std::string WithRandomLastBytes(std::string jpeg, std::uint32_t seed, std::size_t count = 64) {
    sys::SeedRandom15(seed);
    for (std::size_t i = jpeg.size() - 2 - count; i < jpeg.size() - 2; ++i)
        jpeg[i] = static_cast<char>(sys::Random15() & 0xFF);
    return jpeg;
}

TEST(DamagedJpeg, ThePictureShowsAsFarAsItDecodesAndTheAddSaysSoOrRefusesIt) {
    test::TempFolder dir;
    test::RecordingUi ui;
    SetLogFilePath(dir / "log.txt");
    const std::string photo = PhotoJpeg();
    // kGarbled: libjpeg decodes on through the damage as garbage, warning only of stray bytes.
    enum Kind { kWhole, kMiddle, kGarbled, kCut, kRefused };
    struct Case {
        const char* name;
        std::string bytes;
        Kind kind;
    };
    const Case cases[] = {
        {"whole.jpg", photo, kWhole},
        {"random1.jpg", test::WithRandomBytesInItsMiddle(photo, 1), kMiddle},
        {"random2.jpg", test::WithRandomBytesInItsMiddle(photo, 20261218), kMiddle},
        {"random3.jpg", test::WithRandomBytesInItsMiddle(photo, 987654321), kMiddle},
        {"random64.jpg", test::WithRandomBytesInItsMiddle(photo, 64, 64), kGarbled},
        {"last.jpg", WithRandomLastBytes(photo, 49), kGarbled},
        {"half.jpg", photo.substr(0, photo.size() / 2), kCut},
        {"header.jpg", test::CutAfterItsHeader(photo), kRefused},
        {"text.jpg", "this is a letter, not a picture", kRefused},
        {"badstart.jpg", "\xFF\xD8\xFF\xC0\x00\x02" + photo.substr(2), kRefused},
    };
    const image::LoadedImage whole = image::LoadImageFromMemory(photo);
    const image::LoadedImage wholeSmall =
        image::LoadImageAtSize(dir.Write("whole-small.jpg", photo), 160, 120, image::ResampleMode::kBilinear);
    ASSERT_TRUE(whole.Ok() && wholeSmall.Ok());
    EXPECT_TRUE(whole.damage.empty()) << "a whole JPEG gives no warning: " << whole.damage;

    PictureRefusals add;
    std::vector<std::string> paths;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = paths.emplace_back(dir.Write(c.name, c.bytes));
        EXPECT_EQ(add.Admit(path), c.kind != kRefused);
        if (c.kind == kRefused || c.kind == kWhole) continue;
        const image::LoadedImage full = image::LoadImage(path);
        // A quarter of each side: what DCT scaling gives the thumbnails and the movie.
        const image::LoadedImage small = LoadPictureAtSize(path, 160, 120, image::ResampleMode::kBilinear);
        ASSERT_TRUE(full.Ok()) << full.error;
        ASSERT_TRUE(small.Ok()) << small.error;
        EXPECT_FALSE(full.damage.empty());
        EXPECT_FALSE(small.damage.empty());
        if (c.kind != kMiddle) continue;
        // The damage lies in the middle of the data: every row above it comes back as it is in
        // the whole picture; below what the damaged blocks garble, every row is grey.
        const int changed = FirstChangedRow(full.raster, whole.raster), grey = GreyFromRow(full.raster);
        EXPECT_GT(changed, kHeight / 3);
        EXPECT_LT(grey, kHeight * 2 / 3);
        EXPECT_LE(grey - changed, 32) << "garbled: at most two rows of blocks";
        const int smallChanged = FirstChangedRow(small.raster, wholeSmall.raster);
        EXPECT_GE(smallChanged, changed / 4 - 4);
        EXPECT_LE(GreyFromRow(small.raster), grey / 4 + 4);
    }

    add.ShowBox();
    EXPECT_EQ(test::BoxTexts(ui),
              std::vector<std::string>{
                  "These pictures cannot be read and were not added:\n"
                  "\nheader.jpg: it is damaged: nothing of it can be shown"
                  "\ntext.jpg: it is not a JPEG picture, or its start is damaged"
                  "\nbadstart.jpg: it is not a JPEG picture, or its start is damaged\n"
                  "\nThese pictures were added, but they are damaged and show only as far "
                  "as they decode:\n"
                  "\nrandom1.jpg\nrandom2.jpg\nrandom3.jpg\nrandom64.jpg\nlast.jpg\nhalf.jpg"});
    // The libraries' own words go to the log.
    const std::string log = test::ReadFile(dir / "log.txt");
    SetLogFilePath("");
    EXPECT_NE(
        log.find(
            "text.jpg was not added, it is not a JPEG picture, or its start is damaged (Not a JPEG file: "
            "starts with 0x74 0x68)"),
        std::string::npos)
        << log;
    EXPECT_NE(log.find("extraneous bytes before marker 0xd9"), std::string::npos) << log;

    // Checked ahead side by side, as an add of many files checks them, the same pictures are
    // taken, refused and named alike, and so they are when no thread can be started.
    for (const bool threads : {true, false}) {
        SCOPED_TRACE(threads ? "on worker threads" : "no thread starts");
        const ScopedCheckThreadStarter failing(threads ? CheckThreadStarter()
                                                       : [](std::function<void()>) -> std::thread {
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        });
        PictureRefusals ahead;
        ahead.CheckAhead(paths);
        for (std::size_t i = 0; i < paths.size(); ++i)
            EXPECT_EQ(ahead.Admit(paths[i]), cases[i].kind != kRefused) << paths[i];
        EXPECT_EQ(ahead.BoxText(), add.BoxText());
    }
}

}  // namespace

namespace {

// Each kind of file an add refuses gets a reason a person reads, under the box's first heading;
// each damaged picture it took is named under the second.
TEST(AddBox, EveryRefusalHasAReasonForAPersonAndTheDamagedOnesTheirOwnHeading) {
    test::TempFolder dir;
    test::RecordingUi ui;
    SetLogFilePath(dir / "log.txt");
    std::filesystem::create_directories(dir / "folder.jpg");
    std::string huge = PhotoJpeg();  // its frame header made to say 65000x65000
    const std::size_t frame = huge.find("\xFF\xC0");
    ASSERT_NE(frame, std::string::npos);
    for (std::size_t at : {frame + 5, frame + 7}) huge.replace(at, 2, "\xFD\xE8");
    const struct {
        const char* name;
        std::string bytes;  // "-" for none written
        const char* reason;
    } rows[] = {
        {"missing.jpg", "-", "the file cannot be opened"},
        {"folder.jpg", "-", "the file cannot be opened"},
        {"empty.jpg", "", "the file is empty"},
        {"letter.jpg", "Dear friend, ...", "it is not a JPEG picture, or its start is damaged"},
        {"letter.png", "Dear friend, ...", "it is not a PNG picture, or its start is damaged"},
        {"letter.txt", "Dear friend, ...", "it is not a picture the program reads"},
        {"letter.bmp", "BM" + std::string(60, '\x7f'),
         "it is not a BMP picture, or it is one of a kind the program cannot read"},
        {"huge.jpg", huge, "the picture is too large, or it has no pixels"},
        {"cut.jpg", test::CutAfterItsHeader(PhotoJpeg()), "it is damaged: nothing of it can be shown"},
    };
    PictureRefusals add;
    std::string expected = "These pictures cannot be read and were not added:\n";
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = row.bytes == "-" ? dir / row.name : dir.Write(row.name, row.bytes);
        EXPECT_FALSE(add.Admit(path));
        expected += std::string("\n") + row.name + ": " + row.reason;
    }
    // A check that threw (no memory for the picture) refuses it with that reason.
    CheckedPicture thrown;
    thrown.checkFailed = true;
    thrown.info.error = "not enough memory";
    std::vector<CheckedPicture> results;
    results.push_back(std::move(thrown));
    add.TakeChecked({dir / "big.jpg"}, std::move(results));
    EXPECT_FALSE(add.Admit(dir / "big.jpg"));
    expected += "\nbig.jpg: there was not enough memory to check it";
    EXPECT_TRUE(add.Admit(dir.Write("half.jpg", PhotoJpeg().substr(0, 20000))));
    EXPECT_TRUE(add.Admit(dir.Write("whole.jpg", PhotoJpeg())));
    expected +=
        "\n\nThese pictures were added, but they are damaged and show only as far as they "
        "decode:\n\nhalf.jpg";
    EXPECT_EQ(add.BoxText(), expected);
    SetLogFilePath("");
}

}  // namespace
