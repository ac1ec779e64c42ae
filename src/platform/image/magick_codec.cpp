#include "platform/image/magick_codec.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include <magick/api.h>

namespace image::detail {
namespace {

// GraphicsMagick's default handlers print to standard error; the kit reports through its
// return values instead.
void QuietHandler(const ExceptionType, const char*, const char*) {}

constexpr std::int64_t kMaxMagickPixels = kMaxRasterPixels / 2;
constexpr std::int64_t kMaxMagickMemory = std::int64_t{2} << 30;

}  // namespace

void InitMagickOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        ExceptionInfo exception;
        GetExceptionInfo(&exception);
        // No signal handlers: the program (and the test runners) keep their own.
        InitializeMagickEx(nullptr, MAGICK_OPT_NO_SIGNAL_HANDER, &exception);
        DestroyExceptionInfo(&exception);
        SetWarningHandler(QuietHandler);
        SetErrorHandler(QuietHandler);
        // Declared sizes above the limits are refused before any pixel memory is taken. Its
        // pixels take 8 bytes each (16 bits a channel), so a picture is held to half the
        // raster limit's pixels: 1 GiB inside GraphicsMagick beside the raster it becomes.
        SetMagickResourceLimit(WidthResource, kMaxRasterDimension);
        SetMagickResourceLimit(HeightResource, kMaxRasterDimension);
        SetMagickResourceLimit(PixelsResource, kMaxMagickPixels);
        // All loads at once stay within 2 GiB of memory, and none spills to a disk cache
        // (a small file declaring a huge picture would otherwise write gigabytes).
        SetMagickResourceLimit(MemoryResource, kMaxMagickMemory);
        SetMagickResourceLimit(MapResource, kMaxMagickMemory);
        SetMagickResourceLimit(DiskResource, 0);
        // The program loads on several threads of its own; no thread pool inside each load.
        SetMagickResourceLimit(ThreadsResource, 1);
    });
}

namespace {

class Exception {
public:
    Exception() { GetExceptionInfo(&m_info); }
    ~Exception() { DestroyExceptionInfo(&m_info); }
    Exception(const Exception&) = delete;
    Exception& operator=(const Exception&) = delete;

