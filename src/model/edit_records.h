#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/text/log_font.h"

class CXmlDocument;

/// A colour as 0x00BBGGRR (red in the low byte).
using ColourRef = std::uint32_t;

/// What an edit record did to a picture. The values are stored in project files.
enum class EditRecordKind : int {
    Text = 0,
    Image = 1,
    Crop = 2,
    RotateLeft90 = 3,
    RotateRight90 = 4,
    Rotate180 = 5,
    FlipHorizontally = 6,
    FlipVertically = 7,
};

/// The element name a kind is written under in the project file ("Text" ... "FlipVertically");
/// empty for a value outside 0 to 7.
std::string_view EditRecordKindName(EditRecordKind kind);

/// The kind an element name stands for; false for any other name (exact comparison).
bool EditRecordKindFromName(std::string_view name, EditRecordKind& kind);

/// One step of what the photo editor and the quarter turns did to a picture. The turns and
/// flips (kinds 3 to 7) are plain records; texts, decorations and crops are the subclasses.
/// Records are shared (std::shared_ptr) between a picture's edit list and the editor's
/// history, so either may keep them as long as it likes.
class CEditRecord {
public:
    explicit CEditRecord(EditRecordKind kind = EditRecordKind::Text) : m_kind(kind) {}
    virtual ~CEditRecord() = default;

    EditRecordKind GetKind() const { return m_kind; }
    void SetKind(EditRecordKind kind) { m_kind = kind; }

protected:
    CEditRecord(const CEditRecord&) = default;
    CEditRecord& operator=(const CEditRecord&) = default;

private:
    EditRecordKind m_kind;
};

/// A text drawn into the picture. The box is in the editor's canvas coordinates.
class CTextEditRecord : public CEditRecord {
public:
    static constexpr std::size_t kFaceNameBytes = text::LogFont::kFaceNameSize - 1;

    CTextEditRecord() : CEditRecord(EditRecordKind::Text) {}
    CTextEditRecord(const CTextEditRecord&) = default;
    CTextEditRecord& operator=(const CTextEditRecord&) = default;

    /// Copies the font and takes its height, weight, italic flag and face name; a cx or cy of
    /// 0 keeps the box's old width or height.
    void SetFont(const text::LogFont& font, int cx, int cy);
    void SetText(std::string value) { text = std::move(value); }
    void SetColour(ColourRef value) { colour = value; }

    /// Appends "PM_TEXT_TAG" after the document's current element, the fields as attributes;
    /// afterwards it is the current element.
    bool WriteXml(CXmlDocument& doc) const;
    /// Reads the document's current element when it is "PM_TEXT_TAG" (else false, nothing
    /// changed). The font is rebuilt from height, weight, italic and face name with the
    /// default character set; its other fields are 0.
    bool ReadXml(const CXmlDocument& doc);

    std::string text;
    std::int32_t x = 0, y = 0, cx = 0, cy = 0;
    text::LogFont font;
    std::string faceName;  ///< at most kFaceNameBytes bytes
    std::int32_t height = 0;
    std::int32_t weight = 0;
    std::uint8_t italic = 0;
    ColourRef colour = 0;
};

/// A decoration picture drawn into the picture.
class CImageEditRecord : public CEditRecord {
public:
    CImageEditRecord() : CEditRecord(EditRecordKind::Image) {}
    CImageEditRecord(std::string path, int x, int y, int cx, int cy)
        : CEditRecord(EditRecordKind::Image), path(std::move(path)), x(x), y(y), cx(cx), cy(cy) {}

    std::string path;
    std::int32_t x = 0, y = 0, cx = 0, cy = 0;
};

/// A crop to the rectangle from the upper-left to the lower-right corner.
class CCropEditRecord : public CEditRecord {
public:
    CCropEditRecord() : CEditRecord(EditRecordKind::Crop) {}
    CCropEditRecord(int left, int top, int right, int bottom)
        : CEditRecord(EditRecordKind::Crop),
          upLeftX(left),
          upLeftY(top),
          downRightX(right),
          downRightY(bottom) {}

    std::int32_t upLeftX = 0, upLeftY = 0, downRightX = 0, downRightY = 0;
};

/// What the photo editor's canvas hands over for one of its overlay items when it saves,
/// so that the picture can keep it as an edit record.
struct CanvasItemFacts {
    EditRecordKind kind = EditRecordKind::Text;  ///< Text or Image; other kinds add nothing
    std::int32_t x = 0, y = 0, cx = 0, cy = 0;
    std::string text;       ///< a text item's text
    text::LogFont font;     ///< a text item's font
    ColourRef colour = 0;   ///< a text item's colour
    std::string imagePath;  ///< a decoration item's picture file
};

/// A button of the (unused) disc-menu layout that opens one slideshow.
class MenuButtonRecord {
public:
    MenuButtonRecord() = default;
    MenuButtonRecord(int x, int y, int width, int height, int slideshowIndex)
        : x(x), y(y), width(width), height(height), slideshowIndex(slideshowIndex) {}

    /// Appends "PM_DVDMENUBUTTON_TAG" with the fields as attributes; it becomes current.
    bool WriteXml(CXmlDocument& doc) const;
    /// Reads the current element when it is "PM_DVDMENUBUTTON_TAG" (else false, unchanged).
    bool ReadXml(const CXmlDocument& doc);

    std::int32_t x = 0, y = 0, width = 0, height = 0, slideshowIndex = 0;
};

/// A control button (a picture with a type) of the (unused) disc-menu layout.
class MenuControlButtonRecord {
public:
    MenuControlButtonRecord() = default;
    MenuControlButtonRecord(int x, int y, int width, int height, std::string path, int type)
        : x(x), y(y), width(width), height(height), path(std::move(path)), type(type) {}

    /// Appends "PM_DVDMENU_CONTROL_BUTTON_TAG" with the fields as attributes; it becomes current.
    bool WriteXml(CXmlDocument& doc) const;
    /// Reads the current element when it is "PM_DVDMENU_CONTROL_BUTTON_TAG" (else false).
    bool ReadXml(const CXmlDocument& doc);

    std::int32_t x = 0, y = 0, width = 0, height = 0;
    std::string path;
    std::int32_t type = 0;
};
