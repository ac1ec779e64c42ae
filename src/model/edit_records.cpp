/*
 * Turns text edits and disc-menu buttons into one XML element apiece, with the fields as
 * attributes, and reads them back; it also maps edit kinds to their stored names. Writing goes
 * through a chained helper that holds on to the first failure. Reading compares the element name
 * before it touches a field, so a mismatch leaves the record as it was. A text record holds its
 * font both as a LogFont and as separate fields; only the separate fields are stored, and reading
 * rebuilds the LogFont from them.
 */
#include "model/edit_records.h"

#include <array>
#include <string>

#include "model/xml_document.h"
#include "platform/sys/text.h"

namespace {

// The position is the enum value: index 3 is "RotateLeft90" because RotateLeft90 is 3. Reordering
// the rows would change the names in both directions and misread projects already saved.
constexpr std::array<std::string_view, 8> kKindNames = {
    "Text",           "Image", "Crop", "RotateLeft90", "RotateRight90", "Rotate180", "FlipHorizontally",
    "FlipVertically",
};

// Appends an element after the current one and writes name="value" pairs into it.
struct AttributeWriter {
    CXmlDocument& doc;
    // Once false it stays false. The test in Text then skips the remaining writes, so after a
    // failed append no attribute lands on whichever element is current at that moment.
    bool ok;

    AttributeWriter(CXmlDocument& d, const char* element)
        : doc(d), ok(d.AppendElement(element, nullptr, false)) {}
    AttributeWriter& Text(const char* name, const std::string& value) {
        ok = ok && doc.WriteAttribute(doc.Current(), name, value.c_str());
        return *this;
    }
    // The wide parameter takes signed fields and the unsigned colour without loss, so the blue
    // 0x00FF0000 is written as 16711680. It also makes the one-byte italic flag print as a number.
    AttributeWriter& Number(const char* name, long long value) { return Text(name, std::to_string(value)); }
};

std::int32_t ReadNumber(const CXmlDocument& doc, const char* name) {
    return sys::ParseInt32(doc.ReadAttribute(name));
}

}  // namespace

std::string_view EditRecordKindName(EditRecordKind kind) {
    const int k = static_cast<int>(kind);
    // The bounds are tested before indexing, as an enum cast from a stored number can hold a value
    // outside the table.
    return k >= 0 && k < static_cast<int>(kKindNames.size()) ? kKindNames[k] : std::string_view();
}

bool EditRecordKindFromName(std::string_view name, EditRecordKind& kind) {
    for (std::size_t k = 0; k < kKindNames.size(); ++k) {
        if (kKindNames[k] == name) {
            kind = static_cast<EditRecordKind>(k);
            return true;
        }
    }
    // On no match the caller's kind is left untouched, so it must not be read without looking at
    // the result.
    return false;
}

void CTextEditRecord::SetFont(const text::LogFont& value, int newCx, int newCy) {
    font = value;
    height = value.height;
    italic = value.italic;
    // The font member keeps the given value whole, while this copy is limited to kFaceNameBytes;
    // WriteXml stores the copy.
    faceName = std::string(sys::Utf8Prefix(value.FaceName(), kFaceNameBytes));
    weight = value.weight;
    // Only 0 means keep; a negative size is taken over as given.
    if (newCx != 0) cx = newCx;
    if (newCy != 0) cy = newCy;
}

bool CTextEditRecord::WriteXml(CXmlDocument& doc) const {
    AttributeWriter w(doc, "PM_TEXT_TAG");
    w.Number("PM_TEXT_X", x)
        .Number("PM_TEXT_Y", y)
        .Number("PM_TEXT_WIDTH", cx)
        .Number("PM_TEXT_HEIGHT", cy)
        .Text("PM_TEXT_FONT_NAME", faceName)
        .Number("PM_TEXT_FONT_HEIGHT", height)
        .Number("PM_TEXT_WEIGHT", weight)
        .Number("PM_TEXT_ITALIC", italic)
        .Number("PM_TEXT_FONT_COLOR", colour)
        .Text("PM_TEXT_TEXT_CONTENT", text);
    return w.ok;
}

