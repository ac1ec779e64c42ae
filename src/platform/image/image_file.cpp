/*
 * Recognises picture files by their first bytes and passes them to the JPEG, PNG or GraphicsMagick
 * codec, for loading, for reading the header alone, for checking and for saving. A load finds the
 * type from the head, picks a route, decodes, then turns the raster upright; loading at a size
 * adds a resample, and a check runs a probe followed by such a load. Failures come back as text in
 * the result, with the raster emptied. Saving encodes the whole picture before the target is
 * replaced, except that 24-bit BMP files are written straight from the raster's rows.
 */
#include "platform/image/image_file.h"

#include <sys/stat.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "platform/image/jpeg_codec.h"
#include "platform/image/magick_codec.h"
#include "platform/image/orientation.h"
#include "platform/image/png_codec.h"
#include "platform/sys/files.h"
#include "platform/sys/mapped_buffer.h"

namespace image {
namespace {

// Enough for every signature below.
constexpr std::size_t kHeadBytes = 64;

bool StartsWith(std::string_view data, std::string_view magic) {
    return data.size() >= magic.size() && std::memcmp(data.data(), magic.data(), magic.size()) == 0;
}

// The caller makes sure that four bytes exist at `at`. Each goes through unsigned char first,
// because a plain char of 0x80 or more may be negative and would fill the upper bits with ones.
std::uint32_t Le32(std::string_view d, std::size_t at) {
    auto b = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(d[at + i])); };
    return b(0) | (b(1) << 8) | (b(2) << 16) | (b(3) << 24);
}

unsigned Byte(std::string_view d, std::size_t at) {
    return static_cast<unsigned char>(d[at]);
}

// The mark " EMF" sits at bytes 40-43, hence the minimum of 44. The leading 1 is the type of the
// header record.
bool IsEmf(std::string_view head) {
    return head.size() >= 44 && Le32(head, 0) == 1 && std::memcmp(head.data() + 40, " EMF", 4) == 0;
}

// PCX has a one-byte signature, too weak alone, so the version, encoding, bit depth and plane
// count must be plausible as well. The plane count is byte 65, which is why 66 bytes are needed.
bool IsPcx(std::string_view h) {
    if (h.size() < 66 || Byte(h, 0) != 0x0A) return false;
    const unsigned version = Byte(h, 1), encoding = Byte(h, 2), bits = Byte(h, 3), planes = Byte(h, 65);
    return (version == 0 || (version >= 2 && version <= 5)) && encoding <= 1 &&
           (bits == 1 || bits == 2 || bits == 4 || bits == 8) && planes >= 1 && planes <= 4;
}

// The separator after the digit keeps ordinary text out: "P6\n" passes, "P65" does not.
bool IsPnm(std::string_view h) {
    return h.size() >= 3 && h[0] == 'P' && h[1] >= '1' && h[1] <= '7' &&
           (h[2] == ' ' || h[2] == '\t' || h[2] == '\r' || h[2] == '\n' || h[2] == '#');
}

enum class Route { kJpeg, kPng, kMagick, kUnsupported };

// EMF and WMF share one type code, so the type alone cannot decide the route and the head is
// looked at again.
Route RouteOf(int type, std::string_view head) {
    switch (type) {
        case kImageTypeJpeg:
            return Route::kJpeg;
        case kImageTypePng:
            return Route::kPng;
        case kImageTypeWmf:
            return IsEmf(head) ? Route::kUnsupported : Route::kMagick;
        case kImageTypeJp2:
        case kImageTypeJpc:
        case kImageTypePgx:
            return Route::kUnsupported;
        default:
            return type > 0 && type <= kImageTypeLast ? Route::kMagick : Route::kUnsupported;
    }
}

std::string UnsupportedText(int type, std::string_view head) {
    if (type == kImageTypeWmf && IsEmf(head)) return "EMF pictures are not supported";
    if (type == kImageTypeJp2 || type == kImageTypeJpc || type == kImageTypePgx)
        return "JPEG-2000 pictures are not supported";
    return "not a picture format the program reads";
}

