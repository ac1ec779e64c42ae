/*
 * Holds, hit-tests and draws the pictures and texts laid on the canvas, each with a box of x, y,
 * cx and cy that the base class uses for hits and for its dashed outline. Drawing also updates
 * items: a picture with no size yet takes its own pixel size, and a text may change its font and
 * records its measured width. Size-dependent calls therefore rely on an earlier Draw. Loaded
 * pictures are flattened to 24 bits first and then painted with a transparent key colour. The
 * outlines of all items share one animation phase.
 */
#include "editor/canvas/canvas_item.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/draw/pixel_marks.h"
#include "platform/image/image_file.h"

namespace editor {

// Offset added to or subtracted from pixel coordinates in AntsLine; changing it by one shifts the
// dashes one pixel at the next paint.
int g_antsPhase = 0;

namespace {

constexpr image::Rgb kBlack{0, 0, 0};
constexpr image::Rgb kWhite{255, 255, 255};

// One ants pixel: black when the remainder of the sum by 6 (truncating, so a negative sum
// gives a non-positive remainder) is 3 or more, else white.
void AntsPixel(image::Raster& target, int px, int py, int sum) {
    draw::SetPixel(target, px, py, sum % 6 >= 3 ? kBlack : kWhite);
}

// The pixels of an axis-aligned line from (x0, y0) towards (x1, y1), the end excluded;
// direction +1 uses px + py + phase, -1 uses px + py - phase.
void AntsLine(image::Raster& target, int x0, int y0, int x1, int y1, int direction) {
    // The line must be horizontal or vertical: with unequal non-zero distances the two coordinates
    // would not reach the end together and the loop would run past it. Equal end points draw
    // nothing.
    const int stepX = x1 > x0 ? 1 : (x1 < x0 ? -1 : 0);
    const int stepY = y1 > y0 ? 1 : (y1 < y0 ? -1 : 0);
    for (int px = x0, py = y0; px != x1 || py != y1; px += stepX, py += stepY)
        AntsPixel(target, px, py, px + py + direction * g_antsPhase);
}

image::Raster To24Bit(image::Raster raster) {
    if (raster.IsEmpty() || !raster.HasAlpha()) return raster;
    image::Raster flat = image::Raster::Create(raster.Width(), raster.Height(), image::PixelFormat::kBgr24);
    if (flat.IsEmpty()) return flat;
    for (int yy = 0; yy < raster.Height(); ++yy) {
        const std::uint8_t* s = raster.Row(yy);
        std::uint8_t* d = flat.Row(yy);
        for (int xx = 0; xx < raster.Width(); ++xx, s += 4, d += 3) {
            const unsigned a = s[3];
            // Blends over black, with 127 added for rounding: value 200 at alpha 128 gives (25600
            // + 127) / 255 = 100, and a fully transparent pixel becomes 0.
            for (int c = 0; c < 3; ++c) d[c] = static_cast<std::uint8_t>((s[c] * a + 127) / 255);
        }
    }
    return flat;
}

}  // namespace

void CCanvasItem::Draw(image::Raster&, int, int, CanvasTextPainter&) {}

// True when the two boxes share at least one pixel; touching edges do not count. The sums are
// widened to long long so that x + cx cannot overflow. A picture whose size is still -1 is never
// hit, since its right edge lies left of x.
bool CCanvasItem::HitTestRect(const draw::EdgeRect& r) const {
    const long long left = std::max<long long>(r.left, x);
    const long long top = std::max<long long>(r.top, y);
    const long long right = std::min<long long>(r.right, static_cast<long long>(x) + cx);
    const long long bottom = std::min<long long>(r.bottom, static_cast<long long>(y) + cy);
    return left < right && top < bottom;
}

bool CCanvasItem::HitTest(int px, int py) const {
    const long long lx = px, ly = py;
    if (lx >= x && lx < static_cast<long long>(x) + cx && ly >= y && ly < static_cast<long long>(y) + cy)
        return true;
    // Handle squares are centred on the box's edges, so a point just outside the box can still
    // belong to the item.
    return HitTestHandle(px, py) != 0;
}

// Returns 1 for the bottom-right corner, 2 for the bottom middle, 3 for the right middle and 0 for
// none. The corner is tested first, so it wins where the squares of a small item overlap. The
// other handles that DrawTracker paints give 0.
int CCanvasItem::HitTestHandle(int px, int py) const {
    if (HandleSquare(x + cx, y + cy).Contains(px, py)) return 1;
    if (HandleSquare(x + cx / 2, y + cy).Contains(px, py)) return 2;
    if (HandleSquare(x + cx, y + cy / 2).Contains(px, py)) return 3;
    return 0;
}

void CCanvasItem::DrawTracker(image::Raster& target, int offsetX, int offsetY, bool handles) const {
    const int left = x + offsetX, top = y + offsetY;
    const int right = left + cx, bottom = top + cy;
    // The opposite signs make the dashes run one way round the box: as the phase grows, they move
    // left along the top, down the left side, right along the bottom and up the right side.
    AntsLine(target, left, top, right, top, 1);
    AntsLine(target, right, top, right, bottom, 1);
    AntsLine(target, left, bottom, right, bottom, -1);
    AntsLine(target, left, top, left, bottom, -1);
    if (!handles) return;
    const int midX = left + cx / 2, midY = top + cy / 2;
    const int centres[8][2] = {{left, top}, {right, top},  {right, bottom}, {left, bottom},
                               {midX, top}, {right, midY}, {midX, bottom},  {left, midY}};
    // Handles are inverted after the outline is drawn, so they also invert the dashes beneath
    // them.
    for (const auto& c : centres) {
        const draw::EdgeRect square = HandleSquare(c[0], c[1]);
        draw::InvertRect(target, {square.left, square.top, square.Width(), square.Height()});
    }
}

// The upper limits are applied last and win when the item is larger than the range: cx 200 within
// 0..100 ends at x = -100.
void CCanvasItem::MoveTo(int newX, int newY, int minX, int minY, int maxX, int maxY) {
    x = newX;
    y = newY;
    if (x < minX) x = minX;
    if (y < minY) y = minY;
    if (x + cx > maxX) x = maxX - cx;
    if (y + cy > maxY) y = maxY - cy;
}

CCanvasImageItem::CCanvasImageItem() {
    // -1 marks a size not yet known; Draw or DrawActualSize replaces it with the picture's own.
    cx = -1;
    cy = -1;
    kind = CanvasItemKind::kImage;
}

CCanvasImageItem::CCanvasImageItem(const draw::EdgeRect& rect) {
    SetBox(rect.left, rect.top, rect.right, rect.bottom);
    kind = CanvasItemKind::kImage;
}

void CCanvasImageItem::SetBox(int left, int top, int right, int bottom) {
    x = left;
    y = top;
    cx = right - left;
    cy = bottom - top;
}

// Takes a position and a size, where SetBox takes four edges.
void CCanvasImageItem::SetBoxSize(int newX, int newY, int newCx, int newCy) {
    x = newX;
    y = newY;
    cx = newCx;
    cy = newCy;
}

void CCanvasImageItem::MoveTo(int newX, int newY, int minX, int minY, int maxX, int maxY) {
    x = newX;
    y = newY;
    if (x < minX) x = minX;
    if (y < minY) y = minY;
    // Keeps 10 pixels free to the right and 26 below, unlike the base version. With cx 100 and
    // maxX 660, x stops at 550.
    if (x + cx + 10 > maxX) x = maxX - cx - 10;
    if (y + cy + 26 > maxY) y = maxY - cy - 26;
}

// Ignores the two offsets and stretches the picture to the item's box. A size of -1 is settled
// here for good, and a picture loaded later keeps that box.
void CCanvasImageItem::Draw(image::Raster& target, int, int, CanvasTextPainter&) {
    if (m_image.IsEmpty()) return;
    if (cx == -1) cx = m_image.Width();
    if (cy == -1) cy = m_image.Height();
    draw::StretchKeyed(target, m_image, {x, y, cx, cy}, transparentColour);
}

// Paints at the picture's own pixel size even when cx and cy differ, but still fills in an unset
// size.
void CCanvasImageItem::DrawActualSize(image::Raster& target) {
    if (m_image.IsEmpty()) return;
    if (cx == -1) cx = m_image.Width();
    if (cy == -1) cy = m_image.Height();
    image::DrawKeyed(target, m_image, x, y, transparentColour);
}

// Uses only the given size, leaving the item's position and box unread and unchanged.
void CCanvasImageItem::DrawAtOrigin(image::Raster& target, int w, int h) {
    if (m_image.IsEmpty()) return;
    draw::StretchKeyed(target, m_image, {0, 0, w, h}, transparentColour);
}

int CCanvasImageItem::FormatOfPath(const std::string& path) {
    // The last dot of the whole path counts, so a dot in a folder name before an extensionless
    // file gives something like "v2/file", which matches no format.
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos) return image::kImageTypeUnknown;
    std::string ext = path.substr(dot + 1);
    // std::tolower is undefined for negative values, which a plain char may hold for non-ASCII
    // bytes, hence the cast.
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == "bmp") return image::kImageTypeBmp;
    if (ext == "gif") return image::kImageTypeGif;
    if (ext == "jpg" || ext == "jpeg") return image::kImageTypeJpeg;
    if (ext == "png") return image::kImageTypePng;
    if (ext == "ico") return image::kImageTypeIco;
    if (ext == "tif" || ext == "tiff") return image::kImageTypeTiff;
    if (ext == "tga") return image::kImageTypeTga;
    if (ext == "pcx") return image::kImageTypePcx;
    if (ext == "wmf") return image::kImageTypeWmf;
    return image::kImageTypeUnknown;
}

