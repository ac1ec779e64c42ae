#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/image/image_type.h"
#include "platform/image/raster.h"
#include "platform/image/resample.h"

namespace image {

/// JPEG quality used when the caller gives none.
inline constexpr int kDefaultJpegQuality = 90;
/// Largest picture file the kit reads.
inline constexpr std::int64_t kMaxImageFileBytes = std::int64_t{1} << 30;

/// Sets the kit up for the process; later calls do nothing. Loads, probes and saves do it
/// themselves when needed, so calling it at start-up only moves the cost there. Safe from
/// any thread. The set-up lasts until the process ends.
void InitializeKit();

/// How to load a picture.
struct LoadOptions {
    /// The format the caller expects, usually from the file's extension; 0 detects. When the
    /// content carries another format's signature, the content wins.
    int type = kImageTypeUnknown;
    /// The size the picture will be resampled to (0, 0: full size). A JPEG is then decoded
    /// with DCT scaling at the smallest of 1/8, 1/4, 1/2 that still gives at least
    /// coverWidth x coverHeight pixels (else at full size); other formats load at full size.
    int coverWidth = 0;
    int coverHeight = 0;
    /// With a cover size, the filter a PNG is resampled with while it decodes: it then
    /// comes at exactly coverWidth x coverHeight, the same pixels Resample would give, and
    /// only an interlaced one is held at full size on the way. Without it a PNG loads at
    /// full size.
    std::optional<ResampleMode> resampleMode;
};

/// A loaded picture, or why it could not be loaded.
struct LoadedImage {
    Raster raster;                 ///< 24-bit, or 32-bit when the picture has alpha; empty on failure
    int type = kImageTypeUnknown;  ///< the format the content was read as
    int fileWidth = 0;             ///< the picture's upright size in the file (before DCT scaling)
    int fileHeight = 0;
    int orientation = 1;  ///< the orientation the file declared (1..8), already applied to `raster`
    std::string error;    ///< why loading failed
    /// What a picture that loaded was damaged by (a JPEG with garbled or missing data, decoded
    /// as far as libjpeg recovers it); empty for a whole picture.
    std::string damage;
    bool Ok() const { return !raster.IsEmpty(); }
};

/// The frames of an animated picture, each whole as it is shown.
struct LoadedFrames {
    std::vector<Raster> frames;  ///< 32-bit, all of the first frame's size; empty on failure
    std::string error;
    bool Ok() const { return !frames.empty(); }
};

/// Where a probe or a check of a picture file failed, so that a caller can tell a person why in
/// words of its own; the error keeps the libraries' words.
enum class ImageFailure {
    kNone,
    kFile,         ///< the file cannot be opened or read (missing, a folder, no permission)
    kEmpty,        ///< the file is empty
    kUnsupported,  ///< no format the kit reads (no signature, EMF, JPEG-2000)
    kHeader,       ///< the header of its format cannot be read: not such a picture, or damaged there
    kSize,         ///< the picture is too large or has no pixels
    kDecode,       ///< the header reads, but nothing of the picture decodes
};

/// Format and size of a picture file, read from its header alone.
struct ImageInfo {
    int type = kImageTypeUnknown;  ///< set as soon as the content's signature is recognised
    int width = 0;                 ///< upright, as LoadImage gives the picture
    int height = 0;
    int orientation = 1;  ///< the orientation the file declares (1..8)
    std::string error;
    /// CheckImageFile only: what a picture that decodes is damaged by, as LoadedImage::damage.
    std::string damage;
    ImageFailure failure = ImageFailure::kNone;  ///< set with `error`
    bool progressive = false;                    ///< a progressive JPEG (its decode holds every coefficient)
    bool Ok() const { return error.empty(); }
};

/// Loads a picture file, upright: an orientation declared in the file (JPEG EXIF, PNG eXIf,
/// TIFF) is applied once, and every size here (cover, file size) is the upright one.
/// GIF gives its first frame, TIFF its first page, ICO its largest image; EMF and JPEG-2000 are refused as
/// not supported. A JPEG whose data is garbled or cut loads as libjpeg recovers it, with `damage` saying
/// why: when an error stops libjpeg partway, the rows it gave, the rest grey; one whose data ends before
/// its first row fails. Alpha comes only from a picture that has it (a BMP's only from its declared
/// alpha mask at 16 or 32 bits); every other is 24-bit and opaque.
/// Other corrupt, truncated or empty files and pictures above the raster limits fail with a reason;
/// nothing is allocated for a declared size above the limits. Safe to call from several threads at once.
LoadedImage LoadImage(const std::string& path, const LoadOptions& options = {});

/// LoadImage over bytes in memory.
LoadedImage LoadImageFromMemory(std::string_view bytes, const LoadOptions& options = {});

/// Loads a picture covering width x height (DCT scaling for JPEG; a PNG is resampled row
/// by row as it decodes) and resamples it to exactly width x height with `mode`.
LoadedImage LoadImageAtSize(const std::string& path, int width, int height, ResampleMode mode,
                            int type = kImageTypeUnknown);

/// Reads the format and size from the file's header without decoding pixels. `type` is
/// the expected format (needed for TGA and WBMP, which carry no signature); 0 detects.
/// Loads every frame of an animated GIF (a still picture of another format gives one frame).
/// At most kMaxAnimationFrames frames are kept.
LoadedFrames LoadAllFrames(const std::string& path);
inline constexpr int kMaxAnimationFrames = 1000;

ImageInfo ProbeImage(const std::string& path, int type = kImageTypeUnknown);

/// Whether a picture file can be read the way LoadImage will read it: ProbeImage, then, where
/// the header cannot tell that the data is whole (every JPEG and PNG, a format read through
/// GraphicsMagick up to kMaxCheckedDecodeBytes), a decode to a small size. Empty, missing, unsupported (EMF),
/// truncated and corrupt files fail with the reason; the error then holds the reason alone, without the path.
/// A damaged JPEG that still decodes in part passes with its damage.
ImageInfo CheckImageFile(const std::string& path, int type = kImageTypeUnknown);
inline constexpr std::int64_t kMaxCheckedDecodeBytes = std::int64_t{64} << 20;

/// The size a check decodes at, and where the decoded picture goes, so that a caller that
/// needs the picture at that size (a thumbnail) does not decode it again.
struct CheckDecode {
    int width = 1;
    int height = 1;
    ResampleMode mode = ResampleMode::kBilinear;
    /// Given: the picture as LoadImageAtSize gives it at width x height, when the check decoded it.
    Raster* picture = nullptr;
};

/// CheckImageFile, decoding at the size `decode` names.
ImageInfo CheckImageFile(const std::string& path, int type, const CheckDecode& decode);

/// The format whose signature the bytes start with; 0 when none matches. TGA and WBMP have
/// no signature and are never detected; WMF and EMF both give kImageTypeWmf.
int DetectImageType(std::string_view head);

/// DetectImageType over the first bytes of a file; 0 when it cannot be read.
int DetectImageFileType(const std::string& path);

/// True when the file starts like an EMF (enhanced metafile), which the kit cannot draw
/// (Debian has no EMF renderer for C or C++); DetectImageFileType calls it WMF.
bool IsEmfFile(const std::string& path);

/// The DCT scaling denominator (1, 2, 4 or 8) a width x height JPEG is decoded at so that
/// the result still covers coverWidth x coverHeight: the largest d in 8, 4, 2 with
/// ceil(width / d) >= coverWidth and ceil(height / d) >= coverHeight, else 1. A cover of
/// 0 x 0 asks for the full size.
int ChooseJpegScaleDenominator(int width, int height, int coverWidth, int coverHeight);

/// How to save a picture.
struct SaveOptions {
    int jpegQuality = kDefaultJpegQuality;  ///< 1..100
};

/// True for the formats the kit writes: BMP, GIF (a palette is built), JPEG, PNG, TIFF,
/// TGA, PCX, WBMP (black and white), PNM and RAS.
bool CanWriteImageType(int type);

/// Encodes the raster in a format. False with the reason in `error`.
bool EncodeImage(const Raster& raster, int type, std::string& bytes, const SaveOptions& options = {},
                 std::string* error = nullptr);

/// Encodes and writes a picture file. The file is replaced through a temporary file, so a
/// failure (full disk, unwritable folder) leaves an existing file as it was.
bool SaveImage(const Raster& raster, const std::string& path, int type, const SaveOptions& options = {},
               std::string* error = nullptr);

}  // namespace image