// The content's own format wins over the expected one; without a signature the
// expected format is tried.
int ResolveType(std::string_view head, int expected) {
    // A PNG that the caller expects to be a JPEG is thus read as a PNG. TGA and WBMP have no test
    // in DetectImageType, so they are reached only through a matching `expected`.
    const int detected = DetectImageType(head);
    if (detected != kImageTypeUnknown) return detected;
    return expected > 0 && expected <= kImageTypeLast ? expected : kImageTypeUnknown;
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// False also when stat fails, so a missing path goes on to the open call, which supplies the
// reason.
bool IsFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A file shorter than kHeadBytes gives a shorter head, and an empty one or a failed read gives an
// empty string. The read moves the stream's position, so a caller must rewind before it hands the
// stream to a codec.
std::string ReadHead(std::FILE* file) {
    std::string head(kHeadBytes, '\0');
    head.resize(std::fread(head.data(), 1, head.size(), file));
    return head;
}

}  // namespace

const char* ImageTypeName(int type) {
    // Indexed by type code, so the order of the names must follow the kImageType constants; a code
    // out of range gives "unknown".
    static const char* const names[] = {"unknown", "BMP",  "GIF", "JPEG", "PNG", "ICO", "TIFF", "TGA",
                                        "PCX",     "WBMP", "WMF", "JP2",  "JPC", "PGX", "PNM",  "RAS"};
    return type >= 0 && type <= kImageTypeLast ? names[type] : names[0];
}

int DetectImageType(std::string_view h) {
    using namespace std::string_view_literals;
    // The sv suffix keeps the zero bytes inside a signature: "II*\0" as a plain C string would end
    // after three characters. The distinct signatures are tried first, and the looser PNM and PCX
    // tests come last so that they cannot claim another format's file.
    if (StartsWith(h, "\xFF\xD8\xFF"sv)) return kImageTypeJpeg;
    if (StartsWith(h, "\x89PNG\r\n\x1A\n"sv)) return kImageTypePng;
    // Two letters also begin plenty of other data, so the file must at least be long enough for
    // the smallest BMP headers, 14 + 12 bytes.
    if (StartsWith(h, "BM"sv) && h.size() >= 26) return kImageTypeBmp;
    if (StartsWith(h, "GIF87a"sv) || StartsWith(h, "GIF89a"sv)) return kImageTypeGif;
    if (StartsWith(h, "II*\0"sv) || StartsWith(h, "MM\0*"sv) || StartsWith(h, "II+\0"sv) ||
        StartsWith(h, "MM\0+"sv))
        return kImageTypeTiff;
    // 22 bytes are the 6-byte ICO header and one 16-byte directory entry. Bytes 4 and 5 hold the
    // number of images, which must not be 0.
    if (StartsWith(h, "\0\0\1\0"sv) && h.size() >= 22 && (h[4] != 0 || h[5] != 0)) return kImageTypeIco;
    if (StartsWith(h, "\xD7\xCD\xC6\x9A"sv)) return kImageTypeWmf;  // placeable metafile
    if ((StartsWith(h, "\1\0\x09\0"sv) || StartsWith(h, "\2\0\x09\0"sv)) && h.size() >= 18)
        return kImageTypeWmf;
    // EMF is reported as WMF here; RouteOf and UnsupportedText separate the two again with IsEmf.
    if (IsEmf(h)) return kImageTypeWmf;
    if (StartsWith(h, "\x59\xA6\x6A\x95"sv)) return kImageTypeRas;
    if (StartsWith(h, "\0\0\0\x0CjP  \r\n\x87\n"sv)) return kImageTypeJp2;
    if (StartsWith(h, "\xFF\x4F\xFF\x51"sv)) return kImageTypeJpc;
    if (StartsWith(h, "PG ML "sv) || StartsWith(h, "PG LM "sv)) return kImageTypePgx;
    if (IsPnm(h)) return kImageTypePnm;
    if (IsPcx(h)) return kImageTypePcx;
    return kImageTypeUnknown;
}

int DetectImageFileType(const std::string& path) {
    FilePtr file(sys::OpenRegularFileStream(path));
    if (!file) return kImageTypeUnknown;
    return DetectImageType(ReadHead(file.get()));
}

bool IsEmfFile(const std::string& path) {
    FilePtr file(sys::OpenRegularFileStream(path));
    return file && IsEmf(ReadHead(file.get()));
}

