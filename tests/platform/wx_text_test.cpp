/*
 * Checks the conversion between UTF-8 bytes and wxString in both directions. Valid text, an
 * embedded zero byte included, must come back unchanged, while bytes that cannot be decoded must
 * turn into U+FFFD and leave their neighbours intact.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/ui/wx/wx_text.h"

using namespace std::string_view_literals;

TEST(WxText, UnicodeTextGoesToWxAndBackByteForByte) {
    const std::string_view cases[] = {
        ""sv,
        "plain ascii"sv,
        "D:/Fotos/Ærø Åse/été.jpg"sv,
        "\xE5\xAE\x8B\xE4\xBD\x93"sv,     // two CJK characters
        "\xF0\x9F\x8E\x9E frames"sv,      // outside the basic plane
        std::string_view("one\0two", 7),  // an embedded zero byte
    };
    for (std::string_view text : cases) {
        SCOPED_TRACE(std::string(text));
        EXPECT_EQ(ui::FromWx(ui::ToWx(text)), text);
    }
    EXPECT_EQ(ui::ToWx("\xC3\xA9t\xC3\xA9"), wxString(L"\u00E9t\u00E9"));
    // The length depends on wchar_t, 2 units in UTF-16 and 1 in UTF-32, so it is compared with a
    // wide literal instead of a fixed number.
    EXPECT_EQ(ui::ToWx("\xF0\x9F\x8E\x9E").length(), wxString(L"\U0001F39E").length());
}

TEST(WxText, BytesThatAreNotUtf8BecomeReplacementCharactersInsteadOfEmptyText) {
    struct Case {
        std::string_view bytes;
        std::string_view shown;  // as UTF-8
    };
    // EF BF BD is U+FFFD in UTF-8. One appears per bad byte: E2 82 lacks its third byte and gives
    // two.
    const Case cases[] = {
        {"caf\xE9.jpg", "caf\xEF\xBF\xBD.jpg"},                    // a Latin-1 byte
        {"\xFF\xFE", "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // never in UTF-8
        {"ok \xE2\x82", "ok \xEF\xBF\xBD\xEF\xBF\xBD"},            // cut at the end
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // an overlong '/'
        {"\xC3\xA9\x80\xC3\xA9", "\xC3\xA9\xEF\xBF\xBD\xC3\xA9"},  // a stray continuation
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.shown));
        EXPECT_EQ(ui::FromWx(ui::ToWx(c.bytes)), c.shown);
    }
}
