// The tip of the day and the about box of the main window: the Help menu's commands, the tip
// at start only when it is wanted, where the tips go on, what Close and Esc store, a missing
// tips file, and the about box's title and link.

#include <filesystem>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/html/helpctrl.h>
#include <wx/html/helpfrm.h>
#include <wx/html/helpwnd.h>
#include <wx/html/htmlwin.h>
#include <wx/stattext.h>

#include "app/dialogs/about_dlg.h"
#include "app/dialogs/tip_dlg.h"
#include "app/program_version.h"
#include "app/registry.h"
#include "app_harness.h"
#include "controls/hyperlink_static.h"
#include "controls/wx_text.h"
#include "dialogs/when_modal.h"

namespace fs = std::filesystem;
using modal::PressButton;
using modal::WhenModal;
using testing::IsEmpty;

namespace {

// The tests prepare the program folder and settings.ini, then hand WhenModal a handler before the
// command or window start that opens a dialog, because that call returns only after the handler
// has closed the dialog. The handler copies what it sees into locals, and most checks run on those
// copies and on the stored keys once the dialog is gone. settings.ini and g_bShowTipAtStart carry
// state from one dialog to the next, so the steps inside a test depend on their order.
constexpr const char* kFlagKey = "Software\\Pictavo\\TipEveryDay\\TipDisplayFlag";
// A byte offset into Tips.txt, kept as decimal text: the place where reading goes on for the next
// tip.
constexpr const char* kPosKey = "Tip\\FilePos";
// The tips file's modification time as text, stored beside the position so that the position can
// be tied to one state of the file.
constexpr const char* kStampKey = "Tip\\TimeStamp";

class HelpDialogs : public harness::MainWindowTest {
protected:
    void SetUp() override {
        harness::MainWindowTest::SetUp();
        // The flag is a global that outlives a test, and a missing registry value leaves it
        // unchanged, so a true left by an earlier test would bring up a tip at start.
        g_bShowTipAtStart = false;
    }
    // Opened anew for each call on the file the window also uses, so a test can change values
    // between two openings of the window.
    Registry Settings() const { return Registry(ProgramPath("settings.ini")); }
    std::optional<std::string> Stored(const char* key) const { return Settings().ReadKeyValue(key); }