// Returns the largest reduction whose result still covers both sides. For 4000x3000 and a cover of
// 900x700, 8 gives 500x375, too small, and 4 gives 1000x750, so the answer is 4. A cover side of 0
// or less demands nothing, and a picture already smaller than the cover gets 1.
int ChooseJpegScaleDenominator(int width, int height, int coverWidth, int coverHeight) {
    if (coverWidth <= 0 && coverHeight <= 0) return 1;
    for (int d : {8, 4, 2}) {
        // libjpeg rounds a scaled side up.
        const int w = (width + d - 1) / d, h = (height + d - 1) / d;
        if (w >= coverWidth && h >= coverHeight) return d;
    }
    return 1;
}

namespace {

// A decoded picture turned upright; a failure's reason after the format's name.
void FinishLoad(bool decoded, LoadedImage& out) {
    if (decoded) {
        // Turned once here, at the decoded (possibly already small) size.
        if (SwapsSides(out.orientation)) std::swap(out.fileWidth, out.fileHeight);
        if (ApplyOrientation(out.raster, out.orientation)) return;
        out.error = "not enough memory to turn the picture upright";
    }
    out.raster.Reset();
    out.error = std::string(ImageTypeName(out.type)) + ": " + out.error;
}

}  // namespace

LoadedImage LoadImageFromMemory(std::string_view bytes, const LoadOptions& options) {
    LoadedImage out;
    if (bytes.empty()) {
        out.error = "the file is empty";
        return out;
    }
    // substr stops at the end of the data, so a picture shorter than kHeadBytes is fine here.
    const std::string_view head = bytes.substr(0, kHeadBytes);
    out.type = ResolveType(head, options.type);
    bool decoded = false;
    switch (out.type == kImageTypeUnknown ? Route::kUnsupported : RouteOf(out.type, head)) {
        case Route::kJpeg:
            decoded = detail::DecodeJpeg(bytes, options.coverWidth, options.coverHeight, out);
            break;
        case Route::kPng:
            decoded = detail::DecodePng(bytes, options, out);
            break;
        case Route::kMagick:
            decoded = detail::DecodeWithMagick(bytes, out.type, out);
            break;
        case Route::kUnsupported:
            out.error = UnsupportedText(out.type, head);
            return out;
    }
    FinishLoad(decoded, out);
    return out;
}

LoadedImage LoadImage(const std::string& path, const LoadOptions& options) {
    LoadedImage out;
    if (IsFolder(path)) {
        out.error = path + " is a folder";
        return out;
    }
    struct stat st {};
    // A failing stat is let through: the open below reports why the file cannot be used.
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > kMaxImageFileBytes) {
        out.error = path + ": the file is too large for a picture";
        return out;
    }
    std::string error;
    {
        // A JPEG decodes as it is read, never held whole; other formats are read first.
        FilePtr file(sys::OpenRegularFileStream(path, &error));
        if (!file) {
            out.error = error;
            return out;
        }
        const std::string head = ReadHead(file.get());
        // An empty head is never routed to the JPEG decoder, even if JPEG is expected. It falls
        // through to the whole-file read, where LoadImageFromMemory has its own message for empty
        // data.
        const int type = head.empty() ? kImageTypeUnknown : ResolveType(head, options.type);
        if (type != kImageTypeUnknown && RouteOf(type, head) == Route::kJpeg) {
            // ReadHead has consumed the first bytes, and the decoder needs the stream from its
            // start.
            std::rewind(file.get());
            out.type = type;
            int readError = 0;
            const bool decoded =
                detail::DecodeJpegFile(file.get(), options.coverWidth, options.coverHeight, out, readError);
            // A read error outranks the decoder's verdict: even a picture reported as decoded is
            // dropped, and the message names the disk failure rather than the format.
            if (readError != 0) {
                out.raster.Reset();
                out.error = "cannot read '" + path + "': " + std::strerror(readError);
                return out;
            }
            FinishLoad(decoded, out);
            if (!out.Ok()) out.error = path + ": " + out.error;
            return out;
        }
    }
    // The stream closed with the block above; from here the file is read again by its path.
    sys::MappedBuffer bytes;
    std::size_t length = 0;
    if (!sys::ReadWholeFile(path, bytes, length, &error)) {
        out.error = error;
        return out;
    }
    out = LoadImageFromMemory({reinterpret_cast<const char*>(bytes.Data()), length}, options);
    if (!out.Ok()) out.error = path + ": " + out.error;
    return out;
}

