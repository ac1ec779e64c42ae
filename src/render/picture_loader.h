#pragma once

#include <functional>
#include <string>

#include "platform/draw/geometry.h"
#include "platform/image/raster.h"

/// Loads the pictures of a run, each decoded once and scaled to the size its use needs.
/// Called on the run's thread; tests install a fake one.
class PictureLoader {
public:
    /// Given the picture's size in its file, the size to scale it to.
    using SizeChooser = std::function<draw::ISize(draw::ISize fileSize)>;

    virtual ~PictureLoader() = default;

    /// The picture as a 24-bit raster of the size `choose` returned for it (a picture with
    /// transparency lies over black). `choose` is called at most once, as soon as the size
    /// is known. Empty when the file cannot be read or decoded, or the chosen size is not
    /// positive.
    virtual image::Raster Load(const std::string& path, const SizeChooser& choose) = 0;
};

/// The loader over the image kit: the size from the file's header (ProbePictureFile, so a
/// file the add refuses is not read here either), then one decode to the chosen size (JPEG
/// with DCT scaling) and a bilinear resample that averages when it shrinks. A damaged JPEG
/// that decodes is used as it decodes, its damage named in the log.
class ImageKitPictureLoader final : public PictureLoader {
public:
    image::Raster Load(const std::string& path, const SizeChooser& choose) override;
};
