// BMP files of the three Windows headers at 16, 24 and 32 bits, with and without an alpha
// mask, made here byte by byte: each decodes to the file's own pixels, and to the same
// pixels in fresh processes whose new memory malloc fills with different bytes, so that no
// pixel or alpha value comes from memory the decoder never wrote.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/image/image_file.h"
#include "support/bmp_writer.h"
#include "support/temp_folder.h"

extern char** environ;

namespace {

using namespace image;

constexpr std::uint32_t kBiRgb = 0, kBiBitfields = 3;

struct BmpCase {
    const char* name;
    int header;  // 40 (V3), 56 (V3 with the masks in it), 108 (V4) or 124 (V5)
    int bits;
    bool alphaMask;
    bool topDown = false;  // a negative height: the rows from the top
};

// Blue, green, red and alpha masks of a case; alpha 0 without an alpha mask.
std::vector<std::uint32_t> MasksOf(const BmpCase& c) {
    if (c.bits == 16) {
        if (c.alphaMask) return {0x000F, 0x00F0, 0x0F00, 0xF000};  // A4R4G4B4
        if (c.header == 40) return {0x001F, 0x03E0, 0x7C00, 0};    // the plain X1R5G5B5
        return {0x001F, 0x07E0, 0xF800, 0};                        // R5G6B5
    }
    return {0x0000FF, 0x00FF00, 0xFF0000, c.alphaMask ? 0xFF000000u : 0};  // 24 bits: the V4/V5 fields
}

std::uint32_t Compression(const BmpCase& c) {
    return c.bits == 24 || c.header == 40 ? kBiRgb : kBiBitfields;
}

int Width(std::uint32_t mask) {
    int n = 0;
    for (; mask; mask >>= 1) n += mask & 1;
    return n;
}

int Shift(std::uint32_t mask) {
    int n = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++n;
    }
    return n;
}

constexpr int kW = 7, kH = 5;  // an odd width, so 16- and 24-bit rows are padded

// The level a channel has at a pixel: white at (0, 0), black at (1, 0), and elsewhere, by
// turns that differ from channel to channel, the top level, none, the middle one and the
// lowest one above none.
enum class LevelKind { kTop, kNone, kMiddle, kLowest };

LevelKind KindAt(int x, int y, int channel) {
    if (y == 0 && x == 0) return LevelKind::kTop;
    if (y == 0 && x == 1) return LevelKind::kNone;
    return static_cast<LevelKind>((x * 2 + y + channel) % 4);
}

std::uint32_t Level(int x, int y, int channel, int bits) {
    switch (KindAt(x, y, channel)) {
        case LevelKind::kTop:
            return (1u << bits) - 1;
        case LevelKind::kNone:
            return 0;
        case LevelKind::kMiddle:
            return 1u << (bits - 1);
        case LevelKind::kLowest:
            return 1;
    }
    return 0;
}

// The middle and the lowest level of each channel width at full 8-bit scale, worked by hand
// as level * 255 / (2^bits - 1), rounded: 16 of 5 bits is 131.6, so 132.
struct Scale {
    int bits;
    std::uint8_t middle, lowest;
};
constexpr Scale kScales[] = {{4, 136, 17}, {5, 132, 8}, {6, 130, 4}, {8, 128, 1}};

std::uint8_t Expected8(int x, int y, int channel, int bits) {
    const LevelKind kind = KindAt(x, y, channel);
    if (kind == LevelKind::kTop) return 255;
    if (kind == LevelKind::kNone) return 0;
    for (const Scale& scale : kScales)
        if (scale.bits == bits) return kind == LevelKind::kMiddle ? scale.middle : scale.lowest;
    ADD_FAILURE() << "no scale worked out for " << bits << " bits";
    return 0;
}

using test::PutLittleEndian;

std::string BmpFile(const BmpCase& c) {
    const std::vector<std::uint32_t> masks = MasksOf(c);
    const std::uint32_t compression = Compression(c);
    std::string pixels;
    const int rowBytes = (kW * c.bits + 31) / 32 * 4;
    for (int i = 0; i < kH; ++i) {
        const int y = c.topDown ? i : kH - 1 - i;
        std::string row;
        for (int x = 0; x < kW; ++x) {
            if (c.bits == 24) {
                for (int ch = 0; ch < 3; ++ch) PutLittleEndian(row, Level(x, y, ch, 8), 1);
                continue;
            }
            std::uint32_t value = 0;
            for (int ch = 0; ch < 4; ++ch)
                if (masks[ch]) value |= Level(x, y, ch, Width(masks[ch])) << Shift(masks[ch]);
            // The spare bits of a picture without alpha hold something, as they do in real files.
            if (!c.alphaMask) value |= c.bits == 32 ? 0x5A000000u : c.header == 40 ? 0x8000u : 0u;
            PutLittleEndian(row, value, c.bits / 8);
        }
        row.resize(static_cast<std::size_t>(rowBytes), '\0');
        pixels += row;
    }
    return test::MakeBmp(c.header, kW, c.topDown ? -kH : kH, c.bits, compression,
                         {masks[2], masks[1], masks[0], masks[3]}, pixels);
}

