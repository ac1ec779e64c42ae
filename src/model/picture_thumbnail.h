#pragma once

#include <array>
#include <string>

#include "platform/draw/geometry.h"
#include "platform/image/raster.h"

/// The thumbnail boxes by thumbnail size index. Rows 0 to 3 are the thumbnail list's boxes,
/// rows 5 to 8 its item spacings; row 1 (80x60) is also the slideshow cover picture.
inline constexpr std::array<draw::ISize, 10> g_thumbnailSizes = {{
    {60, 45},
    {80, 60},
    {160, 120},
    {320, 240},
    {80, 60},
    {76, 95},
    {96, 110},
    {176, 170},
    {336, 290},
    {200, 100},
}};

/// The size index of the slideshow cover picture's box.
inline constexpr int kCoverThumbnailSizeIndex = 1;

/// Fits a w x h picture into a W x H box, contained and centred: sx = W / w and sy = H / h
/// rounded to float; the smaller one scales (sx when they are equal) and the free space of
/// the other axis is halved. Products are taken in double with the float scale and
/// truncated, so 4000x3000 into 80x60 gives 79x59 at (0, 0); each side is at least 1 pixel.
/// Empty for a side that is not positive.
draw::IRect FitIntoBox(int pictureWidth, int pictureHeight, int boxWidth, int boxHeight);

/// Draws a picture file contained and centred on white into a new 24-bit box of
/// boxWidth x boxHeight (bicubic, JPEG decoded to size; alpha is laid over white). The file
/// is read as ProbePictureFile and LoadPictureAtSize read it. A picture that cannot be read
/// (missing, changed on disk, damaged beyond decoding, not one of the program's formats) gives a
/// broken-picture mark on white: a grey square crossed out in red in the middle, or stays white where
/// `unreadable` says so (the program's own covers). The result is empty only when memory is short or the box
/// is empty.
enum class UnreadablePicture { kBrokenMark, kWhite };
image::Raster RenderFittedOnWhite(const std::string& path, int boxWidth, int boxHeight,
                                  UnreadablePicture unreadable = UnreadablePicture::kBrokenMark);

/// What RenderFittedOnWhite gives for a picture already decoded at its fitted size (the
/// FitIntoBox of its file's size, as LoadPictureAtSize decodes it with bicubic resampling): the
/// same pixels, without reading the file again. Empty when memory is short, the box is empty or
/// the picture is not of the fitted size.
image::Raster RenderDecodedOnWhite(const image::Raster& fitted, const draw::IRect& fit, int boxWidth,
                                   int boxHeight);

/// RenderFittedOnWhite of a picture already in memory (the same pixels the file of that
/// raster, loaded whole, gives). Empty only when memory is short or the box is empty.
image::Raster RenderRasterFittedOnWhite(const image::Raster& picture, int boxWidth, int boxHeight);

/// A 24-bit copy of a raster with any alpha laid over opaque white.
image::Raster FlattenOntoWhite(const image::Raster& source);
