#pragma once

#include <optional>
#include <string>

#include "editor/canvas/canvas_geometry.h"
#include "editor/canvas/canvas_text_painter.h"
#include "model/edit_records.h"
#include "platform/image/compose.h"
#include "platform/image/raster.h"
#include "platform/text/log_font.h"

namespace editor {

/// The kind of a canvas item; texts and pictures share the values of EditRecordKind.
enum class CanvasItemKind : int {
    kText = 0,
    kImage = 1,
    kMenuButton = 8,   ///< of the menu layout that no page shows
    kMenuPicture = 9,  ///< of the menu layout that no page shows
};

/// Phase 0..6 of the selection outline's marching ants; the canvas's tick advances it.
/// User-interface thread only; one canvas exists at a time.
extern int g_antsPhase;

/// An overlay item of the picture canvas: a box in canvas pixels (origin at the picture's
/// top-left corner, y down), a selection flag and a kind.
class CCanvasItem {
public:
    CCanvasItem() = default;
    virtual ~CCanvasItem() = default;
    CCanvasItem(const CCanvasItem&) = delete;
    CCanvasItem& operator=(const CCanvasItem&) = delete;

    /// Draws the item into the raster, moved by (dx, dy) where the item uses it; the base
    /// draws nothing.
    virtual void Draw(image::Raster& target, int dx, int dy, CanvasTextPainter& painter);
    /// True when any pixel of r lies inside the box (right column and bottom row outside).
    virtual bool HitTestRect(const draw::EdgeRect& r) const;
    /// True when the point lies inside the box or on one of its resize handles.
    virtual bool HitTest(int px, int py) const;
    /// 1 on the bottom-right handle, 2 on the bottom-middle, 3 on the middle-right, else 0.
    virtual int HitTestHandle(int px, int py) const;
    /// The marching-ants outline at g_antsPhase and, with `handles`, the eight handle
    /// squares inverted.
    virtual void DrawTracker(image::Raster& target, int offsetX, int offsetY, bool handles) const;
    /// Moves the item to (newX, newY), then clamps it: the lower bounds first, the upper
    /// bounds last (so an item larger than the area ends on the upper bound).
    virtual void MoveTo(int newX, int newY, int minX, int minY, int maxX, int maxY);

    /// The square (px - 3, py - 3)-(px + 3, py + 3) of the handle centred on (px, py).
    static draw::EdgeRect HandleSquare(int px, int py) { return {px - 3, py - 3, px + 3, py + 3}; }

    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    bool selected = false;
    CanvasItemKind kind = CanvasItemKind::kText;
};

/// A picture item: a decoration, or the canvas's display or full-size copy of the picture.
class CCanvasImageItem : public CCanvasItem {
public:
    /// An empty item (box -1 by -1: the first draw takes the image's own size).
    CCanvasImageItem();
    /// A decoration over the rectangle (kind picture).
    explicit CCanvasImageItem(const draw::EdgeRect& rect);

    void SetBox(int left, int top, int right, int bottom);
    void SetBoxSize(int newX, int newY, int newCx, int newCy);

    /// Stops 10 pixels short of the right bound and 26 of the bottom one.
    void MoveTo(int newX, int newY, int minX, int minY, int maxX, int maxY) override;
    /// Draws the image stretched into the box (adopting the image's size for a -1 side),
    /// leaving the pixels of its transparent colour; dx, dy are not used.
    void Draw(image::Raster& target, int dx, int dy, CanvasTextPainter& painter) override;
    /// Draws the image at (x, y) in its own size (adopting it for a -1 side).
    void DrawActualSize(image::Raster& target);
    /// Draws the image stretched into (0, 0)-(w, h), leaving the pixels of its transparent
    /// colour; the box is not used.
    void DrawAtOrigin(image::Raster& target, int w, int h);

    /// The image-kit format for a file's extension (the text after the last '.', any case):
    /// bmp, gif, jpg/jpeg, png, ico, tif/tiff, tga, pcx, wmf; 0 for any other.
    static int FormatOfPath(const std::string& path);

    /// Remembers the path and loads the file by its extension, at full size or (with a
    /// cover size) decoded for and resampled bilinearly to exactly coverWidth x
    /// coverHeight. The image becomes 24-bit (alpha laid over black). On failure the image
    /// is empty, the reason is in `error` and false is returned; an unsupported extension
    /// fails without the file being opened.
    bool LoadFile(const std::string& path, int coverWidth = 0, int coverHeight = 0,
                  std::string* error = nullptr);

    image::Raster& Image() { return m_image; }
    const image::Raster& Image() const { return m_image; }
    /// Replaces the image (made 24-bit); the box is not changed.
    void SetImage(image::Raster raster);
    const std::string& Path() const { return m_path; }
    /// Takes the other item's image, path and transparent colour; the box is not changed.
    void TakeImageFrom(CCanvasImageItem& other) {
        m_image = std::move(other.m_image);
        m_path = std::move(other.m_path);
        transparentColour = other.transparentColour;
    }
    std::optional<image::Rgb> transparentColour;

private:
    image::Raster m_image;
    std::string m_path;
};

/// A text item: a text in a font and a colour, wrapped and centred in its box.
class CCanvasTextItem : public CCanvasItem {
public:
    /// Face "Arial", height 16, weight 400, default character set, everything else 0.
    static text::LogFont DefaultFont();
    /// What a font that cannot be made is replaced with: DefaultFont at height 24.
    static text::LogFont FallbackFont();

    CCanvasTextItem();
    /// A text over the rectangle in DefaultFont; the kind is left to the canvas.
    CCanvasTextItem(const draw::EdgeRect& rect, ColourRef colour, std::string value);
    /// A text over the rectangle in a copy of `font` whose weight and italic flag are the
    /// given ones; kind text.
    CCanvasTextItem(const draw::EdgeRect& rect, std::string value, const text::LogFont& font,
                    ColourRef colour, int weight, bool italic);

    /// Draws the text wrapped and centred in the box moved by (dx, dy), then measures its
    /// one-line width. A font that cannot be made is replaced by FallbackFont for good.
    void Draw(image::Raster& target, int dx, int dy, CanvasTextPainter& painter) override;

    void SetLogFont(const text::LogFont& font) { m_font = font; }
    const text::LogFont& GetLogFont() const { return m_font; }
    void SetColor(ColourRef colour) { m_colour = colour; }
    ColourRef GetColor() const { return m_colour; }
    void SetText(std::string value) { m_text = std::move(value); }
    const std::string& GetText() const { return m_text; }
    void SetFontHeight(int height) { m_font.height = height; }
    void SetFaceName(const std::string& face) { m_font.SetFaceName(face); }
    /// The one-line width measured at the last draw; 0 before.
    int TextWidth() const { return m_textWidth; }
    /// cx = text width + 10; cy raised to the font height when smaller.
    void FitToText();
    /// cy raised to the font height when smaller.
    void FitHeightToFont();

private:
    ColourRef m_colour = 0;
    std::string m_text;
    text::LogFont m_font;
    int m_textWidth = 0;
};

}  // namespace editor
