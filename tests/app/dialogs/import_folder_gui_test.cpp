// The import dialog's folder tree over a temporary tree of folders: loading once on expand or
// select, how checks spread, the top node's mark, names that are not UTF-8, unreadable
// folders, the order of the result, "Clear All Select", OK and Cancel.

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include <wx/button.h>

#include "app/dialogs/folder_check_tree.h"
#include "app/dialogs/import_folder_dlg.h"
#include "controls/wx_text.h"
#include "dialogs/when_modal.h"
#include "platform/sys/paths.h"
#include "support/gui/gui_support.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;
using modal::PressButton;
using modal::WhenModal;

namespace {

// The byte E9 opens a three-byte UTF-8 sequence, but the n after it is no continuation byte, so
// the name is invalid UTF-8. The n is no hex digit either, which ends the escape there.
constexpr const char* kBadName = "bad\xE9name";
// EF BF BD is U+FFFD, the replacement character that stands for the one bad byte in the tree's
// label.
constexpr const char* kBadShown = "bad\xEF\xBF\xBDname";

// Builds a small folder tree on disk and a list of places over it. SetUp leaves the dialog closed,
// so a test can still add a place or a folder before Open reads them; the tests then drive the
// tree through its marks, keys and buttons and compare checks and resulting paths.
class ImportFolders : public gui::FrameTest {
protected:
    void SetUp() override {
        gui::FrameTest::SetUp();
        sys::SetProgramFolderForTesting(SLIDESHOW_PROGRAM_DIR);
        // Trip has sub-folders and Party has none, so the tests see a folder with children and one
        // without. The dot-folder must stay out of the tree.
        for (const char* folder :
             {"Pictures/Trip/Day1", "Pictures/Trip/Day2", "Pictures/Party", "Pictures/.cache", "Other/X"})
            fs::create_directories(temp / folder);
        fs::create_directories(temp / (std::string("Pictures/") + kBadName + "/inside"));
        // A plain file among the folders, which must not turn up as a tree item.
        temp.Write("Pictures/photo.jpg", "not a folder");
        places = {{"Pictures", temp / "Pictures", true, true}, {"Other", temp / "Other", true, true}};
    }
    // Destroy on a top-level window is deferred until the event loop is idle, so the pump lets the
    // dialog go before the base class tears down. The pointer is null in a test that did not call
    // Open.
    void TearDown() override {
        if (dialog) dialog->Destroy();
        gui::PumpUntilIdle();
        sys::SetProgramFolderForTesting("");
        gui::FrameTest::TearDown();
    }

    // Leaves its results in the fixture's members, since a function that uses ASSERT_TRUE must
    // return void. The items belong to this one tree and mean nothing for another dialog.
    void Open() {
        dialog = new CImportFolderDlg(frame, places);
        dialog->Show();
        gui::PumpUntilIdle();
        tree = dialog->GetTree();
        top = tree->GetRootItem();
        pictures = tree->FindChild(top, "Pictures");
        other = tree->FindChild(top, "Other");
        ASSERT_TRUE(pictures.IsOk() && other.IsOk());
    }
    // A missing name is recorded as a failure and an invalid item comes back; ASSERT cannot be
    // used in a function that returns a value.
    wxTreeItemId Child(const wxTreeItemId& parent, const std::string& name) {
        const wxTreeItemId item = tree->FindChild(parent, name);
        EXPECT_TRUE(item.IsOk()) << name;
        return item;
    }
    // Lists the direct children the tree holds, in tree order; the cookie carries the position
    // from one call to the next.
    std::vector<std::string> ChildNames(const wxTreeItemId& parent) {
        std::vector<std::string> names;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId c = tree->GetFirstChild(parent, cookie); c.IsOk();
             c = tree->GetNextChild(parent, cookie))
            names.push_back(FromWx(tree->GetItemText(c)));
        return names;
    }
    // GetCheckedFolders is compared with resolved paths, so a symbolic link in the temporary
    // folder's own path makes no difference. The folder must exist, or canonical throws.
    std::string Canonical(const std::string& relative) { return fs::canonical(temp / relative).string(); }
    // A point on the item's mark, found by the tree's own hit test.
    wxPoint MarkPoint(const wxTreeItemId& item) {
        wxRect text;
        EXPECT_TRUE(tree->GetBoundingRect(item, text, true));
        // The mark sits left of the label, so the search walks left from the label's edge at
        // mid-height until the hit test reports this item's state icon. This avoids fixed icon
        // sizes and indents.
        for (int x = text.x; x >= 0; --x) {
            int flags = 0;
            const wxPoint at(x, text.y + text.height / 2);
            if (tree->HitTest(at, flags) == item && (flags & wxTREE_HITTEST_ONITEMSTATEICON)) return at;
        }
        ADD_FAILURE() << "no mark found";
        return {};
    }
    void ClickMark(const wxTreeItemId& item) {
        const wxPoint at = MarkPoint(item);
        gui::SendMouse(tree, wxEVT_LEFT_DOWN, at);
        gui::SendMouse(tree, wxEVT_LEFT_UP, at);
        gui::PumpUntilIdle();
    }

