/*
 * Exercises the hyperlink control on a real frame: hover, underline, fitting, and what a click
 * does. Input arrives as synthetic mouse events, and drawing is checked by rendering the link off
 * screen and measuring its blue pixels. Where a click could open an address, a fake launcher and a
 * recording message box take the place of the browser and the screen, and both uninstall
 * themselves at the end of their scope.
 */
#include <gtest/gtest.h>

#include "controls/hyperlink_static.h"
#include "controls/url_launcher.h"
#include "fake_url_launcher.h"
#include "support/gui/gui_support.h"

namespace {

class HyperlinkTest : public gui::FrameTest {
protected:
    // The frame owns the link, so tests drop the pointer freely. The constructor may shrink the
    // given size to fit the text.
    CHyperlinkStatic* MakeLink(const wxString& text, const std::string& url = {}, long style = 0,
                               wxPoint pos = wxPoint(100, 10), wxSize size = wxSize(200, 20)) {
        return new CHyperlinkStatic(frame, wxID_ANY, text, pos, size, style, url);
    }
    // Rows in which nearly all of the text's width is drawn in blue: the underline.
    static int UnderlineRows(const wxImage& image) {
        // The frame's background (236, 233, 216) has less blue than red, so it never counts as
        // text.
        auto blue = [](const wxColour& c) { return c.Blue() > c.Red() + 60; };
        // With no blue at all the rectangle is empty, the loops do not run and the result is 0.
        const wxRect text = gui::BoundsOf(image, blue);
        int rows = 0;
        for (int y = text.y; y < text.y + text.height; ++y) {
            int run = 0;
            for (int x = text.x; x < text.x + text.width; ++x) run += blue(gui::PixelAt(image, x, y));
            // Nine tenths in whole numbers: a text 100 pixels wide needs 90 blue ones in the row.
            // Gaps between letters keep ordinary text rows below that.
            if (run * 10 >= text.width * 9) ++rows;
        }
        return rows;
    }
};

}  // namespace

TEST_F(HyperlinkTest, TheTextIsTheAddressWhenNoneIsGivenAndTheAddressTheText) {
    CHyperlinkStatic* home = MakeLink("Home");
    EXPECT_EQ(home->GetUrl(), "Home");
    CHyperlinkStatic* bare = MakeLink("", "https://example.com/");
    EXPECT_EQ(bare->GetLabel(), "https://example.com/");
    EXPECT_EQ(bare->GetToolTipText(), "https://example.com/");
}

