// The project tree on a test frame, over a project in a temporary program folder.

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>
#include <wx/tooltip.h>
#include <wx/uiaction.h>

#include "app/pages/project_tree.h"
#include "controls/image_button.h"
#include "model/project_manager.h"
#include "model/slideshow.h"
#include "platform/sys/log.h"
#include "platform/ui/messages.h"
#include "platform/ui/wx/window_message_event.h"
#include "project_fixtures.h"
#include "support/gui/gui_support.h"
#include "support/recording_ui.h"
#include "support/temp_folder.h"

// Last, and without the macros that clash with our names.

namespace fs = std::filesystem;

namespace {

// What the X server shows in a screen rectangle, saved as build/screenshots/<name>.png.
wxImage SaveScreen(const wxRect& wanted, const std::string& name) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    while (std::chrono::steady_clock::now() < end) {
        gui::Pump(5);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const wxImage image = gui::GrabScreen(wanted);
    fs::create_directories(SLIDESHOW_SCREENSHOT_DIR);
    image.SaveFile(wxString::FromUTF8(std::string(SLIDESHOW_SCREENSHOT_DIR) + "/" + name + ".png"),
                   wxBITMAP_TYPE_PNG);
    return image;
}

class ProjectTreeGuiTest : public gui::FrameTest {
protected:
    void SetUp() override {
        gui::FrameTest::SetUp();
        test::WriteCatalogue(dir);
        pm.Init(dir.Path());
        tree = new CProjectTree(frame, 1001, wxPoint(10, 10), wxSize(200, 300),
                                std::make_unique<ProjectManagerTreeProject>(pm));
        tree->Init();
        tree->SetSelectionHandler([this](TreeNodeRef node) { heard.push_back(node); });
        tree->SetMenuChooser([this](wxWindow*, wxMenu& menu, const wxPoint&) {
            std::vector<std::string> labels;
            for (const wxMenuItem* item : menu.GetMenuItems())
                labels.push_back(item->IsSeparator() ? "-" : item->GetItemLabelText().ToStdString());
            menus.push_back(labels);
            return chosen;
        });
        gui::Pump(20);
    }
    void TearDown() override {
        gui::FrameTest::TearDown();
        SetLogFilePath("");
    }
    void AddSlideshow(const std::string& name, int pictures, unsigned colour = test::kBlue) {
        ASSERT_EQ(pm.AddSlideshow(name), 0);
        std::shared_ptr<CSlideshow> slideshow = pm.GetSlideshow(pm.GetSlideshowCount() - 1);
        for (int i = 0; i < pictures; ++i) {
            const std::string path =
                test::WritePicture(pictureDir / (name + std::to_string(i) + ".bmp"),
                                   test::SolidRaster(64, 48, colour), image::kImageTypeBmp);
            ASSERT_EQ(slideshow->AddPicture(path, pm.GetDefaults()), 0);
        }
        slideshow->WriteCoverImage();
    }
    std::vector<std::string> Labels() const {
        std::vector<std::string> labels;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId c = tree->GetFirstChild(tree->GetRootItem(), cookie); c.IsOk();
             c = tree->GetNextSibling(c))
            labels.push_back(tree->GetItemText(c).utf8_string());
        return labels;
    }
    std::vector<std::string> ModelNames() const {
        std::vector<std::string> names;
        for (const auto& s : pm.GetSlideshows()) names.push_back(s->GetName());
        return names;
    }
    TreeNodeRef Selected() const { return tree->RefOf(tree->GetSelection()); }
    wxPoint RowPoint(TreeNodeRef node) const {
        gui::Pump(20);  // the tree places its rows when idle
        wxRect rect;
        tree->GetBoundingRect(tree->ItemOf(node), rect, true);
        return wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2);
    }

    test::TempFolder dir;
    test::TempFolder pictureDir;
    test::RecordingUi ui;
    CProjectManager pm;
    CProjectTree* tree = nullptr;
    std::vector<TreeNodeRef> heard;
    std::vector<std::vector<std::string>> menus;
    int chosen = wxID_NONE;
};

