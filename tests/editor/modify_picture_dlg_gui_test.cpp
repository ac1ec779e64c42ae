// The photo editor dialog over a slideshow of three pictures: its layout, the pages' buttons
// that share ids with the dialog's, the save question on every way out of a picture, the
// changes that count as unsaved, colours, decorations, and screenshots of each page, the crop
// frame and the save question in build/screenshots.

#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <wx/msgdlg.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "controls/wx_text.h"
#include "editor/modify_picture_dlg.h"
#include "model/picture_fixtures.h"
#include "model/picture_item.h"
#include "model/project_setting.h"
#include "model/slideshow.h"
#include "platform/image/image_file.h"
#include "platform/sys/files.h"
#include "platform/ui/wx/wx_user_interface.h"
#include "support/gui/gui_support.h"
#include "support/temp_folder.h"

namespace editor {
namespace {

namespace fs = std::filesystem;

/// Answers boxes and choosers from scripts and records the boxes; installed for its lifetime.
class ScriptedBoxes final : public ui::UserInterface {
public:
    // Registers itself as the user interface in use, and the destructor takes that back. A test
    // that installs another one meanwhile has to put this one back, as the screenshot test does.
    ScriptedBoxes() { ui::Install(this); }
    ~ScriptedBoxes() override { ui::Install(nullptr); }
    // Notes the text first, then runs the hook, then takes the next answer, so a hook may still
    // queue the answer to the box it sees. With no answer queued a yes/no/cancel box gets Yes and
    // other boxes get OK, so a test that does not script the save question saves.
    int MessageBox(const std::string& text, const std::string&, unsigned style) override {
        texts.push_back(text);
        if (whileShown) whileShown(text);
        if (!answers.empty()) {
            const int a = answers.front();
            answers.pop_front();
            return a;
        }
        return (style & 0xF) == ui::kYesNoCancel ? ui::kResultYes : ui::kResultOk;
    }
    // Two things count as a cancelled chooser: an empty queue and a queued nullopt. ChooseColour
    // works alike.
    std::optional<text::LogFont> ChooseFont(const ui::ChooseFontRequest& request) override {
        fontRequests.push_back(request);
        if (fonts.empty()) return std::nullopt;
        auto f = fonts.front();
        fonts.pop_front();
        return f;
    }
    std::optional<std::uint32_t> ChooseColour(const ui::ChooseColourRequest&) override {
        if (colours.empty()) return std::nullopt;
        auto c = colours.front();
        colours.pop_front();
        return c;
    }
    std::vector<std::string> texts;
    std::deque<int> answers;
    std::deque<std::optional<text::LogFont>> fonts;
    std::deque<std::optional<std::uint32_t>> colours;
    std::vector<ui::ChooseFontRequest> fontRequests;
    std::function<void(const std::string&)> whileShown;
};

const std::string kQuestion = CModifyPictureDlg::kSaveQuestion;

// Holds a slideshow of a red, a green and a blue picture and a dialog over one of them. The
// members are public because the case tables' lambdas reach them through a reference to this
// class, which a derived test could not do with protected ones. The boxes are destroyed before the
// slideshow, and by then TearDown has removed the dialog that asks them.
class ModifyPictureDlgTest : public testing::Test {
public:
    // The table tests call this again for each case, on top of the framework's own call, to start
    // with unedited pictures. The slideshow may be replaced just while no dialog is open, since an
    // open dialog works on it.
    void SetUp() override {
        fs::create_directories(temp / "work/temp");
        fs::create_directories(temp / "pics");
        project.workingFolder = temp / "work";
        show = std::make_unique<CSlideshow>(project, "Show", SLIDESHOW_PROGRAM_DIR, temp / "work");
        const test::Colour colours[] = {test::kRed, test::kGreen, test::kBlue};
        for (int i = 0; i < 3; ++i) {
            const std::string path =
                test::WritePicture(temp / ("pics/p" + std::to_string(i) + ".png"),
                                   test::SolidRaster(400, 300, colours[i]), image::kImageTypePng);
            ASSERT_EQ(show->AddPicture(path, defaults), 0);
        }
    }
    void TearDown() override {
        // Destroy merely schedules a top-level window for deletion; the pump lets that happen
        // while the slideshow and the scripted boxes still exist.
        if (dialog) dialog->Destroy();
        gui::Pump();
    }

    // The index counts from 0. With writable false the dialog gets no temp folder, which makes its
    // saves fail. Show does not block, so the test goes on running while the dialog is up.
    void Open(int index, bool writable = true) {
        CModifyPictureDlg::Services services;
        services.markProjectModified = [this] { ++projectMarks; };
        services.tempFolder = writable ? temp / "work/temp" : std::string();
        services.aspectPreference = 0;
        services.programFolder = SLIDESHOW_PROGRAM_DIR;
        dialog = new CModifyPictureDlg(nullptr, *show, index, services);
        dialog->Move(0, 0);
        dialog->Show();
        gui::Pump(50);
    }
    CPictureCanvas& Canvas() { return dialog->Canvas(); }
    CPictureItem& Picture() { return *dialog->GetPicture(); }

