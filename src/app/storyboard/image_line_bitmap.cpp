/*
 * Keeps a private 24-bit bitmap for one part of a cell and paints it into the strip's buffer. The
 * constructors and setters draw into that bitmap, and Draw only copies it out, so a changed
 * picture shows after a setter has run and the part is drawn again. The drawing steps skip empty
 * rasters, so a part without a bitmap still gets its frame.
 */
#include "app/storyboard/image_line_bitmap.h"

#include "app/storyboard/transition_thumbnails.h"
#include "model/picture_item.h"
#include "platform/draw/draw_image.h"
#include "platform/draw/fill.h"

CImageLineBitmap::CImageLineBitmap(int x, int y, int width, int height, bool frame)
    : CImageLineElement(x, y, width, height, frame),
      m_bitmap(image::Raster::Create(width, height, image::PixelFormat::kBgr24)) {
    FillWhite();
}

// Delegating to the blank constructor first makes the bitmap white, so whatever a small thumbnail
// does not cover stays white.
CImageLineBitmap::CImageLineBitmap(int x, int y, int width, int height, bool frame,
                                   const CPictureItem& picture, const image::Raster& defaultImage)
    : CImageLineBitmap(x, y, width, height, frame) {
    if (picture.HasThumbnail()) {
        SetFromThumbnail(picture);
    } else {
        DrawUnscaled(defaultImage);
    }
}

CImageLineBitmap::CImageLineBitmap(int x, int y, int width, int height, bool frame,
                                   const TransitionThumbnails& thumbnails, const CPictureItem& picture)
    : CImageLineBitmap(x, y, width, height, frame) {
    SetTransitionIcon(thumbnails, picture);
}

CImageLineBitmap::CImageLineBitmap(int x, int y, int width, int height, bool frame,
                                   const image::Raster& picture)
    : CImageLineBitmap(x, y, width, height, frame) {
    DrawUnscaled(picture);
}

// The frame comes last because its top, left and right lines lie inside the rectangle and the
// bitmap would cover them.
void CImageLineBitmap::Draw(image::Raster& target, int ox, int oy) const {
    if (!m_bitmap.IsEmpty()) {
        draw::DrawImageRect(target, m_bitmap,
                            {static_cast<float>(ox + X()), static_cast<float>(oy + Y()),
                             static_cast<float>(Width()), static_cast<float>(Height())});
    }
    CImageLineElement::Draw(target, ox, oy);
}

// Nothing is cleared first: where the new thumbnail is smaller than the old one, the old pixels
// remain. The local shared pointer keeps the raster alive while it is drawn.
void CImageLineBitmap::SetFromThumbnail(const CPictureItem& picture) {
    if (const std::shared_ptr<const image::Raster> thumbnail = picture.GetThumbnail())
        DrawUnscaled(*thumbnail);
}

void CImageLineBitmap::SetTransitionIcon(const TransitionThumbnails& thumbnails,
                                         const CPictureItem& picture) {
    // Clearing before the lookup removes the previous icon even when the new transition type has
    // none.
    FillWhite();
    const image::Raster* icon = thumbnails.ForTransitionType(picture.GetEffect().GetTransition().GetType());
    if (!icon || icon->IsEmpty() || m_bitmap.IsEmpty()) return;
    draw::DrawImageRect(
        m_bitmap, *icon,
        {0.0f, 0.0f, static_cast<float>(m_bitmap.Width()), static_cast<float>(m_bitmap.Height())});
}

void CImageLineBitmap::FillWhite() {
    if (!m_bitmap.IsEmpty()) draw::Clear(m_bitmap, 0xFFFFFFFF);
}

void CImageLineBitmap::DrawUnscaled(const image::Raster& picture) {
    if (!picture.IsEmpty() && !m_bitmap.IsEmpty()) draw::DrawImage(m_bitmap, picture, {0.0f, 0.0f});
}