bool Near(const wxColour& a, const wxColour& b, int tolerance) {
    return std::abs(a.Red() - b.Red()) <= tolerance && std::abs(a.Green() - b.Green()) <= tolerance &&
           std::abs(a.Blue() - b.Blue()) <= tolerance;
}

TEST_F(ProjectTreeGuiTest, RebuildShowsTheProjectAndItsTooltipsAndSavesScreenshots) {
    AddSlideshow("Trip", 3, test::kRed);
    AddSlideshow("Party", 1, test::kGreen);
    ASSERT_EQ(tree->Rebuild(), 0);
    gui::Pump(50);
    EXPECT_EQ(tree->GetItemText(tree->GetRootItem()), "VideoDisc");
    EXPECT_EQ(Labels(), (std::vector<std::string>{"Trip", "Party"}));
    EXPECT_EQ(tree->GetItemImage(tree->GetRootItem()), 0);
    EXPECT_EQ(tree->GetItemImage(tree->ItemOf(TreeNodeRef::Slideshow(1))), 1);
    EXPECT_EQ(tree->RecordOf(TreeNodeRef::Root()).count, 2);
    EXPECT_TRUE(heard.empty()) << "the root wx selected as it was added reached the page";
    SaveScreen(tree->GetScreenRect(), "project_tree");

    const std::intptr_t key = tree->TooltipKey(TreeNodeRef::Slideshow(0));
    ASSERT_NE(tree->GetTooltips().GetTool(key), nullptr);
    const int seconds = static_cast<int>(pm.GetSlideshow(0)->GetTotalSeconds());
    EXPECT_EQ(tree->GetTooltips().GetTool(key)->body,
              "Image: 3\nDuration: 00:00:" + std::to_string(100 + seconds).substr(1));
    ASSERT_TRUE(tree->GetTooltips().Show(key, tree->ClientToScreen(RowPoint(TreeNodeRef::Slideshow(0)))));
    wxWindow* popup = tree->GetTooltips().GetPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetSize().x, 212);
    const wxImage shot = SaveScreen(popup->GetScreenRect(), "project_tree_tooltip");
    // The cover (red) is drawn in the body, over the gradient.
    const wxRect red = gui::BoundsOf(shot, [](const wxColour& c) { return c.Red() > 200 && c.Green() < 60; });
    EXPECT_GE(red.width, 60);
    // The fill's 64 bands of each half start at white (the first band of a short half is empty).
    EXPECT_TRUE(Near(gui::PixelAt(shot, 100, 2), wxColour(255, 255, 255), 2));

    // Kept on the display even for a pointer at its bottom-right corner.
    tree->GetTooltips().Show(key, wxPoint(1279, 1023));
    const wxRect onScreen = tree->GetTooltips().GetPopup()->GetScreenRect();
    EXPECT_LE(onScreen.GetRight(), 1279);
    EXPECT_LE(onScreen.GetBottom(), 1023);

    // At the screen's foot the popup goes above its anchor; its fill is the painter's
    // white-to-cream-to-tan gradient, cream half-way down.
    const wxPoint foot(300, 1010);
    tree->GetTooltips().Show(key, foot);
    gui::PumpUntilIdle();
    const wxRect flipped = tree->GetTooltips().GetPopup()->GetScreenRect();
    EXPECT_LT(flipped.GetBottom(), foot.y);
    const wxImage flippedShot = SaveScreen(flipped, "project_tree_tooltip_flipped");
    EXPECT_TRUE(Near(gui::PixelAt(flippedShot, flipped.width - 3, flipped.height / 2),
                     wxColour(0xF2, 0xF6, 0xFB), 2));
    EXPECT_TRUE(Near(gui::PixelAt(flippedShot, flipped.width - 3, flipped.height - 2),
                     wxColour(0xCA, 0xDA, 0xEF), 4));
    tree->GetTooltips().Hide();
}