    // Hands the event to the button itself, from where it climbs through the page to the dialog as
    // a real click's would. No pointer is involved, so the button may sit on a page that is not
    // showing.
    static void Click(wxWindow* button) {
        ASSERT_NE(button, nullptr);
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->HandleWindowEvent(click);
    }
    void Press(CModifyPictureDlg::ControlId id) { Click(dialog->DialogButton(id)); }
    /// A person's click at the middle of a control of the dialog.
    void ClickOn(wxWindow* window) {
        ASSERT_NE(window, nullptr);
        dialog->Raise();
        gui::PumpUntilIdle();
        // The window must be visible and in front for the pointer to hit it. The pumps let the
        // toolkit see the pointer arrive before the button goes down, and let the click's handlers
        // finish before the caller looks at the result.
        wxUIActionSimulator person;
        person.MouseMove(window->GetScreenRect().GetPosition() + window->GetSize() / 2);
        gui::PumpUntilIdle();
        person.MouseClick();
        gui::PumpUntilIdle();
    }
    // Searches below the page and not the dialog, because page buttons share ids with the dialog's
    // own.
    void PageButton(wxWindow* page, int id) { Click(page->FindWindow(id)); }
    void AddText() { PageButton(dialog->AddTextPage(), CAddTextPage::kAdd); }
    // Sends the key as a char hook event straight to the dialog, so the outcome does not depend on
    // which control has the focus.
    void Key(int code) {
        wxKeyEvent key(wxEVT_CHAR_HOOK);
        key.m_keyCode = code;
        key.SetEventObject(dialog);
        dialog->HandleWindowEvent(key);
    }
    // Counts over the boxes recorded since texts was last cleared, so a test that leaves several
    // times gets the sum.
    int QuestionsAsked() const {
        return static_cast<int>(std::count(boxes.texts.begin(), boxes.texts.end(), kQuestion));
    }
    wxImage Screenshot(const std::string& name) {
        gui::Pump(150);
        wxImage image = gui::GrabScreen(dialog->GetScreenRect());
        fs::create_directories(SLIDESHOW_SCREENSHOT_DIR);
        image.SaveFile(wxString::FromUTF8(std::string(SLIDESHOW_SCREENSHOT_DIR) + "/" + name + ".png"),
                       wxBITMAP_TYPE_PNG);
        return image;
    }

