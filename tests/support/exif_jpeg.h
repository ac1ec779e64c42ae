#pragma once

#include <cstdio>
#include <string>

#include "platform/image/image_file.h"
#include "platform/image/raster.h"

namespace test {

/// A camera's orientation tag (EXIF tag 274 with `orientation`) put into a JPEG file's
/// bytes as an APP1 block right after the start marker; big-endian ("MM") or little-endian
/// ("II") TIFF order as asked.
inline std::string WithExifOrientation(const std::string& jpeg, int orientation, bool bigEndian = true) {
    std::string tiff =
        bigEndian ? std::string("MM\0\x2A\0\0\0\x08", 8) : std::string("II\x2A\0\x08\0\0\0", 8);
    const auto put16 = [&](int v) {
        const char hi = static_cast<char>((v >> 8) & 0xFF), lo = static_cast<char>(v & 0xFF);
        tiff += bigEndian ? hi : lo;
        tiff += bigEndian ? lo : hi;
    };
    const auto put32 = [&](int v) {
        if (bigEndian) {
            put16(v >> 16);
            put16(v & 0xFFFF);
        } else {
            put16(v & 0xFFFF);
            put16(v >> 16);
        }
    };
    put16(1);       // one entry in IFD0
    put16(0x0112);  // Orientation
    put16(3);       // SHORT
    put32(1);       // one value
    put16(orientation);
    put16(0);
    put32(0);  // no next IFD
    const std::string payload = std::string("Exif\0\0", 6) + tiff;
    const int length = static_cast<int>(payload.size()) + 2;
    std::string segment = "\xFF\xE1";
    segment += static_cast<char>(length >> 8);
    segment += static_cast<char>(length & 0xFF);
    segment += payload;
    return jpeg.substr(0, 2) + segment + jpeg.substr(2);
}

/// Writes the raster as a JPEG file carrying the orientation tag; false when it cannot.
inline bool WriteTaggedJpeg(const std::string& path, const image::Raster& stored, int orientation,
                            bool bigEndian = true) {
    std::string bytes;
    if (!image::EncodeImage(stored, image::kImageTypeJpeg, bytes, {95})) return false;
    const std::string tagged = WithExifOrientation(bytes, orientation, bigEndian);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(tagged.data(), 1, tagged.size(), f) == tagged.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace test
