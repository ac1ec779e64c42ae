#include "platform/image/raster.h"

#include <cstring>
#include <utility>

#include "platform/sys/mapped_buffer.h"

namespace image {
namespace {

// From this size a buffer is mapped on its own and offered for huge pages (sys::MappedBuffer):
// a camera picture's fresh 72 MB raster then costs a few dozen page faults on first touch
// instead of some eighteen thousand, and a picture decoded for a movie a few hundred fewer.
constexpr std::size_t kMappedFrom = sys::MappedBuffer::kHugePageBytes;

}  // namespace

void detail::PixelDeleter::operator()(std::uint8_t* p) const {
    if (length)
        sys::MappedBuffer::UnmapReleased(mapping, length);
    else
        std::free(p);
}

Raster& Raster::operator=(Raster&& other) noexcept {
    m_pixels = std::move(other.m_pixels);
    m_width = std::exchange(other.m_width, 0);
    m_height = std::exchange(other.m_height, 0);
    m_stride = std::exchange(other.m_stride, 0);
    m_format = std::exchange(other.m_format, PixelFormat::kBgr24);
    return *this;
}

bool Raster::CropInPlace(int left, int top, int right, int bottom) {
    if (IsEmpty() || left < 0 || top < 0 || right > m_width || bottom > m_height || left >= right ||
        top >= bottom)
        return false;
    const int bytes = BytesPerPixel();
    const std::ptrdiff_t stride = (std::ptrdiff_t{right - left} * bytes + 3) & ~std::ptrdiff_t{3};
    const std::size_t rowBytes = static_cast<std::size_t>(right - left) * static_cast<std::size_t>(bytes);
    // Each row moves to an address no later than its own, so moving them in order is safe.
    for (int y = top; y < bottom; ++y)
        std::memmove(m_pixels.get() + (y - top) * stride, m_pixels.get() + y * m_stride + left * bytes,
                     rowBytes);
    m_width = right - left;
    m_height = bottom - top;
    m_stride = stride;
    return true;
}

Raster Raster::Create(int width, int height, PixelFormat format) {
    Raster r;
    if (width <= 0 || height <= 0 || width > kMaxRasterDimension || height > kMaxRasterDimension) return r;
    if (std::int64_t{width} * height > kMaxRasterPixels) return r;
    const std::ptrdiff_t stride =
        (std::ptrdiff_t{width} * image::BytesPerPixel(format) + 3) & ~std::ptrdiff_t{3};
    const std::size_t bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
    if (bytes >= kMappedFrom) {
        // Fresh mappings are zero pages, so clearing costs nothing up front.
        sys::MappedBuffer buffer(bytes);
        if (buffer.IsEmpty()) return r;
        const sys::MappedBuffer::Released mapped = buffer.Release();
        r.m_pixels = std::unique_ptr<std::uint8_t, detail::PixelDeleter>(
            mapped.data, detail::PixelDeleter{mapped.mapping, mapped.length});
    } else {
        // calloc: large buffers come as fresh zero pages, so clearing costs nothing up front.
        auto* p = static_cast<std::uint8_t*>(std::calloc(bytes, 1));
        if (!p) return r;
        r.m_pixels.reset(p);
    }
    r.m_width = width;
    r.m_height = height;
    r.m_stride = stride;
    r.m_format = format;
    return r;
}

Raster Raster::Clone() const {
    if (IsEmpty()) return {};
    Raster copy = Create(m_width, m_height, m_format);
    if (!copy.IsEmpty()) std::memcpy(copy.Data(), Data(), SizeBytes());
    return copy;
}

Raster Raster::ConvertedTo(PixelFormat format) const {
    if (format == m_format) return Clone();
    if (IsEmpty()) return {};
    Raster out = Create(m_width, m_height, format);
    if (out.IsEmpty()) return out;
    for (int y = 0; y < m_height; ++y) {
        const std::uint8_t* s = Row(y);
        std::uint8_t* d = out.Row(y);
        if (format == PixelFormat::kBgra32) {
            for (int x = 0; x < m_width; ++x, s += 3, d += 4) {
                d[0] = s[0];
                d[1] = s[1];
                d[2] = s[2];
                d[3] = 255;
            }
        } else {
            for (int x = 0; x < m_width; ++x, s += 4, d += 3) {
                d[0] = s[0];
                d[1] = s[1];
                d[2] = s[2];
            }
        }
    }
    return out;
}

}  // namespace image
