#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/font.h>
#include <wx/modalhook.h>

#include "platform/ui/wx/wx_user_interface.h"

// Answers every modal dialog with Cancel before it is shown, noting its title.
class CancelEveryDialog final : public wxModalDialogHook {
public:
    CancelEveryDialog() { Register(); }
    ~CancelEveryDialog() override { Unregister(); }
    std::vector<std::string> titles;

protected:
    int Enter(wxDialog* dialog) override {
        // A file chooser's title is the message it was made with.
        auto* chooser = dynamic_cast<wxFileDialog*>(dialog);
        titles.push_back((chooser ? chooser->GetMessage() : dialog->GetTitle()).utf8_string());
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};

TEST(WxUserInterfaceChoosers, TheFileChoosersSayWhatTheyAreFor) {
    ui::WxUserInterface chooser;
    CancelEveryDialog cancel;
    EXPECT_EQ(chooser.ChooseFileToSave({}), "");
    EXPECT_TRUE(chooser.ChooseFilesToOpen({}).empty());
    EXPECT_EQ(cancel.titles, (std::vector<std::string>{"Save As", "Open"}));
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
    EXPECT_EQ(ten.height, -13);
    EXPECT_EQ(ten.weight, 400);
    EXPECT_EQ(ten.underline, 1);
    EXPECT_EQ(ten.italic, 0);
}