bool CTextEditRecord::ReadXml(const CXmlDocument& doc) {
    if (doc.GetElementName() != "PM_TEXT_TAG") return false;
    x = ReadNumber(doc, "PM_TEXT_X");
    y = ReadNumber(doc, "PM_TEXT_Y");
    cx = ReadNumber(doc, "PM_TEXT_WIDTH");
    cy = ReadNumber(doc, "PM_TEXT_HEIGHT");
    faceName = std::string(sys::Utf8Prefix(doc.ReadAttribute("PM_TEXT_FONT_NAME"), kFaceNameBytes));
    height = ReadNumber(doc, "PM_TEXT_FONT_HEIGHT");
    weight = ReadNumber(doc, "PM_TEXT_WEIGHT");
    // Compared with 0 before it is narrowed to one byte: a stored 256 would otherwise become 0 and
    // lose the italic.
    italic = ReadNumber(doc, "PM_TEXT_ITALIC") != 0 ? 1 : 0;
    colour = static_cast<ColourRef>(sys::ParseInt32(doc.ReadAttribute("PM_TEXT_FONT_COLOR")));
    text = doc.ReadAttribute("PM_TEXT_TEXT_CONTENT");
    // Starts from a fresh LogFont so that nothing of the record's former font survives. It has to
    // follow the reads above, whose results it copies.
    font = text::LogFont{};
    font.height = height;
    font.weight = weight;
    font.italic = italic;
    font.charSet = text::LogFont::kDefaultCharset;
    font.SetFaceName(faceName);
    return true;
}

bool MenuButtonRecord::WriteXml(CXmlDocument& doc) const {
    AttributeWriter w(doc, "PM_DVDMENUBUTTON_TAG");
    w.Number("PM_DVDMENUBUTTON_X", x)
        .Number("PM_DVDMENUBUTTON_Y", y)
        .Number("PM_DVDMENUBUTTON_WIDTH", width)
        .Number("PM_DVDMENUBUTTON_HEIGHT", height)
        .Number("PM_DVDMENUBUTTON_SS_INDEX", slideshowIndex);
    return w.ok;
}

bool MenuButtonRecord::ReadXml(const CXmlDocument& doc) {
    // The name is the only check. Once it matches, the numbers are taken as parsed and the answer
    // is true, so slideshowIndex is not known to lie within any list.
    if (doc.GetElementName() != "PM_DVDMENUBUTTON_TAG") return false;
    x = ReadNumber(doc, "PM_DVDMENUBUTTON_X");
    y = ReadNumber(doc, "PM_DVDMENUBUTTON_Y");
    width = ReadNumber(doc, "PM_DVDMENUBUTTON_WIDTH");
    height = ReadNumber(doc, "PM_DVDMENUBUTTON_HEIGHT");
    slideshowIndex = ReadNumber(doc, "PM_DVDMENUBUTTON_SS_INDEX");
    return true;
}

bool MenuControlButtonRecord::WriteXml(CXmlDocument& doc) const {
    AttributeWriter w(doc, "PM_DVDMENU_CONTROL_BUTTON_TAG");
    // The order of the calls sets only the order of writing; reading finds each attribute by name.
    w.Number("PM_DVDMENU_CONTROL_BUTTON_X", x)
        .Number("PM_DVDMENU_CONTROL_BUTTON_Y", y)
        .Number("PM_DVDMENU_CONTROL_BUTTON_WIDTH", width)
        .Number("PM_DVDMENU_CONTROL_BUTTON_HEIGHT", height)
        .Text("PM_DVDMENU_CONTROL_BUTTON_FILE_PATH", path)
        .Number("PM_DVDMENU_CONTROL_BUTTON_TYPE", type);
    return w.ok;
}

bool MenuControlButtonRecord::ReadXml(const CXmlDocument& doc) {
    // As with the other records, a foreign element is turned down before any field changes; the
    // type is then taken without a range check.
    if (doc.GetElementName() != "PM_DVDMENU_CONTROL_BUTTON_TAG") return false;
    x = ReadNumber(doc, "PM_DVDMENU_CONTROL_BUTTON_X");
    y = ReadNumber(doc, "PM_DVDMENU_CONTROL_BUTTON_Y");
    width = ReadNumber(doc, "PM_DVDMENU_CONTROL_BUTTON_WIDTH");
    height = ReadNumber(doc, "PM_DVDMENU_CONTROL_BUTTON_HEIGHT");
    path = doc.ReadAttribute("PM_DVDMENU_CONTROL_BUTTON_FILE_PATH");
    type = ReadNumber(doc, "PM_DVDMENU_CONTROL_BUTTON_TYPE");
    return true;
}