    test::TempFolder temp;
    std::vector<folders::FolderEntry> places;
    CImportFolderDlg* dialog = nullptr;
    CFolderCheckTree* tree = nullptr;
    wxTreeItemId top, pictures, other;
    gui::RecordingUserInterface boxes;
};

}  // namespace

TEST_F(ImportFolders, OpensOnThePlacesWithTheFirstExpandedAndSelected) {
    Open();
    EXPECT_EQ(FromWx(dialog->GetTitle()), "Import photos from folder");
    EXPECT_EQ(FromWx(tree->GetItemText(top)), "Places");
    EXPECT_EQ(ChildNames(top), (std::vector<std::string>{"Pictures", "Other"}));
    EXPECT_EQ(tree->GetSelection(), pictures);
    EXPECT_TRUE(tree->IsExpanded(pictures));
    // Folders only, no dot-folders, in the file chooser's order.
    EXPECT_EQ(ChildNames(pictures), (std::vector<std::string>{kBadShown, "Party", "Trip"}));
    EXPECT_EQ(tree->GetCheck(top), CFolderCheckTree::kNotFileSystem);
    for (const char* name : {"Party", "Trip"})
        EXPECT_EQ(tree->GetCheck(Child(pictures, name)), CFolderCheckTree::kUnchecked);
    // Trip is not loaded yet, but it must already report children so that it can be expanded.
    EXPECT_TRUE(tree->ItemHasChildren(Child(pictures, "Trip")));
    EXPECT_FALSE(tree->ItemHasChildren(Child(pictures, "Party")));
}

TEST_F(ImportFolders, TheTopNodeCannotBeCheckedButItsPlacesCan) {
    Open();
    ClickMark(top);
    // Toggling directly as well as by click shows that the tree itself refuses, not just its mouse
    // handling.
    tree->ToggleCheck(top);
    EXPECT_EQ(tree->GetCheck(top), CFolderCheckTree::kNotFileSystem);
    EXPECT_EQ(tree->GetCheck(pictures), CFolderCheckTree::kUnchecked);
    ClickMark(other);
    EXPECT_EQ(tree->GetCheck(other), CFolderCheckTree::kChecked);
    EXPECT_EQ(tree->GetCheck(pictures), CFolderCheckTree::kUnchecked);
}

TEST_F(ImportFolders, AClickOnAMarkTogglesItAndKeepsTheSelection) {
    Open();
    // Party is clicked while Pictures is selected, so a click that moved the selection would show.
    const wxTreeItemId party = Child(pictures, "Party");
    ClickMark(party);
    EXPECT_EQ(tree->GetCheck(party), CFolderCheckTree::kChecked);
    EXPECT_EQ(tree->GetSelection(), pictures);
    ClickMark(party);
    EXPECT_EQ(tree->GetCheck(party), CFolderCheckTree::kUnchecked);
    EXPECT_EQ(tree->GetSelection(), pictures);
    // Space toggles the selected folder.
    gui::SendKey(tree, wxEVT_KEY_DOWN, WXK_SPACE);
    EXPECT_EQ(tree->GetCheck(pictures), CFolderCheckTree::kChecked);
    gui::SendKey(tree, wxEVT_KEY_DOWN, WXK_SPACE);
    EXPECT_EQ(tree->GetCheck(pictures), CFolderCheckTree::kUnchecked);
}