// With the real pointer: a tooltip never covers the menu, goes while a dialog is open, when
// its window is hidden and when the pointer leaves; a button's own tooltip goes with a dialog
// too and comes back with the pointer.
TEST_F(ProjectTreeGuiTest, TooltipsGoForMenusDialogsHiddenWindowsAndAPointerThatLeft) {
    AddSlideshow("Trip", 2, test::kRed);
    AddSlideshow("Party", 1, test::kGreen);
    ASSERT_EQ(tree->Rebuild(), 0);
    auto* button = new CImageButton(frame, 1002, "Open", wxPoint(250, 10), wxSize(54, 20));
    button->SetTooltipText("Open Project", true);
    frame->Raise();
    gui::PumpUntilIdle();
    SuperTooltip& tips = tree->GetTooltips();
    wxUIActionSimulator pointer;
    int nudge = 0;
    const auto restOnRow = [&] {
        nudge = 3 - nudge;  // a move of its own each time, so that the tree hears a motion
        pointer.MouseMove(tree->ClientToScreen(RowPoint(TreeNodeRef::Slideshow(0)) + wxPoint(nudge, 0)));
        return gui::PumpUntil([&] { return tips.GetPopup() != nullptr; }, 10000);
    };
    const auto tooltipStaysAway = [&] {
        const bool atOnce = tips.GetPopup() == nullptr;
        gui::Pump(1200);  // longer than the pointer must rest for a tooltip
        return atOnce && tips.GetPopup() == nullptr;
    };

    // The right click's menu.
    ASSERT_TRUE(restOnRow());
    bool awayForTheMenu = false;
    tree->SetMenuChooser([&](wxWindow*, wxMenu& menu, const wxPoint&) {
        menus.push_back({menu.FindItemByPosition(0)->GetItemLabelText().ToStdString()});
        awayForTheMenu = tooltipStaysAway();
        return wxID_NONE;
    });
    pointer.MouseClick(wxMOUSE_BTN_RIGHT);
    ASSERT_TRUE(gui::PumpUntil([&] { return !menus.empty(); }, 10000));
    EXPECT_TRUE(awayForTheMenu);
    EXPECT_EQ(menus[0], std::vector<std::string>{"Edit capture"});

    // A dialog.
    ASSERT_TRUE(restOnRow());
    bool awayForTheDialog = false;
    {
        wxDialog dialog(frame, wxID_ANY, "Dialog", wxPoint(400, 400), wxSize(120, 80));
        dialog.CallAfter([&] {
            awayForTheDialog = tooltipStaysAway();
            dialog.EndModal(wxID_OK);
        });
        dialog.ShowModal();
    }
    EXPECT_TRUE(awayForTheDialog);

    // The tree hidden, as its page is on a switch.
    ASSERT_TRUE(restOnRow());
    tree->Hide();
    EXPECT_TRUE(gui::PumpUntil([&] { return tips.GetPopup() == nullptr; }, 10000));
    tree->Show();
    gui::PumpUntilIdle();

    // The pointer gone out of the window.
    ASSERT_TRUE(restOnRow());
    pointer.MouseMove(frame->ClientToScreen(wxPoint(600, 300)));
    EXPECT_TRUE(gui::PumpUntil([&] { return tips.GetPopup() == nullptr; }, 10000));

    // The button's tooltip while a dialog is open over it, until the pointer comes back.
    pointer.MouseMove(button->GetScreenRect().GetPosition() + wxPoint(20, 10));
    gui::PumpUntilIdle();
    bool buttonTipAway = false;
    {
        wxDialog dialog(frame, wxID_ANY, "Chooser", wxPoint(400, 400), wxSize(120, 80));
        dialog.CallAfter([&] {
            buttonTipAway = button->GetToolTip() == nullptr;
            dialog.EndModal(wxID_OK);
        });
        dialog.ShowModal();
    }
    EXPECT_TRUE(buttonTipAway);
    EXPECT_EQ(button->GetToolTip(), nullptr);
    pointer.MouseMove(frame->ClientToScreen(wxPoint(600, 300)));
    gui::Pump(600);  // away for a moment, as a hand moves
    pointer.MouseMove(button->GetScreenRect().GetPosition() + wxPoint(25, 10));
    EXPECT_TRUE(gui::PumpUntil([&] { return button->GetToolTip() != nullptr; }, 10000));
    EXPECT_EQ(button->GetToolTipText(), "Open Project");
}

