#include "platform/image/png_codec.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include <png.h>

#include "platform/image/orientation.h"
#include "platform/image/row_resampler.h"

namespace image::detail {
namespace {

// libpng reports errors through its error function, which must not return: it jumps back
// to the setjmp in RunDecode. Every object with a destructor lives in the Decoder, in the
// caller's frame, so the jump skips no destructor.
struct Decoder {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::FILE* file = nullptr;  // read from instead of data when set
    const unsigned char* data = nullptr;
    std::size_t size = 0;
    std::size_t pos = 0;
    bool endOfData = false;  // the file ran out
    bool rowsDone = false;   // every pixel was read: a missing end no longer matters
    char message[256] = {};
    std::vector<unsigned char> row;
    RowResampler resampler;

    Decoder() = default;
    ~Decoder() {
        if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    }
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;
};

[[noreturn]] void FailWith(png_structp png, const char* text) {
    auto* d = static_cast<Decoder*>(png_get_error_ptr(png));
    std::snprintf(d->message, sizeof d->message, "%s", text);
    png_longjmp(png, 1);
}

[[noreturn]] void OnError(png_structp png, png_const_charp text) {
    FailWith(png, text && *text ? text : "the picture cannot be decoded");
}

void OnWarning(png_structp, png_const_charp) {}

// The orientation of an eXIf chunk met before the pixels.
int ChunkOrientation(png_structp png, png_infop info) {
#ifdef PNG_eXIf_SUPPORTED
    png_uint_32 size = 0;
    png_bytep exif = nullptr;
    if (png_get_eXIf_1(png, info, &size, &exif) != 0 && exif && size > 0)
        return ReadExifOrientation(std::string_view(reinterpret_cast<const char*>(exif), size), true);
#else
    (void)png;
    (void)info;
#endif
    return kOrientationNormal;
}

void ReadData(png_structp png, png_bytep to, std::size_t length) {
    auto* d = static_cast<Decoder*>(png_get_io_ptr(png));
    if (d->file) {
        if (std::fread(to, 1, length, d->file) == length) return;
        d->endOfData = true;
        FailWith(png, "the file is truncated");
    }
    if (length > d->size - d->pos) {
        d->endOfData = true;
        FailWith(png, "the file is truncated");
    }
    std::memcpy(to, d->data + d->pos, length);
    d->pos += length;
}

bool RunProbe(Decoder& d, ImageInfo& info) {
    if (setjmp(png_jmpbuf(d.png))) return false;
    png_set_read_fn(d.png, &d, ReadData);
    png_set_user_limits(d.png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    png_read_info(d.png, d.info);
    info.width = static_cast<int>(png_get_image_width(d.png, d.info));
    info.height = static_cast<int>(png_get_image_height(d.png, d.info));
    info.orientation = ChunkOrientation(d.png, d.info);
    return true;
}

bool CreateReader(Decoder& d) {
    d.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &d, OnError, OnWarning);
    if (d.png) d.info = png_create_info_struct(d.png);
    return d.png && d.info;
}

// Reads the header, sets up the conversions to B, G, R (, A) bytes and makes out.raster:
// the target size when the rows can be resampled as they come, else the full size.
bool RunDecode(Decoder& d, const LoadOptions& options, LoadedImage& out) {
    if (setjmp(png_jmpbuf(d.png))) return false;
    png_set_read_fn(d.png, &d, ReadData);
    // Sizes are checked below against the kit's own limits, with the kit's own words.
    png_set_user_limits(d.png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    png_read_info(d.png, d.info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colour = 0, interlace = 0;
    png_get_IHDR(d.png, d.info, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
    out.fileWidth = static_cast<int>(width);
    out.fileHeight = static_cast<int>(height);
    if (width > static_cast<png_uint_32>(kMaxRasterDimension) ||
        height > static_cast<png_uint_32>(kMaxRasterDimension) ||
        std::int64_t{width} * height > kMaxRasterPixels) {
        std::snprintf(d.message, sizeof d.message, "the picture is too large (%ux%u)", width, height);
        return false;
    }
    const bool alpha =
        (colour & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(d.png, d.info, PNG_INFO_tRNS) != 0;
    const PixelFormat format = alpha ? PixelFormat::kBgra32 : PixelFormat::kBgr24;
    const int channels = BytesPerPixel(format);
    png_set_expand(d.png);  // palette to RGB, grey below 8 bits to 8, a transparent colour to alpha
    png_set_scale_16(d.png);
    if ((colour & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(d.png);
    png_set_bgr(d.png);
    const int passes = png_set_interlace_handling(d.png);
    png_read_update_info(d.png, d.info);
    if (png_get_channels(d.png, d.info) != channels || png_get_bit_depth(d.png, d.info) != 8 ||
        png_get_rowbytes(d.png, d.info) !=
            static_cast<std::size_t>(width) * static_cast<std::size_t>(channels))
        FailWith(d.png, "the picture's pixel layout is not supported");

    const int w = static_cast<int>(width), h = static_cast<int>(height);
    out.orientation = ChunkOrientation(d.png, d.info);
    // The cover is asked for upright; the stored rows may lie on their side.
    int coverWidth = options.coverWidth, coverHeight = options.coverHeight;
    if (SwapsSides(out.orientation)) std::swap(coverWidth, coverHeight);
    const std::size_t fullBytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * channels;
    bool stream = false;
    if (passes == 1 && options.resampleMode && coverWidth > 0 && coverHeight > 0 &&
        (coverWidth != w || coverHeight != h)) {
        out.raster = Raster::Create(coverWidth, coverHeight, format);
        if (out.raster.IsEmpty()) FailWith(d.png, "not enough memory for the picture");
        stream = d.resampler.Start(w, h, out.raster, *options.resampleMode, fullBytes);
    }
    if (stream) {
        d.row.resize(png_get_rowbytes(d.png, d.info));
        for (int y = 0; y < h; ++y) {
            png_read_row(d.png, d.row.data(), nullptr);
            d.resampler.AddRow(d.row.data());
        }
    } else {
        out.raster = Raster::Create(w, h, format);
        if (out.raster.IsEmpty()) FailWith(d.png, "not enough memory for the picture");
        // Each pass fills its pixels into the rows the earlier passes left.
        for (int pass = 0; pass < passes; ++pass)
            for (int y = 0; y < h; ++y) png_read_row(d.png, out.raster.Row(y), nullptr);
    }
    d.rowsDone = true;
    png_read_end(d.png, nullptr);
    return true;
}

}  // namespace

bool DecodePng(std::string_view bytes, const LoadOptions& options, LoadedImage& out) {
    Decoder d;
    d.data = reinterpret_cast<const unsigned char*>(bytes.data());
    d.size = bytes.size();
    if (!CreateReader(d)) {
        out.error = "not enough memory";
        return false;
    }
    bool ok = false;
    try {
        ok = RunDecode(d, options, out);
    } catch (const std::bad_alloc&) {
        std::snprintf(d.message, sizeof d.message, "not enough memory for the picture");
    }
    if (ok || (d.rowsDone && d.endOfData)) return true;
    out.raster.Reset();
    out.error = d.message[0] ? d.message : "the picture cannot be decoded";
    return false;
}

bool ProbePng(std::FILE* file, ImageInfo& info) {
    Decoder d;
    d.file = file;
    if (!CreateReader(d)) {
        info.error = "not enough memory";
        return false;
    }
    if (RunProbe(d, info)) return true;
    info.error = d.message[0] ? d.message : "the picture's header cannot be read";
    return false;
}

}  // namespace image::detail
