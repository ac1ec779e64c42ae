#pragma once

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/image.h>

#include "controls/resource_ids.h"
#include "platform/image/raster.h"

// The one bridge from the program's rasters to wx pictures: thumbnails, cells, preview panes
// and the photo editor paint through it.

/// A copy of `raster` as a wxImage: B,G,R become R,G,B, a 32-bit raster's alpha becomes the
/// image's alpha, rows are read at the raster's stride. An invalid image for an empty raster.
wxImage ToWxImage(const image::Raster& raster);

/// The same with the pixels of colour `key` transparent: a 24-bit raster gets the key as its
/// mask colour, a 32-bit raster takes alpha 0 at those pixels (its other alphas are kept).
wxImage ToKeyedWxImage(const image::Raster& raster, const wxColour& key);

/// `raster` as a bitmap, with alpha when it has 32 bits; wxNullBitmap for an empty raster.
/// Call on the UI thread.
wxBitmap ToWxBitmap(const image::Raster& raster);

/// `raster` as a bitmap whose `key`-coloured pixels (the resource pictures' magenta by
/// default) are transparent: a wxMask for a 24-bit raster, alpha for a 32-bit one.
wxBitmap ToKeyedWxBitmap(const image::Raster& raster,
                         const wxColour& key = wxColour(res::kKeyRed, res::kKeyGreen, res::kKeyBlue));
