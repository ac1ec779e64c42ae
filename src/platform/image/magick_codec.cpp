#include "platform/image/magick_codec.h"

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

}  // namespace

bool DecodeWithMagick(std::string_view bytes, int type, LoadedImage& out) {
    InitMagickOnce();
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
    const PixelFormat format = image->matte ? PixelFormat::kBgra32 : PixelFormat::kBgr24;
    Raster raster = Raster::Create(static_cast<int>(image->columns), static_cast<int>(image->rows), format);
    if (raster.IsEmpty()) {
        out.error = "not enough memory for the picture";
        return false;
    }
    const char* map = format == PixelFormat::kBgra32 ? "BGRA" : "BGR";
    for (int y = 0; y < raster.Height(); ++y) {
        if (DispatchImage(image, 0, y, image->columns, 1, map, CharPixel, raster.Row(y), exception.get()) !=
            MagickPass) {
            out.error = exception.Text("the picture's pixels cannot be read");
            return false;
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