bool CCanvasImageItem::LoadFile(const std::string& path, int coverWidth, int coverHeight,
                                std::string* error) {
    // The path is stored and the old picture dropped before anything can fail, so after a false
    // return the item has the new path and no picture.
    m_path = path;
    m_image.Reset();
    const int type = FormatOfPath(path);
    if (type == image::kImageTypeUnknown) {
        if (error) *error = "the file's extension names no picture format";
        return false;
    }
    image::LoadedImage loaded =
        coverWidth > 0 && coverHeight > 0
            ? image::LoadImageAtSize(path, coverWidth, coverHeight, image::ResampleMode::kBilinear, type)
            : image::LoadImage(
                  path,
                  image::LoadOptions{.type = type, .coverWidth = 0, .coverHeight = 0, .resampleMode = {}});
    if (!loaded.Ok()) {
        if (error) *error = loaded.error;
        return false;
    }
    m_image = To24Bit(std::move(loaded.raster));
    // The file was decoded by this point, so an empty result is reported as memory running out.
    // The error text is left alone on success.
    if (m_image.IsEmpty() && error) *error = "out of memory";
    return !m_image.IsEmpty();
}

// Replaces only the pixels; path and box stay as they were.
void CCanvasImageItem::SetImage(image::Raster raster) {
    m_image = To24Bit(std::move(raster));
}