LoadedFrames LoadAllFrames(const std::string& path) {
    LoadedFrames out;
    if (IsFolder(path)) {
        out.error = path + " is a folder";
        return out;
    }
    std::string bytes, error;
    if (!sys::ReadWholeFile(path, bytes, &error)) {
        out.error = error;
        return out;
    }
    const int type = DetectImageType(bytes);
    // Only a GIF is decoded as a series of frames. Any other format yields one frame, converted to
    // 32-bit so that callers can rely on that layout for a still picture.
    if (type == kImageTypeGif) {
        if (!detail::DecodeFramesWithMagick(bytes, type, out)) out.error = path + ": " + out.error;
        return out;
    }
    LoadedImage still = LoadImageFromMemory(bytes);
    if (!still.Ok()) {
        out.error = path + ": " + still.error;
        return out;
    }
    out.frames.push_back(still.raster.ConvertedTo(PixelFormat::kBgra32));
    return out;
}

LoadedImage LoadImageAtSize(const std::string& path, int width, int height, ResampleMode mode, int type) {
    LoadOptions options;
    options.type = type;
    // The target goes along as the cover size, which lets a codec return a smaller raster than the
    // full picture. Whatever size comes back, anything but an exact match is resampled below.
    options.coverWidth = width;
    options.coverHeight = height;
    options.resampleMode = mode;
    LoadedImage out = LoadImage(path, options);
    if (!out.Ok() || (out.raster.Width() == width && out.raster.Height() == height)) return out;
    Raster scaled = Resample(out.raster, width, height, mode);
    if (scaled.IsEmpty()) {
        // The decoded raster has the wrong size for the caller, so it is dropped instead of being
        // returned beside an error.
        out.raster.Reset();
        out.error = path + ": the picture cannot be resampled to " + std::to_string(width) + "x" +
                    std::to_string(height);
        return out;
    }
    out.raster = std::move(scaled);
    return out;
}

ImageInfo ProbeImage(const std::string& path, int type) {
    ImageInfo info;
    if (IsFolder(path)) {
        info.error = path + " is a folder";
        info.failure = ImageFailure::kFile;
        return info;
    }
    std::string reason;
    FilePtr file(sys::OpenRegularFileStream(path, &reason));
    if (!file) {
        info.error = reason;
        info.failure = ImageFailure::kFile;
        return info;
    }
    const std::string head = ReadHead(file.get());
    if (head.empty()) {
        info.error = path + ": the file is empty";
        // fread returns 0 both at the end of a file and on an error; only ferror tells an empty
        // file from an unreadable one.
        info.failure = std::ferror(file.get()) ? ImageFailure::kFile : ImageFailure::kEmpty;
        return info;
    }
    info.type = ResolveType(head, type);
    std::rewind(file.get());
    bool ok = false;
    switch (info.type == kImageTypeUnknown ? Route::kUnsupported : RouteOf(info.type, head)) {
        case Route::kJpeg:
            ok = detail::ProbeJpeg(file.get(), info);
            break;
        case Route::kPng:
            ok = detail::ProbePng(file.get(), info);
            break;
        case Route::kMagick:
            ok = detail::ProbeWithMagick(file.get(), info.type, info);
            break;
        case Route::kUnsupported:
            info.error = UnsupportedText(info.type, head);
            info.failure = ImageFailure::kUnsupported;
            break;
    }
    // A codec may have set a more exact failure already, which is kept; the header is blamed only
    // when nothing else was.
    if (!ok && info.failure == ImageFailure::kNone) info.failure = ImageFailure::kHeader;
    if (ok && SwapsSides(info.orientation)) std::swap(info.width, info.height);
    // The area is multiplied in 64 bits, and only after both sides have proved positive and within
    // the limit. A header that parsed well can still fail here.
    if (ok &&
        (info.width <= 0 || info.height <= 0 || info.width > kMaxRasterDimension ||
         info.height > kMaxRasterDimension || std::int64_t{info.width} * info.height > kMaxRasterPixels)) {
        ok = false;
        info.error = "the picture is too large or empty (" + std::to_string(info.width) + "x" +
                     std::to_string(info.height) + ")";
        info.failure = ImageFailure::kSize;
    }
    if (!ok) {
        if (info.error.empty()) info.error = "the picture's header cannot be read";
        // The path is added once, at the end, to texts from the codecs and from this function
        // alike; CheckImageFile takes it off again.
        info.error = path + ": " + info.error;
    }
    return info;
}

