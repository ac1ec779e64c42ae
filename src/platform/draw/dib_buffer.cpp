/*
 * Builds and edits a bitmap inside one byte block laid out as a BMP file holds it, so saving needs
 * just a short file header in front. Creation sizes the block and writes its header; until it
 * succeeds the dimensions stay zero, and the checks in the other operations rely on that. Palette
 * edits change entries in place and drawing looks them up at that moment, so recolouring an 8-bit
 * image touches no pixel.
 */
#include "platform/draw/dib_buffer.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string_view>

#include "platform/sys/files.h"

namespace draw {

namespace {

// Stores the low 16 bits, low byte first whatever the host's byte order, as the BMP format needs.
void PutU16(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

void PutU32(std::uint8_t* p, std::uint32_t v) {
    PutU16(p, v);
    PutU16(p + 2, v >> 16);
}

int PaletteEntriesFor(int bits) {
    switch (bits) {
        case 1:
            return 2;
        case 4:
            return 16;
        case 8:
            return 256;
        default:
            return 0;
    }
}

}  // namespace

bool CDibBuffer::Create(int width, int height, int bitsPerPixel) {
    // The old block is given up before the new one is requested, so the two need not fit in memory
    // together; a refused request leaves the buffer empty, not unchanged.
    m_block.clear();
    m_block.shrink_to_fit();
    m_width = m_height = m_bits = m_stride = m_paletteEntries = 0;
    const bool depthKnown = bitsPerPixel == 1 || bitsPerPixel == 4 || bitsPerPixel == 8 ||
                            bitsPerPixel == 16 || bitsPerPixel == 24 || bitsPerPixel == 32;
    if (!depthKnown || width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) return false;

    // Rounds the row's bits up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31)
    // / 32 = 4 words, 16 bytes. With both factors limited above, the product fits an int.
    const int stride = (width * bitsPerPixel + 31) / 32 * 4;
    const int entries = PaletteEntriesFor(bitsPerPixel);
    const std::size_t imageSize = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
    try {
        // The zero fill also sets the header fields not written below; a zero colour count there
        // means the full palette of the depth.
        m_block.assign(kHeaderSize + static_cast<std::size_t>(entries) * 4 + imageSize, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    m_width = width;
    m_height = height;
    m_bits = bitsPerPixel;
    m_stride = stride;
    m_paletteEntries = entries;

    std::uint8_t* h = m_block.data();
    PutU32(h, kHeaderSize);
    PutU32(h + 4, static_cast<std::uint32_t>(width));
    PutU32(h + 8, static_cast<std::uint32_t>(height));  // positive: rows stored bottom-up
    PutU16(h + 12, 1);                                  // planes
    PutU16(h + 14, static_cast<std::uint32_t>(bitsPerPixel));
    PutU32(h + 16, 0);  // uncompressed
    PutU32(h + 20, static_cast<std::uint32_t>(imageSize));
    return true;
}

std::uint8_t* CDibBuffer::GetBits() {
    return m_block.empty() ? nullptr : m_block.data() + PixelOffset();
}

const std::uint8_t* CDibBuffer::GetBits() const {
    return m_block.empty() ? nullptr : m_block.data() + PixelOffset();
}

void CDibBuffer::Clear(std::uint8_t value) {
    if (m_block.empty()) return;
    std::fill(m_block.begin() + static_cast<std::ptrdiff_t>(PixelOffset()), m_block.end(), value);
}

void CDibBuffer::SetPaletteEntry(int index, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    if (index < 0 || index >= m_paletteEntries) return;
    std::uint8_t* e = PaletteData() + index * 4;
    e[0] = blue;
    e[1] = green;
    e[2] = red;
    e[3] = 0;
}

ColourRef CDibBuffer::GetPaletteEntry(int index) const {
    if (index < 0 || index >= m_paletteEntries) return 0;
    const std::uint8_t* e = PaletteData() + index * 4;
    return MakeColourRef(e[2], e[1], e[0]);
}

std::vector<ColourRef> CDibBuffer::GetPaletteEntries() const {
    std::vector<ColourRef> entries;
    entries.reserve(static_cast<std::size_t>(m_paletteEntries));
    for (int i = 0; i < m_paletteEntries; ++i) entries.push_back(GetPaletteEntry(i));
    return entries;
}

void CDibBuffer::BlendPalette(ColourRef colour, int percent) {
    // Without the limit, a percent above 100 would make the unsigned q wrap round. At 25 percent,
    // an entry channel of 200 moving toward 100 becomes (100 * 25 + 200 * 75) / 100 = 175.
    percent = std::clamp(percent, 0, 100);
    const unsigned r = RedOf(colour), g = GreenOf(colour), b = BlueOf(colour);
    const unsigned p = static_cast<unsigned>(percent), q = 100u - p;
    for (int i = 0; i < m_paletteEntries; ++i) {
        std::uint8_t* e = PaletteData() + i * 4;
        e[0] = static_cast<std::uint8_t>((b * p + e[0] * q) / 100);
        e[1] = static_cast<std::uint8_t>((g * p + e[1] * q) / 100);
        e[2] = static_cast<std::uint8_t>((r * p + e[2] * q) / 100);
    }
}

void CDibBuffer::SetGreyPalette() {
    for (int i = 0; i < m_paletteEntries; ++i) {
        const auto level = static_cast<std::uint8_t>(i);
        SetPaletteEntry(i, level, level, level);
    }
    // With 16 entries the loop reaches just level 15, nearly black; this lifts the last entry to
    // 255 and leaves those between as they are.
    if (m_paletteEntries > 0) {
        SetPaletteEntry(0, 0, 0, 0);
        SetPaletteEntry(m_paletteEntries - 1, 255, 255, 255);
    }
}

void CDibBuffer::SetPixelIndex(int x, int y, std::uint8_t index) {
    if (m_paletteEntries == 0 || x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    // Rows are stored from the bottom: in an image 10 high, y = 0 is stored row 9.
    std::uint8_t* row = GetBits() + static_cast<std::ptrdiff_t>(m_height - y - 1) * m_stride;
    switch (m_bits) {
        case 8:
            row[x] = index;
            break;
        case 4: {
            std::uint8_t& byte = row[x / 2];
            // The left pixel of a pair sits in the high half of the byte; the mask keeps its
            // neighbour.
            const int shift = (x % 2 == 0) ? 4 : 0;
            byte = static_cast<std::uint8_t>((byte & ~(0x0F << shift)) | ((index & 0x0F) << shift));
            break;
        }
        case 1: {
            std::uint8_t& byte = row[x / 8];
            // The leftmost pixel is the top bit: x = 10 is bit 5 of byte 1.
            const int bit = 7 - x % 8;
            byte = static_cast<std::uint8_t>((index & 1) ? (byte | (1 << bit)) : (byte & ~(1 << bit)));
            break;
        }
        default:
            break;
    }
}

std::uint8_t CDibBuffer::GetPixelIndex(int x, int y) const {
    if (m_bits != 8 || x < 0 || y < 0 || x >= m_width || y >= m_height) return 0;
    return GetBits()[static_cast<std::ptrdiff_t>(m_height - y - 1) * m_stride + x];
}

bool CDibBuffer::CopyFrom(const CDibBuffer& other) {
    // Create would wipe the source if it were this same object.
    if (&other == this) return true;
    if (other.IsEmpty()) {
        // A zero depth is refused, but after the old image is dropped, which is the effect wanted
        // here.
        Create(0, 0, 0);
        return true;
    }
    if (!Create(other.m_width, other.m_height, other.m_bits)) return false;
    // The sizes match after Create, so the assignment reuses its memory and the allocation that
    // may fail stays inside Create's try block.
    m_block = other.m_block;
    return true;
}

void CDibBuffer::Draw(image::Raster& target, int x, int y) const {
    if (m_block.empty() || target.IsEmpty()) return;
    if (m_bits != 8 && m_bits != 24 && m_bits != 32) return;
    const int tb = target.BytesPerPixel();
    const int x0 = std::max(0, x), x1 = std::min(target.Width(), x + m_width);
    const int y0 = std::max(0, y), y1 = std::min(target.Height(), y + m_height);
    const std::uint8_t* palette = PaletteData();
    const std::uint8_t* bits = GetBits();
    for (int ty = y0; ty < y1; ++ty) {
        const int sy = ty - y;
        const std::uint8_t* src = bits + static_cast<std::ptrdiff_t>(m_height - sy - 1) * m_stride;
        std::uint8_t* dst = target.Pixel(x0, ty);
        for (int tx = x0; tx < x1; ++tx, dst += tb) {
            const int sx = tx - x;
            // Palette entries and 24- or 32-bit pixels all start with blue, green, red, so one
            // copy serves them; a source's fourth byte is not read.
            const std::uint8_t* s = m_bits == 8 ? palette + src[sx] * 4 : src + sx * (m_bits / 8);
            dst[0] = s[0];
            dst[1] = s[1];
            dst[2] = s[2];
            if (tb == 4) dst[3] = 255;
        }
    }
}

bool CDibBuffer::WriteBmpFile(const std::string& path) const {
    if (path.empty() || m_block.empty()) return false;
    std::uint8_t fileHeader[14] = {'B', 'M'};
    PutU32(fileHeader + 2, static_cast<std::uint32_t>(m_block.size() + 14));
    // For an 8-bit image the pixels start at 14 + 40 + 256 * 4 = 1078.
    PutU32(fileHeader + 10, static_cast<std::uint32_t>(14 + PixelOffset()));
    return sys::ReplaceFileContents(
        path, {std::string_view(reinterpret_cast<const char*>(fileHeader), sizeof fileHeader),
               std::string_view(reinterpret_cast<const char*>(m_block.data()), m_block.size())});
}

}  // namespace draw
