/*
 * Composes a storyboard cell from two bitmaps and four text labels laid out by one table of
 * rectangles relative to the cell's corner. The parts hold copies of the picture's values, taken
 * at construction and renewed by the Update methods, so drawing never needs the picture. Both
 * looks run through DrawLook, and the hit tests use the same rectangles as the drawing, which
 * keeps clicks and pixels in step. The cell does not store its origin: the caller passes the same
 * ox and oy to drawing and hit testing.
 */
#include "app/storyboard/image_line_cell.h"

#include "model/picture_item.h"
#include "platform/draw/fill.h"

namespace {

constexpr std::uint32_t kLabelColour = 0xFF000000;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;

// Each height leaves room for the frame's bottom line, which falls in the row below the rectangle:
// the thumbnail fills rows 17 to 76, its line takes row 77 and the label under it starts at 78.
// The icon does the same with its line in row 55 and its label at 56.
constexpr draw::IRect kThumbnailRect{54, 17, 80, 60};
constexpr draw::IRect kIconRect{6, 25, 40, 30};
constexpr draw::IRect kTransitionLabelRect{6, 56, 40, 13};
constexpr draw::IRect kPictureLabelRect{54, 78, 80, 13};
constexpr draw::IRect kStartTimeLabelRect{84, 1, 53, 13};
constexpr draw::IRect kIndexLabelRect{51, 1, 32, 13};
constexpr draw::IRect kTransitionPart{0, 0, 50, 100};
constexpr draw::IRect kPicturePart{51, 0, 87, 100};
// The divider is the one column between the two parts, which cover 0 to 49 and 51 to 137; moving
// it means changing both part rectangles too.
constexpr int kDividerX = 50;
constexpr int kBorderX = 137;
constexpr int kDividerRows = 99;
constexpr int kDropMarkWidth = 2;
// With a width of 2 the marks cover columns 1 and 2, or 136 and 137, so the one after the picture
// hides the border line at 137.
constexpr int kDropMarkBeforeX = 1;
constexpr int kDropMarkAfterX = 136;

// The font is built on the first call and then shared by the labels of all cells.
const text::LogFont& LabelFont() {
    static const text::LogFont font = text::MakeLogFont("Arial", 9);
    return font;
}

CImageLineText Label(const draw::IRect& r, bool frame, std::string text, text::Align align) {
    return CImageLineText(r.x, r.y, r.width, r.height, frame, std::move(text), LabelFont(), kLabelColour,
                          align);
}

// The zone is moved to the cell's origin instead of the point to the cell. For the picture part of
// a cell at ox = 138, left is 189 and the accepted columns are 189 to 275.
bool InZone(const draw::IRect& zone, int x, int y, int ox, int oy) {
    const int left = ox + zone.x;
    const int top = oy + zone.y;
    return x >= left && x < left + zone.width && y >= top && y < top + zone.height;
}

}  // namespace

// The picture is only read here and no reference to it is kept, so later changes to it need the
// matching Update call.
CImageLineCell::CImageLineCell(const CPictureItem& picture, int index, const CellArt& art)
    : CImageLineElement(0, 0, kWidth, kHeight, false),
      m_thumbnail(kThumbnailRect.x, kThumbnailRect.y, kThumbnailRect.width, kThumbnailRect.height, true,
                  picture, art.defaultImage),
      m_icon(kIconRect.x, kIconRect.y, kIconRect.width, kIconRect.height, true, art.thumbnails, picture),
      m_transitionLabel(Label(kTransitionLabelRect, true,
                              std::to_string(picture.GetEffect().GetTransitionSeconds()),
                              text::Align::kCentre)),
      m_pictureLabel(Label(kPictureLabelRect, true, std::to_string(picture.GetEffect().GetPictureSeconds()),
                           text::Align::kCentre)),
      m_startTimeLabel(Label(kStartTimeLabelRect, true, picture.GetStartTimeText(), text::Align::kFar)),
      m_indexLabel(Label(kIndexLabelRect, false, std::to_string(index), text::Align::kNear)),
      m_index(index) {}

// The icon and thumbnail use the blank bitmap constructor, so an empty cell needs neither a
// picture nor the shared art.
CImageLineCell::CImageLineCell(int index)
    : CImageLineElement(0, 0, kWidth, kHeight, false),
      m_thumbnail(kThumbnailRect.x, kThumbnailRect.y, kThumbnailRect.width, kThumbnailRect.height, true),
      m_icon(kIconRect.x, kIconRect.y, kIconRect.width, kIconRect.height, true),
      m_transitionLabel(Label(kTransitionLabelRect, true, "10\"", text::Align::kCentre)),
      m_pictureLabel(Label(kPictureLabelRect, true, "60\"", text::Align::kCentre)),
      m_startTimeLabel(Label(kStartTimeLabelRect, true, "00:00:00", text::Align::kFar)),
      m_indexLabel(Label(kIndexLabelRect, false, std::to_string(index), text::Align::kNear)),
      m_index(index) {}

void CImageLineCell::Draw(image::Raster& target, int ox, int oy) const {
    DrawLook(target, ox, oy, kWhite, true);
}