namespace {

// The reason alone: the kit's texts start with the path.
std::string WithoutPath(std::string error, const std::string& path) {
    // Only an exact leading "path: " is removed. A text such as "x is a folder" has no colon after
    // the path and stays whole.
    const std::string prefix = path + ": ";
    if (error.compare(0, prefix.size(), prefix) == 0) error.erase(0, prefix.size());
    return error;
}

}  // namespace

ImageInfo CheckImageFile(const std::string& path, int type) {
    return CheckImageFile(path, type, CheckDecode{});
}

// The header is probed first, and only a picture that passes is decoded, at the small size asked
// for. The width, height and type returned remain the probe's, not those of the decoded raster.
ImageInfo CheckImageFile(const std::string& path, int type, const CheckDecode& size) {
    ImageInfo info = ProbeImage(path, type);
    if (info.Ok()) {
        // A JPEG's or a PNG's end marker vouches for nothing before it: each decodes as the
        // loader reads it.
        bool decode = true;
        if (info.type != kImageTypeJpeg && info.type != kImageTypePng) {
            struct stat st {};
            // Other formats above the limit pass on their header alone. If stat fails the decode
            // runs anyway, so that it can report the problem.
            decode = ::stat(path.c_str(), &st) != 0 || st.st_size <= kMaxCheckedDecodeBytes;
        }
        // Sides below 1 are raised to 1: a cover of 0 would count as no demand and call for a
        // full-size decode.
        if (decode) {
            // A JPEG by DCT scaling, a PNG resampled row by row: little memory at a small size.
            LoadedImage loaded =
                LoadImageAtSize(path, std::max(1, size.width), std::max(1, size.height), size.mode, type);
            if (!loaded.Ok()) {
                info.error = loaded.error;
                info.failure = ImageFailure::kDecode;
            }
            // Damage is passed on whether or not the load succeeded, while the caller's raster is
            // replaced only on success.
            info.damage = loaded.damage;
            if (size.picture && loaded.Ok()) *size.picture = std::move(loaded.raster);
        }
    }
    info.error = WithoutPath(info.error, path);
    return info;
}

// Narrower than what can be read: ICO and WMF go to a decoder but cannot be saved.
bool CanWriteImageType(int type) {
    switch (type) {
        case kImageTypeBmp:
        case kImageTypeGif:
        case kImageTypeJpeg:
        case kImageTypePng:
        case kImageTypeTiff:
        case kImageTypeTga:
        case kImageTypePcx:
        case kImageTypeWbmp:
        case kImageTypePnm:
        case kImageTypeRas:
            return true;
        default:
            return false;
    }
}