    // What a tip dialog shows, from its controls.
    struct Shown {
        std::string caption, header, text, footer;
        bool nextEnabled = false;
        bool showAtStart = false;
    };
    // Needs a dialog that is a CTipDlg with all its controls in place: the casts are not checked,
    // and the reference cast throws for another dialog type.
    static Shown Read(wxDialog& dialog) {
        const auto label = [&](int id) {
            return FromWx(dynamic_cast<wxStaticText*>(dialog.FindWindow(id))->GetLabel());
        };
        Shown shown;
        shown.caption = FromWx(dialog.GetTitle());
        shown.header = label(CTipDlg::kHeaderId);
        shown.text = dynamic_cast<CTipDlg&>(dialog).GetTip().text;  // the control's text is wrapped
        // The wrapped label cannot be compared with the tip word for word, so this only demands
        // that the label is not blank when the tip has text.
        EXPECT_FALSE(label(CTipDlg::kTipTextId).empty() && !shown.text.empty());
        shown.footer = label(CTipDlg::kFooterId);
        shown.nextEnabled = dialog.FindWindow(CTipDlg::kNextTipId)->IsEnabled();
        shown.showAtStart = dynamic_cast<wxCheckBox*>(dialog.FindWindow(CTipDlg::kShowAtStartId))->GetValue();
        return shown;
    }
    // SetValue sends no checkbox event, so a choice made this way reaches the settings only
    // through what the dialog does when it closes.
    static void SetBox(wxDialog& dialog, bool value) {
        dynamic_cast<wxCheckBox*>(dialog.FindWindow(CTipDlg::kShowAtStartId))->SetValue(value);
    }
    // Sends the key as a char hook event to the OK button. Such events travel up through the
    // parent windows, so the dialog gets it as if the button had the focus.
    static void PressEsc(wxDialog& dialog) {
        wxKeyEvent key(wxEVT_CHAR_HOOK);
        key.m_keyCode = WXK_ESCAPE;
        wxWindow* focus = dialog.FindWindow(wxID_OK);
        key.SetEventObject(focus);
        focus->HandleWindowEvent(key);
    }
    // The tips file of the program folder with these lines.
    void WriteTips(const std::string& content) { WriteProgramFile("Tips.txt", content); }
    // Returns void because ASSERT_NE leaves the function with a plain return. Binary mode keeps
    // the bytes as given, which the offsets in the position checks rely on.
    void WriteProgramFile(const std::string& name, const std::string& content) {
        std::FILE* file = std::fopen(ProgramPath(name).c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(content.data(), 1, content.size(), file);
        std::fclose(file);
    }
};

}  // namespace

TEST_F(HelpDialogs, TipEverydayShowsTheTipsInTurnAndCloseStoresTheBox) {
    WriteTips("; our tips\nFirst tip\tHeading\tA footer\nSecond tip\n");
    Start();
    std::vector<Shown> seen;
    WhenModal<wxDialog>([&](wxDialog& dialog) {
        seen.push_back(Read(dialog));
        PressButton(dialog, CTipDlg::kNextTipId);
        seen.push_back(Read(dialog));
        // The second press runs past the last tip and wraps round to the first, so the stored
        // position is again the one behind the first tip.
        PressButton(dialog, CTipDlg::kNextTipId);
        SetBox(dialog, true);
        ScreenshotOf(&dialog, "tip_of_the_day");
        PressButton(dialog, wxID_OK);
    });
    Command(CMainDlg::kTipEverydayCommand);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].caption, "Tip of Today");
    EXPECT_EQ(seen[0].header, "Heading");
    EXPECT_EQ(seen[0].text, "First tip");
    EXPECT_EQ(seen[0].footer, "A footer");
    EXPECT_TRUE(seen[0].nextEnabled);
    EXPECT_FALSE(seen[0].showAtStart);
    EXPECT_EQ(seen[1].header, "Did you know...");
    EXPECT_EQ(seen[1].text, "Second tip");
    EXPECT_TRUE(g_bShowTipAtStart);
    EXPECT_EQ(Stored(kFlagKey), "1");
    EXPECT_EQ(Stored(kPosKey), "38") << "after the first tip, shown again last";

    // Esc keeps the stored choice; the next dialog goes on after the last tip shown.
    WhenModal<wxDialog>([&](wxDialog& dialog) {
        seen.push_back(Read(dialog));
        // The box is changed before Esc so that a dialog storing it on every way out would turn
        // the flag to "0" and fail the checks below.
        SetBox(dialog, false);
        PressEsc(dialog);
    });
    Command(CMainDlg::kTipEverydayCommand);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_TRUE(seen[2].showAtStart);
    EXPECT_EQ(seen[2].text, "Second tip");
    EXPECT_TRUE(g_bShowTipAtStart);
    EXPECT_EQ(Stored(kFlagKey), "1");

    // Close with the box cleared stores "0".
    WhenModal<wxDialog>([&](wxDialog& dialog) {
        SetBox(dialog, false);
        PressButton(dialog, wxID_OK);
    });
    Command(CMainDlg::kTipEverydayCommand);
    EXPECT_FALSE(g_bShowTipAtStart);
    EXPECT_EQ(Stored(kFlagKey), "0");
    EXPECT_THAT(ui.Texts(), IsEmpty());
}

TEST_F(HelpDialogs, TheStartUpTipComesOnlyWithTheFlagSet) {
    WriteTips("One\nTwo\nThree\n");
    const std::string stamp = tips::ModificationTimeText(ProgramPath("Tips.txt"));
    // Position and stamp are written as a pair, as if an earlier run had shown "One" from this
    // same file: its line is 4 bytes long with the line end.
    Settings().WriteKeyValue(kStampKey, stamp);
    Settings().WriteKeyValue(kPosKey, "4");

    // Without the flag, and with "0": no tip, and the position stays.
    for (const char* flag : {"", "0"}) {
        SCOPED_TRACE(std::string("flag '") + flag + "'");
        // The empty string stands for a missing key and is not written, so the first pass runs
        // with no flag stored at all.
        if (*flag) Settings().WriteKeyValue(kFlagKey, flag);
        bool shown = false;
        // This handler is expected never to run. It still closes the dialog, so that an unwanted
        // tip ends in a failed check and not in a window that waits for ever.
        const auto stop = WhenModal<wxDialog>([&](wxDialog& dialog) {
            shown = true;
            dialog.EndModal(wxID_CANCEL);
        });
        // The first pass has no window yet and starts one; the second opens it again, so that the
        // start-up code reads the flag just written.
        if (Window()) {
            Reopen();
        } else {
            Start();
        }
        *stop = true;
        EXPECT_FALSE(shown);
        EXPECT_EQ(Stored(kPosKey), "4");
    }

    // With "1": the tip after the stored position, and the position moves on.
    Settings().WriteKeyValue(kFlagKey, "1");
    std::string text;
    WhenModal<wxDialog>([&](wxDialog& dialog) {
        text = Read(dialog).text;
        EXPECT_TRUE(Read(dialog).showAtStart);
        PressEsc(dialog);
    });
    Reopen();
    EXPECT_EQ(text, "Two");
    // "Two" with its line end covers bytes 4 to 7, so the next tip starts at 8. Esc moves the
    // position on as Close does; only the box is left unstored.
    EXPECT_EQ(Stored(kPosKey), "8");
    EXPECT_EQ(Stored(kFlagKey), "1");
}

