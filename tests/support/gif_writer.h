#pragma once

// Writes small animated GIF files for tests: a four-colour palette and frames given as
// palette indices, coded as LZW without compression (a clear code before every second pixel
// keeps the codes three bits wide).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace test {

struct GifFrame {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<std::uint8_t> indices;  ///< width x height, rows from the top, 0..3
};

inline std::string MakeGif(int width, int height, const std::array<std::uint32_t, 4>& paletteRgb,
                           const std::vector<GifFrame>& frames) {
    std::string out = "GIF89a";
    const auto u16 = [&out](int v) {
        out.push_back(static_cast<char>(v & 0xFF));
        out.push_back(static_cast<char>((v >> 8) & 0xFF));
    };
    u16(width);
    u16(height);
    out.push_back(static_cast<char>(0x81));  // a global table of 2^(1+1) colours
    out.push_back(0);
    out.push_back(0);
    for (std::uint32_t rgb : paletteRgb) {
        out.push_back(static_cast<char>((rgb >> 16) & 0xFF));
        out.push_back(static_cast<char>((rgb >> 8) & 0xFF));
        out.push_back(static_cast<char>(rgb & 0xFF));
    }
    for (const GifFrame& frame : frames) {
        // Graphic control: no disposal (the next frame draws over this one), 10 ms.
        out += std::string("\x21\xF9\x04\x04\x01\x00\x00\x00", 8);
        out.push_back(0x2C);
        u16(frame.left);
        u16(frame.top);
        u16(frame.width);
        u16(frame.height);
        out.push_back(0);
        out.push_back(2);  // minimum code size: codes start three bits wide
        std::vector<std::uint8_t> bytes;
        std::uint32_t bits = 0;
        int count = 0;
        const auto code = [&](std::uint32_t c) {
            bits |= c << count;
            count += 3;
            while (count >= 8) {
                bytes.push_back(static_cast<std::uint8_t>(bits & 0xFF));
                bits >>= 8;
                count -= 8;
            }
        };
        for (std::size_t i = 0; i < frame.indices.size(); ++i) {
            if (i % 2 == 0) code(4);  // clear
            code(frame.indices[i] & 3u);
        }
        code(5);  // end of information
        if (count > 0) bytes.push_back(static_cast<std::uint8_t>(bits & 0xFF));
        for (std::size_t at = 0; at < bytes.size(); at += 255) {
            const std::size_t n = std::min<std::size_t>(255, bytes.size() - at);
            out.push_back(static_cast<char>(n));
            out.append(reinterpret_cast<const char*>(bytes.data() + at), n);
        }
        out.push_back(0);
    }
    out.push_back(0x3B);
    return out;
}

}  // namespace test
