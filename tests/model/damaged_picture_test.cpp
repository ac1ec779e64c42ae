// JPEGs damaged the ways files are: random bytes over their middle, cut at half, cut right
// after the header. What decodes shows as far as it decodes, the rest grey, at full size and
// at the reduced sizes the thumbnails, the editor's display and the movie load it at, and the
// add names it in its box; one of which no row decodes is refused there with its reason.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "model/file_helpers.h"
#include "model/picture_refusals.h"
#include "platform/image/image_file.h"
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

TEST(DamagedJpeg, ThePictureShowsAsFarAsItDecodesAndTheAddSaysSoOrRefusesIt) {
    test::TempFolder dir;
    test::RecordingUi ui;
    const std::string photo = PhotoJpeg();
    struct Case {
        const char* name;
        std::string bytes;
        bool decodes;
    };
    const Case cases[] = {
        {"random1.jpg", test::WithRandomBytesInItsMiddle(photo, 1), true},
        {"random2.jpg", test::WithRandomBytesInItsMiddle(photo, 20261218), true},
        {"random3.jpg", test::WithRandomBytesInItsMiddle(photo, 987654321), true},
        {"half.jpg", photo.substr(0, photo.size() / 2), true},
        {"header.jpg", test::CutAfterItsHeader(photo), false},
    };
    const image::LoadedImage whole = image::LoadImageFromMemory(photo);
    const image::LoadedImage wholeSmall =
        image::LoadImageAtSize(dir.Write("whole.jpg", photo), 160, 120, image::ResampleMode::kBilinear);
    ASSERT_TRUE(whole.Ok() && wholeSmall.Ok());

    PictureRefusals add;
    std::vector<std::string> paths;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = paths.emplace_back(dir.Write(c.name, c.bytes));
        EXPECT_EQ(add.Admit(path), c.decodes);
        const image::LoadedImage full = image::LoadImage(path);
        // A quarter of each side: what DCT scaling gives the thumbnails and the movie.
        const image::LoadedImage small = LoadPictureAtSize(path, 160, 120, image::ResampleMode::kBilinear);
        if (!c.decodes) {
            EXPECT_FALSE(full.Ok());
            EXPECT_FALSE(small.Ok());
            EXPECT_NE(full.error.find("Premature end of JPEG file"), std::string::npos) << full.error;
            continue;
        }
        ASSERT_TRUE(full.Ok()) << full.error;
        ASSERT_TRUE(small.Ok()) << small.error;
        EXPECT_FALSE(full.damage.empty());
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

    EXPECT_EQ(add.Damaged(),
              (std::vector<std::string>{"random1.jpg", "random2.jpg", "random3.jpg", "half.jpg"}));
    add.ShowBox();
    EXPECT_EQ(test::BoxTexts(ui),
              std::vector<std::string>{"These pictures cannot be read and were not added:\n"
                                       "\nheader.jpg: JPEG: Premature end of JPEG file\n"
                                       "\nrandom1.jpg is damaged: it shows as far as it decodes"
                                       "\nrandom2.jpg is damaged: it shows as far as it decodes"
                                       "\nrandom3.jpg is damaged: it shows as far as it decodes"
                                       "\nhalf.jpg is damaged: it shows as far as it decodes"});

    // Checked ahead side by side, as an add of many files checks them, the same pictures are
    // taken, refused and named alike.
    PictureRefusals ahead;
    ahead.CheckAhead(paths);
    for (std::size_t i = 0; i < paths.size(); ++i)
        EXPECT_EQ(ahead.Admit(paths[i]), cases[i].decodes) << paths[i];
    EXPECT_EQ(ahead.BoxText(), add.BoxText());
}

}  // namespace
