#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace image {

/// How a pixel is laid out in memory: blue first, one byte per channel.
enum class PixelFormat : std::uint8_t {
    kBgr24,   ///< B, G, R
    kBgra32,  ///< B, G, R, A (straight alpha: 0 transparent, 255 opaque)
};

/// Bytes one pixel of the format takes.
constexpr int BytesPerPixel(PixelFormat format) {
    return format == PixelFormat::kBgra32 ? 4 : 3;
}

/// Largest width or height a raster may have.
inline constexpr int kMaxRasterDimension = 65535;
/// Largest pixel count a raster may have (256 Mpixel, 1 GiB at 32 bits).
inline constexpr std::int64_t kMaxRasterPixels = std::int64_t{1} << 28;

namespace detail {
/// Frees pixels from calloc, or unmaps a large buffer mapped on its own (`length` set).
struct PixelDeleter {
    void* mapping = nullptr;
    std::size_t length = 0;
    void operator()(std::uint8_t* p) const;
};
}  // namespace detail

/// An owning picture in memory: rows top row first, each Stride() bytes apart (a multiple
/// of 4, at least Width() * BytesPerPixel()). Moves are cheap; copies are explicit
/// (Clone()). A default-constructed raster is empty (0 x 0, no pixels).
class Raster {
public:
    Raster() = default;
    Raster(Raster&& other) noexcept { *this = std::move(other); }
    Raster& operator=(Raster&& other) noexcept;
    Raster(const Raster&) = delete;
    Raster& operator=(const Raster&) = delete;

    /// A width x height raster with every byte 0 (black, and transparent for kBgra32).
    /// Empty when a side is not positive, the size is above the limits or memory is short.
    static Raster Create(int width, int height, PixelFormat format);

    /// True when the raster has no pixels.
    bool IsEmpty() const { return !m_pixels; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    PixelFormat Format() const { return m_format; }
    int BytesPerPixel() const { return image::BytesPerPixel(m_format); }
    bool HasAlpha() const { return m_format == PixelFormat::kBgra32; }
    /// Bytes from the start of one row to the start of the next.
    std::ptrdiff_t Stride() const { return m_stride; }
    /// Bytes of the whole pixel buffer (Stride() * Height()).
    std::size_t SizeBytes() const {
        return static_cast<std::size_t>(m_stride) * static_cast<std::size_t>(m_height);
    }

    std::uint8_t* Data() { return m_pixels.get(); }
    const std::uint8_t* Data() const { return m_pixels.get(); }
    /// Row y (0 = top); y must be in 0..Height()-1.
    std::uint8_t* Row(int y) { return m_pixels.get() + y * m_stride; }
    const std::uint8_t* Row(int y) const { return m_pixels.get() + y * m_stride; }
    /// The first byte of pixel (x, y); both must be inside the raster.
    std::uint8_t* Pixel(int x, int y) { return Row(y) + x * BytesPerPixel(); }
    const std::uint8_t* Pixel(int x, int y) const { return Row(y) + x * BytesPerPixel(); }

    /// A deep copy; empty when this raster is empty or memory is short.
    Raster Clone() const;
    /// A copy in another pixel format: alpha dropped, or added as 255 (opaque).
    Raster ConvertedTo(PixelFormat format) const;

    /// Frees the pixels; the raster becomes empty.
    void Reset() { *this = Raster(); }

    /// Keeps only columns left..right-1 of rows top..bottom-1, moved to the start of this
    /// raster's own buffer (no new memory: a large crop costs no fresh pages). The rectangle must
    /// be non-empty and inside the raster; false (nothing changed) otherwise.
    bool CropInPlace(int left, int top, int right, int bottom);

private:
    std::unique_ptr<std::uint8_t, detail::PixelDeleter> m_pixels;
    int m_width = 0;
    int m_height = 0;
    std::ptrdiff_t m_stride = 0;
    PixelFormat m_format = PixelFormat::kBgr24;
};

}  // namespace image