void CImageLineCell::DrawSelected(image::Raster& target, int ox, int oy) const {
    DrawLook(target, ox, oy, kSelectedColour, false);
}

// The order of the steps decides what lies on top: background, lines, parts, drop mark, highlight.
void CImageLineCell::DrawLook(image::Raster& target, int ox, int oy, std::uint32_t background,
                              bool dropMark) const {
    // Filling the whole cell first wipes the previous look, including an old drop mark or
    // highlight that is now off.
    draw::FillRect(target, {ox, oy, kWidth, kHeight}, background, draw::Composite::kSourceCopy);
    draw::FillRect(target, {ox + kDividerX, oy, 1, kDividerRows}, kImageLineFrameColour,
                   draw::Composite::kSourceCopy);
    draw::FillRect(target, {ox + kBorderX, oy, 1, kDividerRows}, kImageLineFrameColour,
                   draw::Composite::kSourceCopy);
    m_thumbnail.Draw(target, ox, oy);
    m_icon.Draw(target, ox, oy);
    m_transitionLabel.Draw(target, ox, oy);
    m_pictureLabel.Draw(target, ox, oy);
    m_startTimeLabel.Draw(target, ox, oy);
    m_indexLabel.Draw(target, ox, oy);
    // The selected look passes false here, so a mark that is set stays stored and shows again once
    // the cell is drawn in the normal look.
    if (dropMark && m_dropMark) {
        const int x = ox + (m_dropBefore ? kDropMarkBeforeX : kDropMarkAfterX);
        draw::FillRect(target, {x, oy, kDropMarkWidth, kHeight}, kDropMarkColour,
                       draw::Composite::kSourceOver);
    }
    // The tint's alpha of 0x80 lets the icon show through, which works only because the icon is
    // already drawn and the fill is blended over it.
    if (m_highlight) {
        draw::FillRect(target, {ox + kIconRect.x, oy + kIconRect.y, kIconRect.width, kIconRect.height},
                       kHighlightColour, draw::Composite::kSourceOver);
    }
}

void CImageLineCell::SetIndex(int index) {
    m_index = index;
    m_indexLabel.SetText(std::to_string(index));
}

// The start time is read again as well, because its label holds a text copy that does not follow
// the picture.
void CImageLineCell::UpdateTransitionLabel(const CPictureItem& picture) {
    m_transitionLabel.SetText(std::to_string(picture.GetEffect().GetTransitionSeconds()));
    m_startTimeLabel.SetText(picture.GetStartTimeText());
}

void CImageLineCell::UpdatePictureLabel(const CPictureItem& picture) {
    m_pictureLabel.SetText(std::to_string(picture.GetEffect().GetPictureSeconds()));
    m_startTimeLabel.SetText(picture.GetStartTimeText());
}

void CImageLineCell::UpdateTransitionIcon(const CPictureItem& picture,
                                          const TransitionThumbnails& thumbnails) {
    m_icon.SetTransitionIcon(thumbnails, picture);
}

// Draws over the existing bitmap without whitening it, so the default image can remain visible
// around a smaller thumbnail.
void CImageLineCell::UpdateThumbnail(const CPictureItem& picture) {
    m_thumbnail.SetFromThumbnail(picture);
}

draw::IRect CImageLineCell::GetTransitionLabelRect(int ox, int oy) {
    return {ox + kTransitionLabelRect.x, oy + kTransitionLabelRect.y, kTransitionLabelRect.width,
            kTransitionLabelRect.height};
}

draw::IRect CImageLineCell::GetPictureLabelRect(int ox, int oy) {
    return {ox + kPictureLabelRect.x, oy + kPictureLabelRect.y, kPictureLabelRect.width,
            kPictureLabelRect.height};
}

bool CImageLineCell::IsInIconZone(int x, int y, int ox, int oy) {
    return InZone(kIconRect, x, y, ox, oy);
}

bool CImageLineCell::IsInTransitionPart(int x, int y, int ox, int oy) {
    return InZone(kTransitionPart, x, y, ox, oy);
}

bool CImageLineCell::IsInPicturePart(int x, int y, int ox, int oy) {
    return InZone(kPicturePart, x, y, ox, oy);
}

bool CImageLineCell::IsInPictureLabel(int x, int y, int ox, int oy) {
    return InZone(kPictureLabelRect, x, y, ox, oy);
}

bool CImageLineCell::IsInTransitionLabel(int x, int y, int ox, int oy) {
    return InZone(kTransitionLabelRect, x, y, ox, oy);
}

// The side is worked out anew on each call that shows the mark. In a cell at ox = 0, x = 49 puts
// it before the picture and x = 51 after it, while x = 50 changes nothing.
void CImageLineCell::SetDropMark(bool on, int x, int y, int ox, int oy) {
    m_dropMark = on;
    // Hiding leaves m_dropBefore as it was, so IsDropBefore still tells the last side after the
    // mark is gone.
    if (!on) return;
    if (IsInTransitionPart(x, y, ox, oy)) {
        m_dropBefore = true;
    } else if (IsInPicturePart(x, y, ox, oy)) {
        m_dropBefore = false;
    }
}