    test::TempFolder temp;
    test::FakeProject project;
    CProjectSetting defaults;
    std::unique_ptr<CSlideshow> show;
    ScriptedBoxes boxes;
    // A bare pointer because wxWidgets deletes the window after Destroy. A test that destroys it
    // early must reset this to null, or TearDown would destroy it a second time.
    CModifyPictureDlg* dialog = nullptr;
    int projectMarks = 0;
};

}  // namespace

TEST_F(ModifyPictureDlgTest, OpensThePictureOnTheTransformPageWithButtonsClearOfTheWorkArea) {
    gui::ToolkitWarnings warnings;
    Open(1);
    EXPECT_EQ(dialog->GetTitle(), "Modify");
    EXPECT_EQ(dialog->GetClientSize(), wxSize(871, 508));
    EXPECT_EQ(dialog->Tabs()->GetCurSel(), 0);
    EXPECT_TRUE(dialog->TransformPage()->IsShown());
    EXPECT_FALSE(dialog->AddTextPage()->IsShown());
    EXPECT_FALSE(dialog->AddImagePage()->IsShown());
    EXPECT_TRUE(Canvas().HasPicture());
    const wxRect work(20, 20, 660, 480);
    EXPECT_EQ(dialog->FindWindow(CModifyPictureDlg::kFrame)->GetRect(), work);
    const wxRect canvas = dialog->CanvasWindow()->GetRect();
    EXPECT_TRUE(work.Contains(canvas))
        << canvas.x << "," << canvas.y << " " << canvas.width << "x" << canvas.height;
    // GetRight is the last column inside a rectangle, 679 for the work area. One more gives the
    // first free column, 680, where the buttons and tabs checked below may begin.
    EXPECT_EQ(canvas.x - work.x, work.GetRight() - canvas.GetRight()) << "centred across";
    EXPECT_EQ(canvas.y - work.y, work.GetBottom() - canvas.GetBottom()) << "centred down";
    for (auto id : {CModifyPictureDlg::kReset, CModifyPictureDlg::kRemove, CModifyPictureDlg::kPrevious,
                    CModifyPictureDlg::kNext, CModifyPictureDlg::kSave, CModifyPictureDlg::kCancel}) {
        SCOPED_TRACE(id);
        EXPECT_GE(dialog->DialogButton(id)->GetRect().x, work.GetRight() + 1);
    }
    EXPECT_GE(dialog->Tabs()->GetRect().x, work.GetRight() + 1);
    const wxRect tabs = dialog->Tabs()->GetRect();
    EXPECT_LE(tabs.x, 694);
    EXPECT_GE(tabs.GetRight(), 862);
    EXPECT_EQ(tabs.GetBottom(), 394);
    EXPECT_EQ(dialog->Tabs()->GetRowCount(), 1) << "the three tool tabs fit one row";
    // Nothing overlaps, is cut or makes GTK warn, on the dialog and on each tool page.
    EXPECT_EQ(gui::OverlappingChildren(dialog), std::vector<std::string>{});
    EXPECT_EQ(gui::ChildrenSmallerThanTheyNeed(dialog), std::vector<std::string>{});
    EXPECT_EQ(gui::TextsThatDoNotFit(dialog), std::vector<std::string>{});
    Screenshot("photo_editor_transform_page");
    const auto checkPage = [&](wxWindow* page) {
        EXPECT_EQ(gui::OverlappingChildren(page), std::vector<std::string>{});
        EXPECT_EQ(gui::ChildrenSmallerThanTheyNeed(page), std::vector<std::string>{});
        EXPECT_EQ(gui::TextsThatDoNotFit(page), std::vector<std::string>{});
        for (wxWindow* child : page->GetChildren())
            EXPECT_TRUE(wxRect(page->GetClientSize()).Contains(child->GetRect()))
                << child->GetLabel().utf8_string();
    };
    checkPage(dialog->TransformPage());
    dialog->Tabs()->SetActivePage(1);
    checkPage(dialog->AddTextPage());
    Screenshot("photo_editor_addtext_page");
    dialog->Tabs()->SetActivePage(2);
    checkPage(dialog->AddImagePage());
    Screenshot("photo_editor_addimage_page");
    // Each of the category's three decorations can be scrolled to and then lies whole in
    // the list, its name not cut.
    wxListCtrl* list = dialog->AddImagePage()->List();
    ASSERT_EQ(list->GetItemCount(), 3);
    // Goes to the last entry, back to the first and then to the middle one, so scrolling is tried
    // in both directions.
    for (int i : {2, 0, 1}) {
        list->EnsureVisible(i);
        gui::Pump(50);
        wxRect item, label;
        ASSERT_TRUE(list->GetItemRect(i, item));
        ASSERT_TRUE(list->GetItemRect(i, label, wxLIST_RECT_LABEL));
        EXPECT_TRUE(wxRect(list->GetClientSize()).Contains(item)) << i;
        EXPECT_GE(label.width, list->GetTextExtent(list->GetItemText(i)).x)
            << list->GetItemText(i).utf8_string();
    }
    list->EnsureVisible(0);
    EXPECT_EQ(warnings.Messages(), std::vector<std::string>{}) << "GTK warned while the editor opened";
}

TEST_F(ModifyPictureDlgTest, PageButtonsThatShareTheDialogsIdsLeaveThePictureIndexAlone) {
    // Starts in the middle, where a stray Next and a stray Previous would both move the index; on
    // the first or last picture one of them would go unnoticed.
    Open(1);
    AddText();
    // A command event that its page leaves unhandled climbs on to the dialog, where the same id
    // belongs to another button. No font is queued, so the chooser counts as cancelled, yet its
    // request is recorded.
    PageButton(dialog->AddTextPage(), CAddTextPage::kFont);                  // 1109, as Next Pic
    PageButton(dialog->AddTextPage(), CAddTextPage::kDelete);                // 1107, as Previous Pic
    PageButton(dialog->AddImagePage(), CAddImagePage::kDelPics);             // 1107
    PageButton(dialog->TransformPage(), CTransformPage::kFlipHorizontally);  // 1109
    EXPECT_EQ(dialog->GetPictureIndex(), 1);
    EXPECT_EQ(QuestionsAsked(), 0);
    EXPECT_EQ(boxes.fontRequests.size(), 1u);
    EXPECT_EQ(dialog->Tabs()->GetCurSel(), 0) << "the Rotate button 1001 is not the tab control";
}

TEST_F(ModifyPictureDlgTest, TheSaveQuestionOnEveryWayOutOfAPicture) {
    struct Case {
        const char* name;
        int start;
        std::function<void(ModifyPictureDlgTest&)> change;  // what the user did to the picture
        std::function<void(ModifyPictureDlgTest&)> leave;
        std::deque<int> answers;
        int questions;
        int index;                          // afterwards
        bool open;                          // the dialog is still shown
        bool flag;                          // the first picture's modified-in-editor flag afterwards
        bool saved;                         // the first picture holds the text as an edit
        std::vector<std::string> messages;  // boxes other than the question
        int items;                          // on the canvas afterwards
    };
    auto add = [](ModifyPictureDlgTest& t) { t.AddText(); };
    auto addAndSave = [](ModifyPictureDlgTest& t) {
        t.AddText();
        t.Press(CModifyPictureDlg::kSave);
    };
    auto none = [](ModifyPictureDlgTest&) {};
    auto next = [](ModifyPictureDlgTest& t) { t.Press(CModifyPictureDlg::kNext); };
    auto previous = [](ModifyPictureDlgTest& t) { t.Press(CModifyPictureDlg::kPrevious); };
    auto enter = [](ModifyPictureDlgTest& t) { t.Key(WXK_RETURN); };
    auto esc = [](ModifyPictureDlgTest& t) { t.Key(WXK_ESCAPE); };
    auto closeBox = [](ModifyPictureDlgTest& t) { t.dialog->Close(); };
    auto cancel = [](ModifyPictureDlgTest& t) { t.Press(CModifyPictureDlg::kCancel); };
    const int yes = ui::kResultYes, no = ui::kResultNo, stay = ui::kResultCancel;
    // In these rows Yes saves, No drops the change and Cancel stays with it. A move leaves no
    // items on the canvas because the new picture has none. Previous on the first picture asks,
    // then finds nowhere to go, so the text stays on the canvas although No has cleared the flag.
    // The Cancel button closes without a question and leaves the flag set.
    const Case cases[] = {
        {"Save, then Next: no question", 1, addAndSave, next, {}, 0, 2, true, false, true, {}, 0},
        {"Next, Yes", 1, add, next, {yes}, 1, 2, true, false, true, {}, 0},
        {"Next, No", 1, add, next, {no}, 1, 2, true, false, false, {}, 0},
        {"Next, Cancel", 1, add, next, {stay}, 1, 1, true, true, false, {}, 1},
        {"Previous on the first, No",
         0,
         add,
         previous,
         {no},
         1,
         0,
         true,
         false,
         false,
         {"This is the first Picture!"},
         1},
        {"Next on the last, unchanged",
         2,
         none,
         next,
         {},
         0,
         2,
         true,
         false,
         false,
         {"This is the last Picture!"},
         0},
        {"Enter, Cancel", 1, add, enter, {stay}, 1, 1, true, true, false, {}, 1},
        {"Enter, Yes", 1, add, enter, {yes}, 1, 1, false, false, true, {}, 1},
        {"Esc, No", 1, add, esc, {no}, 1, 1, false, false, false, {}, 1},
        {"close box, Yes", 1, add, closeBox, {yes}, 1, 1, false, false, true, {}, 1},
        {"close box, Cancel", 1, add, closeBox, {stay}, 1, 1, true, true, false, {}, 1},
        {"Cancel never asks", 1, add, cancel, {}, 0, 1, false, true, false, {}, 1},
        {"Esc unchanged", 1, none, esc, {}, 0, 1, false, false, false, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Open(c.start);
        // Taken before leaving, as Picture() follows the dialog to the next picture while the
        // flags to check are those of the one left.
        CPictureItem* first = &Picture();
        c.change(*this);
        // Forgets boxes that the change itself may have shown, so the counts cover the way out
        // alone.
        boxes.texts.clear();
        boxes.answers = c.answers;
        c.leave(*this);
        EXPECT_EQ(QuestionsAsked(), c.questions);
        // A closed dialog is hidden and not yet deleted, which is why its index, its state and its
        // canvas can still be read here.
        EXPECT_EQ(dialog->GetPictureIndex(), c.index);
        EXPECT_EQ(dialog->IsShown(), c.open);
        EXPECT_EQ(first->IsModifiedInEditor(), c.flag);
        EXPECT_EQ(!first->GetEditRecords().empty(), c.saved);
        std::vector<std::string> messages;
        for (const std::string& t : boxes.texts)
            if (t != kQuestion) messages.push_back(t);
        EXPECT_EQ(messages, c.messages);
        EXPECT_EQ(static_cast<int>(Canvas().Items().size()), c.items);
        dialog->Destroy();
        dialog = nullptr;
        gui::Pump();
    }
}

TEST_F(ModifyPictureDlgTest, EveryChangeOfTheItemsAsksBeforeItIsLostButSelectingDoesNot) {
    text::LogFont bigger = CAddTextPage::NewTextFont();
    bigger.height = -30;
    struct Case {
        const char* name;
        std::function<void(ModifyPictureDlgTest&)> change;
        bool asks;
    };
    // Each change is made with one saved text on the canvas, still selected. The last three must
    // not count as changes: a cancelled font chooser, the dialog filling the text box by itself,
    // and the crop frame being shown.
    const Case cases[] = {
        {"Delete",
         [](ModifyPictureDlgTest& t) { t.PageButton(t.dialog->AddTextPage(), CAddTextPage::kDelete); }, true},
        {"Remove", [](ModifyPictureDlgTest& t) { t.Press(CModifyPictureDlg::kRemove); }, true},
        {"Del Pics",
         [](ModifyPictureDlgTest& t) { t.PageButton(t.dialog->AddImagePage(), CAddImagePage::kDelPics); },
         true},
        {"Reset", [](ModifyPictureDlgTest& t) { t.Press(CModifyPictureDlg::kReset); }, true},
        {"retyped text",
         [](ModifyPictureDlgTest& t) {
             auto* edit = static_cast<wxTextCtrl*>(t.dialog->AddTextPage()->FindWindow(CAddTextPage::kEdit));
             // SetValue, unlike ChangeValue, sends a text event, so the page reacts as it does to
             // typing.
             edit->SetValue("Hello");
         },
         true},
        {"font",
         [bigger](ModifyPictureDlgTest& t) {
             t.boxes.fonts.push_back(bigger);
             t.PageButton(t.dialog->AddTextPage(), CAddTextPage::kFont);
         },
         true},
        {"colour",
         [](ModifyPictureDlgTest& t) {
             t.boxes.colours.push_back(0x00FF00);
             t.PageButton(t.dialog->AddTextPage(), CAddTextPage::kColour);
         },
         true},
        {"cancelled font",
         [](ModifyPictureDlgTest& t) { t.PageButton(t.dialog->AddTextPage(), CAddTextPage::kFont); }, false},
        {"selection echo", [](ModifyPictureDlgTest& t) { t.dialog->SetAddTextText("Insert text here!"); },
         false},
        {"crop frame",
         [](ModifyPictureDlgTest& t) { t.PageButton(t.dialog->TransformPage(), CTransformPage::kCircle); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Open(1);
        AddText();
        Press(CModifyPictureDlg::kSave);  // the text is saved: nothing unsaved is left
        ASSERT_FALSE(Picture().IsModifiedInEditor());
        // The font and colour changes are meant for the selected text, so it must still be
        // selected after the save.
        ASSERT_EQ(Canvas().Selection().size(), 1u);
        c.change(*this);
        boxes.texts.clear();
        // Answering Cancel lets the index tell the cases apart: if the question comes the dialog
        // stays on 1, and if not, Next goes on to 2 and the unused answer is replaced in the next
        // round.
        boxes.answers = {ui::kResultCancel};
        Press(CModifyPictureDlg::kNext);
        EXPECT_EQ(QuestionsAsked(), c.asks ? 1 : 0);
        EXPECT_EQ(dialog->GetPictureIndex(), c.asks ? 1 : 2);
        dialog->Destroy();
        dialog = nullptr;
        gui::Pump();
    }
}

TEST_F(ModifyPictureDlgTest, AFailedSaveKeepsTheChangesAndAsksAgain) {
    Open(1, false);
    AddText();
    boxes.answers = {ui::kResultYes};
    // The Yes leads to a save that cannot work without a temp folder, so the move must be given
    // up: going on would lose the text.
    Press(CModifyPictureDlg::kNext);
    EXPECT_EQ(dialog->GetPictureIndex(), 1) << "the save failed: the user stays with the changes";
    EXPECT_TRUE(Picture().IsModifiedInEditor());
    EXPECT_EQ(Canvas().Items().size(), 1u);
    EXPECT_EQ(projectMarks, 0);
    Press(CModifyPictureDlg::kSave);
    EXPECT_TRUE(Picture().IsModifiedInEditor()) << "a failed Save keeps the flag";
    boxes.answers = {ui::kResultNo};
    // This brings the second question, as texts is not cleared in this test. No gives the text up,
    // and the dialog moves on.
    Press(CModifyPictureDlg::kNext);
    EXPECT_EQ(QuestionsAsked(), 2);
    EXPECT_EQ(dialog->GetPictureIndex(), 2);
}

TEST_F(ModifyPictureDlgTest, SavingAnEditOfTheCoverPictureRewritesTheCover) {
    const auto read = [](const std::string& path) {
        std::string bytes;
        sys::ReadWholeFile(path, bytes);
        return bytes;
    };
    const std::string cover = show->GetCoverPicturePath();
    ASSERT_TRUE(show->WriteCoverImage());
    const std::string before = read(cover);
    Open(0);
    AddText();
    Press(CModifyPictureDlg::kSave);
    ASSERT_EQ(Picture().GetWorkingCopyPath(), Picture().GetEditedPicturePath());
    const std::string after = read(cover);
    EXPECT_NE(after, before) << "the cover shows the edited picture";
    // Makes a second cover from the same picture at another path. Equal bytes show that the save
    // drew its cover from the edited picture and not from the state before.
    const std::string fresh = temp / "fresh_cover.bmp";
    ASSERT_TRUE(Picture().SaveScaledBmp(fresh));
    EXPECT_EQ(after, read(fresh)) << "the same cover as one made from the edited copy's file";

    // Another picture's edit leaves the cover alone.
    Press(CModifyPictureDlg::kNext);
    // The edit of picture 0 was saved, so Next moved on without a question, and this text goes to
    // picture 1, which is not the cover.
    AddText();
    Press(CModifyPictureDlg::kSave);
    EXPECT_EQ(read(cover), after);
}

TEST_F(ModifyPictureDlgTest, RedRecoloursTheSelectedTextAndTheButtonWhileTheNextAddStaysBlack) {
    Open(1);
    AddText();
    // The lowest byte is the red one, so 0x0000FF is red and 0x00FF00, used in other tests, is
    // green.
    boxes.colours.push_back(0x0000FF);
    PageButton(dialog->AddTextPage(), CAddTextPage::kColour);
    auto textColour = [&](std::size_t i) {
        return dynamic_cast<const CCanvasTextItem&>(*Canvas().Items().at(i)).GetColor();
    };
    EXPECT_EQ(textColour(0), 0x0000FFu);
    EXPECT_EQ(dialog->AddTextPage()->ColourButton()->GetColor(), 0x0000FFu);
    // The chosen red went to the selected text. A new text starts black again, and the canvas's
    // current colour goes back with it.
    AddText();
    EXPECT_EQ(textColour(1), 0x000000u);
    EXPECT_EQ(Canvas().GetCurrentColor(), 0x000000u);

    boxes.colours.push_back(0xFFFFFF);
    PageButton(dialog->AddTextPage(), CAddTextPage::kColour);
    EXPECT_EQ(textColour(1), 0xFFFFFFu);
    EXPECT_EQ(dialog->AddTextPage()->ColourButton()->GetColor(), 0xFFFFFFu);
}

TEST_F(ModifyPictureDlgTest, AnotherPictureStartsWithAnEmptyTextBoxAndTheColourKept) {
    Open(1);
    dialog->Tabs()->SetActivePage(1);
    auto* edit = static_cast<wxTextCtrl*>(dialog->AddTextPage()->FindWindow(CAddTextPage::kEdit));
    // Queued before the click because the chooser is asked, and has to answer, while the click is
    // being handled.
    boxes.colours.push_back(0x0000FF);
    ClickOn(dialog->AddTextPage()->FindWindow(CAddTextPage::kAdd));
    ClickOn(dialog->AddTextPage()->FindWindow(CAddTextPage::kColour));
    ASSERT_EQ(edit->GetValue(), CAddTextPage::kNewText);
    ClickOn(edit);
    // With the whole text selected, typing replaces it. The keys go to the control that has the
    // focus, which is why the box was clicked first.
    edit->SelectAll();
    wxUIActionSimulator person;
    person.Text("Hello");
    gui::PumpUntilIdle();
    ASSERT_EQ(edit->GetValue(), "Hello");

    // Goes from 1 to 2 and back to 1. The text added at the end of the first round is unsaved, so
    // the second round meets the save question as well and answers it No.
    for (auto button : {CModifyPictureDlg::kNext, CModifyPictureDlg::kPrevious}) {
        SCOPED_TRACE(button);
        const int from = dialog->GetPictureIndex();
        boxes.answers = {ui::kResultNo};
        ClickOn(dialog->DialogButton(button));
        ASSERT_NE(dialog->GetPictureIndex(), from);
        EXPECT_EQ(edit->GetValue(), "") << "the text of the picture left behind";
        EXPECT_EQ(dialog->AddTextPage()->ColourButton()->GetColor(), 0x0000FFu);
        ClickOn(dialog->AddTextPage()->FindWindow(CAddTextPage::kAdd));
        EXPECT_EQ(edit->GetValue(), CAddTextPage::kNewText) << "a new text shows in the box";
    }
}

TEST_F(ModifyPictureDlgTest, TheAddImagePageShowsThreeDecorationsAndAddsTheSelectedOne) {
    Open(1);
    CAddImagePage* page = dialog->AddImagePage();
    ASSERT_EQ(page->List()->GetItemCount(), 3);
    EXPECT_EQ(page->List()->GetItemText(0), "bird.png");
    EXPECT_EQ(fs::path(page->Table(0)[0]).filename(), "bird.png");
    page->Category()->SetSelection(4);
    // SetSelection changes the control without an event, so the choice event has to be sent by
    // hand for the page to list the other category.
    wxCommandEvent choice(wxEVT_CHOICE, CAddImagePage::kCategory);
    choice.SetInt(4);
    page->Category()->HandleWindowEvent(choice);
    ASSERT_EQ(page->List()->GetItemCount(), 3);
    EXPECT_EQ(page->List()->GetItemText(2), "frame.png");
    EXPECT_EQ(page->Category()->GetSelection(), 4);

    // Nothing selected: nothing is added, but the picture counts as changed.
    PageButton(page, CAddImagePage::kAddPics);
    EXPECT_TRUE(Canvas().Items().empty());
    EXPECT_TRUE(Picture().IsModifiedInEditor());
    page->List()->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    PageButton(page, CAddImagePage::kAddPics);
    ASSERT_EQ(Canvas().Items().size(), 1u);
    EXPECT_EQ(Canvas().Items()[0]->kind, CanvasItemKind::kImage);
    Screenshot("photo_editor_decoration_added");
}

TEST_F(ModifyPictureDlgTest, ScreenshotsOfTheCropFrameAndTheSaveQuestion) {
    Open(0);
    PageButton(dialog->TransformPage(), CTransformPage::kCircle);
    EXPECT_TRUE(Canvas().IsCropVisible());
    Screenshot("photo_editor_crop_frame");

    // Showing the crop frame does not count as a change; the text is what makes the question come.
    AddText();
    dialog->Tabs()->SetActivePage(1);
    // The real question box, answered Cancel by Esc once it has been photographed.
    ui::WxUserInterface real(dialog);
    // Takes the place of the scripted boxes until they are installed again below, which must
    // happen before real goes out of scope.
    ui::Install(&real);
    wxTimer closer;
    int ticks = 0;
    // Press blocks in the box's own event loop, and the timer still fires there. The first tick
    // takes the screenshot; that tick and each later one send Esc, so the box closes even if one
    // key does not arrive.
    closer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (++ticks == 1) {
            wxImage shot = gui::GrabScreen(wxRect(0, 0, 1280, 1024));
            fs::create_directories(SLIDESHOW_SCREENSHOT_DIR);
            shot.SaveFile(std::string(SLIDESHOW_SCREENSHOT_DIR) + "/photo_editor_save_question.png",
                          wxBITMAP_TYPE_PNG);
        }
        wxUIActionSimulator().Char(WXK_ESCAPE);
    });
    closer.Start(1000);
    Press(CModifyPictureDlg::kNext);
    closer.Stop();
    ui::Install(&boxes);
    // A tick shows that Press really waited in a box: had none come, it would have returned before
    // the timer's first second was over.
    EXPECT_GE(ticks, 1);
    EXPECT_EQ(dialog->GetPictureIndex(), 0) << "Esc answered Cancel";
    EXPECT_TRUE(Picture().IsModifiedInEditor());
}

TEST_F(ModifyPictureDlgTest, TheSparePagesAreBuiltHiddenAndTheirControlsReachThePicture) {
    Open(1);
    ASSERT_NE(dialog->AdjustPage(), nullptr);
    ASSERT_NE(dialog->DisplayEffectPage(), nullptr);
    ASSERT_NE(dialog->ArtFontPage(), nullptr);
    for (wxWindow* page :
         {static_cast<wxWindow*>(dialog->AdjustPage()), static_cast<wxWindow*>(dialog->DisplayEffectPage()),
          static_cast<wxWindow*>(dialog->ArtFontPage())}) {
        EXPECT_EQ(page->GetParent(), dialog);
        EXPECT_FALSE(page->IsShown());
    }
    EXPECT_EQ(dialog->AdjustPage()->GetTemplateId(), CAdjustPage::kTemplateId);
    EXPECT_EQ(dialog->Tabs()->GetRowCount(), 1);

    // The adjust sliders start in their middles; a move of five brightens by five.
    wxSlider* brightness = dialog->AdjustPage()->Slider(AdjustSliders::kBrightness);
    wxSlider* sharpness = dialog->AdjustPage()->Slider(AdjustSliders::kSharpness);
    EXPECT_EQ(brightness->GetId(), CAdjustPage::kBrightness);
    EXPECT_EQ(brightness->GetMax(), 80);
    EXPECT_EQ(brightness->GetValue(), 40);
    EXPECT_EQ(sharpness->GetMax(), 60);
    EXPECT_EQ(sharpness->GetValue(), 30);
    // Read before the slider moves. SetValue sends no event, so the slider event is sent by hand.
    // Five steps up from the middle at 40 add five to the blue byte, with 255 as the limit.
    const int blue = Canvas().FullSizeCopy().Image().Pixel(5, 5)[0];
    brightness->SetValue(45);
    wxCommandEvent moved(wxEVT_SLIDER, brightness->GetId());
    moved.SetEventObject(brightness);
    moved.SetInt(45);
    brightness->HandleWindowEvent(moved);
    EXPECT_EQ(Canvas().FullSizeCopy().Image().Pixel(5, 5)[0], std::min(255, blue + 5));
    EXPECT_EQ(Canvas().GetAdjustments().brightness, 45);
    EXPECT_TRUE(Picture().IsModifiedInEditor());

    // The display time list shows the picture's seconds; a choice changes them and the
    // slideshow's length.
    wxChoice* seconds = dialog->DisplayEffectPage()->List(DisplayEffectChoices::kDisplayTime);
    ASSERT_EQ(seconds->GetCount(), 60u);
    // The entries run from 1 to 60 seconds, so the index is the seconds less one: index 9, chosen
    // below, means 10 seconds.
    EXPECT_EQ(seconds->GetSelection(), Picture().GetEffect().GetPictureSeconds() - 1);
    show->UpdateTimes();
    const int framesBefore = show->GetTotalFrames();
    seconds->SetSelection(9);
    wxCommandEvent chosen(wxEVT_CHOICE, seconds->GetId());
    chosen.SetEventObject(seconds);
    chosen.SetInt(9);
    seconds->HandleWindowEvent(chosen);
    EXPECT_EQ(Picture().GetEffect().GetPictureSeconds(), 10);
    EXPECT_GT(show->GetTotalFrames(), framesBefore);
    EXPECT_EQ(dialog->DisplayEffectPage()->List(DisplayEffectChoices::kTransformTime)->GetCount(), 10u);

    // The braces turn each enum value into an int, so that the three pairs have one type and can
    // stand in one list.
    for (const auto& [id, label] : {std::pair{int{CArtFontPage::kAdd}, "Add ArtFont"},
                                    std::pair{int{CArtFontPage::kDelete}, "Del ArtFont"},
                                    std::pair{int{CArtFontPage::kFont}, "Font"}}) {
        wxWindow* button = dialog->ArtFontPage()->FindWindow(id);
        ASSERT_NE(button, nullptr) << label;
        EXPECT_EQ(button->GetLabel().utf8_string(), label);
    }
    EXPECT_NE(dynamic_cast<wxListCtrl*>(dialog->ArtFontPage()->FindWindow(CArtFontPage::kList)), nullptr);
    EXPECT_EQ(dialog->GetPictureIndex(), 1) << "the spare pages' ids are not the dialog's";
}

// A portrait cropped to the screen's ratio shows small in the work area; a text added there
// lies on the crop, and the saved picture holds its pixels.
TEST_F(ModifyPictureDlgTest, ATextAddedOnACroppedPortraitIsInTheSavedPicture) {
    const std::string portrait = test::WritePicture(
        temp / "pics/portrait.png", test::SolidRaster(300, 400, test::kGreen), image::kImageTypePng);
    ASSERT_EQ(show->AddPicture(portrait, defaults), 0);
    Open(3);
    CTransformPage* transform = dialog->TransformPage();
    ClickOn(transform->FindWindow(CTransformPage::kScreenRatio));
    ClickOn(transform->FindWindow(CTransformPage::kCircle));
    ASSERT_TRUE(Canvas().IsCropVisible());
    ClickOn(transform->FindWindow(CTransformPage::kCrop));
    const draw::ISize shown = Canvas().GetCanvasSize();
    // A width of 360 at 4:3 gives a height of 270. The canvas is not enlarged to fill the work
    // area, so the scale stays 300 / 360 and the crop is 300 x 225 in the saved file.
    ASSERT_EQ(shown, (draw::ISize{360, 270})) << "the 4:3 crop of a 360 x 480 display";

    dialog->Tabs()->SetActivePage(1);
    gui::PumpUntilIdle();
    ClickOn(dialog->AddTextPage()->FindWindow(CAddTextPage::kAdd));
    ASSERT_EQ(Canvas().Items().size(), 1u);
    const CCanvasItem& text = *Canvas().Items()[0];
    // A text lying wholly outside the cropped canvas would be cut away by the bake, and the count
    // of dark pixels below would find nothing.
    EXPECT_TRUE(text.x >= 0 && text.y >= 0 && text.x + text.cx <= shown.width &&
                text.y + text.cy <= shown.height)
        << text.x << "," << text.y;
    ClickOn(dialog->DialogButton(CModifyPictureDlg::kSave));
    ASSERT_TRUE(Picture().AreEditsSaved());

    const image::LoadedImage saved = image::LoadImage(Picture().GetWorkingCopyPath());
    ASSERT_TRUE(saved.Ok());
    EXPECT_NEAR(saved.raster.Width(), 300, 1) << "the crop, at full size";
    EXPECT_NEAR(saved.raster.Height(), 225, 1);
    // Counts pixels whose green byte is low. The number depends on the font in use, so the check
    // asks for more than 50 and not for an exact count.
    int dark = 0;
    for (int y = 0; y < saved.raster.Height(); ++y)
        for (int x = 0; x < saved.raster.Width(); ++x) {
            const std::uint8_t* p = saved.raster.Pixel(x, y);
            if (p[1] < 100) ++dark;  // the black text on green
        }
    EXPECT_GT(dark, 50) << "the text's pixels are in the saved picture";
}

// The arrow keys on the tabs step through the pages; the first time the AddImage page comes,
// its first control takes the focus only as the page is on the screen, and the keys that
// follow reach it (GTK warns of a key sent to a control not yet made).
TEST_F(ModifyPictureDlgTest, TheFocusOfAPageShownTheFirstTimeIsOnAControlOnTheScreen) {
    gui::ToolkitWarnings warnings;
    Open(1);
    wxUIActionSimulator person;
    dialog->Raise();
    gui::PumpUntilIdle();
    dialog->Tabs()->SetFocus();
    gui::PumpUntilIdle();
    ASSERT_EQ(wxWindow::FindFocus(), dialog->Tabs());
    // Two Down keys lead from page 0 to page 2. A page that comes up may take the focus, and the
    // next key would then go to its control, so the focus is put back on the tabs first.
    for (int step = 0; step < 2 && dialog->Tabs()->GetCurSel() != 2; ++step) {
        wxWindow* focus = wxWindow::FindFocus();
        if (focus != dialog->Tabs()) dialog->Tabs()->SetFocus();
        person.Char(WXK_DOWN);
        gui::PumpUntilIdle();
    }
    ASSERT_EQ(dialog->Tabs()->GetCurSel(), 2) << "the AddImage page";
    wxWindow* focus = wxWindow::FindFocus();
    ASSERT_NE(focus, nullptr);
    EXPECT_TRUE(dialog->AddImagePage()->IsDescendant(focus));
    EXPECT_TRUE(focus->IsShownOnScreen());
    // Sends one more key, this time to the page's focused control; a warning it causes would show
    // up in the check below.
    person.Char(WXK_DOWN);
    gui::PumpUntilIdle();
    EXPECT_EQ(warnings.Messages(), std::vector<std::string>{});
}

}  // namespace editor
