#pragma once

#include <string>

#include "app/storyboard/cell_art.h"
#include "app/storyboard/image_line_bitmap.h"
#include "app/storyboard/image_line_element.h"
#include "app/storyboard/image_line_text.h"
#include "platform/draw/geometry.h"

class CPictureItem;
class TransitionThumbnails;

/// One cell of the storyboard strip, 138 x 100 pixels: on the left the transition that leads
/// into the picture (its icon and seconds), on the right the picture (thumbnail, display
/// seconds, start time, index). A picture cell shows a picture's values as the strip last
/// refreshed them; an empty cell shows placeholders. The cell draws itself into the strip's
/// back buffer at the origin the strip gives, in a normal or a selected look, with an
/// optional drop mark and an optional highlight of its transition icon. User-interface
/// thread only.
class CImageLineCell : public CImageLineElement {
public:
    static constexpr int kWidth = 138;
    static constexpr int kHeight = 100;
    /// The fill of the selected look, the drop mark and the tint of a highlighted icon.
    static constexpr std::uint32_t kSelectedColour = 0xFF0000FF;
    static constexpr std::uint32_t kDropMarkColour = 0xFFFFD700;
    static constexpr std::uint32_t kHighlightColour = 0x800000FF;

    /// A picture cell for picture `index` of its slideshow.
    CImageLineCell(const CPictureItem& picture, int index, const CellArt& art);
    /// An empty cell: white thumbnail and icon, the placeholder texts and the index.
    explicit CImageLineCell(int index);

    /// The normal look: white, the dividers, the parts, the drop mark, the highlight.
    void Draw(image::Raster& target, int ox, int oy) const override;
    /// The selected look: blue in place of white, and no drop mark.
    void DrawSelected(image::Raster& target, int ox, int oy) const override;

    int GetIndex() const { return m_index; }
    /// Sets the index and the index label that shows it.
    void SetIndex(int index);

    /// The transition-seconds and start-time labels from the picture.
    void UpdateTransitionLabel(const CPictureItem& picture);
    /// The picture-seconds and start-time labels from the picture.
    void UpdatePictureLabel(const CPictureItem& picture);
    /// The transition icon from the picture's transition type.
    void UpdateTransitionIcon(const CPictureItem& picture, const TransitionThumbnails& thumbnails);
    /// The picture's current thumbnail over the cell's one (nothing when it has none).
    void UpdateThumbnail(const CPictureItem& picture);

    const std::string& GetTransitionLabelText() const { return m_transitionLabel.GetText(); }
    void SetTransitionLabelText(std::string text) { m_transitionLabel.SetText(std::move(text)); }
    const std::string& GetPictureLabelText() const { return m_pictureLabel.GetText(); }
    void SetPictureLabelText(std::string text) { m_pictureLabel.SetText(std::move(text)); }
    const std::string& GetStartTimeLabelText() const { return m_startTimeLabel.GetText(); }
    const std::string& GetIndexLabelText() const { return m_indexLabel.GetText(); }

    /// The transition-seconds label at the origin: (ox + 6, oy + 56) to (ox + 46, oy + 69).
    static draw::IRect GetTransitionLabelRect(int ox, int oy);
    /// The picture-seconds label at the origin: (ox + 54, oy + 78) to (ox + 134, oy + 91).
    static draw::IRect GetPictureLabelRect(int ox, int oy);

    // Zones of a cell at origin (ox, oy), tested for the point (x, y): the left and top
    // edges belong to a zone, the right and bottom edges do not. Column 50, the divider,
    // belongs to neither part.
    /// The transition icon, (6, 25) 40 x 30.
    static bool IsInIconZone(int x, int y, int ox, int oy);
    /// The transition part, (0, 0) 50 x 100.
    static bool IsInTransitionPart(int x, int y, int ox, int oy);
    /// The picture part, (51, 0) 87 x 100.
    static bool IsInPicturePart(int x, int y, int ox, int oy);
    /// The picture-seconds label, (54, 78) 80 x 13.
    static bool IsInPictureLabel(int x, int y, int ox, int oy);
    /// The transition-seconds label, (6, 56) 40 x 13.
    static bool IsInTransitionLabel(int x, int y, int ox, int oy);

    /// Shows or hides the drop mark. When shown, the mark stands before the picture for a
    /// point in the transition part and after it for a point in the picture part; a point in
    /// neither keeps the previous side.
    void SetDropMark(bool on, int x, int y, int ox, int oy);
    bool HasDropMark() const { return m_dropMark; }
    bool IsDropBefore() const { return m_dropBefore; }
    /// Tints the transition icon (a transition is being dragged over the cell).
    void SetHighlight(bool on) { m_highlight = on; }
    bool HasHighlight() const { return m_highlight; }

    const CImageLineBitmap& Thumbnail() const { return m_thumbnail; }
    const CImageLineBitmap& TransitionIcon() const { return m_icon; }

private:
    void DrawLook(image::Raster& target, int ox, int oy, std::uint32_t background, bool dropMark) const;

    CImageLineBitmap m_thumbnail;
    CImageLineBitmap m_icon;
    CImageLineText m_transitionLabel;
    CImageLineText m_pictureLabel;
    CImageLineText m_startTimeLabel;
    CImageLineText m_indexLabel;
    int m_index = 0;
    bool m_dropMark = false;
    bool m_dropBefore = false;
    bool m_highlight = false;
};