TEST_F(HyperlinkTest, UnderlinesAlwaysNeverOrWhileHovered) {
    struct Case {
        int mode;
        bool resting, hovered;
    };
    // Resting and hovered states are both listed, since just one of the three modes changes
    // between them.
    const Case cases[] = {{CHyperlinkStatic::kUnderlineWhileHovered, false, true},
                          {CHyperlinkStatic::kUnderlineAlways, true, true},
                          {CHyperlinkStatic::kUnderlineNever, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        CHyperlinkStatic* link = MakeLink("Visit our home page", "https://example.com");
        link->SetUnderline(c.mode);
        EXPECT_EQ(link->IsUnderlinedNow(), c.resting);
        // A motion inside the link is enough to start the hover; no enter event is sent.
        gui::SendMouse(link, wxEVT_MOTION, wxPoint(3, 3));
        EXPECT_TRUE(link->IsHovering());
        EXPECT_EQ(link->IsUnderlinedNow(), c.hovered);
        gui::SendMouse(link, wxEVT_LEAVE_WINDOW, wxPoint(-1, -1));
        EXPECT_FALSE(link->IsHovering());
        EXPECT_EQ(link->IsUnderlinedNow(), c.resting);
        // Links of all rounds share one position, so each goes before the next is made.
        link->Destroy();
    }
}

TEST_F(HyperlinkTest, AnUnderlineIsDrawnOnlyWhenAsked) {
    CHyperlinkStatic* link = MakeLink("Underlined text here", "https://example.com");
    link->SetUnderline(CHyperlinkStatic::kUnderlineAlways);
    // Paints afresh on every call, so a changed underline mode shows in the next picture.
    auto paint = [&] {
        return gui::Render(
            link, [&](wxDC& dc) { link->DrawLink(dc); }, frame->GetBackgroundColour());
    };
    EXPECT_GE(UnderlineRows(paint()), 1);
    link->SetUnderline(CHyperlinkStatic::kUnderlineNever);
    EXPECT_EQ(UnderlineRows(paint()), 0);
}

TEST_F(HyperlinkTest, LeavingEndsTheHoverWithinTheTimersTick) {
    frame->WarpPointer(650, 350);  // the pointer rests far from the link
    CHyperlinkStatic* link = MakeLink("Leave me", "https://example.com");
    gui::SendMouse(link, wxEVT_MOTION, wxPoint(3, 3));
    ASSERT_TRUE(link->IsHovering());
    EXPECT_EQ(link->CurrentTextColour(), link->GetHoverColour());
    // No leave event is sent, so the link has to end the hover from its own timer. Three periods
    // leave room for a late tick.
    gui::Pump(3 * CHyperlinkStatic::kHoverCheckMs);
    EXPECT_FALSE(link->IsHovering());
    EXPECT_EQ(link->CurrentTextColour(), link->GetLinkColour());
}

TEST_F(HyperlinkTest, ARightAlignedLinkKeepsItsRightEdgeWhenFitted) {
    CHyperlinkStatic* link = MakeLink("A rather long link text", "https://example.com", wxALIGN_RIGHT);
    const wxRect first = link->GetRect();
    // GetRight is inclusive: 100 + 200 - 1 = 299, although the link has become narrower than the
    // 200 it was given.
    EXPECT_EQ(first.GetRight(), 299);
    EXPECT_LT(first.width, 200);
    link->SetLabel("Short");
    link->SetUrl("https://example.com/short");
    // This fit starts from the already shrunk rectangle, so it shows that the right edge does not
    // drift when the text changes.
    const wxRect second = link->GetRect();
    EXPECT_EQ(second.GetRight(), 299);
    EXPECT_LT(second.width, first.width);
    EXPECT_EQ(second.y, first.y);

    CHyperlinkStatic* left = MakeLink("Left aligned", "https://example.com", 0, wxPoint(100, 40));
    EXPECT_EQ(left->GetRect().x, 100);
    EXPECT_LT(left->GetRect().width, 200);
}

TEST_F(HyperlinkTest, AClickOpensTheAddressAndMarksTheLinkVisited) {
    // Both fakes must be installed before the click, or it would reach whatever is installed
    // outside the test.
    gui::RecordingUserInterface boxes;
    FakeUrlLauncher browser(UrlLauncher::kOpened);
    CHyperlinkStatic* link = MakeLink("Home", "https://example.com/home");
    // The address opens on a press followed by a release inside the link.
    gui::SendMouse(link, wxEVT_LEFT_DOWN, wxPoint(3, 3));
    gui::SendMouse(link, wxEVT_LEFT_UP, wxPoint(3, 3));
    EXPECT_EQ(browser.launched, std::vector<std::string>{"https://example.com/home"});
    EXPECT_TRUE(link->GetVisited());
    EXPECT_EQ(link->CurrentTextColour(), link->GetVisitedColour());
    EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(HyperlinkTest, AFailedOpenIsReportedAndLeavesTheLinkUnvisited) {
    struct Case {
        std::string url;
        int answer;
        std::string message;
    };
    // The sharing violation keeps the trailing space of its text. The file address is refused
    // before the launcher is asked, so its answer of 33 plays no part in the message.
    const Case cases[] = {
        {"https://example.com", 26, "Unable to open hyperlink:\n\nA sharing violation occurred. "},
        {"https://example.com", 4, "Unable to open hyperlink:\n\nUnknown Error (4) occurred."},
        {"file:///etc/passwd", 33, "Unable to open hyperlink:\n\nThe specified file was not found."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url + " " + std::to_string(c.answer));
        // Created anew in each round, so the count of one box below belongs to this case alone.
        gui::RecordingUserInterface boxes;
        FakeUrlLauncher browser(c.answer);
        CHyperlinkStatic* link = MakeLink("Link", c.url);
        link->Click();
        EXPECT_FALSE(link->GetVisited());
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_EQ(boxes.texts[0], c.message);
        // The mask keeps the icon bits of the style and drops the button bits.
        EXPECT_EQ(boxes.styles[0] & 0xF0, ui::kIconWarning);
        link->Destroy();
    }
}

TEST_F(HyperlinkTest, ALinkWithoutAddressOpensNothing) {
    gui::RecordingUserInterface boxes;
    FakeUrlLauncher browser(UrlLauncher::kOpened);
    // With neither text nor address there is nothing to fall back on, and the click must pass
    // without a launch or a warning.
    CHyperlinkStatic* link = MakeLink("", "");
    link->Click();
    EXPECT_TRUE(browser.launched.empty());
    EXPECT_TRUE(boxes.texts.empty());
}
