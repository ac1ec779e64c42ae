#pragma once

#include <memory>
#include <string>

#include "editor/canvas/canvas_item.h"

namespace editor {

/// A button of the canvas's menu layout (a mode no page of the program enters): an 84 by 85
/// box holding a picture at (10, 10)-(74, 59), a caption at (0, 69)-(84, 85) and, when set, a
/// frame picture drawn at the button's place first.
class CMenuButtonItem : public CCanvasItem {
public:
    /// A button at (x, y) whose picture is loaded from `picturePath` (an empty picture when
    /// it cannot be).
    CMenuButtonItem(int left, int top, const std::string& picturePath, const std::string& caption);

    void Draw(image::Raster& target, int dx, int dy, CanvasTextPainter& painter) override;
    /// Clamps the button, then moves the picture and the caption along, each by its own rule
    /// with the lower bounds raised by its offset.
    void MoveTo(int newX, int newY, int minX, int minY, int maxX, int maxY) override;

    void SetCaption(const std::string& caption) { m_caption.SetText(caption); }
    const CCanvasTextItem& Caption() const { return m_caption; }
    CCanvasTextItem& Caption() { return m_caption; }
    /// The frame picture shared by the buttons; null for none. It must outlive the button.
    void SetFrame(CCanvasImageItem* frame) { m_frame = frame; }
    const CCanvasImageItem& Picture() const { return m_picture; }

private:
    CCanvasTextItem m_caption;
    CCanvasImageItem* m_frame = nullptr;
    CCanvasImageItem m_picture;
};

/// A picture of the menu layout: a picture fitted, keeping its shape, into a frame of 187 by
/// 146 times the scale factors (147 by 110 times them when 192 times the horizontal factor
/// passes the box width or 151 times the vertical one its height), the frame centred in the
/// box and filled with a background colour, and a frame item drawn first.
class CMenuPictureItem : public CCanvasItem {
public:
    CMenuPictureItem(const CanvasRect& box, const std::string& path, CCanvasImageItem* frame,
                     ColourRef background, float scaleX, float scaleY);

    void Draw(image::Raster& target, int dx, int dy, CanvasTextPainter& painter) override;

    /// The background rectangle (the fitted frame) and the picture's box.
    const CanvasRect& BackgroundRect() const { return m_background; }
    const CCanvasImageItem& Picture() const { return m_picture; }

private:
    CCanvasImageItem m_picture;
    CCanvasImageItem* m_frame = nullptr;
    ColourRef m_colour = 0;
    CanvasRect m_background;
};

}  // namespace editor
