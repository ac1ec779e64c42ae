#pragma once

namespace image {

/// The image kit's format numbers. 0 asks the kit to tell the format from the content.
enum ImageType : int {
    kImageTypeUnknown = 0,
    kImageTypeBmp = 1,
    kImageTypeGif = 2,
    kImageTypeJpeg = 3,
    kImageTypePng = 4,
    kImageTypeIco = 5,
    kImageTypeTiff = 6,
    kImageTypeTga = 7,
    kImageTypePcx = 8,
    kImageTypeWbmp = 9,
    kImageTypeWmf = 10,  ///< WMF and EMF
    kImageTypeJp2 = 11,
    kImageTypeJpc = 12,
    kImageTypePgx = 13,
    kImageTypePnm = 14,
    kImageTypeRas = 15,
};

/// Highest format number.
inline constexpr int kImageTypeLast = kImageTypeRas;

/// A short upper-case name of the format ("JPEG", "BMP"; "unknown" for 0 or out of range).
const char* ImageTypeName(int type);

}  // namespace image