text::LogFont CCanvasTextItem::DefaultFont() {
    text::LogFont font;
    font.SetFaceName("Arial");
    font.height = 16;
    font.weight = 400;
    font.charSet = text::LogFont::kDefaultCharset;
    return font;
}

text::LogFont CCanvasTextItem::FallbackFont() {
    text::LogFont font = DefaultFont();
    font.height = 24;
    return font;
}

CCanvasTextItem::CCanvasTextItem() : m_font(DefaultFont()) {}

CCanvasTextItem::CCanvasTextItem(const draw::EdgeRect& rect, ColourRef colour, std::string value)
    : m_colour(colour), m_text(std::move(value)), m_font(DefaultFont()) {
    x = rect.left;
    y = rect.top;
    cx = rect.Width();
    cy = rect.Height();
}

CCanvasTextItem::CCanvasTextItem(const draw::EdgeRect& rect, std::string value, const text::LogFont& font,
                                 ColourRef colour, int weight, bool italic)
    : m_colour(colour), m_text(std::move(value)), m_font(font) {
    x = rect.left;
    y = rect.top;
    cx = rect.Width();
    cy = rect.Height();
    // The separate weight and italic arguments override whatever the given font holds.
    m_font.weight = weight;
    m_font.italic = italic ? 1 : 0;
    kind = CanvasItemKind::kText;
}

void CCanvasTextItem::Draw(image::Raster& target, int dx, int dy, CanvasTextPainter& painter) {
    const draw::EdgeRect box{x + dx, y + dy, x + dx + cx, y + dy + cy};
    // The replacement is stored in the item, so a font that cannot be made is lost after the first
    // Draw and later measuring uses the 24-high fallback.
    if (!painter.CanMakeFont(m_font)) m_font = FallbackFont();
    painter.DrawWrappedCentred(target, box, m_text, m_font, m_colour, 1.0);
    // Kept for FitToText, which has no painter to measure with.
    m_textWidth = painter.MeasureLineWidth(m_text, m_font);
}

void CCanvasTextItem::FitToText() {
    // Uses the width from the last Draw, so after a change of text or font the item must be drawn
    // again first. A measured 80 gives a box 90 wide.
    cx = m_textWidth + 10;
    FitHeightToFont();
}

void CCanvasTextItem::FitHeightToFont() {
    // Only grows the box: with font height 24, a cy of 16 becomes 24 and a cy of 40 stays.
    if (cy < m_font.height) cy = m_font.height;
}

}  // namespace editor
