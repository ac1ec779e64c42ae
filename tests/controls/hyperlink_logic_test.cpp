/*
 * Tests the parts of the hyperlink that need no shown window: which addresses OpenUrl hands on,
 * how result codes become text, and how a link is fitted into its rectangle. A FakeUrlLauncher is
 * installed wherever OpenUrl is called, so no browser starts and the handed-over address can be
 * compared.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/hyperlink_static.h"
#include "controls/url_launcher.h"
#include "fake_url_launcher.h"

TEST(OpenUrl, HandsOnlyCheckedWebAddressesToTheBrowser) {
    // The scheme is matched without regard to case, and the address is handed over exactly as
    // written, capitals and percent escapes included.
    const char* const accepted[] = {
        "http://example.com",        "https://example.com/update?from=2.0.0&lang=en#top",
        "HTTPS://Example.COM/Path",  "http://127.0.0.1:8080/",
        "https://example.com/a%20b",
    };
    for (const char* url : accepted) {
        // A new launcher for each address, so its list must hold exactly one entry.
        FakeUrlLauncher launcher(UrlLauncher::kOpened);
        EXPECT_EQ(CHyperlinkStatic::OpenUrl(url), UrlLauncher::kOpened) << url;
        EXPECT_EQ(launcher.launched, std::vector<std::string>{url});
    }
}

TEST(OpenUrl, RefusesEverythingElseWithoutLaunching) {
    const char* const refused[] = {
        "",
        "file:///etc/passwd",
        "/usr/bin/xterm",
        "help/index.htm",
        "javascript:alert(1)",
        "-h",
        "--help http://example.com",
        "http://example.com/a b",
        "http://example.com/\tx",
        "http://example.com/\"x",
        "http://example.com/'x",
        "http://example.com\\x",
        "http://example.com/\nx",
        "http://example.com/\x7f",
        "http://",
        "https:///path",
        "http:example.com",
        "ftp://example.com",
        "mailto:someone@example.com",
        "http://ex\xC3\xA4mple.com",
    };
    // One launcher serves the whole list, so a single slip by any address shows in the final
    // check.
    FakeUrlLauncher launcher(UrlLauncher::kOpened);
    for (const char* url : refused) {
        EXPECT_EQ(CHyperlinkStatic::OpenUrl(url), UrlLauncher::kRefused) << url;
        EXPECT_FALSE(IsOpenableWebAddress(url)) << url;
    }
    EXPECT_TRUE(launcher.launched.empty());
}

TEST(OpenUrl, PassesTheLaunchersCodeBack) {
    // Codes come back untouched, whether or not HyperlinkErrorText has a message of its own for
    // them.
    for (int code : {26, 31, 33, 4, 42}) {
        FakeUrlLauncher launcher(code);
        EXPECT_EQ(CHyperlinkStatic::OpenUrl("https://example.com"), code);
    }
}

TEST(HyperlinkErrorText, NamesTheResultCode) {
    EXPECT_EQ(HyperlinkErrorText(26), "Unable to open hyperlink:\n\nA sharing violation occurred. ");
    EXPECT_EQ(HyperlinkErrorText(4), "Unable to open hyperlink:\n\nUnknown Error (4) occurred.");
    EXPECT_EQ(HyperlinkErrorText(31),
              "Unable to open hyperlink:\n\nThere is no application associated\nwith the given filename "
              "extension.");
    EXPECT_EQ(HyperlinkErrorText(2), "Unable to open hyperlink:\n\nThe specified file was not found.");
    EXPECT_EQ(HyperlinkErrorText(0),
              "Unable to open hyperlink:\n\nThe operating system is out\nof memory or resources.");
    // Unlisted codes are printed as signed numbers.
    EXPECT_EQ(HyperlinkErrorText(-7), "Unable to open hyperlink:\n\nUnknown Error (-7) occurred.");
}

// The window spans x 100 to 300 and y 50 to 70. Right aligned, a width of 60 starts at 300 - 60 =
// 240; centred, at 100 + (200 - 60) / 2 = 170. A height of 15 centred moves both edges by 5 / 2 =
// 2, giving 52 to 68, so the result is 16 high.
TEST(LinkFitting, KeepsTheEdgeOrMiddleOfItsAlignment) {
    const wxRect window(100, 50, 200, 20);
    const wxSize wanted(60, 16);
    EXPECT_EQ(FitLinkRect(window, wanted, 0), wxRect(100, 50, 60, 16));
    EXPECT_EQ(FitLinkRect(window, wanted, wxALIGN_RIGHT), wxRect(240, 50, 60, 16));
    EXPECT_EQ(FitLinkRect(window, wanted, wxALIGN_CENTRE_HORIZONTAL), wxRect(170, 50, 60, 16));
    // Vertical centring moves both edges by half the difference, truncated.
    EXPECT_EQ(FitLinkRect(window, {60, 15}, wxALIGN_CENTRE_VERTICAL), wxRect(100, 52, 60, 16));
    // A text larger than the window grows past it: x is 300 - 260 = 40, and the edges move out by
    // 5 to 45 and 75.
    EXPECT_EQ(FitLinkRect(window, {260, 30}, wxALIGN_RIGHT | wxALIGN_CENTRE_VERTICAL),
              wxRect(40, 45, 260, 30));
}
