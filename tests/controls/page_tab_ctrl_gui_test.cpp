/*
 * Drives a tab control with three pages inside a real dialog and checks page switching, focus
 * memory, page lifetime and the routing of events. The fixture builds the dialog anew for each
 * test, and the control's hooks and the pages' destroy events write into one shared log, so a test
 * can compare their exact order. Tests that look at later hooks clear the log first, because
 * adding the pages has already filled it with init entries. Events are pumped after steps whose
 * effect arrives through the event loop, such as focus changes and the dialog's deletion.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "controls/page_tab_ctrl.h"
#include "controls/tab_page.h"
#include "support/gui/gui_support.h"

namespace {

// An event type of its own keeps the notices counted here apart from those the controls send
// themselves.
wxDEFINE_EVENT(kTestNotice, wxNotifyEvent);

/// Records every hook as "name index".
class RecordingTabs : public CPageTabCtrl {
public:
    // The log is held by reference and written to while the control is being destroyed, so it must
    // outlive the control.
    RecordingTabs(wxWindow* parent, std::vector<std::string>& log)
        : CPageTabCtrl(parent, 1001, wxPoint(10, 10), wxSize(300, 200)), m_log(log) {}

protected:
    bool OnInitPage(int index, int) override {
        m_log.push_back("init " + std::to_string(index));
        return true;
    }
    void OnActivatePage(int index, int) override { m_log.push_back("activate " + std::to_string(index)); }
    void OnDeactivatePage(int index, int) override { m_log.push_back("deactivate " + std::to_string(index)); }
    void OnDestroyPage(int index, int) override { m_log.push_back("destroy " + std::to_string(index)); }

private:
    std::vector<std::string>& m_log;
};

// The dialog owns the windows; the raw pointers here only observe them and dangle once their
// window is destroyed.
class PageTabCtrlTest : public testing::Test {
protected:
    void SetUp() override {
        dialog = new wxDialog(nullptr, wxID_ANY, "pages", wxPoint(0, 0), wxSize(340, 260));
        ok = new wxButton(dialog, wxID_OK, "OK", wxPoint(200, 225));
        tabs = new RecordingTabs(dialog, log);
        for (int i = 0; i < 3; ++i) {
            // Pages are made on the dialog, as a dialog's members are, and re-parented.
            pages[i] = new CTabPage(238 + i, dialog);
            first[i] = new wxTextCtrl(pages[i], wxID_ANY, "", wxPoint(5, 5), wxSize(80, 24));
            second[i] = new wxButton(pages[i], 1107, "Go", wxPoint(5, 40));
            pages[i]->Bind(wxEVT_DESTROY, [this, i](wxWindowDestroyEvent& e) {
                // Destroy events travel up from child windows, so the text field and button on the
                // page arrive here too; the comparison lets only the page's own event into the
                // log.
                if (e.GetEventObject() == pages[i]) log.push_back("gone " + std::to_string(i));
                e.Skip();
            });
            // The page data are 0, 10 and 20, distinct from the indices for pages 1 and 2, so
            // mixing up the two shows.
            EXPECT_EQ(tabs->AddPage(wxString::Format("Page%d", i), 10 * i, pages[i]), i);
        }
        dialog->Show();
        gui::Pump(20);
    }
    void TearDown() override {
        // Destroying a dialog only queues it for deletion, so the pump must follow while the log
        // still exists. A test that destroys the dialog itself sets the pointer to null to avoid a
        // second call.
        if (dialog) dialog->Destroy();
        gui::Pump();
    }
    void ClickTab(int index) {
        const wxRect item = tabs->GetItemRect(index);
        // The point lies 3 pixels inside the tab's corner, and the button press alone is enough to
        // select the tab.
        gui::SendMouse(tabs, wxEVT_LEFT_DOWN, item.GetPosition() + wxPoint(3, 3), true);
        gui::Pump();
    }

    std::vector<std::string> log;
    wxDialog* dialog = nullptr;
    wxButton* ok = nullptr;
    RecordingTabs* tabs = nullptr;
    CTabPage* pages[3] = {};
    wxTextCtrl* first[3] = {};
    wxButton* second[3] = {};
};

}  // namespace

TEST_F(PageTabCtrlTest, ThreePagesShowOnlyTheFirstPlacedBelowTheTabs) {
    EXPECT_EQ(tabs->GetPageCount(), 3);
    EXPECT_EQ(tabs->GetCurSel(), 0);
    EXPECT_TRUE(pages[0]->IsShown());
    EXPECT_FALSE(pages[1]->IsShown());
    EXPECT_FALSE(pages[2]->IsShown());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(pages[i]->GetParent(), tabs);
    EXPECT_EQ(tabs->GetRowCount(), 1);
    EXPECT_EQ(tabs->GetItemRect(0).height, 20);
    // The page fills the 300 x 200 control below the 20-pixel tab row with a border of 4: y = 20 +
    // 4, width 300 - 8 = 292, height 200 - 24 - 4 = 172.
    EXPECT_EQ(pages[0]->GetRect(), wxRect(4, 24, 292, 172));
    EXPECT_EQ((std::vector<std::string>{"init 0", "init 1", "init 2"}), log);
    EXPECT_EQ(tabs->GetFocusEntry(2), first[2]) << "the first child is the focus entry";
}

TEST_F(PageTabCtrlTest, SelectingByProgramSwapsPagesRemembersFocusAndCallsNoHook) {
    log.clear();
    // The result 1 means success and is not the tab index; selecting tab 0 below returns 1 as
    // well.
    ASSERT_EQ(tabs->SetActivePage(1), 1);
    gui::Pump(20);
    EXPECT_TRUE(pages[1]->IsShown());
    EXPECT_FALSE(pages[0]->IsShown());
    EXPECT_EQ(pages[1]->GetRect(), wxRect(4, 24, 292, 172));
    second[1]->SetFocus();
    gui::Pump(20);
    // Read before the switch, because hiding the page takes the focus away from its button.
    wxWindow* focused = wxWindow::FindFocus();
    ASSERT_EQ(tabs->SetActivePage(0), 1);
    EXPECT_EQ(tabs->GetCurSel(), 0);
    EXPECT_TRUE(pages[0]->IsShown());
    EXPECT_FALSE(pages[1]->IsShown());
    EXPECT_EQ(tabs->GetFocusEntry(1), focused);
    EXPECT_EQ(focused, second[1]);
    // The streamed text is evaluated only on failure, when the log has an entry, so front() is
    // never called on an empty log.
    EXPECT_TRUE(log.empty()) << log.front();
}

TEST_F(PageTabCtrlTest, TheSelectedTabOrAnIndexBeyondTheTabsChangesNothing) {
    log.clear();
    // Selecting the current tab counts as success, while an index outside 0 to 2 returns 0.
    EXPECT_EQ(tabs->SetActivePage(0), 1);
    EXPECT_EQ(tabs->SetActivePage(5), 0);
    EXPECT_EQ(tabs->SetActivePage(-1), 0);
    EXPECT_EQ(tabs->GetCurSel(), 0);
    EXPECT_TRUE(pages[0]->IsShown());
    EXPECT_FALSE(pages[1]->IsShown() || pages[2]->IsShown());
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(tabs->GetPage(5), nullptr);
    EXPECT_EQ(tabs->GetPageData(3), -1);
    EXPECT_EQ(tabs->SetPageData(-1, 4), -1);
    EXPECT_EQ(tabs->DeletePage(3), 0);
    wxString title;
    EXPECT_EQ(tabs->GetPageTitle(3, title), 0);
    EXPECT_EQ(tabs->SetPageTitle(3, "x"), 0);
    EXPECT_EQ(tabs->AddPage("none", 7, nullptr), -1);
    EXPECT_EQ(tabs->GetPageCount(), 3);
}

TEST_F(PageTabCtrlTest, AClickOnATabLeavesThePageWithItsHooksAndComesBackToItsFocus) {
    second[0]->SetFocus();
    gui::Pump(20);
    log.clear();
    ClickTab(2);
    // Unlike SetActivePage, a click calls the hooks, first for the page being left and then for
    // the new one.
    EXPECT_EQ((std::vector<std::string>{"deactivate 0", "activate 2"}), log);
    EXPECT_TRUE(pages[2]->IsShown());
    EXPECT_FALSE(pages[0]->IsShown());
    EXPECT_EQ(tabs->GetFocusEntry(0), second[0]);
    ClickTab(0);
    gui::Pump(20);
    EXPECT_EQ(wxWindow::FindFocus(), second[0]);
}

TEST_F(PageTabCtrlTest, TheDataAndTitlesAreReadAndWrittenByIndex) {
    EXPECT_EQ(tabs->FindPageByData(20), 2);
    EXPECT_EQ(tabs->FindPageByData(5), -1);
    // Returns the previous value, 10, rather than a success flag.
    EXPECT_EQ(tabs->SetPageData(1, 99), 10);
    EXPECT_EQ(tabs->GetPageData(1), 99);
    EXPECT_NE(tabs->SetPageTitle(1, "Renamed"), 0);
    wxString title;
    ASSERT_EQ(tabs->GetPageTitle(1, title), 1);
    EXPECT_EQ(title, "Renamed");
}

TEST_F(PageTabCtrlTest, DestroyingTheDialogDestroysThePagesLastTabFirst) {
    log.clear();
    dialog->Destroy();
    dialog = nullptr;
    gui::Pump();
    // Each hook runs while its page still exists. The entries come from the overrides in
    // RecordingTabs, so the pages must go before the base class destructor runs: by then a virtual
    // call no longer reaches the derived class.
    EXPECT_EQ((std::vector<std::string>{"destroy 2", "gone 2", "destroy 1", "gone 1", "destroy 0", "gone 0"}),
              log);
}

TEST_F(PageTabCtrlTest, DeletingTheSelectedTabSelectsTheNextOne) {
    log.clear();
    ASSERT_EQ(tabs->DeletePage(0), 1);
    // The page is gone when DeletePage returns, without pumping, and selecting its successor calls
    // no activate hook.
    EXPECT_EQ((std::vector<std::string>{"destroy 0", "gone 0"}), log);
    EXPECT_EQ(tabs->GetPageCount(), 2);
    EXPECT_EQ(tabs->GetCurSel(), 0);
    // The later tabs move down by one, so the former page 1 is now at index 0 with its data 10.
    EXPECT_EQ(tabs->GetPage(0), pages[1]);
    EXPECT_TRUE(pages[1]->IsShown());
    EXPECT_EQ(tabs->GetPageData(0), 10);
    ASSERT_EQ(tabs->DeletePage(1), 1);
    EXPECT_EQ(tabs->GetCurSel(), 0);
    ASSERT_EQ(tabs->DeletePage(0), 1);
    EXPECT_EQ(tabs->GetCurSel(), -1);
    // Cleared only after the last deletion, since the destroy handlers compare against these
    // pointers.
    pages[0] = pages[1] = pages[2] = nullptr;
}

TEST_F(PageTabCtrlTest, APageMadeByTheControlIsOwnedAndAFailedOneIsGone) {
    // Weak references turn null when their window is destroyed, which makes the end of each page
    // visible.
    wxWeakRef<CTabPage> made, failed;
    const int index = tabs->AddPageFromTemplate("Made", 3, [&](CTabPage& page, wxWindow* parent) {
        made = &page;
        return page.Create(parent, 232);
    });
    EXPECT_EQ(index, 3);
    EXPECT_EQ(tabs->GetPage(3), made.get());
    EXPECT_EQ(made->GetTemplateId(), 232);
    EXPECT_EQ(tabs->AddPageFromTemplate("Failed", 4,
                                        [&](CTabPage& page, wxWindow* parent) {
                                            failed = &page;
                                            page.Create(parent, 233);
                                            // Creation has succeeded by now, yet returning false
                                            // still makes the control destroy the page and add no
                                            // tab.
                                            return false;
                                        }),
              -1);
    EXPECT_EQ(failed.get(), nullptr);
    EXPECT_EQ(tabs->GetPageCount(), 4);
    dialog->Destroy();
    dialog = nullptr;
    gui::Pump();
    EXPECT_EQ(made.get(), nullptr);
}

TEST_F(PageTabCtrlTest, PageCommandsStayOnThePageUntilItsSwitchPassesThemOn) {
    int onDialog = 0, onPage = 0;
    dialog->Bind(
        wxEVT_BUTTON, [&](wxCommandEvent&) { ++onDialog; }, 1107);
    pages[0]->Bind(wxEVT_BUTTON, [&](wxCommandEvent& e) {
        ++onPage;
        // Without Skip the event would end at this handler and could not reach the dialog,
        // whatever the switch says.
        e.Skip();
    });
    auto press = [&] {
        wxCommandEvent click(wxEVT_BUTTON, 1107);
        click.SetEventObject(second[0]);
        second[0]->HandleWindowEvent(click);
    };
    press();
    EXPECT_EQ(onPage, 1);
    EXPECT_EQ(onDialog, 0) << "a page button does not reach the dialog's control of the same id";
    pages[0]->SetCommandSwitch(true);
    press();
    EXPECT_EQ(onPage, 2);
    EXPECT_EQ(onDialog, 1) << "through the tab control to the dialog";

    int notices = 0;
    dialog->Bind(kTestNotice, [&](wxNotifyEvent&) { ++notices; });
    wxNotifyEvent notice(kTestNotice, 1107);
    second[0]->HandleWindowEvent(notice);
    // wxNotifyEvent derives from wxCommandEvent, so the page has to tell the two kinds apart for
    // its separate switches.
    EXPECT_EQ(notices, 0) << "the command switch passes commands only";
    pages[0]->SetNotificationSwitch(true);
    second[0]->HandleWindowEvent(notice);
    EXPECT_EQ(notices, 1);
}

TEST_F(PageTabCtrlTest, EnterAndEscOnAPageLeaveThePageAndItsDialogOpen) {
    int oks = 0;
    ok->SetDefault();
    dialog->Bind(
        wxEVT_BUTTON, [&](wxCommandEvent&) { ++oks; }, wxID_OK);
    dialog->Raise();
    first[0]->SetFocus();
    gui::Pump(100);
    // The simulator types into whatever window has the focus, so the test stops here if the text
    // field did not get it.
    ASSERT_EQ(wxWindow::FindFocus(), first[0]);
    wxUIActionSimulator keys;
    keys.Char(WXK_RETURN);
    gui::Pump(100);
    keys.Char(WXK_ESCAPE);
    gui::Pump(100);
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_TRUE(pages[0]->IsShown());
    EXPECT_EQ(oks, 0);

    // Esc on a plain panel reaches the dialog, which presses its OK button.
    auto* plain = new wxPanel(dialog);
    auto* text = new wxTextCtrl(plain, wxID_ANY, "", wxPoint(5, 5));
    // The control accepts any window as a page; holding back Enter and Esc belongs to CTabPage, so
    // this panel lets Esc through.
    ASSERT_EQ(tabs->AddPage("Plain", 3, plain), 3);
    tabs->SetActivePage(3);
    text->SetFocus();
    gui::Pump(100);
    keys.Char(WXK_ESCAPE);
    gui::Pump(100);
    EXPECT_EQ(oks, 1);
}