namespace {

/// The 54-byte header of a 24-bit picture as an uncompressed BMP file: rows bottom-up, each
/// padded to four bytes. Written here rather than by GraphicsMagick, whose pixel-by-pixel
/// writer takes seconds for a camera picture. False when the picture is too large for BMP.
bool Bmp24Header(const Raster& raster, std::string& header, std::uint64_t& rowBytes, std::string& reason) {
    // Rounds a row up to a multiple of four: 5 pixels are 15 bytes and take 16, 4 pixels are 12
    // and stay 12.
    rowBytes = (static_cast<std::uint64_t>(raster.Width()) * 3 + 3) / 4 * 4;
    const std::uint64_t imageBytes = rowBytes * static_cast<std::uint64_t>(raster.Height());
    // The header stores the file size in 32 bits, so the total is computed in 64 bits and tested
    // before anything is narrowed.
    if (imageBytes + 54 > 0xFFFFFFFFull) {
        reason = "the picture is too large for a BMP file";
        return false;
    }
    // Writes the low byte first whatever the machine's own byte order, as BMP requires.
    const auto put32 = [](char* p, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) p[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    header.assign(54, '\0');
    char* h = header.data();
    h[0] = 'B';
    h[1] = 'M';
    put32(h + 2, static_cast<std::uint32_t>(54 + imageBytes));
    // Pixel data starts after the 14-byte file header and the 40-byte info header, whose own size
    // follows at offset 14.
    put32(h + 10, 54);
    put32(h + 14, 40);
    put32(h + 18, static_cast<std::uint32_t>(raster.Width()));
    // A positive height declares the rows bottom-up, so it must agree with the order in which
    // Bmp24Pieces lists them.
    put32(h + 22, static_cast<std::uint32_t>(raster.Height()));
    h[26] = 1;   // planes
    h[28] = 24;  // bits per pixel
    put32(h + 34, static_cast<std::uint32_t>(imageBytes));
    // The field counts pixels per metre: 72 / 0.0254 is 2834.6, rounded to 2835.
    put32(h + 38, 2835);  // 72 dpi
    put32(h + 42, 2835);
    return true;
}

/// The BMP file's pieces in order: the header, then each row bottom-up with its padding.
std::vector<std::string_view> Bmp24Pieces(const Raster& raster, const std::string& header,
                                          std::uint64_t rowBytes) {
    // The pieces are views, not copies: the raster and the header must outlive the returned list.
    // The zeros are static for the same reason.
    static constexpr char kZeros[4] = {};
    const std::size_t pixels = static_cast<std::size_t>(raster.Width()) * 3;
    const std::size_t padding = static_cast<std::size_t>(rowBytes) - pixels;
    std::vector<std::string_view> pieces;
    // Room for the header and at most two pieces a row, the pixels and their padding.
    pieces.reserve(1 + 2 * static_cast<std::size_t>(raster.Height()));
    pieces.emplace_back(header);
    for (int y = raster.Height() - 1; y >= 0; --y) {
        pieces.emplace_back(reinterpret_cast<const char*>(raster.Row(y)), pixels);
        if (padding) pieces.emplace_back(kZeros, padding);
    }
    return pieces;
}

bool EncodeBmp24(const Raster& raster, std::string& bytes, std::string& reason) {
    std::string header;
    std::uint64_t rowBytes = 0;
    if (!Bmp24Header(raster, header, rowBytes, reason)) return false;
    // Both the list of pieces and the output can run out of memory; that becomes a reason for the
    // caller instead of an exception.
    try {
        bytes.clear();
        bytes.reserve(header.size() + static_cast<std::size_t>(rowBytes) * raster.Height());
        for (std::string_view piece : Bmp24Pieces(raster, header, rowBytes)) bytes.append(piece);
    } catch (const std::bad_alloc&) {
        reason = "not enough memory to save the picture";
        return false;
    }
    return true;
}

}  // namespace

bool EncodeImage(const Raster& raster, int type, std::string& bytes, const SaveOptions& options,
                 std::string* error) {
    std::string reason;
    bool ok = false;
    if (raster.IsEmpty()) {
        reason = "there is no picture to save";
    } else if (!CanWriteImageType(type)) {
        reason = std::string("saving ") + ImageTypeName(type) + " pictures is not supported";
    } else if (type == kImageTypeJpeg) {
        // The branches run from refusals to special cases to the general encoder. A 32-bit BMP
        // matches neither special case and goes to GraphicsMagick.
        ok = detail::EncodeJpeg(raster, options.jpegQuality, bytes, reason);
    } else if (type == kImageTypeBmp && raster.Format() == PixelFormat::kBgr24) {
        ok = EncodeBmp24(raster, bytes, reason);
    } else {
        ok = detail::EncodeWithMagick(raster, type, bytes, reason);
    }
    if (!ok && error) *error = reason;
    return ok;
}

bool SaveImage(const Raster& raster, const std::string& path, int type, const SaveOptions& options,
               std::string* error) {
    std::string bytes, reason;
    // Here `bytes` holds only the 54-byte header. The pieces point into it and into the raster, so
    // both must stay unchanged until the write returns.
    if (type == kImageTypeBmp && !raster.IsEmpty() && raster.Format() == PixelFormat::kBgr24) {
        // Straight from the rows to the file: no copy of a camera picture's 70 MB on the way.
        std::uint64_t rowBytes = 0;
        if (!Bmp24Header(raster, bytes, rowBytes, reason)) {
            if (error) *error = path + ": " + reason;
            return false;
        }
        return sys::ReplaceFileContents(path, Bmp24Pieces(raster, bytes, rowBytes), error);
    }
    // The target is not touched until encoding has succeeded, so a picture that cannot be encoded
    // leaves an existing file as it was.
    if (!EncodeImage(raster, type, bytes, options, &reason)) {
        if (error) *error = path + ": " + reason;
        return false;
    }
    return sys::ReplaceFileContents(path, bytes, error);
}

void InitializeKit() {
    detail::InitMagickOnce();
}

}  // namespace image