TEST_F(ProjectTreeGuiTest, RemovalSelectsTheCurrentSlideshowAndWxsOwnSelectionsNeverReachThePage) {
    AddSlideshow("A", 1);
    AddSlideshow("B", 1);
    AddSlideshow("C", 1);
    ASSERT_EQ(pm.SetCurrentSlideshow(0), 0);
    ASSERT_EQ(tree->Rebuild(), 0);
    tree->SelectItem(tree->ItemOf(TreeNodeRef::Slideshow(2)));  // as the user's click does
    ASSERT_EQ(heard.size(), 1u);
    heard.clear();

    ASSERT_EQ(pm.SetCurrentSlideshow(0), 0);
    ASSERT_EQ(pm.DeleteSlideshow(2), 0);
    EXPECT_EQ(tree->RemoveSlideshowNode(2), 1);
    gui::Pump(100);
    EXPECT_EQ(Labels(), ModelNames());
    EXPECT_EQ(Selected(), TreeNodeRef::Slideshow(0));
    EXPECT_TRUE(heard.empty());

    // A right click on empty space clears the selection; wx picks the root again by itself.
    chosen = wxID_NONE;
    tree->OnRightClick(wxPoint(150, 280));
    gui::Pump(100);
    EXPECT_TRUE(heard.empty());
}