TEST_F(ImportFolders, CheckingBeforeLoadingChecksTheFolderAndLaterItsSubFolders) {
    Open();
    ASSERT_FALSE(tree->IsLoaded(other));
    ClickMark(other);
    // Counts direct children: zero means that checking did not load the folder. X takes over its
    // parent's check when Expand loads it.
    EXPECT_EQ(tree->GetChildrenCount(other, false), 0u);
    EXPECT_EQ(dialog->GetTree()->GetCheckedFolders(), (std::vector<std::string>{Canonical("Other")}));
    tree->Expand(other);
    ASSERT_EQ(ChildNames(other), (std::vector<std::string>{"X"}));
    EXPECT_EQ(tree->GetCheck(Child(other, "X")), CFolderCheckTree::kChecked);
}

TEST_F(ImportFolders, SelectingBeforeExpandingLoadsTheSubFoldersOnceWithMarks) {
    Open();
    const wxTreeItemId trip = Child(pictures, "Trip");
    ASSERT_FALSE(tree->IsLoaded(trip));
    tree->SelectItem(trip);
    gui::PumpUntilIdle();
    EXPECT_TRUE(tree->IsLoaded(trip));
    // Selecting has already loaded Trip. A second load here would list Day1 and Day2 twice.
    tree->Expand(trip);
    EXPECT_EQ(ChildNames(trip), (std::vector<std::string>{"Day1", "Day2"}));
    for (const char* day : {"Day1", "Day2"})
        EXPECT_EQ(tree->GetCheck(Child(trip, day)), CFolderCheckTree::kUnchecked);
}

TEST_F(ImportFolders, SubFoldersComeBeforeTheirParentsAndEachFolderOnce) {
    // A second way to the same folder on disk, added before Open builds the tree from the places.
    places.push_back({"Trip again", temp / "Pictures/Trip", true, true});
    Open();
    const wxTreeItemId trip = Child(pictures, "Trip");
    // Trip must be loaded first, or the check on Pictures would have no Day1 and Day2 to spread
    // to.
    tree->Expand(trip);
    ClickMark(pictures);  // spreads to every loaded sub-folder
    EXPECT_EQ(tree->GetCheck(Child(trip, "Day2")), CFolderCheckTree::kChecked);
    ClickMark(Child(trip, "Day2"));
    ClickMark(Child(pictures, "Party"));
    ClickMark(tree->FindChild(top, "Trip again"));
    // Day2 and Party were unchecked again, which leaves their parents checked. Day1, Trip,
    // Pictures remain, children first; "Trip again" resolves to Trip's path and adds nothing.
    EXPECT_EQ(tree->GetCheckedFolders(),
              (std::vector<std::string>{Canonical("Pictures/Trip/Day1"), Canonical("Pictures/Trip"),
                                        Canonical("Pictures")}));
    // The mark of a name that is not UTF-8 never changes, and it is never returned.
    EXPECT_EQ(tree->GetCheck(Child(pictures, kBadShown)), CFolderCheckTree::kNotFileSystem);
}

TEST_F(ImportFolders, ANameThatIsNotUtf8ShowsLossilyWithTheThirdMark) {
    Open();
    const wxTreeItemId bad = Child(pictures, kBadShown);
    // The label is lossy, but the path keeps the original bytes.
    EXPECT_EQ(tree->GetFolderPath(bad), temp / (std::string("Pictures/") + kBadName));
    ClickMark(bad);
    EXPECT_EQ(tree->GetCheck(bad), CFolderCheckTree::kNotFileSystem);
    tree->Expand(bad);
    ASSERT_EQ(ChildNames(bad), (std::vector<std::string>{"inside"}));
    // The name "inside" is valid, but its full path contains the bad byte, so it gets the third
    // mark too.
    EXPECT_EQ(tree->GetCheck(Child(bad, "inside")), CFolderCheckTree::kNotFileSystem);
    ClickMark(pictures);
    EXPECT_EQ(tree->GetCheck(bad), CFolderCheckTree::kNotFileSystem);
    EXPECT_EQ(tree->GetCheckedFolders(),
              (std::vector<std::string>{Canonical("Pictures/Party"), Canonical("Pictures/Trip"),
                                        Canonical("Pictures")}));
}