// What the kit must give: B, G, R (and A where the file has an alpha mask at 16 or 32 bits),
// top row first, without padding.
std::string ExpectedPixels(const BmpCase& c, int& bytesPerPixel) {
    const std::vector<std::uint32_t> masks = MasksOf(c);
    const bool alpha = c.alphaMask && c.bits != 24;
    bytesPerPixel = alpha ? 4 : 3;
    std::string out;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            for (int ch = 0; ch < bytesPerPixel; ++ch) {
                const int bits = c.bits == 24 ? 8 : Width(masks[ch]);
                out += static_cast<char>(Expected8(x, y, ch, bits));
            }
    return out;
}

std::string Flatten(const Raster& r) {
    std::string out;
    for (int y = 0; y < r.Height(); ++y)
        out.append(reinterpret_cast<const char*>(r.Row(y)),
                   static_cast<std::size_t>(r.Width()) * r.BytesPerPixel());
    return out;
}

// Decodes the picture in a child process whose malloc fills fresh memory from `fill`
// (glibc's MALLOC_PERTURB_, and AddressSanitizer's fill when the tests run under it); what
// the child wrote.
std::string DecodeInFreshProcess(const test::TempFolder& dir, const std::string& picture, int fill) {
    const std::string output = dir / ("child-" + std::to_string(fill) + ".out");
    std::vector<std::string> env;
    std::string asan = "ASAN_OPTIONS=";
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (entry.rfind("MALLOC_PERTURB_=", 0) == 0) continue;
        if (entry.rfind("ASAN_OPTIONS=", 0) == 0) {
            asan = entry + ":";
            continue;
        }
        env.push_back(entry);
    }
    env.push_back("MALLOC_PERTURB_=" + std::to_string(fill));
    env.push_back(asan + "malloc_fill_byte=" + std::to_string(fill ^ 0xFF) + ":max_malloc_fill_size=1048576");
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = IMAGE_DECODE_CHILD;
    std::string in = picture, out = output;
    char* argv[] = {program.data(), in.data(), out.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0) {
        ADD_FAILURE() << "cannot start " << program;
        return {};
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child failed on " << picture;
    return test::ReadFile(output);
}

TEST(BmpDecode, EveryHeaderAndDepthGivesTheFilesOwnPixelsInAnyFreshMemory) {
    const BmpCase cases[] = {
        {"V3 16 bits", 40, 16, false},
        {"V3 24 bits", 40, 24, false},
        {"V3 32 bits", 40, 32, false},
        {"V3 16 bits, alpha mask", 56, 16, true},
        {"V3 24 bits, alpha mask", 56, 24, true},
        {"V3 32 bits, alpha mask", 56, 32, true},
        {"V4 16 bits", 108, 16, false},
        {"V4 16 bits, alpha mask", 108, 16, true},
        {"V4 24 bits", 108, 24, false},
        {"V4 24 bits, alpha mask", 108, 24, true},
        {"V4 32 bits", 108, 32, false},
        {"V4 32 bits, alpha mask", 108, 32, true},
        {"V5 16 bits", 124, 16, false},
        {"V5 16 bits, alpha mask", 124, 16, true},
        {"V5 24 bits", 124, 24, false},
        {"V5 24 bits, alpha mask", 124, 24, true},  // what most writers make today
        {"V5 32 bits", 124, 32, false},
        {"V5 32 bits, alpha mask", 124, 32, true},
        {"V5 32 bits, alpha mask, top-down", 124, 32, true, true},
        {"V5 16 bits, top-down", 124, 16, false, true},
        {"V3 24 bits, top-down", 40, 24, false, true},
    };
    test::TempFolder dir;
    for (const BmpCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.Write("picture.bmp", BmpFile(c));
        int bytesPerPixel = 0;
        const std::string expected = ExpectedPixels(c, bytesPerPixel);

        const LoadedImage loaded = LoadImage(path);
        ASSERT_TRUE(loaded.Ok()) << loaded.error;
        EXPECT_EQ(loaded.raster.Width(), kW);
        EXPECT_EQ(loaded.raster.Height(), kH);
        EXPECT_EQ(loaded.raster.BytesPerPixel(), bytesPerPixel) << "alpha only where the file has it";
        EXPECT_EQ(Flatten(loaded.raster), expected);
        // The add's check takes it, with its size.
        const ImageInfo checked = CheckImageFile(path);
        EXPECT_TRUE(checked.Ok()) << checked.error;
        EXPECT_EQ(checked.width, kW);
        EXPECT_EQ(checked.height, kH);

        const std::string head =
            std::to_string(kW) + " " + std::to_string(kH) + " " + std::to_string(bytesPerPixel) + "\n";
        const std::string first = DecodeInFreshProcess(dir, path, 0x5A);
        const std::string second = DecodeInFreshProcess(dir, path, 0xA5);
        EXPECT_EQ(first, second) << "the same file decoded differently in fresh memory";
        EXPECT_EQ(first, head + expected);
    }
}

}  // namespace
