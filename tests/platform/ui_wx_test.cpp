/*
 * Checks the plain conversions between the program's user-interface values and those of wx:
 * button, icon and dialog styles, answers, file filters and colours. Each test passes a value
 * through a conversion function and compares the result, so no window is opened.
 */
#include <gtest/gtest.h>

#include <wx/defs.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>

#include "platform/ui/wx/wx_user_interface.h"

TEST(WxUserInterface, MapsButtonsAndIconsToWxStyles) {
    EXPECT_EQ(ui::ToWxMessageStyle(ui::kOk), wxOK);
    EXPECT_EQ(ui::ToWxMessageStyle(ui::kOkCancel | ui::kIconWarning), wxOK | wxCANCEL | wxICON_WARNING);
    EXPECT_EQ(ui::ToWxMessageStyle(ui::kYesNoCancel | ui::kIconQuestion),
              wxYES_NO | wxCANCEL | wxICON_QUESTION);
    EXPECT_EQ(ui::ToWxMessageStyle(ui::kYesNo | ui::kIconError), wxYES_NO | wxICON_ERROR);
    // An icon without a button choice still gets the OK button.
    EXPECT_EQ(ui::ToWxMessageStyle(ui::kIconInformation), wxOK | wxICON_INFORMATION);
}

TEST(WxUserInterface, MapsWxAnswersToResults) {
    EXPECT_EQ(ui::FromWxAnswer(wxYES), ui::kResultYes);
    EXPECT_EQ(ui::FromWxAnswer(wxNO), ui::kResultNo);
    EXPECT_EQ(ui::FromWxAnswer(wxCANCEL), ui::kResultCancel);
    EXPECT_EQ(ui::FromWxAnswer(wxOK), ui::kResultOk);
}

TEST(WxUserInterface, TurnsChooserFiltersIntoWxWildcards) {
    struct Case {
        const char* filter;
        const char* wildcard;
    };
    // A filter is a list of description and pattern pairs split by bars and ended by two. Patterns
    // parted by spaces are joined with semicolons, as wx wants them. A description without a
    // pattern is dropped, and if no pair is left the wildcard is "*".
    const Case cases[] = {
        {"Project Files (*.prg)|*.prg||", "Project Files (*.prg)|*.prg"},
        {"All Support Files (*.mp3 *.mp2 *.wav)|*.mp3;*.mp2;*.wav||",
         "All Support Files (*.mp3 *.mp2 *.wav)|*.mp3;*.mp2;*.wav"},
        {"Pictures|*.jpg;*.png|All Files (*.*)|*.*||", "Pictures|*.jpg;*.png|All Files (*.*)|*.*"},
        {"Pictures|*.jpg", "Pictures|*.jpg"},
        {"A description without patterns||", "*"},
        {"Pictures|*.jpg|Orphan||", "Pictures|*.jpg"},
        {"", "*"},
    };
    for (const Case& c : cases) EXPECT_EQ(ui::ToWxWildcard(c.filter), c.wildcard) << c.filter;
}

TEST(WxUserInterface, MapsChooserRequestsToWxStyles) {
    ui::OpenFilesRequest open;
    // A new request allows several files; the flag has to be cleared to choose just one.
    EXPECT_EQ(ui::OpenDialogStyle(open), wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_MULTIPLE);
    open.multiSelect = false;
    EXPECT_EQ(ui::OpenDialogStyle(open), wxFD_OPEN | wxFD_FILE_MUST_EXIST);

    ui::SaveFileRequest save;
    EXPECT_EQ(ui::SaveDialogStyle(save), wxFD_SAVE);
    save.confirmOverwrite = true;
    EXPECT_EQ(ui::SaveDialogStyle(save), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);

    ui::ChooseFolderRequest folder;
    EXPECT_EQ(ui::FolderDialogStyle(folder), wxDD_DEFAULT_STYLE);
    // Forbidding new folders adds the demand that the folder exists.
    folder.allowNewFolder = false;
    EXPECT_EQ(ui::FolderDialogStyle(folder), wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
}

TEST(WxUserInterface, ColoursAreBlueGreenRedWordsBothWays) {
    // Red sits in the lowest byte: red 0x12, green 0x34 and blue 0x56 make 0x563412.
    EXPECT_EQ(ui::FromWxColour(wxColour(0x12, 0x34, 0x56)), 0x563412u);
    const wxColour red = ui::ToWxColour(0x0000FF);
    EXPECT_EQ(red, wxColour(255, 0, 0));
    EXPECT_EQ(ui::FromWxColour(ui::ToWxColour(0xFFFFFF)), 0xFFFFFFu);
    EXPECT_EQ(red.Alpha(), wxALPHA_OPAQUE);
    // The alpha crosses apart from the colour.
    const wxColour sheen = ui::ToWxColour(0x563412, 0x64);
    EXPECT_EQ(sheen, wxColour(0x12, 0x34, 0x56, 0x64));
    // The way back yields the colour alone; the alpha of 0x64 is not part of the word.
    EXPECT_EQ(ui::FromWxColour(sheen), 0x563412u);
}
