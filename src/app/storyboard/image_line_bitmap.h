#pragma once

#include "app/storyboard/image_line_element.h"
#include "platform/image/raster.h"

class CPictureItem;
class TransitionThumbnails;

/// A picture part of a cell: a 24-bit bitmap of the part's size, white unless something is
/// drawn into it, shown scaled into the part's rectangle with its frame.
class CImageLineBitmap : public CImageLineElement {
public:
    /// A blank (white) bitmap: the thumbnail and icon of an empty cell.
    CImageLineBitmap(int x, int y, int width, int height, bool frame);
    /// A thumbnail: the picture's thumbnail drawn unscaled at the top-left corner, or
    /// `defaultImage` there when the picture has no thumbnail yet.
    CImageLineBitmap(int x, int y, int width, int height, bool frame, const CPictureItem& picture,
                     const image::Raster& defaultImage);
    /// A transition icon: see SetTransitionIcon.
    CImageLineBitmap(int x, int y, int width, int height, bool frame, const TransitionThumbnails& thumbnails,
                     const CPictureItem& picture);
    /// Any picture drawn unscaled at the top-left corner.
    CImageLineBitmap(int x, int y, int width, int height, bool frame, const image::Raster& picture);

    /// The bitmap scaled into the part's rectangle at the origin, then the frame.
    void Draw(image::Raster& target, int ox, int oy) const override;

    /// Draws the picture's thumbnail unscaled at the top-left corner over the current
    /// content; nothing when it has none.
    void SetFromThumbnail(const CPictureItem& picture);
    /// White, then the icon of the picture's transition type scaled to the part's size; a
    /// type without an icon leaves it white.
    void SetTransitionIcon(const TransitionThumbnails& thumbnails, const CPictureItem& picture);

    const image::Raster& Bitmap() const { return m_bitmap; }

private:
    void FillWhite();
    void DrawUnscaled(const image::Raster& picture);

    image::Raster m_bitmap;
};