TEST_F(ProjectTreeGuiTest, TheMenuFollowsTheClickPlaceAndRunsItsCommands) {
    AddSlideshow("A", 1);
    AddSlideshow("B", 1);
    ASSERT_EQ(tree->Rebuild(), 0);
    const std::vector<std::string> rootMenu = {"Save Project",     "Load Project", "-", "Add Slideshow", "-",
                                               "Del All Slideshow"};
    const std::vector<std::string> nodeMenu = {"Edit capture", "Del", "-", "Move Up", "Move Down"};

    tree->OnRightClick(RowPoint(TreeNodeRef::Root()));
    tree->OnRightClick(RowPoint(TreeNodeRef::Slideshow(1)));
    EXPECT_EQ(Selected(), TreeNodeRef::Slideshow(1));
    tree->OnRightClick(wxPoint(150, 280));
    EXPECT_EQ(menus, (std::vector<std::vector<std::string>>{rootMenu, nodeMenu, rootMenu}));

    // The chosen command runs: "Move Up" on the second node moves it in tree and project.
    chosen = CProjectTree::MenuItemId(ProjectTreeController::kMoveUp);
    tree->OnRightClick(RowPoint(TreeNodeRef::Slideshow(1)));
    EXPECT_EQ(ModelNames(), (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(Labels(), ModelNames());
    EXPECT_EQ(Selected(), TreeNodeRef::Slideshow(0));
    EXPECT_EQ(tree->RecordOf(TreeNodeRef::Slideshow(0)).kind, ProjectTreeItem::kSlideshowKind);
    EXPECT_NE(tree->GetTooltips().GetTool(tree->TooltipKey(TreeNodeRef::Slideshow(0))), nullptr);

    ui.posted.clear();
    chosen = CProjectTree::MenuItemId(ProjectTreeController::kDel);
    tree->OnRightClick(RowPoint(TreeNodeRef::Slideshow(0)));
    ASSERT_EQ(ui.posted.size(), 1u);
    EXPECT_EQ(ui.posted[0].message, ui::WM_DELETE_SLIDESHOW);

    menus.clear();
    tree->EnableContextMenu(false);
    tree->OnRightClick(RowPoint(TreeNodeRef::Slideshow(0)));
    tree->OnRightClick(wxPoint(150, 280));
    EXPECT_TRUE(menus.empty());
}

TEST_F(ProjectTreeGuiTest, LabelEditsRenameTheEditedNodeWithinFifteenCharacters) {
    AddSlideshow("Trip", 1);
    AddSlideshow("Party", 1);
    ASSERT_EQ(tree->Rebuild(), 0);
    tree->EnableContextMenu(false);  // editing works with the menu off
    const wxTreeItemId trip = tree->ItemOf(TreeNodeRef::Slideshow(0));
    const std::string oldCover = pm.GetSlideshow(0)->GetCoverPicturePath();

    // A click-started edit goes through the same EditLabel and gets the limit.
    wxTextCtrl* edit = tree->EditLabel(trip);
    ASSERT_NE(edit, nullptr);
    edit->SelectAll();
    edit->WriteText("ABCDEFGHIJKLMNO");
    edit->WriteText("P");  // one past the limit: not taken
    EXPECT_EQ(edit->GetValue(), "ABCDEFGHIJKLMNO");
    tree->SelectItem(tree->ItemOf(TreeNodeRef::Slideshow(1)));  // the selection moves mid-edit
    tree->EndEditLabel(trip, false);
    gui::Pump(50);
    EXPECT_EQ(ModelNames(), (std::vector<std::string>{"ABCDEFGHIJKLMNO", "Party"}));
    EXPECT_EQ(Labels(), ModelNames());
    EXPECT_TRUE(fs::exists(pm.GetSlideshow(0)->GetCoverPicturePath()));
    EXPECT_FALSE(fs::exists(oldCover));

    // A taken name or one typed with a '/' keeps the old label, and a box says why once the
    // edit ended.
    const std::pair<const char*, const char*> refused[] = {
        {"Party",
         "The slideshow can not be named \"Party\".\nAnother slideshow has this name already: each "
         "slideshow makes a movie of its name."},
        {"a/b",
         "The slideshow can not be named \"a/b\".\nA slideshow name may not hold \"/\": its movie and "
         "cover files take the name."},
    };
    for (const auto& [typed, reason] : refused) {
        SCOPED_TRACE(typed);
        ui.boxes.clear();
        edit = tree->EditLabel(trip);
        ASSERT_NE(edit, nullptr);
        edit->SetFocus();
        edit->SelectAll();
        gui::Pump(50);
        wxUIActionSimulator keys;
        keys.Text(typed);
        keys.Char(WXK_RETURN);
        ASSERT_TRUE(gui::PumpUntil([&] { return ui.PendingTasks() > 0; }, 10000));
        ui.RunPending();
        EXPECT_EQ(Labels(), (std::vector<std::string>{"ABCDEFGHIJKLMNO", "Party"}));
        EXPECT_EQ(Labels(), ModelNames());
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].text, reason);
    }

    // "Edit capture", and a name typed past the edit's 15 characters: the cut leaves no blank
    // at the name's end.
    ui.boxes.clear();
    tree->SelectItem(trip);
    tree->OnEditCaption();
    edit = tree->GetEditControl();
    ASSERT_NE(edit, nullptr);
    edit->SetFocus();
    edit->SelectAll();
    gui::Pump(50);
    wxUIActionSimulator keys;
    keys.Text("Summer holiday 2026 beach");
    keys.Char(WXK_RETURN);
    ASSERT_TRUE(gui::PumpUntil([&] { return !tree->GetEditControl(); }, 10000));
    gui::Pump(50);
    EXPECT_EQ(Labels(), (std::vector<std::string>{"Summer holiday", "Party"}));
    EXPECT_EQ(Labels(), ModelNames());
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(ProjectTreeGuiTest, QueuedMessagesSelectAndRefreshNodes) {
    AddSlideshow("A", 1);
    AddSlideshow("B", 1);
    ASSERT_EQ(tree->Rebuild(), 0);
    wxQueueEvent(tree, ui::NewMessageEvent(ui::WM_SELECT_SLIDESHOW, 1));
    gui::Pump(50);
    EXPECT_EQ(Selected(), TreeNodeRef::Slideshow(1));
    wxQueueEvent(tree, ui::NewMessageEvent(ui::WM_SELECT_SLIDESHOW, 2));
    gui::Pump(50);
    EXPECT_EQ(Selected(), TreeNodeRef::Slideshow(1));
    EXPECT_TRUE(heard.empty());

    ASSERT_EQ(pm.GetSlideshow(1)->AddPicture(test::WritePicture(pictureDir, "more.bmp"), pm.GetDefaults()),
              0);
    wxQueueEvent(tree, ui::NewMessageEvent(ui::WM_SLIDESHOW_CHANGED, 1));
    gui::Pump(50);
    EXPECT_EQ(tree->RecordOf(TreeNodeRef::Slideshow(1)).count, 2);
    EXPECT_EQ(tree->RecordOf(TreeNodeRef::Slideshow(0)).count, 1);
}

}  // namespace
