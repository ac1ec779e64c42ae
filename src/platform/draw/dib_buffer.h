#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/draw/colour_ref.h"
#include "platform/image/raster.h"

namespace draw {

/// A device-independent bitmap held as one packed block, as a BMP file stores it after its
/// 14-byte file header: a 40-byte header, the palette (blue, green, red, 0 per entry) and
/// the pixel rows, bottom row first, each `GetStride` bytes long.
class CDibBuffer {
public:
    static constexpr int kHeaderSize = 40;
    /// Sides above this are refused (the pattern arithmetic divides by 32767 / side).
    static constexpr int kMaxSide = 32767;

    CDibBuffer() = default;
    virtual ~CDibBuffer() = default;
    CDibBuffer(const CDibBuffer&) = delete;
    CDibBuffer& operator=(const CDibBuffer&) = delete;

    /// Replaces the image by a new one, pixels and palette zero. Depths 1, 4, 8, 16, 24 and 32;
    /// false (and empty) for another depth, a side outside 1..kMaxSide or too little memory.
    bool Create(int width, int height, int bitsPerPixel);
    bool IsEmpty() const { return m_block.empty(); }

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    /// Bytes per stored row: ((width x bits + 31) / 32) x 4.
    int GetStride() const { return m_stride; }
    int GetBitCount() const { return m_bits; }
    /// Bytes of the whole block: header, palette and pixels.
    std::size_t GetSize() const { return m_block.size(); }
    /// 2, 16 or 256 for 1, 4 and 8 bits; 0 for other depths.
    int GetPaletteEntryCount() const { return m_paletteEntries; }

    const std::uint8_t* GetBlock() const { return m_block.empty() ? nullptr : m_block.data(); }
    /// The first pixel byte (of the bottom row); null while empty.
    std::uint8_t* GetBits();
    const std::uint8_t* GetBits() const;

    /// Fills every pixel byte with `value`.
    void Clear(std::uint8_t value);
    /// Sets one palette entry; ignored for an index outside the palette.
    void SetPaletteEntry(int index, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
    /// The palette entry as a colour (0 outside the palette).
    ColourRef GetPaletteEntry(int index) const;
    /// Every palette entry as a colour, in order.
    std::vector<ColourRef> GetPaletteEntries() const;
    /// Moves every entry toward `colour` by `percent` (capped at 100):
    /// (colour x percent + entry x (100 - percent)) / 100 per channel.
    void BlendPalette(ColourRef colour, int percent);
    /// Entry i becomes grey level i, then entry 0 black and the last white.
    void SetGreyPalette();

    /// Sets the palette index of pixel (x, y), y counting from the top; ignored for an
    /// image without a palette or a pixel outside it.
    void SetPixelIndex(int x, int y, std::uint8_t index);
    /// The palette index of pixel (x, y) (y from the top) of an 8-bit image; 0 otherwise.
    std::uint8_t GetPixelIndex(int x, int y) const;

    /// Makes this a copy of `other`'s whole block; false when it cannot be allocated.
    bool CopyFrom(const CDibBuffer& other);

    /// Copies the image onto `target` (24- or 32-bit) with its top-left corner at (x, y),
    /// clipped to the target; 32-bit targets get opaque pixels. Depths 8, 24 and 32 draw;
    /// others draw nothing.
    void Draw(image::Raster& target, int x, int y) const;

    /// Writes the image as a BMP file (sys::ReplaceFileContents: the old file stays until the
    /// new one is complete); false for an empty path, an empty image or a file that cannot be
    /// written.
    bool WriteBmpFile(const std::string& path) const;

private:
    std::uint8_t* PaletteData() { return m_block.data() + kHeaderSize; }
    const std::uint8_t* PaletteData() const { return m_block.data() + kHeaderSize; }
    std::size_t PixelOffset() const { return kHeaderSize + static_cast<std::size_t>(m_paletteEntries) * 4; }

    std::vector<std::uint8_t> m_block;
    int m_width = 0;
    int m_height = 0;
    int m_bits = 0;
    int m_stride = 0;
    int m_paletteEntries = 0;
};

}  // namespace draw