TEST_F(ImportFolders, AnUnreadableFolderShowsNoSubFoldersAndNoMessage) {
    fs::create_directories(temp / "Pictures/Locked/inside");
    Open();
    const wxTreeItemId locked = Child(pictures, "Locked");
    // The sub-folder is seen while Locked is still readable; access goes away before Expand tries
    // to load it.
    ASSERT_TRUE(tree->ItemHasChildren(locked));
    // Unreadable now: taken away from this user, or (for a user who reads everything) gone.
    ::chmod((temp / "Pictures/Locked").c_str(), 0);
    if (::access((temp / "Pictures/Locked").c_str(), R_OK) == 0) fs::remove_all(temp / "Pictures/Locked");
    tree->Expand(locked);
    gui::PumpUntilIdle();
    EXPECT_EQ(tree->GetChildrenCount(locked, false), 0u);
    // The failed load must also take away the expander that was shown before.
    EXPECT_FALSE(tree->ItemHasChildren(locked));
    EXPECT_TRUE(boxes.texts.empty());
    ::chmod((temp / "Pictures/Locked").c_str(), 0700);
}

TEST_F(ImportFolders, ClearAllSelectClearsEveryCheckAndNoThirdMark) {
    Open();
    ClickMark(pictures);
    ClickMark(other);
    PressButton(*dialog, CImportFolderDlg::kClearAllId);
    EXPECT_TRUE(tree->GetCheckedFolders().empty());
    EXPECT_EQ(tree->GetCheck(pictures), CFolderCheckTree::kUnchecked);
    // Trip was checked by the spread from Pictures, so clearing has to reach below the places.
    EXPECT_EQ(tree->GetCheck(Child(pictures, "Trip")), CFolderCheckTree::kUnchecked);
    EXPECT_EQ(tree->GetCheck(Child(pictures, kBadShown)), CFolderCheckTree::kNotFileSystem);
    EXPECT_EQ(tree->GetCheck(top), CFolderCheckTree::kNotFileSystem);
}

TEST_F(ImportFolders, OkGivesTheCheckedFoldersAndCancelNothing) {
    for (const int button : {wxID_OK, wxID_CANCEL}) {
        SCOPED_TRACE(button == wxID_OK ? "OK" : "Cancel");
        CImportFolderDlg modal(frame, places);
        // Registered before ShowModal, which blocks until the dialog closes; the callback does the
        // checking and presses the button meanwhile.
        WhenModal<wxDialog>([&](wxDialog& shown) {
            EXPECT_EQ(&shown, &modal);
            CFolderCheckTree* t = modal.GetTree();
            t->ToggleCheck(t->FindChild(t->FindChild(t->GetRootItem(), "Pictures"), "Party"));
            t->ToggleCheck(t->FindChild(t->GetRootItem(), "Other"));
            PressButton(shown, button);
        });
        const int result = modal.ShowModal();
        EXPECT_EQ(result, button);
        if (button == wxID_OK) {
            EXPECT_EQ(modal.GetFolders(),
                      (std::vector<std::string>{Canonical("Pictures/Party"), Canonical("Other")}));
        } else {
            // The same two folders were checked before Cancel, so the empty result comes from the
            // button and not from an empty selection.
            EXPECT_TRUE(modal.GetFolders().empty());
        }
    }
    // The program's own call over the desktop's places: Cancel gives nothing.
    WhenModal<wxDialog>([](wxDialog& shown) { PressButton(shown, wxID_CANCEL); });
    EXPECT_TRUE(RunImportFolderDialog(frame).empty());
}

TEST_F(ImportFolders, ScreenshotOfTheTreeWithChecks) {
    Open();
    const wxTreeItemId trip = Child(pictures, "Trip");
    tree->Expand(trip);
    ClickMark(trip);
    // Unchecking Day2 under a checked Trip puts both marks in one picture.
    ClickMark(Child(trip, "Day2"));
    tree->Expand(other);
    // The picture is taken from the screen, so the dialog must be on top and freshly painted
    // before the grab.
    dialog->Raise();
    dialog->Refresh();
    dialog->Update();
    gui::Pump(300);
    const wxImage shot = gui::GrabScreen(dialog->GetScreenRect());
    fs::create_directories(SLIDESHOW_SCREENSHOT_DIR);
    EXPECT_TRUE(shot.SaveFile(ToWx(std::string(SLIDESHOW_SCREENSHOT_DIR) + "/import_folder_dialog.png"),
                              wxBITMAP_TYPE_PNG));
}
