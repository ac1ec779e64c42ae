/*
 * Reads the orientation value out of an EXIF block through libexif, and turns or mirrors a raster
 * in place by such a value. The two steps share no state: the reader falls back to the normal
 * orientation on unusable input, which the second step treats as nothing to do.
 */
#include "platform/image/orientation.h"

#include <memory>
#include <string>

#include <libexif/exif-data.h>

#include "platform/image/transform.h"

namespace image {
namespace {

struct ExifDataDeleter {
    void operator()(ExifData* data) const { exif_data_unref(data); }
};

}  // namespace

int ReadExifOrientation(std::string_view exif, bool tiffOnly) {
    // Declared outside the branch because `exif` may come to point into it and is read until the
    // end.
    std::string block;
    if (tiffOnly) {
        // The explicit length keeps the two zero bytes, which a plain C string would lose.
        block.assign("Exif\0\0", 6);
        block.append(exif);
        exif = block;
    }
    // 14 bytes are the 6-byte prefix plus the 8-byte TIFF header.
    if (exif.size() < 14 || exif.substr(0, 6) != std::string_view("Exif\0\0", 6)) return kOrientationNormal;
    std::unique_ptr<ExifData, ExifDataDeleter> data(exif_data_new());
    if (!data) return kOrientationNormal;
    // Read as it is: no tags added, none dropped.
    exif_data_unset_option(data.get(), EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    exif_data_load_data(data.get(), reinterpret_cast<const unsigned char*>(exif.data()),
                        static_cast<unsigned int>(exif.size()));
    ExifEntry* entry = exif_content_get_entry(data->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
    // The type and size are checked first because exif_get_short reads two bytes unconditionally.
    if (!entry || entry->format != EXIF_FORMAT_SHORT || entry->components < 1 || entry->size < 2)
        return kOrientationNormal;
    const int value = exif_get_short(entry->data, exif_data_get_byte_order(data.get()));
    return value >= kOrientationNormal && value <= kOrientationQuarterLeft ? value : kOrientationNormal;
}

bool ApplyOrientation(Raster& raster, int orientation) {
    switch (orientation) {
        case kOrientationMirrored:
            Mirror(raster);
            return true;
        case kOrientationHalfTurn:
            Rotate180(raster);
            return true;
        case kOrientationFlipped:
            Flip(raster);
            return true;
        // In a raster of height h, (x, y) turns to (h-1-y, x), then mirrors to (y, x).
        case kOrientationTranspose:
            if (!RotateRight(raster)) return false;
            Mirror(raster);
            return true;
        case kOrientationQuarterRight:
            return RotateRight(raster);
        case kOrientationTransverse:
            if (!RotateRight(raster)) return false;
            Flip(raster);
            return true;
        case kOrientationQuarterLeft:
            return RotateLeft(raster);
        default:
            return true;
    }
}

}  // namespace image
