/*
 * Pins the kind names, the font rules and the XML form of the edit and menu records by exact
 * comparison. SampleText supplies one filled text record, which the text tests change, copy or
 * write out. The round trips go from a record into a CXmlDocument, check its text, and load a
 * fresh record from the result. What XML does not carry, such as underline, must come back at its
 * default.
 */
#include <gtest/gtest.h>

#include <string>

#include "model/edit_records.h"
#include "model/xml_document.h"

namespace {

TEST(EditRecordKinds, NamesAndValues) {
    const std::pair<EditRecordKind, const char*> cases[] = {
        {EditRecordKind::Text, "Text"},
        {EditRecordKind::Image, "Image"},
        {EditRecordKind::Crop, "Crop"},
        {EditRecordKind::RotateLeft90, "RotateLeft90"},
        {EditRecordKind::RotateRight90, "RotateRight90"},
        {EditRecordKind::Rotate180, "Rotate180"},
        {EditRecordKind::FlipHorizontally, "FlipHorizontally"},
        {EditRecordKind::FlipVertically, "FlipVertically"},
    };
    // Counts along with the rows, so the table must stay in value order: Text is 0 and
    // FlipVertically, the eighth row, is 7.
    int value = 0;
    for (const auto& [kind, name] : cases) {
        EXPECT_EQ(static_cast<int>(kind), value++);
        EXPECT_EQ(EditRecordKindName(kind), name);
        EditRecordKind read = EditRecordKind::Text;
        EXPECT_TRUE(EditRecordKindFromName(name, read));
        EXPECT_EQ(read, kind);
    }
    // A failed look-up must leave the output as it was. The match takes the whole name in its
    // exact case, so "text" and "Rotate" both fail.
    EditRecordKind untouched = EditRecordKind::Crop;
    EXPECT_FALSE(EditRecordKindFromName("text", untouched));
    EXPECT_FALSE(EditRecordKindFromName("Rotate", untouched));
    EXPECT_EQ(untouched, EditRecordKind::Crop);
    // 8 is one past FlipVertically, and such a value gives an empty name.
    EXPECT_EQ(EditRecordKindName(static_cast<EditRecordKind>(8)), "");
}

TEST(LogFont, FaceNamesAndHeightSigns) {
    // The sign of height picks its meaning: 0 is the default, 16 a cell height, -16 a character
    // height.
    text::LogFont font;
    EXPECT_EQ(font.HeightKind(), text::FontHeightKind::kDefault);
    font.height = 16;
    EXPECT_EQ(font.HeightKind(), text::FontHeightKind::kCell);
    font.height = -16;
    EXPECT_EQ(font.HeightKind(), text::FontHeightKind::kCharacter);

    font.SetFaceName("Times New Roman");
    EXPECT_EQ(font.FaceName(), "Times New Roman");
    // Longer than the limit: 31 of the 40 letters stay, which leaves index 31 for the closing
    // zero.
    const std::string longName(40, 'x');
    font.SetFaceName(longName);
    EXPECT_EQ(font.FaceName(), std::string(31, 'x'));
    // The second argument lowers the limit below 31.
    font.SetFaceName(longName, 30);
    EXPECT_EQ(font.FaceName(), std::string(30, 'x'));
    // These are 32 bytes. A plain cut at 31 would keep only the first byte of the last letter, so
    // the whole letter goes and 30 remain.
    font.SetFaceName(std::string(30, 'a') + "\xC3\xA9");  // a two-byte letter across the limit
    EXPECT_EQ(font.FaceName(), std::string(30, 'a'));
    font.SetFaceName("Arial");
    EXPECT_EQ(font.faceName[5], '\0');
    EXPECT_EQ(font.faceName[31], '\0');
}

// The text holds the characters that XML must escape, and underline is set because the round trip
// is expected to lose it.
CTextEditRecord SampleText() {
    CTextEditRecord r;
    r.SetText("Hello <world> & \"friends\"");
    r.x = 10;
    r.y = -4;
    r.cx = 120;
    r.cy = 30;
    text::LogFont font;
    font.height = -24;
    font.weight = 700;
    font.italic = 1;
    font.underline = 1;
    font.SetFaceName("Verdana");
    // Zero for width and height keeps the 120 by 30 box set above.
    r.SetFont(font, 0, 0);
    r.SetColour(0x00336699);
    return r;
}

TEST(TextEditRecord, SetFontTakesTheFontsFieldsAndKeepsABoxOfZero) {
    CTextEditRecord r = SampleText();
    EXPECT_EQ(r.faceName, "Verdana");
    EXPECT_EQ(r.height, -24);
    EXPECT_EQ(r.weight, 700);
    EXPECT_EQ(r.italic, 1);
    EXPECT_EQ(r.cx, 120);
    text::LogFont other;
    other.height = 12;
    // Width and height are decided separately: 50 replaces 120, while 0 keeps 30.
    r.SetFont(other, 50, 0);
    EXPECT_EQ(r.cx, 50);
    EXPECT_EQ(r.cy, 30);
    EXPECT_EQ(r.height, 12);
    CTextEditRecord copy(r);
    EXPECT_EQ(copy.cx, 50);
    EXPECT_EQ(copy.GetKind(), EditRecordKind::Text);
}

TEST(TextEditRecord, XmlRoundTripRebuildsThePlainFont) {
    const CTextEditRecord written = SampleText();
    CXmlDocument doc;
    ASSERT_TRUE(written.WriteXml(doc));
    // The order of the attributes counts too. The colour is written in decimal, so 0x00336699
    // appears as 3368601.
    EXPECT_EQ(doc.Text(),
              "<PM_TEXT_TAG PM_TEXT_X=\"10\" PM_TEXT_Y=\"-4\" PM_TEXT_WIDTH=\"120\" PM_TEXT_HEIGHT=\"30\" "
              "PM_TEXT_FONT_NAME=\"Verdana\" PM_TEXT_FONT_HEIGHT=\"-24\" PM_TEXT_WEIGHT=\"700\" "
              "PM_TEXT_ITALIC=\"1\" "
              "PM_TEXT_FONT_COLOR=\"3368601\" "
              "PM_TEXT_TEXT_CONTENT=\"Hello &lt;world&gt; &amp; &quot;friends&quot;\"/>\r\n");

    CXmlDocument loaded;
    ASSERT_TRUE(loaded.LoadText(doc.Text()));
    // A loaded document must first be moved to its first element before a record can read it.
    ASSERT_TRUE(loaded.NextElement(nullptr));
    CTextEditRecord read;
    ASSERT_TRUE(read.ReadXml(loaded));
    EXPECT_EQ(read.text, written.text);
    EXPECT_EQ(read.x, 10);
    EXPECT_EQ(read.y, -4);
    EXPECT_EQ(read.cx, 120);
    EXPECT_EQ(read.cy, 30);
    EXPECT_EQ(read.faceName, "Verdana");
    EXPECT_EQ(read.colour, 0x00336699u);
    text::LogFont expected;
    expected.height = -24;
    expected.weight = 700;
    expected.italic = 1;
    // The character set is not in the XML, so the rebuilt font has the default one.
    expected.charSet = text::LogFont::kDefaultCharset;
    expected.SetFaceName("Verdana");
    EXPECT_EQ(read.font, expected) << "underline and the other fields are not stored";

    CXmlDocument other;
    // The element is PM_TEXT and not PM_TEXT_TAG, so reading fails and x keeps its 10 instead of
    // taking the 1.
    ASSERT_TRUE(other.LoadText("<PM_TEXT PM_TEXT_X=\"1\"/>"));
    ASSERT_TRUE(other.NextElement(nullptr));
    EXPECT_FALSE(read.ReadXml(other));
    EXPECT_EQ(read.x, 10);
}

TEST(MenuRecords, XmlRoundTrips) {
    const MenuButtonRecord button(1, 2, 84, 85, 3);
    CXmlDocument doc;
    ASSERT_TRUE(button.WriteXml(doc));
    EXPECT_EQ(doc.Text(),
              "<PM_DVDMENUBUTTON_TAG PM_DVDMENUBUTTON_X=\"1\" PM_DVDMENUBUTTON_Y=\"2\" "
              "PM_DVDMENUBUTTON_WIDTH=\"84\" "
              "PM_DVDMENUBUTTON_HEIGHT=\"85\" PM_DVDMENUBUTTON_SS_INDEX=\"3\"/>\r\n");
    MenuButtonRecord readButton;
    ASSERT_TRUE(readButton.ReadXml(doc));
    EXPECT_EQ(readButton.slideshowIndex, 3);
    EXPECT_EQ(readButton.height, 85);

    const MenuControlButtonRecord control(5, 6, 40, 20, "/menu/next.png", 2);
    CXmlDocument doc2;
    ASSERT_TRUE(control.WriteXml(doc2));
    MenuControlButtonRecord readControl;
    EXPECT_FALSE(readControl.ReadXml(doc)) << "another element";
    ASSERT_TRUE(readControl.ReadXml(doc2));
    EXPECT_EQ(readControl.x, 5);
    EXPECT_EQ(readControl.width, 40);
    EXPECT_EQ(readControl.path, "/menu/next.png");
    EXPECT_EQ(readControl.type, 2);
    EXPECT_FALSE(readButton.ReadXml(doc2));
}

}  // namespace