TEST_F(HelpDialogs, AMissingTipsFileSaysOopsAndStoresNoPosition) {
    // The program folder comes with a tips file of its own, so it has to be removed before the
    // window starts.
    fs::remove(ProgramPath("Tips.txt"));
    Start();
    Shown shown;
    WhenModal<wxDialog>([&](wxDialog& dialog) {
        shown = Read(dialog);
        ScreenshotOf(&dialog, "tip_missing_file");
        PressEsc(dialog);
    });
    Command(CMainDlg::kTipEverydayCommand);
    EXPECT_EQ(shown.header, "Oops!");
    EXPECT_EQ(shown.text, "Tips file does not exist in the prescribed directory");
    EXPECT_FALSE(shown.nextEnabled);
    // Neither key may appear: a position stored now would belong to no file.
    EXPECT_EQ(Stored(kPosKey), std::nullopt);
    EXPECT_EQ(Stored(kStampKey), std::nullopt);
    EXPECT_THAT(ui.Texts(), IsEmpty());
}

TEST_F(HelpDialogs, TheProgramsOwnTipsShow) {
    ASSERT_TRUE(fs::exists(ProgramPath("Tips.txt"))) << "the tips file is in the program folder";
    Start();
    Shown shown;
    WhenModal<wxDialog>([&](wxDialog& dialog) {
        shown = Read(dialog);
        PressButton(dialog, wxID_OK);
    });
    Command(CMainDlg::kTipEverydayCommand);
    // Only what holds for any usable tips file is checked, so the tips can be reworded without
    // touching this test.
    EXPECT_FALSE(shown.text.empty());
    EXPECT_NE(shown.header, "Oops!");
}

TEST_F(HelpDialogs, TheTipsHelpOpensTheBookAtTheTipsPage) {
    // The empty third field is the footer, which makes the number the fourth field of the line.
    WriteTips("A tip\tHeading\t\t224\n");
    Start();
    wxString page;
    WhenModal<CTipDlg>([&](CTipDlg& dialog) {
        // Help asked for from a modal dialog holds the input itself until it is closed.
        WhenModal<wxHtmlHelpFrame>([&](wxHtmlHelpFrame& help) {
            page = help.GetHelpWindow()->GetHtmlWindow()->GetOpenedPage();
            help.Close();
        });
        dialog.ShowTipHelp();
        PressEsc(dialog);
    });
    Command(CMainDlg::kTipEverydayCommand);
    EXPECT_TRUE(page.EndsWith("Dialogs/Tip of the Day.htm")) << page.utf8_str();
    EXPECT_THAT(ui.Texts(), IsEmpty());
}

TEST_F(HelpDialogs, TheAboutBoxShowsTheTitleWithTheVersionAndTheLink) {
    Start();
    std::string title, link;
    // Kept beyond the dialog's life only to be compared with null; it must not be followed there.
    CHyperlinkStatic* linkControl = nullptr;
    std::string caption;
    WhenModal<wxDialog>([&](wxDialog& dialog) {
        auto& about = dynamic_cast<CAboutDlg&>(dialog);
        caption = FromWx(about.GetTitle());
        title = about.GetTitleText();
        link = about.GetLinkText();
        linkControl = about.GetLink();
        PressEsc(dialog);
    });
    Command(CMainDlg::kAboutCommand);
    EXPECT_EQ(caption, "About Slideshow Studio");
    EXPECT_EQ(title, std::string("Slideshow Studio ") + kProgramVersion);
    EXPECT_EQ(link, "Official web site ");
    EXPECT_EQ(linkControl, nullptr) << "no home address: plain text";

    // The first dialog showed the fallbacks for missing values. These two are read when the window
    // opens, hence the Reopen before the second dialog.
    Settings().WriteKeyValue("Software\\Pictavo\\Version", "3.1.4");
    Settings().WriteKeyValue("Software\\Pictavo\\Link\\Home", "https://home.example/");
    Reopen();
    WhenModal<wxDialog>([&](wxDialog& dialog) {
        auto& about = dynamic_cast<CAboutDlg&>(dialog);
        title = about.GetTitleText();
        link = about.GetLinkText();
        ASSERT_NE(about.GetLink(), nullptr);
        EXPECT_EQ(about.GetLink()->GetUrl(), "https://home.example/");
        EXPECT_EQ(about.GetLink()->GetUnderline(), CHyperlinkStatic::kUnderlineAlways);
        ScreenshotOf(&dialog, "about_box");
        // The click ends in the harness's launcher, which records the address, so the test can
        // check that it was opened exactly once.
        about.GetLink()->Click();
        PressButton(dialog, wxID_OK);
    });
    Command(CMainDlg::kAboutCommand);
    EXPECT_EQ(title, "Slideshow Studio 3.1.4");
    EXPECT_EQ(link, "Official web site https://home.example/");
    EXPECT_EQ(launcher.launched, (std::vector<std::string>{"https://home.example/"}));
}
