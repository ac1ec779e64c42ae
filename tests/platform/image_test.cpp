/*
 * Tests the image kit by building pictures and whole files in memory, passing them through the
 * encoders and decoders, and comparing pixels, sizes and error texts with known values. The
 * helpers at the top make small rasters and hand-written ICO, GIF and metafile bytes; later groups
 * add TIFF and PNG writers for layouts and sizes that the kit's own encoder is not asked for.
 * Tests that need files write them into a folder of their own, so they share no state and can run
 * in any order. The last groups check turns, crops, compositing and resampling on rows of a few
 * pixels whose results can be worked out on paper.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/image/compose.h"
#include "platform/image/image_file.h"
#include "platform/image/jpeg_codec.h"
#include "platform/image/raster.h"
#include "platform/image/resample.h"
#include "platform/image/transform.h"
#include "support/damaged_jpeg.h"
#include "support/gif_writer.h"
#include "support/hostile_files.h"
#include "support/temp_folder.h"

using namespace image;
using namespace std::string_literals;

namespace {

// A picture whose every pixel differs from its neighbours (at most 256 colours for the
// small sizes used here, so a GIF keeps it exactly).
Raster Pattern(int w, int h, PixelFormat format = PixelFormat::kBgr24) {
    // The casts let the values wrap at 256, which is what makes neighbours jump. A lossy format
    // would blur such a picture, so JPEG tests take Smooth instead.
    Raster r = Raster::Create(w, h, format);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = r.Pixel(x, y);
            p[0] = static_cast<std::uint8_t>(x * 40 + y * 7);
            p[1] = static_cast<std::uint8_t>(y * 50 + x * 3);
            p[2] = static_cast<std::uint8_t>(x * y * 11 + 60);
            if (format == PixelFormat::kBgra32) p[3] = static_cast<std::uint8_t>(x * 30 + y * 60 + 15);
        }
    return r;
}

// A smooth picture, for lossy JPEG comparisons.
Raster Smooth(int w, int h) {
    // Blue grows from left to right and green from top to bottom, while red stays at 128. The
    // middle of the picture is therefore near 128 in each channel at whatever size it is decoded,
    // which the scaling tests use.
    Raster r = Raster::Create(w, h, PixelFormat::kBgr24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = r.Pixel(x, y);
            p[0] = static_cast<std::uint8_t>(x * 255 / w);
            p[1] = static_cast<std::uint8_t>(y * 255 / h);
            p[2] = 128;
        }
    return r;
}

// A pattern of pure black and white, so that a format with one bit a pixel can hold it without
// loss. Black pixels are not written: they rely on Create returning zeroed memory. In row 0,
// columns 0 and 2 of the first five are white, since 0 % 5 and 6 % 5 are below 2.
Raster BlackAndWhite(int w, int h) {
    Raster r = Raster::Create(w, h, PixelFormat::kBgr24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((x * 3 + y) % 5 < 2) std::memset(r.Pixel(x, y), 255, 3);
    return r;
}

// Largest channel difference; -1 when sizes or formats differ.
int MaxDifference(const Raster& a, const Raster& b) {
    // The -1 makes a comparison with 0 fail, but it would pass an upper limit alone. Callers that
    // allow a tolerance should also check that the result is not negative.
    if (a.Width() != b.Width() || a.Height() != b.Height() || a.Format() != b.Format()) return -1;
    int worst = 0;
    // The loop covers width times bytes per pixel rather than the stride, so padding at the end of
    // a row has no effect on the result.
    for (int y = 0; y < a.Height(); ++y)
        for (int i = 0; i < a.Width() * a.BytesPerPixel(); ++i)
            worst = std::max(worst, std::abs(a.Row(y)[i] - b.Row(y)[i]));
    return worst;
}

// One row of a 24-bit picture as B values, for hand-computed cases.
Raster GrayRow(std::initializer_list<int> values) {
    // The value goes into blue, green and red alike, so that reading back the blue channel is
    // enough to judge the whole pixel.
    Raster r = Raster::Create(static_cast<int>(values.size()), 1, PixelFormat::kBgr24);
    int x = 0;
    for (int v : values) std::memset(r.Pixel(x++, 0), v, 3);
    return r;
}

// Lists the blue channel row by row, top row first, which is the order of the expected lists in
// the tests below.
std::vector<int> Blues(const Raster& r) {
    std::vector<int> out;
    for (int y = 0; y < r.Height(); ++y)
        for (int x = 0; x < r.Width(); ++x) out.push_back(r.Pixel(x, y)[0]);
    return out;
}

// Taking ints allows values such as 0xFF in the braces, which would be a narrowing error for a
// signed char. Appending one char at a time also keeps zero bytes, where a plain literal would end
// at the first.
std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s += static_cast<char>(v);
    return s;
}

// Writes the low byte first, so 0x0300 becomes 00 03. Higher bits of v are dropped.
void Le16(std::string& s, int v) {
    s += Bytes({v & 255, (v >> 8) & 255});
}
// The shift by 24 needs no mask because v is unsigned and has just 8 bits left there.
void Le32(std::string& s, std::uint32_t v) {
    s += Bytes({int(v & 255), int((v >> 8) & 255), int((v >> 16) & 255), int(v >> 24)});
}

// An icon file with one 32-bit BMP entry per given size, each filled with its own colour.
std::string IconFile(const std::vector<std::pair<int, std::uint32_t>>& entries) {
    // The directory and the images grow side by side and are joined at the end, since each
    // directory entry must state where its image will lie in the finished file.
    std::string dir, images;
    Le16(dir, 0);
    Le16(dir, 1);
    Le16(dir, static_cast<int>(entries.size()));
    // The images start after the 6-byte header and 16 bytes for each entry: with three entries the
    // first image is at 6 + 48 = 54.
    std::size_t offset = 6 + 16 * entries.size();
    for (auto [side, bgra] : entries) {
        std::string bmp;
        Le32(bmp, 40);
        Le32(bmp, static_cast<std::uint32_t>(side));
        Le32(bmp, static_cast<std::uint32_t>(side * 2));  // colour rows plus mask rows
        Le16(bmp, 1);
        Le16(bmp, 32);
        // Six zero fields complete the 40-byte header: 16 bytes are written before them and 24
        // here. A compression field of 0 means plain pixels.
        for (int i = 0; i < 6; ++i) Le32(bmp, 0);
        // Written low byte first, 0xFF00FF00 lands as blue 00, green FF, red 00, alpha FF, so the
        // constants read as ARGB.
        for (int i = 0; i < side * side; ++i) Le32(bmp, bgra);
        // Mask rows hold one bit a pixel and are padded to four bytes. A side of 5 gives (36 / 32)
        // * 4 = 4 bytes a row and a mask of 20 bytes.
        const int maskRow = ((side + 31) / 32) * 4;
        bmp += std::string(static_cast<std::size_t>(maskRow * side), '\0');
        // Width and height have a single byte each in the directory, so sides must stay below 256
        // here.
        dir += Bytes({side, side, 0, 0});
        Le16(dir, 1);
        Le16(dir, 32);
        Le32(dir, static_cast<std::uint32_t>(bmp.size()));
        Le32(dir, static_cast<std::uint32_t>(offset));
        // Moves on by the size just recorded; the sum stays right because the images are appended
        // in the same order.
        offset += bmp.size();
        images += bmp;
    }
    return dir + images;
}

// A two-frame 2x1 GIF: frame 1 is black, white; frame 2 is white, black.
std::string TwoFrameGif() {
    // The s suffix makes the signature a std::string, so the byte blocks can be added to it and
    // their zero bytes survive.
    return "GIF89a"s + Bytes({2, 0, 1, 0, 0x80, 0, 0}) + Bytes({0, 0, 0, 255, 255, 255}) +
           Bytes({0x2C, 0, 0, 0, 0, 2, 0, 1, 0, 0, 2, 2, 0x44, 0x0A, 0}) +
           Bytes({0x2C, 0, 0, 0, 0, 2, 0, 1, 0, 0, 2, 2, 0x0C, 0x0A, 0}) + ";";
}

// A placeable metafile, 100 x 50 units at 72 units an inch, with a red rectangle.
std::string RectangleMetafile() {
    std::string body;
    // Appends one metafile record. Its length is counted in 16-bit words and includes its own
    // head: two words for the length and one for the function, hence 3 plus the parameters.
    auto record = [&](int function, std::initializer_list<int> params) {
        Le32(body, static_cast<std::uint32_t>(3 + params.size()));
        Le16(body, function);
        for (int p : params) Le16(body, p);
    };
    record(0x02FC, {0, 0x00FF, 0x0000, 0});  // CreateBrushIndirect: solid red
    record(0x012D, {0});                     // SelectObject
    // In picture coordinates the rectangle spans x 20 to 80 and y 10 to 40, so the pixel (50, 25)
    // that the test reads lies well inside it.
    record(0x041B, {40, 80, 10, 20});        // Rectangle: bottom, right, top, left
    record(0x0000, {});                      // end of file
    std::string header;
    Le16(header, 1);
    Le16(header, 9);
    Le16(header, 0x0300);
    // The size field counts words too. The four records take 7 + 4 + 7 + 3 = 21 words, or 42
    // bytes, so with the 18-byte header this is 60 / 2 = 30.
    Le32(header, static_cast<std::uint32_t>((18 + body.size()) / 2));
    Le16(header, 1);
    // The longest record in words: those with four parameters take 3 + 4 = 7. It must follow if a
    // longer record is added.
    Le32(header, 7);
    Le16(header, 0);
    std::string placeable = Bytes({0xD7, 0xCD, 0xC6, 0x9A, 0, 0});
    // The bounding box as left, top, right, bottom, then the units per inch. At 72 units an inch
    // the test expects one pixel a unit.
    for (int v : {0, 0, 100, 50, 72}) Le16(placeable, v);
    Le32(placeable, 0);
    // The checksum is the exclusive or of the ten 16-bit words before it, so it has to be computed
    // after the 20 bytes are complete. The casts to unsigned char stop bytes from 0x80 up from
    // being sign-extended into the high half.
    int checksum = 0;
    for (int i = 0; i < 20; i += 2)
        checksum ^=
            static_cast<unsigned char>(placeable[i]) | (static_cast<unsigned char>(placeable[i + 1]) << 8);
    Le16(placeable, checksum);
    return placeable + header + body;
}

// A failed encode is recorded as a test failure, but whatever bytes exist are still returned, so
// the caller goes on and may report further failures of its own.
std::string Encode(const Raster& r, int type) {
    std::string bytes, error;
    EXPECT_TRUE(EncodeImage(r, type, bytes, {}, &error)) << ImageTypeName(type) << ": " << error;
    return bytes;
}

}  // namespace

// Five pixels of 3 bytes are 15, rounded up to a stride of 16, so two rows are 32 bytes apart.
// Five pixels of 4 bytes are 20, already a multiple of four, and get no padding.
TEST(Raster, CreatesZeroedRowsWithAnAlignedStride) {
    Raster r = Raster::Create(5, 3, PixelFormat::kBgr24);
    ASSERT_FALSE(r.IsEmpty());
    EXPECT_EQ(r.Width(), 5);
    EXPECT_EQ(r.Height(), 3);
    EXPECT_EQ(r.BytesPerPixel(), 3);
    EXPECT_EQ(r.Stride(), 16);
    EXPECT_EQ(r.Row(2) - r.Row(0), 32);
    for (std::size_t i = 0; i < r.SizeBytes(); ++i) ASSERT_EQ(r.Data()[i], 0);
    EXPECT_EQ(Raster::Create(5, 3, PixelFormat::kBgra32).Stride(), 20);
}

TEST(Raster, RefusesSizesOutsideTheLimits) {
    // Zero, negative and one-over-the-limit sizes are tried on both sides, then a square that is
    // large both ways. The limit itself still has to work, which the check after the loop shows
    // with a picture one row high.
    for (auto [w, h] : std::vector<std::pair<int, int>>{{0, 5},
                                                        {5, 0},
                                                        {-1, 5},
                                                        {kMaxRasterDimension + 1, 1},
                                                        {1, kMaxRasterDimension + 1},
                                                        {65535, 65535}})
        EXPECT_TRUE(Raster::Create(w, h, PixelFormat::kBgr24).IsEmpty()) << w << "x" << h;
    EXPECT_FALSE(Raster::Create(kMaxRasterDimension, 1, PixelFormat::kBgr24).IsEmpty());
}

TEST(Raster, MovesWithoutCopyingAndClonesOnRequest) {
    Raster a = Pattern(4, 3);
    const std::uint8_t* pixels = a.Data();
    // A move hands over the buffer itself, so the pixel pointer is the same afterwards and the old
    // raster reports a width of 0.
    Raster b = std::move(a);
    EXPECT_TRUE(a.IsEmpty());
    EXPECT_EQ(a.Width(), 0);
    EXPECT_EQ(b.Data(), pixels);
    Raster c = b.Clone();
    EXPECT_NE(c.Data(), b.Data());
    EXPECT_EQ(MaxDifference(b, c), 0);
    // Changing the clone must not reach the raster it came from; a shared buffer would leave the
    // difference at 0.
    c.Pixel(0, 0)[0] ^= 0xFF;
    EXPECT_NE(MaxDifference(b, c), 0);
    EXPECT_TRUE(Raster().Clone().IsEmpty());
}

TEST(Raster, ConvertsBetweenFormats) {
    Raster rgb = Pattern(3, 2);
    // A picture gaining an alpha channel becomes opaque, with alpha 255. Going back drops that
    // byte, and the colours must be the original ones.
    Raster rgba = rgb.ConvertedTo(PixelFormat::kBgra32);
    ASSERT_TRUE(rgba.HasAlpha());
    EXPECT_EQ(rgba.Pixel(2, 1)[3], 255);
    EXPECT_EQ(std::memcmp(rgba.Pixel(2, 1), rgb.Pixel(2, 1), 3), 0);
    EXPECT_EQ(MaxDifference(rgba.ConvertedTo(PixelFormat::kBgr24), rgb), 0);
}

// ---- loading and saving ----

TEST(ImageFile, RoundTripsEveryWritableFormat) {
    test::TempFolder dir;
    // One file to write and read back. The tolerance is the largest channel difference allowed: 0
    // for lossless formats and 4 for JPEG.
    struct Case {
        int type;
        const char* name;
        PixelFormat format;
        int tolerance;
    };
    const Case cases[] = {
        {kImageTypeBmp, "a.bmp", PixelFormat::kBgr24, 0},  {kImageTypeBmp, "b.bmp", PixelFormat::kBgra32, 0},
        {kImageTypeGif, "a.gif", PixelFormat::kBgr24, 0},  {kImageTypeJpeg, "a.jpg", PixelFormat::kBgr24, 4},
        {kImageTypePng, "a.png", PixelFormat::kBgr24, 0},  {kImageTypePng, "b.png", PixelFormat::kBgra32, 0},
        {kImageTypeTiff, "a.tif", PixelFormat::kBgr24, 0}, {kImageTypeTiff, "b.tif", PixelFormat::kBgra32, 0},
        {kImageTypeTga, "a.tga", PixelFormat::kBgr24, 0},  {kImageTypeTga, "b.tga", PixelFormat::kBgra32, 0},
        {kImageTypePcx, "a.pcx", PixelFormat::kBgr24, 0},  {kImageTypeWbmp, "a.wbmp", PixelFormat::kBgr24, 0},
        {kImageTypePnm, "a.ppm", PixelFormat::kBgr24, 0},  {kImageTypeRas, "a.ras", PixelFormat::kBgr24, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The picture is matched to what the format can keep: a smooth one for JPEG, two colours
        // for WBMP, and the sharp pattern, with or without alpha, for the others.
        const Raster original = c.type == kImageTypeJpeg   ? Smooth(64, 48)
                                : c.type == kImageTypeWbmp ? BlackAndWhite(13, 7)
                                                           : Pattern(13, 7, c.format);
        const std::string path = dir / c.name;
        std::string error;
        ASSERT_TRUE(SaveImage(original, path, c.type, {95}, &error)) << error;
        LoadOptions options;
        // The type is stated because TGA and WBMP have no signature by which a loader could tell
        // them.
        options.type = c.type;
        LoadedImage loaded = LoadImage(path, options);
        ASSERT_TRUE(loaded.Ok()) << loaded.error;
        EXPECT_EQ(loaded.type, c.type);
        EXPECT_EQ(loaded.fileWidth, original.Width());
        const int difference = MaxDifference(loaded.raster, original);
        // A changed size or format gives -1, which would slip through the upper limit alone. This
        // check has to stand beside it.
        EXPECT_GE(difference, 0) << "size or format changed";
        EXPECT_LE(difference, c.tolerance);
    }
}

TEST(ImageFile, SniffsTheContentWhenTheExtensionLies) {
    test::TempFolder dir;
    const Raster original = Pattern(6, 4);
    const std::string bmpAsJpg = dir.Write("turned.jpg", Encode(original, kImageTypeBmp));
    const std::string pngAsBmp = dir.Write("photo.bmp", Encode(original, kImageTypePng));
    const std::string jpgAsPng = dir.Write("photo.png", Encode(Smooth(6, 4), kImageTypeJpeg));
    // Each row names a file, the type the caller claims and the type its bytes really have. The
    // content has to win over both the extension and the claim, for loading and for probing.
    for (auto [path, declared, actual] : {std::tuple{bmpAsJpg, kImageTypeJpeg, kImageTypeBmp},
                                          std::tuple{pngAsBmp, kImageTypeBmp, kImageTypePng},
                                          std::tuple{jpgAsPng, kImageTypePng, kImageTypeJpeg},
                                          std::tuple{pngAsBmp, kImageTypeUnknown, kImageTypePng}}) {
        LoadOptions options;
        options.type = declared;
        LoadedImage loaded = LoadImage(path, options);
        ASSERT_TRUE(loaded.Ok()) << path << ": " << loaded.error;
        EXPECT_EQ(loaded.type, actual) << path;
        EXPECT_EQ(ProbeImage(path, declared).type, actual) << path;
    }
    // Loaded without a claimed type, the BMP named .jpg still gives its exact pixels, so the
    // extension did not send it to the JPEG decoder.
    EXPECT_EQ(MaxDifference(LoadImage(bmpAsJpg).raster, original), 0);
}

TEST(ImageFile, DetectsEveryFormatWithASignature) {
    for (int type : {kImageTypeBmp, kImageTypeGif, kImageTypeJpeg, kImageTypePng, kImageTypeTiff,
                     kImageTypePcx, kImageTypePnm, kImageTypeRas})
        EXPECT_EQ(DetectImageType(Encode(Pattern(5, 4), type)), type) << ImageTypeName(type);
    // TGA and WBMP carry no signature; their content is only ever taken on the caller's word.
    EXPECT_EQ(DetectImageType(Encode(Pattern(5, 4), kImageTypeTga)), kImageTypeUnknown);
    EXPECT_EQ(DetectImageType(Encode(BlackAndWhite(5, 4), kImageTypeWbmp)), kImageTypeUnknown);
    // The literal needs the s suffix because it contains a zero byte. The twelve zeros after it
    // make the data long enough to be judged, since a signature alone can be too short, as "BM"
    // shows below.
    EXPECT_EQ(DetectImageType("II+\0"s + std::string(12, '\0')), kImageTypeTiff);  // BigTIFF
    EXPECT_EQ(DetectImageType("\xFF\x4F\xFF\x51"s + std::string(12, '\0')), kImageTypeJpc);
    EXPECT_EQ(DetectImageType("PG ML +8 4 4\n"), kImageTypePgx);
    EXPECT_EQ(DetectImageType("BM"), kImageTypeUnknown);  // too short for a header
    EXPECT_EQ(DetectImageType(""), kImageTypeUnknown);
}

TEST(ImageFile, ProbesSizeAndTypeFromTheHeader) {
    test::TempFolder dir;
    // The black-and-white picture is used throughout because each of these ten formats can hold
    // it, so one expected size of 21 x 9 serves for the whole list.
    for (int type : {kImageTypeBmp, kImageTypeGif, kImageTypeJpeg, kImageTypePng, kImageTypeTiff,
                     kImageTypeTga, kImageTypePcx, kImageTypeWbmp, kImageTypePnm, kImageTypeRas}) {
        const std::string path = dir.Write("p" + std::to_string(type), Encode(BlackAndWhite(21, 9), type));
        ImageInfo info = ProbeImage(path, type);
        EXPECT_TRUE(info.Ok()) << ImageTypeName(type) << ": " << info.error;
        EXPECT_EQ(info.type, type);
        EXPECT_EQ(info.width, 21) << ImageTypeName(type);
        EXPECT_EQ(info.height, 9) << ImageTypeName(type);
    }
    // A TGA has no signature: without the expected format it is not recognised.
    EXPECT_FALSE(ProbeImage(dir / "p7").Ok());
    ImageInfo missing = ProbeImage(dir / "missing.png");
    EXPECT_FALSE(missing.Ok());
    // The error must name the file, because the text may be all that the user gets to see.
    EXPECT_NE(missing.error.find("missing.png"), std::string::npos);
    LoadedImage notLoaded = LoadImage(dir / "missing.png");
    EXPECT_FALSE(notLoaded.Ok());
    EXPECT_NE(notLoaded.error.find("missing.png"), std::string::npos);
    // A folder exists and can be opened, unlike the missing file above, but it must fail in the
    // same way.
    EXPECT_FALSE(LoadImage(dir.Path()).Ok());
}

TEST(ImageFile, IconGivesItsLargestImage) {
    test::TempFolder dir;
    // The largest image stands in the middle, so neither taking the first entry nor taking the
    // last would pass.
    const std::string path =
        dir.Write("a.ico", IconFile({{2, 0xFF0000FF}, {5, 0xFF00FF00}, {3, 0xFFFF0000}}));
    EXPECT_EQ(DetectImageFileType(path), kImageTypeIco);
    LoadedImage loaded = LoadImage(path);
    ASSERT_TRUE(loaded.Ok()) << loaded.error;
    EXPECT_EQ(loaded.type, kImageTypeIco);
    ASSERT_EQ(loaded.raster.Width(), 5);
    ASSERT_EQ(loaded.raster.Height(), 5);
    // The last pixel of the 5 x 5 image, read in blue, green, red order. Green alone identifies
    // the entry, as the other two are red and blue.
    const std::uint8_t* p = loaded.raster.Pixel(4, 4);
    EXPECT_EQ(p[0], 0x00);
    EXPECT_EQ(p[1], 0xFF);
    EXPECT_EQ(p[2], 0x00);
    ImageInfo info = ProbeImage(path);
    EXPECT_TRUE(info.Ok()) << info.error;
    // The header probe must choose the same entry as the loader, otherwise callers would reserve
    // room for another size.
    EXPECT_EQ(info.width, 5);
}

TEST(ImageFile, GifGivesItsFirstFrame) {
    LoadedImage loaded = LoadImageFromMemory(TwoFrameGif());
    ASSERT_TRUE(loaded.Ok()) << loaded.error;
    ASSERT_EQ(loaded.raster.Width(), 2);
    ASSERT_EQ(loaded.raster.Height(), 1);
    // Black then white is the first frame; the second has them the other way round and would give
    // 255, 0.
    EXPECT_EQ(Blues(loaded.raster), (std::vector<int>{0, 255}));
}

TEST(ImageFile, ReadsWindowsMetafiles) {
    LoadedImage loaded = LoadImageFromMemory(RectangleMetafile());
    ASSERT_TRUE(loaded.Ok()) << loaded.error;
    EXPECT_EQ(loaded.type, kImageTypeWmf);
    EXPECT_EQ(loaded.raster.Width(), 100);
    EXPECT_EQ(loaded.raster.Height(), 50);
    // The pixel lies inside the rectangle. Byte 2 is red, so 255 there and 0 in green show that
    // the brush colour was not read in reverse.
    const std::uint8_t* inside = loaded.raster.Pixel(50, 25);
    EXPECT_EQ(inside[2], 255);
    EXPECT_EQ(inside[1], 0);
}

TEST(ImageFile, RefusesFormatsItDoesNotSupport) {
    // The EMF mark stands at byte 40, after the 4-byte record type and 36 further bytes. The type
    // reported is the metafile one, so the reason has to say what is special about it.
    const std::string emf = Bytes({1, 0, 0, 0}) + std::string(36, '\0') + " EMF" + std::string(64, '\0');
    const std::string jp2 = Bytes({0, 0, 0, 0x0C}) + "jP  \r\n\x87\n" + std::string(64, '\0');
    LoadedImage e = LoadImageFromMemory(emf);
    EXPECT_FALSE(e.Ok());
    EXPECT_EQ(e.type, kImageTypeWmf);
    EXPECT_EQ(e.error, "EMF pictures are not supported");
    LoadedImage j = LoadImageFromMemory(jp2);
    EXPECT_EQ(j.type, kImageTypeJp2);
    EXPECT_EQ(j.error, "JPEG-2000 pictures are not supported");
    EXPECT_FALSE(LoadImageFromMemory("just some text, not a picture").Ok());

    std::string bytes, error;
    for (int type : {0, 5, 10, 11, 99}) {  // unknown, ICO, WMF, JP2, out of range
        // The encoder is asked for types it cannot write, including a number that is no type at
        // all. It has to return false with a reason and not fall back to another format.
        EXPECT_FALSE(EncodeImage(Pattern(2, 2), type, bytes, {}, &error)) << type;
        EXPECT_NE(error.find("not supported"), std::string::npos) << error;
    }
}

TEST(ImageFile, SaveFailureLeavesTheOldFile) {
    test::TempFolder dir;
    const std::string path = dir.Write("keep.png", "old content");
    std::string error;
    // An empty raster cannot be encoded. The failure must come before the target is touched,
    // because the file at path is read again at the end.
    EXPECT_FALSE(SaveImage(Raster(), path, kImageTypePng, {}, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(SaveImage(Pattern(2, 2), dir / "no-such-folder/a.png", kImageTypePng, {}, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(test::ReadFile(path), "old content");
}

TEST(ImageFile, BadInputFailsCleanlyWithAReason) {
    test::TempFolder dir;
    struct Source {
        int type;
        std::string bytes;
    };
    // One good file for each readable type. The variants below are made from these bytes, so each
    // failure comes from the damage and not from the file itself.
    std::vector<Source> sources;
    for (int type : {kImageTypeBmp, kImageTypeGif, kImageTypeJpeg, kImageTypePng, kImageTypeTiff,
                     kImageTypeTga, kImageTypePcx, kImageTypeWbmp, kImageTypePnm, kImageTypeRas})
        sources.push_back(
            {type, Encode(type == kImageTypeWbmp ? BlackAndWhite(40, 30) : Pattern(40, 30), type)});
    sources.push_back({kImageTypeIco, IconFile({{8, 0xFF102030}})});
    sources.push_back({kImageTypeWmf, RectangleMetafile()});

    for (const Source& s : sources) {
        const std::string name = ImageTypeName(s.type);
        // Keep the signature, garble the header after it.
        std::string corrupt = s.bytes;
        // Bytes 4 to 39 are overwritten and the first four left, so signatures within them still
        // match and the right decoder meets the broken header.
        for (std::size_t i = 4; i < 40 && i < corrupt.size(); ++i) corrupt[i] = '\xFF';
        if (s.type == kImageTypePcx) corrupt.replace(8, 4, 4, '\0');         // right, bottom before left, top
        if (s.type == kImageTypeWbmp) corrupt = "\x05" + s.bytes.substr(1);  // no such WBMP type
        const std::pair<const char*, std::string> variants[] = {
            {"empty", ""},
            {"truncated", s.bytes.substr(0, s.bytes.size() / 2)},
            {"corrupt", corrupt},
        };
        for (const auto& [what, bytes] : variants) {
            SCOPED_TRACE(name + " " + what);
            LoadOptions options;
            options.type = s.type;
            // The type is passed along, so even the empty input is sent in with a claim, and the
            // formats without a signature reach their decoder too.
            LoadedImage loaded = LoadImageFromMemory(bytes, options);
            if (s.type == kImageTypeJpeg && std::string(what) == "truncated" && loaded.Ok()) {
                // What libjpeg recovers of a cut JPEG shows, with its damage named.
                EXPECT_FALSE(loaded.damage.empty());
                // A cut JPEG may still give a picture, and then the remaining checks, which demand
                // a failure, do not apply to it.
                continue;
            }
            EXPECT_FALSE(loaded.Ok());
            EXPECT_TRUE(loaded.raster.IsEmpty());
            EXPECT_FALSE(loaded.error.empty());
            const std::string path = dir.Write(name + "-" + what, bytes);
            // The same bytes are tried again from a file, since reading from disk and from memory
            // must refuse alike.
            EXPECT_FALSE(LoadImage(path, options).Ok());
            ImageInfo info = ProbeImage(path, s.type);
            if (std::string(what) != "truncated") {  // a header may survive a cut
                EXPECT_FALSE(info.Ok());
            }
        }
    }
}

TEST(ImageFile, AFifoOrADeviceIsRefusedUnreadWithAReason) {
    test::TempFolder dir;
    const std::string fifo = test::MakeFifo(dir / "photo.jpg");
    const std::string zero = test::MakeZeroDeviceLink(dir / "zero.jpg");
    // Opening a FIFO for reading waits until somebody writes to it. Calls that might do so go
    // through this guard, so that a mistake shows as a failed test and not as a run that hangs.
    auto guarded = [&](auto call) { return test::CallGuardedAgainstFifo(fifo, call); };

    const LoadedImage loaded = guarded([&] { return LoadImage(fifo); });
    EXPECT_FALSE(loaded.Ok());
    EXPECT_NE(loaded.error.find("not a regular file (a FIFO)"), std::string::npos) << loaded.error;
    const LoadedImage sized =
        guarded([&] { return LoadImageAtSize(fifo, 80, 60, ResampleMode::kBilinear, kImageTypeJpeg); });
    EXPECT_NE(sized.error.find("(a FIFO)"), std::string::npos) << sized.error;
    EXPECT_EQ(guarded([&] { return DetectImageFileType(fifo); }), kImageTypeUnknown);
    // The second path leads to a device that yields zeros without end. Reading until the end of
    // the file would not finish there, so the kind of file has to be checked before its content.
    for (const std::string& path : {fifo, zero}) {
        SCOPED_TRACE(path);
        const ImageInfo info = guarded([&] { return ProbeImage(path, kImageTypeJpeg); });
        EXPECT_FALSE(info.Ok());
        EXPECT_NE(info.error.find("is not a regular file"), std::string::npos) << info.error;
    }
}

TEST(ImageFile, GraphicsMagickReasonsBecomeTheErrorText) {
    const std::string pnm = Encode(Pattern(40, 30), kImageTypePnm);
    LoadedImage loaded = LoadImageFromMemory(pnm.substr(0, pnm.size() / 2));
    // The reason starts with the format's name, position 0 being required, and then carries the
    // library's own words about the early end.
    EXPECT_EQ(loaded.error.rfind("PNM: ", 0), 0u) << loaded.error;
    EXPECT_NE(loaded.error.find("end-of-file"), std::string::npos) << loaded.error;
}

TEST(ImageFile, JpegWithoutItsEndMarkerLoadsWholeAndOneCutInsideItsDataLoadsWithItsDamage) {
    const std::string full = Encode(Smooth(64, 48), kImageTypeJpeg);
    // The next lines cut two bytes off the end, which is right just when those bytes are the JPEG
    // end marker FF D9.
    ASSERT_EQ(full.substr(full.size() - 2), "\xFF\xD9");
    const std::string noEnd = full.substr(0, full.size() - 2);
    for (int cover : {0, 32}) {  // whole, and decoded at half size
        SCOPED_TRACE(cover);
        LoadOptions options;
        // Covering 32 of 64 columns allows the decoder to work at half size. The height is left at
        // 0, which sets no demand, and the value 0 in the loop asks for the full picture.
        options.coverWidth = cover;
        const LoadedImage whole = LoadImageFromMemory(full, options);
        ASSERT_TRUE(whole.Ok()) << whole.error;
        EXPECT_EQ(whole.damage, "");
        const LoadedImage open = LoadImageFromMemory(noEnd, options);
        ASSERT_TRUE(open.Ok()) << open.error;
        EXPECT_EQ(open.damage, "") << "the data is whole";
        // The pixels must be identical and not merely close, because the missing marker carries no
        // image data.
        EXPECT_EQ(MaxDifference(open.raster, whole.raster), 0);
    }
    // A file decodes as it is read, and meets its end as the bytes in memory do.
    test::TempFolder dir;
    const LoadedImage fromFile =
        LoadImageAtSize(dir.Write("open.jpg", noEnd), 32, 24, ResampleMode::kBilinear);
    ASSERT_TRUE(fromFile.Ok()) << fromFile.error;
    EXPECT_EQ(
        MaxDifference(fromFile.raster,
                      LoadImageAtSize(dir.Write("whole.jpg", full), 32, 24, ResampleMode::kBilinear).raster),
        0);

    // Cut inside its data: what was there decodes, the rest is libjpeg's grey, as viewers show it.
    const std::string tall = Encode(Smooth(64, 96), kImageTypeJpeg);
    // Two cuts: one that loses a third of the file and one that loses its last 8 bytes. Both must
    // keep the full size of 64 x 96 and name the damage.
    for (std::size_t keep : {tall.size() * 2 / 3, tall.size() - 8}) {
        SCOPED_TRACE(keep);
        const LoadedImage cut = LoadImageFromMemory(tall.substr(0, keep));
        ASSERT_TRUE(cut.Ok()) << cut.error;
        EXPECT_EQ(cut.damage, "Premature end of JPEG file");
        EXPECT_EQ(cut.raster.Width(), 64);
        EXPECT_EQ(cut.raster.Height(), 96);
        // Compared with an all-black raster of the same size, some channel must differ by more
        // than 64, so the result holds real content.
        EXPECT_GT(MaxDifference(cut.raster, Raster::Create(64, 96, PixelFormat::kBgr24)), 64) << "not black";
        const std::string path = dir.Write("cut.jpg", tall.substr(0, keep));
        const LoadedImage cutFile = LoadImage(path);
        ASSERT_TRUE(cutFile.Ok()) << cutFile.error;
        EXPECT_EQ(cutFile.damage, "Premature end of JPEG file");
        EXPECT_EQ(MaxDifference(cutFile.raster, cut.raster), 0);
    }
    // Cut before any of its data, or before its first row of blocks is whole: no row of its own
    // comes out, nothing to show.
    for (const std::string& bytes :
         {full.substr(0, 40), test::CutAfterItsHeader(full), full.substr(0, full.size() * 2 / 3)}) {
        SCOPED_TRACE(bytes.size());
        const LoadedImage cut = LoadImageFromMemory(bytes);
        EXPECT_FALSE(cut.Ok());
        EXPECT_FALSE(cut.error.empty());
        EXPECT_TRUE(cut.raster.IsEmpty());
    }
}

TEST(ImageFile, AJpegDamagedInItsMiddleLoadsAsLibjpegRecoversIt) {
    test::TempFolder dir;
    const std::string path = dir.Write("damaged.jpg", test::DamagedJpegBytes(64, 64, 0xE02020));
    // The check must both accept the file and name its damage: Ok and a filled damage text are not
    // opposites.
    const ImageInfo checked = CheckImageFile(path);
    EXPECT_TRUE(checked.Ok()) << checked.error;
    EXPECT_NE(checked.damage.find("Corrupt JPEG data"), std::string::npos)
        << "the check decodes it as the loader";
    for (const LoadedImage& loaded :
         {LoadImage(path), LoadImageAtSize(path, 16, 16, ResampleMode::kBilinear)}) {
        ASSERT_TRUE(loaded.Ok()) << loaded.error;
        EXPECT_NE(loaded.damage.find("Corrupt JPEG data"), std::string::npos) << loaded.damage;
        // Row 0 begins with its leftmost pixel in blue, green, red order. The picture's colour is
        // 0xE02020, so red should be near 224 and green near 32; the limits of 180 and 80 leave
        // room for JPEG loss.
        const std::uint8_t* top = loaded.raster.Row(0);
        EXPECT_GT(top[2], 180) << "the top is the picture's red, not black";
        EXPECT_LT(top[1], 80);
    }
}

TEST(ImageFile, AJpegWhoseReadFailsIsNoPicture) {
    // A read that fails midway is no end of the file: it is the reason the load failed.
    test::TempFolder dir;
    // A folder can be opened for reading, but reading from it fails with EISDIR. That gives a read
    // error on demand, without a broken disk.
    const int fd = ::open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    std::FILE* folder = ::fdopen(fd, "rb");
    ASSERT_NE(folder, nullptr);
    LoadedImage out;
    int readError = 0;
    EXPECT_FALSE(detail::DecodeJpegFile(folder, 0, 0, out, readError));
    // Closing the stream also closes the descriptor it was made from, so fd is not closed
    // separately.
    std::fclose(folder);
    EXPECT_EQ(readError, EISDIR);
    EXPECT_TRUE(out.raster.IsEmpty());
}

TEST(ImageFile, AFolderIsNoPicture) {
    test::TempFolder dir;
    const std::string folder = dir / "pictures.jpg";
    // The folder has a picture's extension, so the name gives no hint. Declaring the JPEG type
    // must not change the message either.
    std::filesystem::create_directory(folder);
    EXPECT_EQ(ProbeImage(folder).error, folder + " is a folder");
    EXPECT_EQ(ProbeImage(folder, kImageTypeJpeg).error, folder + " is a folder");
    const LoadedImage loaded = LoadImage(folder);
    EXPECT_EQ(loaded.error, folder + " is a folder");
    EXPECT_TRUE(loaded.raster.IsEmpty());
}

namespace {

// PNG stores its numbers with the high byte first, the reverse of Le32.
void Be32(std::string& s, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((v >> shift) & 255);
}

// A white 1-bit TIFF in one deflated strip: a small file declaring a huge picture.
std::string FlatDeflatedTiff(int w, int h) {
    std::string data;
    z_stream z{};
    EXPECT_EQ(deflateInit(&z, 9), Z_OK);
    // A row of one-bit pixels is rounded up to whole bytes: 16000 pixels take 2000 bytes. It stays
    // zero and is fed to the compressor again for each line.
    std::vector<unsigned char> row(static_cast<std::size_t>((w + 7) / 8), 0), out(1 << 16);
    // The loop runs one step past the last row. That extra step has no input and asks zlib to
    // finish, without which the stream would lack its end.
    for (int y = 0; y <= h; ++y) {
        z.next_in = row.data();
        z.avail_in = y < h ? static_cast<uInt>(row.size()) : 0;
        // A completely filled output buffer means that zlib may have more to give, so it is called
        // again until room is left over.
        do {
            z.next_out = out.data();
            z.avail_out = static_cast<uInt>(out.size());
            deflate(&z, y < h ? Z_NO_FLUSH : Z_FINISH);
            data.append(reinterpret_cast<const char*>(out.data()), out.size() - z.avail_out);
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    struct Entry {
        int tag, type;
        std::uint32_t value;
    };
    // The pixel data follows the 8-byte header, the 2-byte entry count, nine entries of 12 bytes
    // and the 4-byte link to a next directory, so it starts at 122. Adding an entry changes this
    // sum and the count written below.
    const std::uint32_t dataAt = 8 + 2 + 9 * 12 + 4;
    const Entry entries[] = {{256, 4, static_cast<std::uint32_t>(w)},
                             {257, 4, static_cast<std::uint32_t>(h)},
                             {258, 3, 1},  // 1 bit
                             {259, 3, 8},  // deflate
                             {262, 3, 0},  // 0 is white
                             {273, 4, dataAt},
                             {277, 3, 1},
                             {278, 4, static_cast<std::uint32_t>(h)},
                             {279, 4, static_cast<std::uint32_t>(data.size())}};
    std::string tiff = "II*"s + '\0';
    // The header points to the first directory, which follows at byte 8. The zero after the
    // entries says that there is no second one.
    Le32(tiff, 8);
    Le16(tiff, 9);
    for (const Entry& e : entries) {
        Le16(tiff, e.tag);
        Le16(tiff, e.type);
        Le32(tiff, 1);
        Le32(tiff, e.value);  // a short sits in the low half, little-endian
    }
    Le32(tiff, 0);
    return tiff + data;
}

}  // namespace

TEST(ImageFile, RefusesHugeDeclaredSizesBeforeDecoding) {
    // BMP: 100000 x 100000, 24 bits, no pixel data.
    std::string bmp = "BM";
    // The numbers describe a normal header, with 54 = 14 + 40 as both the file size and the start
    // of the pixels. The declared size is the thing that must cause the refusal.
    Le32(bmp, 54);
    Le32(bmp, 0);
    Le32(bmp, 54);
    Le32(bmp, 40);
    Le32(bmp, 100000);
    Le32(bmp, 100000);
    Le16(bmp, 1);
    Le16(bmp, 24);
    for (int i = 0; i < 6; ++i) Le32(bmp, 0);
    // JPEG: a baseline frame header declaring 60000 x 60000.
    std::string jpeg = Encode(Smooth(8, 8), kImageTypeJpeg);
    // Finds the start-of-frame marker of a valid small file. After its 2 bytes come 2 of length
    // and 1 of precision, so the height stands at offset 5 and the width at 7, high byte first:
    // 60000 is EA 60.
    const std::size_t sof = jpeg.find("\xFF\xC0"s);
    ASSERT_NE(sof, std::string::npos);
    jpeg[sof + 5] = static_cast<char>(60000 >> 8);
    jpeg[sof + 6] = static_cast<char>(60000 & 255);
    jpeg[sof + 7] = static_cast<char>(60000 >> 8);
    jpeg[sof + 8] = static_cast<char>(60000 & 255);
    // GIF: 65535 x 65535 screen and image.
    std::string gif = "GIF89a"s + Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x80, 0, 0, 0, 0, 0, 255, 255, 255}) +
                      Bytes({0x2C, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 2, 2, 0x44, 0x0A, 0, 0x3B});
    // PNG: 70000 x 10 (libpng's own limit would say otherwise).
    std::string png = "\x89PNG\r\n\x1A\n"s;
    // The width is 0x00011170, or 70000, and the height 10, at 8 bits of RGB. The total is small,
    // so it is the length of one side that has to be refused.
    std::string header = Bytes({0, 1, 0x11, 0x70, 0, 0, 0, 10, 8, 2, 0, 0, 0});
    Be32(png, 13);
    png += "IHDR" + header;
    // The checksum covers the 4 letters of the type and the 13 bytes of the header, 17 in all. It
    // has to be right, or the file would fail for that and not for its size.
    Be32(png,
         static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(("IHDR" + header).data()), 17)));
    png += "\0\0\0\0IDAT\x35\xAF\x06\x1E"s;  // empty, its CRC
    // TIFF: 16000 x 16000 white in 31 KB, which inside GraphicsMagick would take 2 GB.
    const std::string tiff = FlatDeflatedTiff(16000, 16000);
    // Confirms that the file is really small, at 32 million raw bytes, so the refusal cannot come
    // from the amount of input.
    EXPECT_LT(tiff.size(), 64u * 1024u);
    for (const std::string& bytes : {bmp, jpeg, gif, png, tiff}) {
        SCOPED_TRACE(ImageTypeName(DetectImageType(bytes)));
        LoadedImage loaded = LoadImageFromMemory(bytes);
        EXPECT_FALSE(loaded.Ok());
        // The wording is checked, not just the failure, because these files lack proper pixel data
        // and could also fail later for that.
        EXPECT_NE(loaded.error.find("too large"), std::string::npos) << loaded.error;
    }
    test::TempFolder dir;
    const ImageInfo info = ProbeImage(dir.Write("huge.tif", tiff));
    EXPECT_NE(info.error.find("too large"), std::string::npos) << info.error;
}

TEST(ImageFile, ChoosesTheSmallestDctScaleThatCovers) {
    struct Case {
        int w, h, coverW, coverH, denominator;
    };
    // A scaled JPEG side is rounded up, so at 1/8 a width of 161 gives 21: covering 21 still
    // allows 8, but 22 needs 4. Likewise 6000 / 8 = 750 fails for 751, and 4000 / 8 = 500 for 501.
    // A cover of 0 sets no demand on that side, both being 0 means full size, and a picture
    // smaller than asked stays at 1.
    const Case cases[] = {
        {6000, 4000, 720, 480, 8},   {6000, 4000, 751, 480, 4},  {6000, 4000, 720, 501, 4},
        {6000, 4000, 1500, 1000, 4}, {6000, 4000, 1501, 900, 2}, {6000, 4000, 3001, 10, 1},
        {6000, 4000, 0, 0, 1},       {6000, 4000, 80, 0, 8},     {161, 121, 21, 16, 8},
        {161, 121, 22, 16, 4},       {100, 100, 200, 200, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseJpegScaleDenominator(c.w, c.h, c.coverW, c.coverH), c.denominator)
            << c.w << "x" << c.h << " to cover " << c.coverW << "x" << c.coverH;
}

TEST(ImageFile, DecodesJpegToSizeWithDctScaling) {
    test::TempFolder dir;
    const std::string path = dir.Write("big.jpg", Encode(Smooth(161, 121), kImageTypeJpeg));
    struct Case {
        int coverW, coverH, w, h;
    };
    // From 161 x 121 the possible results are 21 x 16, 41 x 31, 81 x 61 and the full size. One
    // more column than a step can give, such as 42 after 41, moves to the next larger one. One
    // demanding side is enough: 82 x 10 decodes in full.
    for (const Case& c : {Case{20, 15, 21, 16}, Case{22, 15, 41, 31}, Case{41, 31, 41, 31},
                          Case{42, 31, 81, 61}, Case{82, 10, 161, 121}, Case{0, 0, 161, 121}}) {
        LoadOptions options;
        options.coverWidth = c.coverW;
        options.coverHeight = c.coverH;
        LoadedImage loaded = LoadImage(path, options);
        ASSERT_TRUE(loaded.Ok()) << loaded.error;
        EXPECT_EQ(loaded.raster.Width(), c.w) << c.coverW;
        EXPECT_EQ(loaded.raster.Height(), c.h) << c.coverW;
        // The size in the file is reported unscaled, so callers can still tell how large the
        // original is.
        EXPECT_EQ(loaded.fileWidth, 161);
        EXPECT_EQ(loaded.fileHeight, 121);
    }
    // No decoder scale gives 30 x 20, as its neighbours are 21 x 16 and 41 x 31. The exact size
    // has to come from a resampling step after the decode.
    LoadedImage fitted = LoadImageAtSize(path, 30, 20, ResampleMode::kBilinear);
    ASSERT_TRUE(fitted.Ok()) << fitted.error;
    EXPECT_EQ(fitted.raster.Width(), 30);
    EXPECT_EQ(fitted.raster.Height(), 20);
    // Downscaled by the decoder, the smooth picture keeps its colours.
    EXPECT_NEAR(fitted.raster.Pixel(15, 10)[2], 128, 4);
    // Column 15 of 30 lies in the middle of the blue ramp, where the value is about 128. The wider
    // margin allows for the slope; red is flat and gets 4.
    EXPECT_NEAR(fitted.raster.Pixel(15, 10)[0], 128, 10);
}

TEST(ImageFile, LoadsOnSeveralThreadsAtOnce) {
    test::TempFolder dir;
    std::vector<std::pair<std::string, Raster>> files;
    for (int type : {kImageTypePng, kImageTypeBmp, kImageTypeGif, kImageTypeTiff, kImageTypeJpeg}) {
        Raster r = type == kImageTypeJpeg ? Smooth(64, 48) : Pattern(16, 16);  // GIF keeps 256 colours
        // Encode reads r before the new element is built, and std::move by itself moves nothing,
        // so the order in which the arguments are evaluated does not matter.
        files.emplace_back(dir.Write("t" + std::to_string(type), Encode(r, type)), std::move(r));
    }
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 20; ++i) {
                // Starting at t and stepping by i, the eight threads spread over the five files
                // while still meeting on some of them. The list itself is no longer changed at
                // this point, so it needs no lock.
                const auto& [path, original] = files[static_cast<std::size_t>((t + i) % files.size())];
                LoadedImage loaded = LoadImage(path);
                if (!loaded.Ok() || MaxDifference(loaded.raster, original) > 8) ++failures;
            }
        });
    for (std::thread& t : threads) t.join();
    // The threads just count their failures in the atomic; the verdict is given here, after the
    // joins have made sure that the loads are done.
    EXPECT_EQ(failures, 0);
}

// ---- PNG files made here, in every layout the decoder must handle ----

namespace {

// The length field counts the data alone, while the checksum covers the type and the data. That is
// why the two are joined before crc32 is called.
void Chunk(std::string& png, const char* type, const std::string& data) {
    Be32(png, static_cast<std::uint32_t>(data.size()));
    const std::string body = type + data;
    png += body;
    Be32(png, static_cast<std::uint32_t>(
                  crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

// Describes how a test PNG stores its pixels. An empty palette or transparency leaves out that
// chunk altogether.
struct PngLayout {
    int colourType;  // 0 grey, 2 RGB, 3 palette, 4 grey + alpha, 6 RGBA
    int depth;
    bool interlaced = false;
    std::string palette;       // PLTE: R, G, B a entry
    std::string transparency;  // tRNS
};

// sample(x, y) gives the pixel's samples in the file's order, each 0..2^depth-1. Rows are
// written unfiltered; an interlaced file holds the seven passes of Adam7.
std::string PngFile(int w, int h, const PngLayout& layout,
                    const std::function<std::vector<int>(int, int)>& sample) {
    const int depth = layout.depth;
    // Builds one line of the file: the filter byte 0, then the samples of the pixels x0, x0 + dx
    // and so on. A plain row uses 0 and 1; an interlaced pass gives its own start and step.
    auto rowOf = [&](int y, int x0, int dx) {
        std::string row(1, '\0');
        int bits = 0, acc = 0;
        for (int x = x0; x < w; x += dx)
            for (int v : sample(x, y)) {
                // Samples of 16 bits are written whole, high byte first, and bypass the bit
                // packing below.
                if (depth == 16) {
                    row += static_cast<char>(v >> 8);
                    row += static_cast<char>(v & 255);
                    continue;
                }
                // Smaller samples are packed from the high bits down: at 4 bits, 3 followed by 5
                // becomes 0x35. At a depth of 8 the byte is full after each sample. Depths of 1,
                // 2, 4 and 8 divide a byte evenly, so the count meets 8 exactly.
                acc = (acc << depth) | v;
                bits += depth;
                if (bits == 8) {
                    row += static_cast<char>(acc);
                    acc = bits = 0;
                }
            }
        // A row that ends inside a byte is moved to the high bits and filled with zeros. With 37
        // pixels of 4 bits the last one stands alone, and a 9 becomes 0x90.
        if (bits > 0) row += static_cast<char>(acc << (8 - bits));
        return row;
    };
    std::string raw;
    if (layout.interlaced) {
        // Each pass is given as first column, first row, column step and row step.
        const int passes[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                  {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
        // A pass that starts to the right of a narrow picture has no pixels and must add nothing,
        // not even filter bytes, hence the test on its first column. A pass that starts below the
        // picture drops out through the row loop.
        for (const auto& p : passes)
            if (p[0] < w)
                for (int y = p[1]; y < h; y += p[3]) raw += rowOf(y, p[0], p[2]);
    } else {
        for (int y = 0; y < h; ++y) raw += rowOf(y, 0, 1);
    }
    // compressBound gives room for the worst case. compress2 then sets size to the bytes really
    // used, and the string is cut to that length before it becomes a chunk.
    std::string packed(compressBound(static_cast<uLong>(raw.size())), '\0');
    uLongf size = static_cast<uLongf>(packed.size());
    EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
                        reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()), 9),
              Z_OK);
    packed.resize(size);

    std::string png = "\x89PNG\r\n\x1A\n";
    std::string header;
    Be32(header, static_cast<std::uint32_t>(w));
    Be32(header, static_cast<std::uint32_t>(h));
    // After the size come depth, colour type, compression 0, filter method 0 and the interlace
    // flag, making 13 bytes with the two sizes.
    header += Bytes({depth, layout.colourType, 0, 0, layout.interlaced ? 1 : 0});
    Chunk(png, "IHDR", header);
    // The order matters to a decoder: the palette comes before its transparency, and both come
    // before the pixel data.
    if (!layout.palette.empty()) Chunk(png, "PLTE", layout.palette);
    if (!layout.transparency.empty()) Chunk(png, "tRNS", layout.transparency);
    Chunk(png, "IDAT", packed);
    Chunk(png, "IEND", "");
    return png;
}

// One kind of PNG: its layout, its samples and the B, G, R, A each pixel must load as.
struct PngKind {
    const char* name;
    PngLayout layout;
    // Gives the samples as the file stores them, in file order: R, G, B and so on, or one palette
    // index. The member after it gives the loaded pixel as B, G, R, A, so the two orders differ on
    // purpose.
    std::function<std::vector<int>(int, int)> sample;
    std::function<std::array<int, 4>(int, int)> expected;
    bool alpha;
    int tolerance;  // 16-bit samples round to 8 bits
};

std::vector<PngKind> PngKinds() {
    // The four channels follow different formulas, so that swapped channels or a shifted pixel
    // show up as a difference.
    auto r = [](int x, int y) { return (x * 37 + y * 11) % 256; };
    auto g = [](int x, int y) { return (y * 53 + x * 5) % 256; };
    auto b = [](int x, int y) { return (x * y * 7 + 60) % 256; };
    auto a = [](int x, int y) { return (x * 29 + y * 61 + 15) % 256; };
    std::string palette, transparency;
    // Entry i is red i * 16, green 255 - i * 16 and blue i * 7. The expected colours further down
    // repeat these formulas, so both places must change together.
    for (int i = 0; i < 16; ++i) palette += Bytes({i * 16, 255 - i * 16, i * 7});
    // Just 12 of the 16 entries get a transparency value, the largest being 11 * 23 = 253. A
    // decoder must treat the entries beyond the end of the list as opaque.
    for (int i = 0; i < 12; ++i) transparency += static_cast<char>(i * 23);  // entries 12..15 opaque
    auto index = [](int x, int y) { return (x + 3 * y) % 16; };
    // The remainder keeps the samples within 16 bits; without it the far corner of a 37 x 29
    // picture would reach 92552.
    auto grey16 = [](int x, int y) { return (x * 1811 + y * 977) % 65536; };
    auto rgb = [=](int x, int y) { return std::vector<int>{r(x, y), g(x, y), b(x, y)}; };
    auto rgba = [=](int x, int y) { return std::vector<int>{r(x, y), g(x, y), b(x, y), a(x, y)}; };
    auto opaque = [=](int x, int y) { return std::array<int, 4>{b(x, y), g(x, y), r(x, y), 255}; };
    auto clear = [=](int x, int y) { return std::array<int, 4>{b(x, y), g(x, y), r(x, y), a(x, y)}; };
    return {
        {"RGB", {2, 8, false, {}, {}}, rgb, opaque, false, 0},
        {"RGBA", {6, 8, false, {}, {}}, rgba, clear, true, 0},
        {"palette of 4 bits with tRNS",
         {3, 4, false, palette, transparency},
         [=](int x, int y) { return std::vector<int>{index(x, y)}; },
         [=](int x, int y) {
             const int i = index(x, y);
             return std::array<int, 4>{i * 7, 255 - i * 16, i * 16, i < 12 ? i * 23 : 255};
         },
         true,
         0},
        {"grey of 16 bits",
         {0, 16, false, {}, {}},
         [=](int x, int y) { return std::vector<int>{grey16(x, y)}; },
         [=](int x, int y) {
             // Scales 0..65535 to 0..255 with rounding: 1811 gives (461805 + 32767) / 65535 = 7. A
             // decoder may round differently by one, which is why this kind has a tolerance of 1.
             const int v = (grey16(x, y) * 255 + 32767) / 65535;
             return std::array<int, 4>{v, v, v, 255};
         },
         false,
         1},
        {"grey and alpha",
         {4, 8, false, {}, {}},
         [=](int x, int y) {
             return std::vector<int>{g(x, y), a(x, y)};
         },
         [=](int x, int y) {
             return std::array<int, 4>{g(x, y), g(x, y), g(x, y), a(x, y)};
         },
         true,
         0},
        {"RGB interlaced", {2, 8, true, {}, {}}, rgb, opaque, false, 0},
        {"RGBA interlaced", {6, 8, true, {}, {}}, rgba, clear, true, 0},
    };
}

}  // namespace

TEST(PngFile, DecodesEveryKindToTheExpectedPixels) {
    for (const PngKind& kind : PngKinds()) {
        SCOPED_TRACE(kind.name);
        // Neither side is a multiple of 8, so the interlaced passes end with incomplete blocks and
        // 4-bit rows end inside a byte.
        const int w = 37, h = 29;
        LoadedImage loaded = LoadImageFromMemory(PngFile(w, h, kind.layout, kind.sample));
        ASSERT_TRUE(loaded.Ok()) << loaded.error;
        EXPECT_EQ(loaded.type, kImageTypePng);
        EXPECT_EQ(loaded.raster.HasAlpha(), kind.alpha);
        ASSERT_EQ(loaded.raster.Width(), w);
        ASSERT_EQ(loaded.raster.Height(), h);
        // The largest difference is collected and checked once, so a broken decoder gives one
        // failure for each kind and not a thousand.
        int worst = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::array<int, 4> want = kind.expected(x, y);
                const std::uint8_t* p = loaded.raster.Pixel(x, y);
                // Pictures without alpha have three bytes a pixel, so the fourth expected value is
                // compared just where the raster has one.
                for (int c = 0; c < loaded.raster.BytesPerPixel(); ++c)
                    worst = std::max(worst, std::abs(p[c] - want[static_cast<std::size_t>(c)]));
            }
        EXPECT_LE(worst, kind.tolerance);
    }
}

// Decoded to size, a PNG gives the very bytes of the full decode resampled with the same
// filter: the rows go through Resample's integer weights as they arrive.
TEST(PngFile, DecodedToSizeMatchesTheFullDecodeResampled) {
    test::TempFolder dir;
    struct Size {
        int w, h;
    };
    // The sizes cover shrinking both ways, changing one side while the other keeps its 37 or 29,
    // enlarging, and a single pixel.
    const Size sizes[] = {{10, 7}, {3, 2}, {20, 29}, {37, 12}, {50, 40}, {1, 1}};
    for (const PngKind& kind : PngKinds()) {
        const std::string path =
            dir.Write(std::string(kind.name) + ".png", PngFile(37, 29, kind.layout, kind.sample));
        const LoadedImage full = LoadImage(path);
        ASSERT_TRUE(full.Ok()) << full.error;
        for (ResampleMode mode : {ResampleMode::kNearest, ResampleMode::kBilinear, ResampleMode::kBicubic})
            for (const Size& size : sizes) {
                SCOPED_TRACE(std::string(kind.name) + " to " + std::to_string(size.w) + "x" +
                             std::to_string(size.h) + " mode " + std::to_string(static_cast<int>(mode)));
                const LoadedImage fitted = LoadImageAtSize(path, size.w, size.h, mode);
                ASSERT_TRUE(fitted.Ok()) << fitted.error;
                // The file size must stay that of the stored picture even though the decode went
                // straight to another size.
                EXPECT_EQ(fitted.fileWidth, 37);
                EXPECT_EQ(fitted.fileHeight, 29);
                // The difference must be 0, and that also requires the same format, as
                // MaxDifference gives -1 for a mismatch. Decoding by rows may therefore not choose
                // another alpha layout or rounding than the full path.
                EXPECT_EQ(MaxDifference(fitted.raster, Resample(full.raster, size.w, size.h, mode)), 0);
            }
    }
}

TEST(PngFile, DamagedFilesFailWithTheReason) {
    const PngKind kind = PngKinds()[0];
    const std::string png = PngFile(64, 48, kind.layout, kind.sample);
    const std::size_t idat = png.find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    // The letters IEND are preceded by the 4-byte length of their chunk, so stepping back 4 gives
    // the first byte after the pixel data's checksum.
    const std::size_t idatEnd = png.find("IEND") - 4;  // the IDAT chunk's CRC ends here
    std::string badData = png;
    // The data starts 4 bytes after the letters IDAT, so this changes its seventh byte, inside the
    // compressed stream and past the zlib header.
    badData[idat + 10] = static_cast<char>(badData[idat + 10] ^ 0x55);
    std::string badCrc = png;
    // Changes the last byte of the checksum and leaves the pixel data intact. The file has to be
    // refused although its pixels would decode.
    badCrc[idatEnd - 1] = static_cast<char>(badCrc[idatEnd - 1] ^ 1);
    std::string badHeaderCrc = png;
    // Byte 16 follows the 8-byte signature, the chunk length and the letters IHDR: it is the
    // highest byte of the width. The stated checksum no longer fits.
    badHeaderCrc[16] = static_cast<char>(badHeaderCrc[16] ^ 1);
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"pixel data garbled", badData, "IDAT: invalid"},
        {"pixel data under a wrong CRC", badCrc, "IDAT: CRC error"},
        {"header changed under its CRC", badHeaderCrc, "CRC error"},
        {"cut inside the pixel data", png.substr(0, idat + 40), "the file is truncated"},
        {"cut inside the header", png.substr(0, 20), "the file is truncated"},
    };
    test::TempFolder dir;
    // Each damaged file goes through the full decode, the decode to size and the check. The three
    // must give the same reason, so that what the check reports is what a load would say.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LoadedImage whole = LoadImageFromMemory(c.bytes);
        EXPECT_FALSE(whole.Ok());
        EXPECT_EQ(whole.error.rfind("PNG: ", 0), 0u) << whole.error;
        EXPECT_NE(whole.error.find(c.reason), std::string::npos) << whole.error;
        const std::string path = dir.Write("bad.png", c.bytes);
        const LoadedImage fitted = LoadImageAtSize(path, 16, 12, ResampleMode::kBilinear);
        EXPECT_FALSE(fitted.Ok());
        EXPECT_TRUE(fitted.raster.IsEmpty());
        EXPECT_NE(fitted.error.find(c.reason), std::string::npos) << fitted.error;
        // The check before an add reads it as the loader does, whole end chunk or not.
        const ImageInfo checked = CheckImageFile(path);
        EXPECT_NE(checked.error.find(c.reason), std::string::npos) << checked.error;
    }
    // Every pixel arrived: a missing end chunk loses nothing.
    const LoadedImage noEnd = LoadImageFromMemory(png.substr(0, png.size() - 12));
    EXPECT_TRUE(noEnd.Ok()) << noEnd.error;
}

// ---- turns, flips and crop ----

namespace {

// 3 x 2 with distinct corners: a b c / d e f, as blue values 1..6.
Raster Corners(PixelFormat format = PixelFormat::kBgr24) {
    // Green, red and alpha are 10, 20 and 30 times the blue value. With v up to 6 the largest is
    // 180, so nothing wraps and the ratios can be tested after a move.
    Raster r = Raster::Create(3, 2, format);
    int v = 1;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            std::uint8_t* p = r.Pixel(x, y);
            p[0] = static_cast<std::uint8_t>(v);
            p[1] = static_cast<std::uint8_t>(v * 10);
            p[2] = static_cast<std::uint8_t>(v * 20);
            if (format == PixelFormat::kBgra32) p[3] = static_cast<std::uint8_t>(v * 30);
            ++v;
        }
    return r;
}

}  // namespace

TEST(Transform, TurnsAndFlipsMoveTheCorners) {
    struct Case {
        const char* name;
        // A plain function pointer, which Rotate180, Flip and Mirror fit directly. The lambdas
        // capture nothing, so they convert to it too; the quarter turns are wrapped because their
        // result is checked.
        void (*apply)(Raster&);
        int w, h;
        std::vector<int> blues;
    };
    // From 1 2 3 over 4 5 6, a left turn brings the right column 3 6 to the top, and a right turn
    // brings up the left column read from below, 4 1. Width and height change places for these two
    // and stay for the rest.
    const Case cases[] = {
        {"left", [](Raster& r) { EXPECT_TRUE(RotateLeft(r)); }, 2, 3, {3, 6, 2, 5, 1, 4}},
        {"right", [](Raster& r) { EXPECT_TRUE(RotateRight(r)); }, 2, 3, {4, 1, 5, 2, 6, 3}},
        {"half", Rotate180, 3, 2, {6, 5, 4, 3, 2, 1}},
        {"flip", Flip, 3, 2, {4, 5, 6, 1, 2, 3}},
        {"mirror", Mirror, 3, 2, {3, 2, 1, 6, 5, 4}},
        {"left then right",
         [](Raster& r) {
             RotateLeft(r);
             RotateRight(r);
         },
         3,
         2,
         {1, 2, 3, 4, 5, 6}},
        {"flip then mirror",
         [](Raster& r) {
             Flip(r);
             Mirror(r);
         },
         3,
         2,
         {6, 5, 4, 3, 2, 1}},
    };
    for (PixelFormat format : {PixelFormat::kBgr24, PixelFormat::kBgra32})
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            Raster r = Corners(format);
            c.apply(r);
            EXPECT_EQ(r.Width(), c.w);
            EXPECT_EQ(r.Height(), c.h);
            EXPECT_EQ(Blues(r), c.blues);
            // Whole pixels travel together.
            const std::uint8_t* p = r.Pixel(0, 0);
            // The ratios set up in Corners must still hold, so a turn that moves the bytes of a
            // pixel separately would be found here.
            EXPECT_EQ(p[1], p[0] * 10);
            EXPECT_EQ(p[2], p[0] * 20);
            if (format == PixelFormat::kBgra32) {
                EXPECT_EQ(p[3], p[0] * 30);
            }
        }
}

TEST(Transform, TurnsPicturesLargerThanOneTile) {
    Raster r = Pattern(150, 70);
    const Raster original = r.Clone();
    // A right turn takes (x, y) to (height - 1 - y, x). With a height of 70, the top-right pixel
    // (149, 0) goes to (69, 149) and the bottom-left one (0, 69) to (0, 0).
    ASSERT_TRUE(RotateRight(r));
    EXPECT_EQ(std::memcmp(r.Pixel(69, 149), original.Pixel(149, 0), 3), 0);
    EXPECT_EQ(std::memcmp(r.Pixel(0, 0), original.Pixel(0, 69), 3), 0);
    // A second right turn must equal a half turn, which compares the whole picture and not just
    // the two corners above.
    ASSERT_TRUE(RotateRight(r));
    Raster half = original.Clone();
    Rotate180(half);
    EXPECT_EQ(MaxDifference(r, half), 0);
}

TEST(Transform, CropClampsToThePictureAndRefusesEmptyResults) {
    struct Case {
        int left, top, right, bottom;
        bool ok;
        std::vector<int> blues;
    };
    // Right and bottom are exclusive: 1, 0, 3, 2 keeps columns 1 and 2 of both rows. Limits beyond
    // the picture are drawn in, and corners given in reverse are put in order, so 3, 1, 0, 0 gives
    // the top row.
    const Case cases[] = {
        {1, 0, 3, 2, true, {2, 3, 5, 6}}, {-5, -5, 2, 1, true, {1, 2}},
        {2, 1, 100, 100, true, {6}},      {3, 1, 0, 0, true, {1, 2, 3}},  // corners given the other way round
        {1, 0, 1, 2, false, {}},          {3, 0, 10, 2, false, {}},       // entirely right of the picture
        {-4, -4, -1, -1, false, {}},
    };
    for (const Case& c : cases) {
        Raster r = Corners();
        EXPECT_EQ(Crop(r, c.left, c.top, c.right, c.bottom), c.ok) << c.left << "," << c.top;
        // After a refused crop the raster must be exactly as before, so callers can go on using
        // it.
        EXPECT_EQ(Blues(r), c.ok ? c.blues : Blues(Corners()));
    }
}

TEST(Transform, CropKeepsThePixelsInTheirOwnBufferWithATightStride) {
    Raster r = Raster::Create(7, 5, PixelFormat::kBgr24);  // stride 24 for 21 bytes
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) r.Pixel(x, y)[0] = static_cast<std::uint8_t>(10 * y + x);
    // The pointer is kept to show that the crop moves its rows within the same memory and does not
    // allocate a new block.
    const std::uint8_t* buffer = r.Data();
    ASSERT_TRUE(Crop(r, 2, 1, 6, 4));
    EXPECT_EQ(r.Data(), buffer);
    EXPECT_EQ(r.Width(), 4);
    EXPECT_EQ(r.Height(), 3);
    // Four pixels of 3 bytes are 12, down from the 24 of the original row. Code that remembered
    // the old stride would read the wrong rows after a crop.
    EXPECT_EQ(r.Stride(), 12);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(r.Pixel(x, y)[0], 10 * (y + 1) + x + 2) << x << "," << y;
}

// ---- compositing ----

TEST(Compose, DrawKeyedSkipsTheKeyColourAndClips) {
    // The background is 9 throughout, a value the source does not have, so untouched and copied
    // pixels can be told apart in one list.
    Raster dst = Raster::Create(4, 3, PixelFormat::kBgr24);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) std::memset(dst.Pixel(x, y), 9, 3);
    Raster src = Raster::Create(2, 2, PixelFormat::kBgr24);
    std::memset(src.Pixel(0, 0), 100, 3);
    std::memset(src.Pixel(1, 0), 0, 3);  // black: the key
    std::memset(src.Pixel(0, 1), 150, 3);
    std::memset(src.Pixel(1, 1), 200, 3);

    Raster a = dst.Clone();
    // The source lands at (1, 1) to (2, 2). Its black pixel equals the key, so (2, 1) keeps the 9
    // while the other three are copied.
    DrawKeyed(a, src, 1, 1, Rgb{0, 0, 0});
    EXPECT_EQ(Blues(a), (std::vector<int>{9, 9, 9, 9, 9, 100, 9, 9, 9, 150, 200, 9}));

    Raster b = dst.Clone();
    // Without a key black is copied like other colours, which is why a 0 appears. The second
    // source row would fall on row 3 and is cut off.
    DrawKeyed(b, src, -1, 2, std::nullopt);  // only (1, 0) of src lands, at (0, 2)
    EXPECT_EQ(Blues(b), (std::vector<int>{9, 9, 9, 9, 9, 9, 9, 9, 0, 9, 9, 9}));

    Raster c = dst.Clone();
    // Both positions miss the target by exactly one step: column 4 is just past its right edge,
    // and a 2 x 2 source at (-2, -2) ends at -1.
    DrawKeyed(c, src, 4, 0, Rgb{0, 0, 0});
    DrawKeyed(c, src, -2, -2, Rgb{0, 0, 0});
    EXPECT_EQ(MaxDifference(c, dst), 0);
}

TEST(Compose, DrawKeyedAcrossFormats) {
    Raster dst = Raster::Create(2, 1, PixelFormat::kBgra32);
    Raster src = Raster::Create(2, 1, PixelFormat::kBgr24);
    std::memcpy(src.Pixel(0, 0), "\x01\x02\x03", 3);
    std::memcpy(src.Pixel(1, 0), "\x10\x20\x30", 3);
    // The key is given as red, green, blue and the bytes as blue, green, red, so 10 20 30 in
    // memory matches it. That pixel is left at four zeros, while the copied one gets an alpha of
    // FF from a source that has none.
    DrawKeyed(dst, src, 0, 0, Rgb{0x30, 0x20, 0x10});
    EXPECT_EQ(std::memcmp(dst.Pixel(0, 0), "\x01\x02\x03\xFF", 4), 0);
    EXPECT_EQ(std::memcmp(dst.Pixel(1, 0), "\x00\x00\x00\x00", 4), 0);

    Raster src32 = Raster::Create(1, 1, PixelFormat::kBgra32);
    std::memcpy(src32.Pixel(0, 0), "\x05\x06\x07\x40", 4);
    // Between two 32-bit rasters the pixel is taken over with its alpha of 40 and is not blended.
    // A 24-bit target, tested next, simply loses that byte.
    DrawKeyed(dst, src32, 1, 0, std::nullopt);
    EXPECT_EQ(std::memcmp(dst.Pixel(1, 0), "\x05\x06\x07\x40", 4), 0);
    Raster dst24 = Raster::Create(1, 1, PixelFormat::kBgr24);
    DrawKeyed(dst24, src32, 0, 0, std::nullopt);
    EXPECT_EQ(std::memcmp(dst24.Pixel(0, 0), "\x05\x06\x07", 3), 0);
}

TEST(Compose, FillRectBlendsByTheDocumentedArithmetic) {
    Raster r = Raster::Create(3, 2, PixelFormat::kBgr24);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) std::memcpy(r.Pixel(x, y), "\x64\xC8\x00", 3);  // B 100, G 200, R 0
    FillRect(r, 1, -1, 10, 2, 0x80FF0010, BlendMode::kSourceOver);                  // a 128, R 255, G 0, B 16
    // B: (16*128 + 100*127 + 127) / 255 = 58; G: (0 + 200*127 + 127) / 255 = 100; R: (255*128 + 127) / 255 =
    // 128
    EXPECT_EQ(std::memcmp(r.Pixel(1, 0), "\x3A\x64\x80", 3), 0);
    // The fill is ten columns wide from column 1 and starts one row above the picture, so it is
    // cut to columns 1 and 2 of row 0. Column 0 and row 1 must keep their colour.
    EXPECT_EQ(std::memcmp(r.Pixel(2, 0), "\x3A\x64\x80", 3), 0);
    EXPECT_EQ(std::memcmp(r.Pixel(0, 0), "\x64\xC8\x00", 3), 0);
    EXPECT_EQ(std::memcmp(r.Pixel(1, 1), "\x64\xC8\x00", 3), 0);
    // With alpha 0, drawing over leaves the pixel alone, whereas the copy mode on the next line
    // writes the same colour regardless. 0x123456 is stored as 56 34 12.
    FillRect(r, 0, 1, 1, 1, 0x00123456, BlendMode::kSourceOver);
    EXPECT_EQ(std::memcmp(r.Pixel(0, 1), "\x64\xC8\x00", 3), 0);
    FillRect(r, 0, 1, 1, 1, 0x00123456, BlendMode::kSourceCopy);
    EXPECT_EQ(std::memcmp(r.Pixel(0, 1), "\x56\x34\x12", 3), 0);

    Raster a = Raster::Create(2, 1, PixelFormat::kBgra32);
    std::memcpy(a.Pixel(0, 0), "\x64\xC8\x00\x80", 4);  // half-transparent
    // Here the target has an alpha of 128 of its own, so the colours must be weighed by both
    // alphas and divided by the resulting one.
    FillRect(a, 0, 0, 1, 1, 0x80FF0010, BlendMode::kSourceOver);
    // outA = 128 + (128*127 + 127)/255 = 192; B = (16*128*255 + 100*128*127 + 96*255) / (192*255) = 44
    // G = (0 + 200*128*127 + 24480) / 48960 = 66; R = (255*128*255 + 0 + 24480) / 48960 = 170
    EXPECT_EQ(std::memcmp(a.Pixel(0, 0), "\x2C\x42\xAA\xC0", 4), 0);
    // The copy mode stores the colour with its alpha of 40 unchanged, without regard to what was
    // there.
    FillRect(a, 1, 0, 1, 1, 0x40010203, BlendMode::kSourceCopy);
    EXPECT_EQ(std::memcmp(a.Pixel(1, 0), "\x03\x02\x01\x40", 4), 0);
}

// ---- resampling ----

TEST(Resample, NearestPicksTheSourcePixelUnderEachCentre) {
    // The centre of target pixel i lies at (i + 0.5) * 3 / 2 in the source: 0.75 and 2.25, so
    // pixels 0 and 2 are taken and the middle one is skipped.
    EXPECT_EQ(Blues(Resample(GrayRow({10, 20, 30}), 2, 1, ResampleMode::kNearest)),
              (std::vector<int>{10, 30}));
    // Enlarging from 2 to 5 puts the centres at 0.2, 0.6, 1.0, 1.4 and 1.8. The one at exactly 1.0
    // belongs to the second pixel, which therefore appears three times.
    EXPECT_EQ(Blues(Resample(GrayRow({10, 20}), 5, 1, ResampleMode::kNearest)),
              (std::vector<int>{10, 10, 20, 20, 20}));
    Raster column = Raster::Create(1, 3, PixelFormat::kBgr24);
    for (int y = 0; y < 3; ++y) std::memset(column.Pixel(0, y), 10 * (y + 1), 3);
    EXPECT_EQ(Blues(Resample(column, 1, 2, ResampleMode::kNearest)), (std::vector<int>{10, 30}));
}

TEST(Resample, FiltersMatchHandComputedPixels) {
    struct Case {
        const char* name;
        std::vector<int> src;
        int width;
        ResampleMode mode;
        std::vector<int> expected;
    };
    const Case cases[] = {
        // c = 0.25, 0.75, 1.25, 1.75: weights .75/.25 at the inner pixels, edges alone.
        {"bilinear up", {0, 255}, 4, ResampleMode::kBilinear, {0, 64, 191, 255}},
        // f = 2: weights 3/7, 3/7, 1/7 -> 500/7 = 71.4 and 820/7 = 117.1.
        {"bilinear down", {0, 100, 200, 40}, 2, ResampleMode::kBilinear, {71, 117}},
        // x = 1: K(0.25) = 0.8671875 and K(0.75) = 0.2265625, normalised: 255 * 0.2071 = 52.8.
        {"bicubic up", {0, 255}, 4, ResampleMode::kBicubic, {0, 53, 202, 255}},
        {"same width", {7, 99, 3}, 3, ResampleMode::kBicubic, {7, 99, 3}},
    };
    // Each case runs along a row and then along a column, so the horizontal and the vertical pass
    // must agree on weights and rounding: 63.75 becomes 64 and 191.25 becomes 191 in both.
    for (const Case& c : cases) {
        Raster src = Raster::Create(static_cast<int>(c.src.size()), 1, PixelFormat::kBgr24);
        for (std::size_t i = 0; i < c.src.size(); ++i)
            std::memset(src.Pixel(static_cast<int>(i), 0), c.src[i], 3);
        EXPECT_EQ(Blues(Resample(src, c.width, 1, c.mode)), c.expected) << c.name;
        // The same numbers along a column.
        Raster column = Raster::Create(1, src.Width(), PixelFormat::kBgr24);
        // Copies the row's pixels one by one, since the pixels of a column lie a whole stride
        // apart.
        for (int i = 0; i < src.Width(); ++i) std::memcpy(column.Pixel(0, i), src.Pixel(i, 0), 3);
        EXPECT_EQ(Blues(Resample(column, 1, c.width, c.mode)), c.expected) << c.name << " (column)";
    }
}

TEST(Resample, KeepsAFlatColourExactlyAtAnyScale) {
    // The four channels have different values, among them one near the top of the range. If the
    // weights of a pixel did not add up to exactly one, some channel would be off by a step; alpha
    // is held to the same rule.
    Raster flat = Raster::Create(97, 61, PixelFormat::kBgra32);
    for (int y = 0; y < 61; ++y)
        for (int x = 0; x < 97; ++x) std::memcpy(flat.Pixel(x, y), "\x11\x80\xFE\xC3", 4);
    for (ResampleMode mode : {ResampleMode::kNearest, ResampleMode::kBilinear, ResampleMode::kBicubic})
        for (auto [w, h] : {std::pair{13, 7}, std::pair{200, 150}, std::pair{1, 1}, std::pair{97, 3}}) {
            Raster out = Resample(flat, w, h, mode);
            // Checked with ASSERT before the pixel loop, because an empty result would leave
            // nothing to read.
            ASSERT_EQ(out.Width(), w);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) ASSERT_EQ(std::memcmp(out.Pixel(x, y), "\x11\x80\xFE\xC3", 4), 0);
        }
}

TEST(Resample, RefusesMismatchedRasters) {
    Raster dst = Raster::Create(2, 2, PixelFormat::kBgra32);
    // The source has 24 bits and the target 32, and ResampleInto does not convert, so it reports
    // false. An empty source is refused too, and Resample answers a width of 0 with an empty
    // raster.
    EXPECT_FALSE(ResampleInto(Pattern(4, 4), dst, ResampleMode::kBilinear));
    EXPECT_FALSE(ResampleInto(Raster(), dst, ResampleMode::kBilinear));
    EXPECT_TRUE(Resample(Pattern(4, 4), 0, 3, ResampleMode::kBicubic).IsEmpty());
    EXPECT_TRUE(Resample(Raster(), 3, 3, ResampleMode::kBicubic).IsEmpty());
}

TEST(ImageFile, AnAnimatedGifGivesEveryFrameWhole) {
    test::TempFolder dir;
    // Frame 1 fills 2 x 2 with red; frame 2 paints green over the bottom-right pixel only;
    // frame 3 paints blue over the top row. Coalesced, each frame shows what is on screen.
    const std::array<std::uint32_t, 4> palette{0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    const std::string gif =
        test::MakeGif(2, 2, palette, {{0, 0, 2, 2, {0, 0, 0, 0}}, {1, 1, 1, 1, {1}}, {0, 0, 2, 1, {2, 2}}});
    const std::string path = dir.Write("three.gif", gif);
    const LoadedFrames loaded = LoadAllFrames(path);
    ASSERT_TRUE(loaded.Ok()) << loaded.error;
    ASSERT_EQ(loaded.frames.size(), 3u);
    // Puts a pixel back together as 0xRRGGBB, so it can be compared directly with the palette
    // entries.
    const auto rgb = [&](int frame, int x, int y) {
        const std::uint8_t* p = loaded.frames[static_cast<std::size_t>(frame)].Pixel(x, y);
        return (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
    };
    for (const Raster& frame : loaded.frames) {
        ASSERT_EQ(frame.Width(), 2);
        ASSERT_EQ(frame.Format(), PixelFormat::kBgra32);
        EXPECT_EQ(frame.Pixel(0, 0)[3], 255);
    }
    EXPECT_EQ(rgb(0, 1, 1), 0xFF0000u);
    EXPECT_EQ(rgb(1, 1, 1), 0x00FF00u);
    // The second frame stores a single pixel. Red at (0, 0) shows that the first frame was kept
    // below it; a frame handed out alone would have nothing there.
    EXPECT_EQ(rgb(1, 0, 0), 0xFF0000u);
    EXPECT_EQ(rgb(2, 0, 0), 0x0000FFu);
    // Green here comes from the second frame and survives the third, which paints just the top
    // row. The result depends on the frames being applied in order.
    EXPECT_EQ(rgb(2, 1, 1), 0x00FF00u);

    // A still picture is one frame; a folder and a broken file fail with a reason.
    EXPECT_EQ(LoadAllFrames(dir.Write("one.gif", test::MakeGif(2, 2, palette, {{0, 0, 2, 2, {3, 3, 3, 3}}})))
                  .frames.size(),
              1u);
    EXPECT_FALSE(LoadAllFrames(dir.Path()).Ok());
    // Twenty bytes end before the first frame, so there is nothing to return but the reason.
    const LoadedFrames broken = LoadAllFrames(dir.Write("broken.gif", gif.substr(0, 20)));
    EXPECT_FALSE(broken.Ok());
    EXPECT_FALSE(broken.error.empty());
}

TEST(ImageFile, BmpRowsOfAnOddWidthArePaddedAndReadBack) {
    test::TempFolder dir;
    // Width 5 is chosen because its 15 bytes do not fill a multiple of four. The values reach at
    // most 160 + 20 + 2 = 182, so none of them wraps.
    Raster original = Raster::Create(5, 3, PixelFormat::kBgr24);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            for (int c = 0; c < 3; ++c)
                original.Pixel(x, y)[c] = static_cast<std::uint8_t>(x * 40 + y * 10 + c);
    std::string bytes, error;
    ASSERT_TRUE(EncodeImage(original, kImageTypeBmp, bytes, {}, &error)) << error;
    // The 54 bytes are the file header of 14 and the picture header of 40. Without the padding
    // byte in each row the size would be 99 and not 102.
    EXPECT_EQ(bytes.size(), 54u + 16u * 3u);  // 15 bytes a row, padded to 16
    // Reading must skip the padding again. If it did not, each further row would be shifted by one
    // more byte and the colours would no longer match.
    const LoadedImage read = LoadImage(dir.Write("odd.bmp", bytes));
    ASSERT_TRUE(read.Ok()) << read.error;
    ASSERT_EQ(read.raster.Width(), 5);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(read.raster.Pixel(x, y)[c], original.Pixel(x, y)[c]) << x << "," << y;
}