    ExceptionInfo* get() { return &m_info; }
    bool IsError() const {
        return m_info.severity >= ErrorException || m_info.severity == CorruptImageWarning;
    }
    std::string Text(const char* fallback) const {
        std::string text = m_info.reason && *m_info.reason ? m_info.reason : fallback;
        if (m_info.description && *m_info.description) text += std::string(" (") + m_info.description + ")";
        if (m_info.severity == ResourceLimitError) text = "the picture is too large: " + text;
        return text;
    }

private:
    ExceptionInfo m_info;
};

struct ImageInfoDeleter {
    void operator()(::ImageInfo* p) const { DestroyImageInfo(p); }
};
struct ImageListDeleter {
    void operator()(Image* p) const { DestroyImageList(p); }
};
struct MagickDeleter {
    void operator()(void* p) const { MagickFree(p); }
};
using ImageInfoPtr = std::unique_ptr<::ImageInfo, ImageInfoDeleter>;
using ImageListPtr = std::unique_ptr<Image, ImageListDeleter>;

const char* MagickName(int type) {
    switch (type) {
        case kImageTypeBmp:
            return "BMP";
        case kImageTypeGif:
            return "GIF";
        case kImageTypePng:
            return "PNG";
        case kImageTypeIco:
            return "ICO";
        case kImageTypeTiff:
            return "TIFF";
        case kImageTypeTga:
            return "TGA";
        case kImageTypePcx:
            return "PCX";
        case kImageTypeWbmp:
            return "WBMP";
        case kImageTypeWmf:
            return "WMF";
        case kImageTypePnm:
            return "PNM";
        case kImageTypeRas:
            return "SUN";
        default:
            return nullptr;
    }
}

// A reading ImageInfo that names the format outright, so the coder is ours to choose and
// no file name is ever parsed for GraphicsMagick's "format:" prefixes or "[frame]" suffixes.
ImageInfoPtr ReadInfo(int type) {
    ImageInfoPtr info(CloneImageInfo(nullptr));
    if (!info) return info;
    const char* name = MagickName(type);
    std::snprintf(info->magick, sizeof info->magick, "%s", name);
    std::snprintf(info->filename, sizeof info->filename, "%s:", name);
    if (type != kImageTypeIco) {
        info->subimage = 0;  // first frame or page only
        info->subrange = 1;
    }
    return info;
}

// An icon file holds several sizes; the largest is the picture.
Image* Largest(Image* list) {
    Image* best = list;
    for (Image* p = list; p; p = p->next)
        if (static_cast<std::uint64_t>(p->columns) * p->rows >
            static_cast<std::uint64_t>(best->columns) * best->rows)
            best = p;
    return best;
}

bool WithinLimits(unsigned long width, unsigned long height) {
    return width > 0 && height > 0 && width <= static_cast<unsigned long>(kMaxRasterDimension) &&
           height <= static_cast<unsigned long>(kMaxRasterDimension) &&
           static_cast<std::int64_t>(width) * static_cast<std::int64_t>(height) <= kMaxMagickPixels;
}

// The orientation the file declares (a TIFF's own tag); 1 when it declares none.
int OrientationOf(const Image* image) {
    const int value = static_cast<int>(image->orientation);
    return value >= 1 && value <= 8 ? value : 1;
}

std::string SizeText(unsigned long width, unsigned long height) {
    return "the picture is too large (" + std::to_string(width) + "x" + std::to_string(height) + ")";
}

std::uint32_t Le16At(std::string_view d, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(d[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(d[at + 1])) << 8;
}

std::uint32_t Le32At(std::string_view d, std::size_t at) {
    return Le16At(d, at) | Le16At(d, at + 2) << 16;
}

// What a BMP's own header says of its 16- and 32-bit pixels, which GraphicsMagick does not
// keep. It takes a picture for transparent whenever the header carries an alpha mask, even
// at 24 bits a pixel, where there is no room for one (the header most writers use today),
// and then never writes the alpha it did not read; a 32-bit picture of the plain layout it
// takes for transparent too, though the spare byte is no alpha. And it decodes a channel of
// fewer than 8 bits short of full scale (31 of 5 bits comes out 247). So the picture's alpha
// is read only where the header declares it, and each channel is scaled by its mask here.
struct BmpLayout {
    bool bitfields = false;       // 16 or 32 bits a pixel, laid out by these masks
    std::uint32_t masks[4] = {};  // blue, green, red, alpha (0: none)
    bool alpha = true;            // whether the picture can have alpha at all (every other format can)
};

constexpr std::uint32_t kBiRgb = 0, kBiBitfields = 3, kBiPng = 5;
// After the file header: the info header's size, width, height, planes, bit count, compression.
constexpr std::size_t kBmpInfoAt = 14, kBmpBitsAt = 28, kBmpCompressionAt = 30;
// The red, green, blue and alpha masks follow the 40 bytes of the oldest Windows header, as
// part of the later headers or (three of them, BI_BITFIELDS) after it.
constexpr std::size_t kBmpMasksAt = kBmpInfoAt + 40;

BmpLayout ReadBmpLayout(std::string_view bytes) {
    BmpLayout layout;
    layout.alpha = false;
    if (bytes.size() < kBmpMasksAt || bytes.substr(0, 2) != "BM") return layout;
    const std::uint32_t headerSize = Le32At(bytes, kBmpInfoAt);
    const std::uint32_t bits = Le16At(bytes, kBmpBitsAt);
    const std::uint32_t compression = Le32At(bytes, kBmpCompressionAt);
    // Only a PNG inside a BMP, or the masks of 16 and 32 bits, can give a picture alpha. The
    // OS/2 headers (12 and 64 bytes) carry no masks.
    layout.alpha = compression == kBiPng;
    if (headerSize < 40 || headerSize == 64 || (bits != 16 && bits != 32)) return layout;
    const auto mask = [&](std::size_t i) {
        const std::size_t at = kBmpMasksAt + 4 * i;
        return at + 4 <= bytes.size() ? Le32At(bytes, at) : 0u;
    };
    std::uint32_t* m = layout.masks;
    if (compression == kBiRgb) {  // the format's fixed layouts, 5-5-5 and 8-8-8
        m[0] = bits == 16 ? 0x001F : 0x0000FF;
        m[1] = bits == 16 ? 0x03E0 : 0x00FF00;
        m[2] = bits == 16 ? 0x7C00 : 0xFF0000;
    } else if (compression == kBiBitfields) {
        m[2] = mask(0);
        m[1] = mask(1);
        m[0] = mask(2);
    } else {
        return layout;
    }
    // An alpha mask is part of the 56-byte and later headers.
    if (headerSize >= 56) m[3] = mask(3);
    if (bits == 16)
        for (std::uint32_t& each : layout.masks) each &= 0xFFFF;
    layout.bitfields = true;
    layout.alpha = m[3] != 0;
    return layout;
}

// GraphicsMagick refuses a top-down picture (a negative height) with bit fields as "Compression
// not valid", though the format allows it and writers make it (a V5 header, 32 bits with an alpha
// mask). Such a picture is handed over as the same picture bottom-up: its height made positive
// and its rows in the other order. Empty for any other file, or one whose rows do not fit in it
// (which GraphicsMagick then refuses with its own reason).
constexpr std::size_t kBmpWidthAt = 18, kBmpHeightAt = 22, kBmpPixelsAt = 10;

// Whether a BMP's header is that of a top-down picture with bit fields; its size then.
bool IsTopDownBitfields(std::string_view bytes, std::int32_t& width, std::int32_t& height) {
    if (bytes.size() < kBmpMasksAt || bytes.substr(0, 2) != "BM" || Le32At(bytes, kBmpInfoAt) < 40)
        return false;
    const std::uint32_t bits = Le16At(bytes, kBmpBitsAt);
    width = static_cast<std::int32_t>(Le32At(bytes, kBmpWidthAt));
    height = static_cast<std::int32_t>(Le32At(bytes, kBmpHeightAt));
    return Le32At(bytes, kBmpCompressionAt) == kBiBitfields && (bits == 16 || bits == 32) && width > 0 &&
           height < 0 && height != INT32_MIN;
}

std::string BottomUpBitfields(std::string_view bytes) {
    std::int32_t width = 0, height = 0;
    if (!IsTopDownBitfields(bytes, width, height)) return {};
    const std::uint32_t bits = Le16At(bytes, kBmpBitsAt);
    const std::uint64_t rowBytes = (static_cast<std::uint64_t>(width) * bits + 31) / 32 * 4;
    const std::uint64_t rows = static_cast<std::uint64_t>(-static_cast<std::int64_t>(height));
    const std::uint64_t start = Le32At(bytes, kBmpPixelsAt);
    if (start < kBmpMasksAt || start > bytes.size() || rowBytes * rows > bytes.size() - start) return {};
    std::string flipped(bytes);
    const std::uint32_t up = static_cast<std::uint32_t>(rows);
    for (int i = 0; i < 4; ++i) flipped[kBmpHeightAt + i] = static_cast<char>(up >> (8 * i));
    for (std::uint64_t y = 0; y < rows; ++y)
        std::memcpy(flipped.data() + start + y * rowBytes, bytes.data() + start + (rows - 1 - y) * rowBytes,
                    rowBytes);
    return flipped;
}

// An 8-bit channel from GraphicsMagick's 16-bit sample of a channel of `bits` bits (the
// channel's value in its top bits), scaled to full range with rounding.
std::uint8_t ChannelTo8(std::uint16_t sample, int bits) {
    if (bits <= 0) return 0;
    if (bits >= 8) return static_cast<std::uint8_t>(sample >> 8);
    const unsigned value = sample >> (16 - bits), top = (1u << bits) - 1;
    return static_cast<std::uint8_t>((value * 255 + top / 2) / top);
}

// A TIFF writer seeks over a byte here and there to align what follows; in GraphicsMagick's
// own blob such a gap keeps whatever its memory held, in a file it reads as zeros. So a TIFF is
// written to a file in memory and read back.
bool EncodeThroughMemoryFile(::ImageInfo* info, Image* image, std::string& bytes, std::string& error) {
    const int fd = ::memfd_create("slideshow-studio-picture", MFD_CLOEXEC);
    std::FILE* file = fd >= 0 ? ::fdopen(fd, "w+b") : nullptr;
    if (!file) {
        error = std::string("the picture cannot be encoded: ") + std::strerror(errno);
        if (fd >= 0) ::close(fd);
        return false;
    }
    const std::unique_ptr<std::FILE, decltype(&std::fclose)> closer(file, &std::fclose);
    info->file = file;  // written to our stream; GraphicsMagick leaves it open
    // Opened by name: no name is opened; GraphicsMagick writes into the memory file made above.
    const bool written = WriteImage(info, image) != MagickFail && image->exception.severity < ErrorException;
    info->file = nullptr;
    if (!written) {
        const ExceptionInfo& e = image->exception;
        error = e.reason && *e.reason ? e.reason : "the picture cannot be encoded";
        return false;
    }
    struct stat st {};
    if (std::fflush(file) != 0 || ::fstat(fd, &st) != 0 || st.st_size <= 0) {
        error = "the picture cannot be encoded";
        return false;
    }
    bytes.resize(static_cast<std::size_t>(st.st_size));
    if (::pread(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) {
        bytes.clear();
        error = "the picture cannot be encoded";
        return false;
    }
    return true;
}

}  // namespace

bool DecodeWithMagick(std::string_view bytes, int type, LoadedImage& out) {
    InitMagickOnce();
    const std::string bottomUp = type == kImageTypeBmp ? BottomUpBitfields(bytes) : std::string();
    if (!bottomUp.empty()) bytes = bottomUp;
    ImageInfoPtr info = ReadInfo(type);
    if (!info) {
        out.error = "not enough memory";
        return false;
    }
    Exception exception;
    ImageListPtr list(BlobToImage(info.get(), bytes.data(), bytes.size(), exception.get()));
    if (!list || exception.IsError()) {
        out.error = exception.Text("the picture cannot be decoded");
        return false;
    }
    Image* image = type == kImageTypeIco ? Largest(list.get()) : list.get();
    out.fileWidth = static_cast<int>(std::min<unsigned long>(image->columns, INT32_MAX));
    out.fileHeight = static_cast<int>(std::min<unsigned long>(image->rows, INT32_MAX));
    if (!WithinLimits(image->columns, image->rows)) {
        out.error = SizeText(image->columns, image->rows);
        return false;
    }
    if (!IsRGBColorspace(image->colorspace) && !TransformColorspace(image, RGBColorspace)) {
        out.error = "the picture's colours cannot be converted to RGB";
        return false;
    }
    const BmpLayout bmp = type == kImageTypeBmp ? ReadBmpLayout(bytes) : BmpLayout{};
    // Alpha only where the file has it: GraphicsMagick's alpha of any other picture may be
    // memory it never wrote.
    const bool alpha = image->matte && bmp.alpha;
    const PixelFormat format = alpha ? PixelFormat::kBgra32 : PixelFormat::kBgr24;
    Raster raster = Raster::Create(static_cast<int>(image->columns), static_cast<int>(image->rows), format);
    if (raster.IsEmpty()) {
        out.error = "not enough memory for the picture";
        return false;
    }
    const char* map = format == PixelFormat::kBgra32 ? "BGRA" : "BGR";
    const int channels = raster.BytesPerPixel();
    std::vector<std::uint16_t> samples;
    int widths[4] = {};  // each channel's bits
    if (bmp.bitfields) {
        samples.resize(static_cast<std::size_t>(raster.Width()) * channels);
        for (int c = 0; c < 4; ++c) widths[c] = std::popcount(bmp.masks[c]);
    }
    for (int y = 0; y < raster.Height(); ++y) {
        void* row = bmp.bitfields ? static_cast<void*>(samples.data()) : raster.Row(y);
        if (DispatchImage(image, 0, y, image->columns, 1, map, bmp.bitfields ? ShortPixel : CharPixel, row,
                          exception.get()) != MagickPass) {
            out.error = exception.Text("the picture's pixels cannot be read");
            return false;
        }
        if (!bmp.bitfields) continue;
        std::uint8_t* to = raster.Row(y);
        for (int x = 0; x < raster.Width(); ++x)
            for (int c = 0; c < channels; ++c) {
                const std::size_t i = static_cast<std::size_t>(x) * channels + c;
                to[i] = ChannelTo8(samples[i], widths[c]);
            }
    }
    out.raster = std::move(raster);
    out.orientation = OrientationOf(image);
    return true;
}

bool DecodeFramesWithMagick(std::string_view bytes, int type, LoadedFrames& out) {
    InitMagickOnce();
    ImageInfoPtr info = ReadInfo(type);
    if (!info) {
        out.error = "not enough memory";
        return false;
    }
    info->subimage = 0;  // every frame
    info->subrange = 0;
    Exception exception;
    ImageListPtr list(BlobToImage(info.get(), bytes.data(), bytes.size(), exception.get()));
    if (!list || exception.IsError()) {
        out.error = exception.Text("the picture cannot be decoded");
        return false;
    }
    if (!WithinLimits(list->columns, list->rows)) {
        out.error = SizeText(list->columns, list->rows);
        return false;
    }
    std::int64_t frameCount = 0;
    for (Image* p = list.get(); p; p = p->next) ++frameCount;
    if (frameCount * static_cast<std::int64_t>(list->columns) * static_cast<std::int64_t>(list->rows) >
        kMaxMagickPixels) {
        out.error = "the animation is too large";
        return false;
    }
    // A single frame is whole already (and GraphicsMagick refuses to coalesce it).
    ImageListPtr whole(frameCount > 1 ? CoalesceImages(list.get(), exception.get()) : list.release());
    if (!whole || exception.IsError()) {
        out.error = exception.Text("the animation's frames cannot be put together");
        return false;
    }
    for (Image* image = whole.get(); image && static_cast<int>(out.frames.size()) < kMaxAnimationFrames;
         image = image->next) {
        if (!IsRGBColorspace(image->colorspace) && !TransformColorspace(image, RGBColorspace)) {
            out.error = "the picture's colours cannot be converted to RGB";
            break;
        }
        Raster raster = Raster::Create(static_cast<int>(image->columns), static_cast<int>(image->rows),
                                       PixelFormat::kBgra32);
        if (raster.IsEmpty()) {
            out.error = "not enough memory for the animation";
            break;
        }
        bool read = true;
        for (int y = 0; y < raster.Height() && read; ++y)
            read = DispatchImage(image, 0, y, image->columns, 1, "BGRA", CharPixel, raster.Row(y),
                                 exception.get()) == MagickPass;
        if (!read) {
            out.error = exception.Text("the picture's pixels cannot be read");
            break;
        }
        if (!image->matte)  // without transparency every pixel is opaque
            for (int y = 0; y < raster.Height(); ++y)
                for (int x = 0; x < raster.Width(); ++x) raster.Pixel(x, y)[3] = 255;
        out.frames.push_back(std::move(raster));
    }
    if (!out.error.empty()) out.frames.clear();
    return out.Ok();
}

bool ProbeWithMagick(std::FILE* file, int type, ImageInfo& result) {
    InitMagickOnce();
    ImageInfoPtr info = ReadInfo(type);
    if (!info) {
        result.error = "not enough memory";
        return false;
    }
    if (type == kImageTypeBmp) {
        std::string head(kBmpMasksAt, '\0');
        head.resize(std::fread(head.data(), 1, head.size(), file));
        std::rewind(file);
        std::int32_t width = 0, height = 0;
        if (IsTopDownBitfields(head, width, height)) {  // which PingImage refuses, as its decode does
            result.width = width;
            result.height = -height;
            if (!WithinLimits(static_cast<unsigned long>(width), static_cast<unsigned long>(-height))) {
                result.error =
                    SizeText(static_cast<unsigned long>(width), static_cast<unsigned long>(-height));
                return false;
            }
            return true;
        }
    }
    info->file = file;  // read from our stream; GraphicsMagick leaves it open
    Exception exception;
    ImageListPtr list(PingImage(info.get(), exception.get()));
    if (!list || exception.IsError()) {
        result.error = exception.Text("the picture's header cannot be read");
        return false;
    }
    Image* image = type == kImageTypeIco ? Largest(list.get()) : list.get();
    result.width = static_cast<int>(std::min<unsigned long>(image->columns, INT32_MAX));
    result.height = static_cast<int>(std::min<unsigned long>(image->rows, INT32_MAX));
    result.orientation = OrientationOf(image);
    if (!WithinLimits(image->columns, image->rows)) {
        result.error = SizeText(image->columns, image->rows);
        return false;
    }
    return true;
}

bool EncodeWithMagick(const Raster& raster, int type, std::string& bytes, std::string& error) {
    InitMagickOnce();
    const char* name = MagickName(type);
    const int bpp = raster.BytesPerPixel();
    const std::size_t rowBytes = static_cast<std::size_t>(raster.Width()) * static_cast<std::size_t>(bpp);
    // GraphicsMagick takes rows without padding.
    std::vector<unsigned char> packed;
    const void* pixels = raster.Data();
    if (static_cast<std::size_t>(raster.Stride()) != rowBytes) {
        packed.resize(rowBytes * static_cast<std::size_t>(raster.Height()));
        for (int y = 0; y < raster.Height(); ++y)
            std::memcpy(packed.data() + rowBytes * static_cast<std::size_t>(y), raster.Row(y), rowBytes);
        pixels = packed.data();
    }
    Exception exception;
    ImageListPtr image(ConstituteImage(static_cast<unsigned long>(raster.Width()),
                                       static_cast<unsigned long>(raster.Height()), bpp == 4 ? "BGRA" : "BGR",
                                       CharPixel, pixels, exception.get()));
    if (!image) {
        error = exception.Text("the picture cannot be prepared for writing");
        return false;
    }
    std::snprintf(image->magick, sizeof image->magick, "%s", name);
    ImageInfoPtr info(CloneImageInfo(nullptr));
    if (!info) {
        error = "not enough memory";
        return false;
    }
    std::snprintf(info->magick, sizeof info->magick, "%s", name);
    std::snprintf(info->filename, sizeof info->filename, "%s:", name);
    info->adjoin = MagickFalse;
    if (type == kImageTypeTiff) return EncodeThroughMemoryFile(info.get(), image.get(), bytes, error);
    std::size_t length = 0;
    std::unique_ptr<void, MagickDeleter> blob(ImageToBlob(info.get(), image.get(), &length, exception.get()));
    if (!blob || length == 0 || exception.IsError()) {
        error = exception.Text("the picture cannot be encoded");
        return false;
    }
    bytes.assign(static_cast<const char*>(blob.get()), length);
    return true;
}

}  // namespace image::detail
