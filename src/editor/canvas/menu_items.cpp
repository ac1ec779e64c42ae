/*
 * Builds and draws the two composite items of the menu layout, each made of smaller canvas items
 * that it positions itself. A button moves its picture and caption along with it, while a menu
 * picture works out its fitted frame once in the constructor and Draw only uses the result. Frame
 * items are borrowed pointers and may be null.
 */
#include "editor/canvas/menu_items.h"

#include "platform/draw/fill.h"
#include "platform/image/resample.h"

namespace editor {

CMenuButtonItem::CMenuButtonItem(int left, int top, const std::string& picturePath,
                                 const std::string& caption)
    : m_caption({left, top + 69, left + 84, top + 85}, 0, caption),
      m_picture(CanvasRect{left + 10, top + 10, left + 74, top + 59}) {
    x = left;
    y = top;
    cx = 84;
    cy = 85;
    kind = CanvasItemKind::kMenuButton;
    m_caption.kind = CanvasItemKind::kText;
    m_picture.LoadFile(picturePath);
}

void CMenuButtonItem::Draw(image::Raster& target, int dx, int dy, CanvasTextPainter& painter) {
    // One frame item serves several buttons, so it is moved to this button's place before each
    // draw.
    if (m_frame) {
        m_frame->x = x;
        m_frame->y = y;
        m_frame->Draw(target, dx, dy, painter);
    }
    m_picture.Draw(target, dx, dy, painter);
    m_caption.Draw(target, dx, dy, painter);
}

void CMenuButtonItem::MoveTo(int newX, int newY, int minX, int minY, int maxX, int maxY) {
    CCanvasItem::MoveTo(newX, newY, minX, minY, maxX, maxY);
    // The picture sits 10 pixels inside the button, so its lower bounds rise by 10 as well; the
    // caption does the same with 69.
    m_picture.MoveTo(newX + 10, newY + 10, minX + 10, minY + 10, maxX, maxY);
    m_caption.MoveTo(newX, newY + 69, minX, minY + 69, maxX, maxY);
}

CMenuPictureItem::CMenuPictureItem(const CanvasRect& box, const std::string& path, CCanvasImageItem* frame,
                                   ColourRef background, float scaleX, float scaleY)
    : m_frame(frame), m_colour(background) {
    x = box.left;
    y = box.top;
    cx = box.Width();
    cy = box.Height();
    kind = CanvasItemKind::kMenuPicture;
    // At scale 1 a box of 190 by 160 is narrower than 192, so the frame is 147 by 110 and starts
    // 21 pixels right of and 25 below the box's corner.
    const bool small = 192.0f * scaleX > static_cast<float>(cx) || 151.0f * scaleY > static_cast<float>(cy);
    const int frameW = static_cast<int>((small ? 147.0f : 187.0f) * scaleX);
    const int frameH = static_cast<int>((small ? 110.0f : 146.0f) * scaleY);
    const int frameX = x + (cx - frameW) / 2, frameY = y + (cy - frameH) / 2;
    m_background = {frameX, frameY, frameX + frameW, frameY + frameH};
    // The background rectangle is already set here, so a picture that fails to load still leaves a
    // filled frame to draw.
    if (!m_picture.LoadFile(path) || frameW <= 0 || frameH <= 0) return;
    const image::Raster& image = m_picture.Image();
    int w = frameW, h = frameH;
    // Comparing cross products in 64 bits avoids both rounding and overflow. A 400 by 200 image in
    // a 187 by 146 frame gives 58400 > 37400, so the width stays 187 and the height becomes 187 *
    // 200 / 400 = 93.
    if (static_cast<long long>(image.Width()) * frameH > static_cast<long long>(image.Height()) * frameW)
        h = static_cast<int>(static_cast<long long>(frameW) * image.Height() / image.Width());
    else
        w = static_cast<int>(static_cast<long long>(frameH) * image.Width() / image.Height());
    // A very long or very tall image can truncate to 0 on its short side, so at least one pixel is
    // kept.
    w = w < 1 ? 1 : w;
    h = h < 1 ? 1 : h;
    image::Raster fitted = image::Resample(image, w, h, image::ResampleMode::kBilinear);
    if (!fitted.IsEmpty()) m_picture.SetImage(std::move(fitted));
    m_picture.SetBoxSize(frameX + (frameW - w) / 2, frameY + (frameH - h) / 2, w, h);
}

void CMenuPictureItem::Draw(image::Raster& target, int dx, int dy, CanvasTextPainter& painter) {
    if (m_frame) m_frame->Draw(target, dx, dy, painter);
    const std::uint32_t argb =
        0xFF000000u | ((m_colour & 0xFFu) << 16) | (m_colour & 0xFF00u) | ((m_colour >> 16) & 0xFFu);
    // The fill goes over the frame item and under the picture, so it shows wherever the fitted
    // picture leaves the frame uncovered.
    draw::FillRect(target, {m_background.left, m_background.top, m_background.Width(), m_background.Height()},
                   argb, draw::Composite::kSourceCopy);
    m_picture.Draw(target, dx, dy, painter);
}

}  // namespace editor
