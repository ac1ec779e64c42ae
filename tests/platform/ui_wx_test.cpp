#include <gtest/gtest.h>

#include <wx/defs.h>
#include <wx/msgdlg.h>

#include "platform/ui/wx/wx_user_interface.h"

TEST(WxUserInterface, MapsButtonsAndIconsToWxStyles) {
    EXPECT_EQ(ui::ToWxMessageStyle(ui::kOk), wxOK);
    EXPECT_EQ(ui::ToWxMessageStyle(ui::kOkCancel | ui::kIconWarning), wxOK | wxCANCEL | wxICON_WARNING);
    EXPECT_EQ(ui::ToWxMessageStyle(ui::kYesNoCancel | ui::kIconQuestion),
              wxYES_NO | wxCANCEL | wxICON_QUESTION);
    EXPECT_EQ(ui::ToWxMessageStyle(ui::kYesNo | ui::kIconError), wxYES_NO | wxICON_ERROR);
    EXPECT_EQ(ui::ToWxMessageStyle(ui::kIconInformation), wxOK | wxICON_INFORMATION);
}

TEST(WxUserInterface, MapsWxAnswersToResults) {
    EXPECT_EQ(ui::FromWxAnswer(wxYES), ui::kResultYes);
    EXPECT_EQ(ui::FromWxAnswer(wxNO), ui::kResultNo);
    EXPECT_EQ(ui::FromWxAnswer(wxCANCEL), ui::kResultCancel);
    EXPECT_EQ(ui::FromWxAnswer(wxOK), ui::kResultOk);
}
