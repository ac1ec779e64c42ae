/*
 * Runs the wx choosers with nobody at the screen. One test uses a modal hook that cancels each
 * dialog before it is shown; another lets the choosers really open and ends them through a timer
 * that fires within their modal loop. The last converts a font description to a wxFont and back,
 * with no dialog at all.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/font.h>
#include <wx/modalhook.h>
#include <wx/timer.h>

#include "platform/ui/wx/wx_user_interface.h"

// Answers every modal dialog with Cancel before it is shown, noting its title.
class CancelEveryDialog final : public wxModalDialogHook {
public:
    // The hook works from construction to destruction, so an instance must be alive before the
    // chooser is called.
    CancelEveryDialog() { Register(); }
    ~CancelEveryDialog() override { Unregister(); }
    std::vector<std::string> titles;

protected:
    int Enter(wxDialog* dialog) override {
        // A file chooser's title is the message it was made with.
        auto* chooser = dynamic_cast<wxFileDialog*>(dialog);
        titles.push_back((chooser ? chooser->GetMessage() : dialog->GetTitle()).utf8_string());
        // Any value but wxID_NONE keeps the dialog from being shown and becomes the result of its
        // ShowModal.
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};

TEST(WxUserInterfaceChoosers, TheFileChoosersSayWhatTheyAreFor) {
    ui::WxUserInterface chooser;
    CancelEveryDialog cancel;
    EXPECT_EQ(chooser.ChooseFileToSave({}), "");
    EXPECT_TRUE(chooser.ChooseFilesToOpen({}).empty());
    // Titles are noted in the order of the calls, so saving comes first.
    EXPECT_EQ(cancel.titles, (std::vector<std::string>{"Save As", "Open"}));
}

// What a request to end the run does to a chooser that is open: it is ended as its Cancel
// ends it, although GTK's choosers are not among wx's top-level windows.
TEST(WxUserInterfaceChoosers, AnOpenChooserIsEndedAsItsCancelEndsIt) {
    ui::WxUserInterface wx;
    EXPECT_FALSE(wx.EndModalDialog()) << "nothing is open";
    // A chooser call blocks the test until the chooser closes, so ending it has to come from an
    // event handled meanwhile. This timer keeps asking until EndModalDialog reports that it ended
    // one.
    class EndWhenOpen final : public wxTimer {
    public:
        explicit EndWhenOpen(ui::WxUserInterface& wx) : m_wx(wx) {}
        void Notify() override {
            if (m_wx.EndModalDialog()) ++ended;
            // Stopping at the first success keeps the count at 1; otherwise polling ends after
            // about 1000 tries, some ten seconds at 10 ms each.
            if (ended > 0 || ++m_tries > 1000) Stop();
        }
        int ended = 0;

    private:
        ui::WxUserInterface& m_wx;
        int m_tries = 0;
    };
    struct Case {
        const char* name;
        // Opens the chooser and tells whether it came back with its empty answer, as after Cancel.
        std::function<bool()> choseNothing;
    };
    const Case cases[] = {
        {"open", [&] { return wx.ChooseFilesToOpen({}).empty(); }},
        {"save", [&] { return wx.ChooseFileToSave({}).empty(); }},
        {"folder", [&] { return wx.ChooseFolder({}).empty(); }},
        {"font", [&] { return !wx.ChooseFont({}).has_value(); }},
        {"colour", [&] { return !wx.ChooseColour({}).has_value(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new timer for each chooser starts its counts at zero and is gone before the next one
        // opens.
        EndWhenOpen ender(wx);
        ender.Start(10);
        EXPECT_TRUE(c.choseNothing());
        EXPECT_EQ(ender.ended, 1);
        EXPECT_FALSE(wx.EndModalDialog()) << "the chooser is still taken as open";
    }
}

TEST(WxUserInterfaceFonts, AFontDescriptionGoesToWxAndComesBackAtNinetySixDotsPerInch) {
    text::LogFont font;
    font.height = -16;
    font.weight = 700;
    font.italic = 1;
    font.charSet = 1;
    font.SetFaceName("Arial");
    const wxFont wx = ui::ToWxFont(font);
    ASSERT_TRUE(wx.IsOk());
    // 16 pixels at 96 dots per inch are 16 * 72 / 96 = 12 points.
    EXPECT_DOUBLE_EQ(wx.GetFractionalPointSize(), 12.0);
    EXPECT_EQ(wx.GetNumericWeight(), 700);
    EXPECT_EQ(wx.GetStyle(), wxFONTSTYLE_ITALIC);
    EXPECT_EQ(wx.GetFaceName(), "Arial");

    text::LogFont base;
    base.charSet = 1;
    base.quality = 3;
    const text::LogFont back = ui::FromWxFont(wx, base);
    EXPECT_EQ(back.height, -16);
    EXPECT_EQ(back.weight, 700);
    EXPECT_EQ(back.italic, 1);
    EXPECT_EQ(back.FaceName(), "Arial");
    EXPECT_EQ(back.charSet, 1);
    EXPECT_EQ(back.quality, 3) << "what a chooser does not set comes from the request";

    wxFont tenPoint(wxFontInfo(10).FaceName("Liberation Serif").Underlined());
    const text::LogFont ten = ui::FromWxFont(tenPoint, base);
    // Ten points are 10 * 96 / 72 = 13.33 pixels, rounded to 13 and negated as an em height.
    EXPECT_EQ(ten.height, -13);
    EXPECT_EQ(ten.weight, 400);
    EXPECT_EQ(ten.underline, 1);
    EXPECT_EQ(ten.italic, 0);
}
