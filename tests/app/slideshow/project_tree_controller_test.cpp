/*
 * Checks that a project's tree stays in step with the project's slideshows, using a tree held in
 * memory instead of a window. The fixture puts the controller between a real project manager,
 * reached through an adapter, and a fake view that records nodes, selection, tooltips and label
 * edits. The usual path is to add slideshows to the model, call Rebuild, act through the
 * controller and compare view and model. The order matters: a change to the model alone leaves the
 * nodes as they were until Rebuild or another controller call brings them up to date. Requests for
 * the rest of the program arrive as posted messages in the recording user interface.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/slideshow/project_tree_controller.h"
#include "model/project_manager.h"
#include "model/slideshow.h"
#include "platform/sys/log.h"
#include "platform/ui/messages.h"
#include "project_fixtures.h"
#include "support/recording_ui.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// The tree as plain data: the root, its children in order, the selection, the tooltips by
// node and the label edits started.
class FakeTreeView final : public ProjectTreeView {
public:
    struct Node {
        TreeNodeContent content;
    };
    // Takes away the root, the children and the selection, but leaves the tooltips and the
    // expanded flag; tooltips go only through RemoveAllTooltips.
    void DeleteAllNodes() override {
        root.reset();
        children.clear();
        selected = TreeNodeRef::None();
    }
    bool AddRootNode(const TreeNodeContent& content) override {
        root = Node{content};
        selected = TreeNodeRef::Root();  // as wx does when a root is added
        return true;
    }
    bool HasRoot() const override { return root.has_value(); }
    bool AppendSlideshowNode(const TreeNodeContent& content) override {
        // Refuses the append that would make the child at position failAppendAt. With 1, the first
        // child goes in and the second is refused; the default -1 never equals a size, so nothing
        // is refused.
        if (failAppendAt == static_cast<int>(children.size())) return false;
        children.push_back({content});
        return true;
    }
    int GetSlideshowNodeCount() const override { return static_cast<int>(children.size()); }
    void ExpandRoot() override { expanded = true; }
    // A node that does not exist reads as an empty text, and setting the text or record of such a
    // node does nothing, so a wrong reference shows up as a failed comparison and not as a crash.
    std::string GetText(TreeNodeRef node) const override { return At(node) ? At(node)->content.text : ""; }
    void SetText(TreeNodeRef node, const std::string& text) override {
        if (Node* n = At(node)) n->content.text = text;
    }
    ProjectTreeItem GetRecord(TreeNodeRef node) const override {
        return At(node) ? At(node)->content.record : ProjectTreeItem{};
    }
    void SetRecord(TreeNodeRef node, const ProjectTreeItem& record) override {
        if (Node* n = At(node)) n->content.record = record;
    }
    // The position must be that of an existing child, as it goes to erase unchecked. The selection
    // is dropped, so the controller has to choose a new one after a removal.
    void DeleteSlideshowNode(int position) override {
        children.erase(children.begin() + position);
        selected = TreeNodeRef::None();
    }
    // The position `to` counts in the list after the node has been taken out: moving 0 to 1 in A,
    // B, C leaves B, C and then puts A at 1, giving B, A, C. The copy has to be made before the
    // erase, and the selection follows the moved node.
    void MoveSlideshowNode(int from, int to) override {
        Node copy = children[static_cast<std::size_t>(from)];
        children.erase(children.begin() + from);
        children.insert(children.begin() + to, copy);
        selected = TreeNodeRef::Slideshow(to);
    }
    TreeNodeRef GetSelectedNode() const override { return selected; }
    void SelectNode(TreeNodeRef node) override { selected = node; }
    // No edit takes place; the node and the character limit are kept so that a test can read them.
    void StartLabelEdit(TreeNodeRef node, int maxChars) override { edits.push_back({node, maxChars}); }
    void RemoveAllTooltips() override { tooltips.clear(); }
    void SetTooltip(TreeNodeRef node, const TreeTooltip& tooltip) override {
        // Tooltips are keyed by kind and position, not by the node itself, so they do not move
        // along when children are deleted or moved. The controller has to set them again for the
        // new positions.
        tooltips[{node.kind, node.position}] = tooltip;
    }

    std::vector<std::string> Labels() const {
        std::vector<std::string> labels;
        for (const Node& n : children) labels.push_back(n.content.text);
        return labels;
    }
    // A node without a tooltip gives an empty one, so a missing tooltip fails a comparison of its
    // texts.
    TreeTooltip TooltipOf(TreeNodeRef node) const {
        const auto it = tooltips.find({node.kind, node.position});
        return it == tooltips.end() ? TreeTooltip{} : it->second;
    }

    std::optional<Node> root;
    std::vector<Node> children;
    TreeNodeRef selected;
    bool expanded = false;
    int failAppendAt = -1;
    std::vector<std::pair<TreeNodeRef, int>> edits;
    std::map<std::pair<int, int>, TreeTooltip> tooltips;

private:
    // The one place where a reference is checked: null for no node, for a root not yet added and
    // for a position outside the children. The pointer is good only until the children change,
    // since the vector may move them.
    const Node* At(TreeNodeRef node) const {
        if (node.kind == TreeNodeRef::kRoot) return root ? &*root : nullptr;
        if (node.kind != TreeNodeRef::kSlideshow || node.position < 0 ||
            node.position >= static_cast<int>(children.size()))
            return nullptr;
        return &children[static_cast<std::size_t>(node.position)];
    }
    // Reuses the checks of the const version. Casting const away is allowed because this overload
    // can only be called on a view that is not const itself.
    Node* At(TreeNodeRef node) { return const_cast<Node*>(std::as_const(*this).At(node)); }
};

// The controller over a real project in a temporary program folder.
class ProjectTreeControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The catalogue has to be in the folder before Init is handed that folder.
        test::WriteCatalogue(dir);
        pm.Init(dir.Path());
    }
    void TearDown() override { SetLogFilePath(""); }

    // A slideshow of `pictures` pictures, each 5 + 2 seconds long.
    void AddSlideshow(const std::string& name, int pictures) {
        ASSERT_EQ(pm.AddSlideshow(name), 0);
        // A new slideshow goes to the end of the project, so the last index finds it.
        std::shared_ptr<CSlideshow> slideshow = pm.GetSlideshow(pm.GetSlideshowCount() - 1);
        // The seconds are set in the defaults before any picture is added, because AddPicture is
        // given those defaults. Tests count on the 7 seconds this makes for each picture.
        pm.GetDefaults().GetEffect().SetPictureSeconds(5);
        pm.GetDefaults().GetEffect().SetTransitionSeconds(2);
        for (int i = 0; i < pictures; ++i)
            ASSERT_EQ(slideshow->AddPicture(test::WritePicture(pictureDir, name + std::to_string(i) + ".bmp"),
                                            pm.GetDefaults()),
                      0);
        // Written once the pictures are in, so that the tests of tooltips and renaming find a
        // cover file on disk.
        slideshow->WriteCoverImage();
    }
    std::vector<std::string> ModelNames() const {
        std::vector<std::string> names;
        for (const auto& s : pm.GetSlideshows()) names.push_back(s->GetName());
        return names;
    }
    // Model and tree agree on names, picture counts and the current slideshow's node.
    void ExpectAgreement() {
        // This stops the check when the lists differ; otherwise a tree with fewer nodes than the
        // model would be indexed past its end in the loop.
        ASSERT_EQ(view.Labels(), ModelNames());
        for (int i = 0; i < pm.GetSlideshowCount(); ++i)
            EXPECT_EQ(view.children[static_cast<std::size_t>(i)].content.record.count,
                      pm.GetSlideshow(i)->GetPictureCount());
    }

    test::TempFolder dir;
    test::TempFolder pictureDir;
    test::RecordingUi ui;
    CProjectManager pm;
    // Members are built in the order declared: the adapter needs pm, and the controller needs both
    // the view and the adapter, so these lines must keep their order.
    ProjectManagerTreeProject project{pm};
    FakeTreeView view;
    ProjectTreeController tree{view, project};
};

TEST_F(ProjectTreeControllerTest, RebuildShowsEveryNodeWithItsCountsAndTooltips) {
    AddSlideshow("Trip", 3);
    AddSlideshow("Party", 1);
    ASSERT_EQ(tree.Rebuild(), 0);

    // Checked with an assertion that ends the test, since the lines below read through the
    // optional.
    ASSERT_TRUE(view.root);
    EXPECT_EQ(view.root->content.text, "VideoDisc");
    EXPECT_EQ(view.root->content.image, ProjectTreeController::kRootImage);
    // The record holds the kind, a count and the seconds. The root counts slideshows and carries 0
    // seconds, while a slideshow node counts pictures, as in 3 and 3 * 7 = 21 below.
    EXPECT_EQ(view.root->content.record, (ProjectTreeItem{ProjectTreeItem::kRootKind, 2, 0}));
    EXPECT_EQ(view.Labels(), (std::vector<std::string>{"Trip", "Party"}));
    EXPECT_TRUE(view.expanded);
    // 3 pictures of 7 seconds at 29.97 frames, 1 picture of 7 seconds.
    EXPECT_EQ(view.children[0].content.record, (ProjectTreeItem{ProjectTreeItem::kSlideshowKind, 3, 21}));
    EXPECT_EQ(view.children[1].content.record, (ProjectTreeItem{ProjectTreeItem::kSlideshowKind, 1, 7}));
    EXPECT_EQ(view.children[0].content.image, ProjectTreeController::kSlideshowImage);

    EXPECT_EQ(view.TooltipOf(TreeNodeRef::Root()), (TreeTooltip{"DVD disk", "Slideshow: 2", ""}));
    const TreeTooltip trip = view.TooltipOf(TreeNodeRef::Slideshow(0));
    EXPECT_EQ(trip.header, "Slideshow Info");
    EXPECT_EQ(trip.body, "Image: 3\nDuration: 00:00:21");
    EXPECT_EQ(trip.coverPath, pm.GetSlideshow(0)->GetCoverPicturePath());
    EXPECT_TRUE(fs::exists(trip.coverPath));
}

TEST_F(ProjectTreeControllerTest, RebuildSelectsTheCurrentSlideshowOrLeavesTheRootWithoutOne) {
    // With no slideshow in the project Rebuild still succeeds, and the selection the view made
    // when the root was added stays.
    EXPECT_EQ(tree.Rebuild(), 0);
    EXPECT_EQ(view.selected, TreeNodeRef::Root());
    AddSlideshow("Trip", 1);
    AddSlideshow("Party", 1);
    AddSlideshow("Walk", 1);
    // Neither the first nor the last of three, so a controller that merely selected an end node
    // would fail here; the last one follows as a second case.
    ASSERT_EQ(pm.SetCurrentSlideshow(1), 0);
    ASSERT_EQ(tree.Rebuild(), 0);
    EXPECT_EQ(view.selected, TreeNodeRef::Slideshow(1));
    ASSERT_EQ(pm.SetCurrentSlideshow(2), 0);
    ASSERT_EQ(tree.Rebuild(), 0);
    EXPECT_EQ(view.selected, TreeNodeRef::Slideshow(2));
}

TEST(ProjectTreeTooltips, SplitTheSecondsIntoHoursMinutesAndSeconds) {
    // 3661 is 3600 + 60 + 1 and carries into every field. 100 hours and 5 seconds shows that the
    // hours are padded to two digits but grow to three when needed.
    const std::pair<int, const char*> cases[] = {
        {0, "Image: 4\nDuration: 00:00:00"},
        {59, "Image: 4\nDuration: 00:00:59"},
        {3661, "Image: 4\nDuration: 01:01:01"},
        {100 * 3600 + 5, "Image: 4\nDuration: 100:00:05"},
    };
    for (const auto& [seconds, body] : cases) {
        SCOPED_TRACE(seconds);
        EXPECT_EQ(SlideshowTooltip({ProjectTreeItem::kSlideshowKind, 4, seconds}, "c.bmp").body, body);
    }
    EXPECT_EQ(RootTooltip({ProjectTreeItem::kRootKind, 0, 0}).body, "Slideshow: 0");
}

TEST_F(ProjectTreeControllerTest, RebuildStopsAtANodeThatCannotBeMadeAndAddingNeedsARoot) {
    AddSlideshow("A", 1);
    AddSlideshow("B", 1);
    AddSlideshow("C", 1);
    // A goes in while there are no children, then B is refused at position 1. Rebuild reports this
    // with 1 and leaves A in the tree.
    view.failAppendAt = 1;
    EXPECT_EQ(tree.Rebuild(), 1);
    EXPECT_EQ(view.Labels(), (std::vector<std::string>{"A"}));

    // Without children the view would accept an append again, as failAppendAt is still 1, so the
    // failure that follows comes from the missing root.
    view.DeleteAllNodes();
    EXPECT_EQ(tree.AddSlideshowNode("D", 1, 1, ""), 1);
    EXPECT_TRUE(view.children.empty());
}

TEST_F(ProjectTreeControllerTest, ChangedSlideshowUpdatesItsNodeAloneOrEveryNodeForMinusOne) {
    AddSlideshow("A", 1);
    AddSlideshow("B", 1);
    ASSERT_EQ(tree.Rebuild(), 0);
    // Both slideshows grow before the controller hears of either. Node 0 can then show its old
    // count of 1 after the call for node 1, which proves that only the named node was updated.
    ASSERT_EQ(pm.GetSlideshow(1)->AddPicture(test::WritePicture(pictureDir, "more.bmp"), pm.GetDefaults()),
              0);
    ASSERT_EQ(pm.GetSlideshow(0)->AddPicture(test::WritePicture(pictureDir, "more0.bmp"), pm.GetDefaults()),
              0);

    tree.OnSlideshowChanged(1);
    EXPECT_EQ(view.children[0].content.record.count, 1);
    EXPECT_EQ(view.children[1].content.record.count, 2);
    // Two pictures of 7 seconds make the 14.
    EXPECT_EQ(view.TooltipOf(TreeNodeRef::Slideshow(1)).body, "Image: 2\nDuration: 00:00:14");

    // -1 stands for every slideshow, so node 0 now catches up as well.
    tree.OnSlideshowChanged(-1);
    EXPECT_EQ(view.children[0].content.record.count, 2);
    tree.OnSlideshowChanged(7);  // no such node: nothing
    ExpectAgreement();
}

TEST_F(ProjectTreeControllerTest, RenameTakesOnlyANameTheProjectAcceptsAndTheCoverFollows) {
    struct Case {
        const char* what;
        std::string text;
        bool cancelled;
        bool accepted;
        std::vector<std::string> namesAfter;
    };
    // 15 characters is the longest name taken here and 20 is refused. A name used by the other
    // slideshow, an empty one, one with a slash, a cancelled edit and the unchanged name all leave
    // the project as it was.
    const Case cases[] = {
        {"free name", "Holiday", false, true, {"Holiday", "Party"}},
        {"taken", "Party", false, false, {"Trip", "Party"}},
        {"empty", "", false, false, {"Trip", "Party"}},
        {"15 characters", "ABCDEFGHIJKLMNO", false, true, {"ABCDEFGHIJKLMNO", "Party"}},
        {"20 characters", "ABCDEFGHIJKLMNOPQRST", false, false, {"Trip", "Party"}},
        {"slash", "a/b", false, false, {"Trip", "Party"}},
        {"cancelled", "Holiday", true, false, {"Trip", "Party"}},
        {"unchanged", "Trip", false, false, {"Trip", "Party"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the same two slideshows, so a name accepted in one case cannot
        // count as taken in the next.
        pm.DeleteAllSlideshows();
        AddSlideshow("Trip", 1);
        AddSlideshow("Party", 1);
        ASSERT_EQ(tree.Rebuild(), 0);
        const std::string oldCover = pm.GetSlideshow(0)->GetCoverPicturePath();
        ASSERT_TRUE(tree.OnBeginLabelEdit(TreeNodeRef::Slideshow(0)));
        // The return value says whether the tree may keep the typed text, so it has to match the
        // case even where the names stay the same.
        EXPECT_EQ(tree.OnEndLabelEdit(TreeNodeRef::Slideshow(0), c.text, c.cancelled), c.accepted);
        EXPECT_EQ(ModelNames(), c.namesAfter);
        const std::string cover = pm.GetSlideshow(0)->GetCoverPicturePath();
        EXPECT_TRUE(fs::exists(cover));
        // The cover's path contains the slideshow's name, so it changes exactly when the rename is
        // accepted. The file moves along: the new path exists and the old one does not.
        EXPECT_EQ(cover != oldCover, c.accepted);
        if (c.accepted) {
            EXPECT_FALSE(fs::exists(oldCover));
            EXPECT_EQ(view.TooltipOf(TreeNodeRef::Slideshow(0)).coverPath, cover);
        }
    }
}

// The edit holds 15 characters and drops what is typed beyond them: "Summer holiday 2026 beach"
// leaves "Summer holiday " in it, and the slideshow, its node and its files take the name
// without the blank the cut left at its end.
TEST_F(ProjectTreeControllerTest, ANameCutAtTheEditsEndLosesTheBlankAtItsEnd) {
    AddSlideshow("Trip", 1);
    ASSERT_EQ(tree.Rebuild(), 0);
    // "Summer holiday " is 6 + 1 + 7 + 1 = 15 characters, which fills the edit, and that is what
    // marks the name as possibly cut.
    ASSERT_TRUE(tree.OnBeginLabelEdit(TreeNodeRef::Slideshow(0)));
    EXPECT_FALSE(tree.OnEndLabelEdit(TreeNodeRef::Slideshow(0), "Summer holiday ", false))
        << "the node has the name already, not the edit's text";
    EXPECT_EQ(ModelNames(), std::vector<std::string>{"Summer holiday"});
    EXPECT_EQ(view.Labels(), ModelNames());
    const std::string cover = pm.GetSlideshow(0)->GetCoverPicturePath();
    EXPECT_EQ(fs::path(cover).filename(), "cover_Summer holiday.bmp");
    EXPECT_TRUE(fs::exists(cover));
    // The video's path is checked only after this call, which gives the outputs their names from
    // the slideshows.
    pm.ApplyOutputProfileNames();
    EXPECT_EQ(fs::path(pm.GetSlideshow(0)->GetVideoOutputPath()).stem(), "Summer holiday");

    // A shorter name was not cut: it is taken as it was typed.
    EXPECT_TRUE(tree.OnEndLabelEdit(TreeNodeRef::Slideshow(0), "Trip ", false));
    EXPECT_EQ(ModelNames(), std::vector<std::string>{"Trip "});
}

// The node passed to OnEndLabelEdit decides which slideshow is renamed, not the selection, which a
// click may move to Party while Trip is being edited.
TEST_F(ProjectTreeControllerTest, RenameGoesToTheEditedNodeWhenTheSelectionMovedMidEdit) {
    AddSlideshow("Trip", 1);
    AddSlideshow("Party", 1);
    ASSERT_EQ(tree.Rebuild(), 0);
    view.SelectNode(TreeNodeRef::Slideshow(0));
    ASSERT_TRUE(tree.OnBeginLabelEdit(TreeNodeRef::Slideshow(0)));
    view.SelectNode(TreeNodeRef::Slideshow(1));
    EXPECT_TRUE(tree.OnEndLabelEdit(TreeNodeRef::Slideshow(0), "Holiday", false));
    EXPECT_EQ(ModelNames(), (std::vector<std::string>{"Holiday", "Party"}));
}

TEST_F(ProjectTreeControllerTest, TheRootsLabelNeverRenamesASlideshow) {
    // The slideshow bears the same text as the root, so a lookup by label instead of by node would
    // rename it.
    AddSlideshow("VideoDisc", 1);
    ASSERT_EQ(tree.Rebuild(), 0);
    EXPECT_TRUE(tree.OnBeginLabelEdit(TreeNodeRef::Root()));
    EXPECT_FALSE(tree.OnEndLabelEdit(TreeNodeRef::Root(), "Other", false));
    EXPECT_EQ(ModelNames(), (std::vector<std::string>{"VideoDisc"}));
}

TEST_F(ProjectTreeControllerTest, EditCaptionEditsTheSelectedLabelWithTheLimit) {
    AddSlideshow("Trip", 1);
    ASSERT_EQ(tree.Rebuild(), 0);
    view.SelectNode(TreeNodeRef::Slideshow(0));
    EXPECT_TRUE(tree.RunCommand(ProjectTreeController::kEditCaption));
    ASSERT_EQ(view.edits.size(), 1u);
    // The limit of 15 handed to the view is the longest name the rename test above accepts.
    EXPECT_EQ(view.edits[0], std::make_pair(TreeNodeRef::Slideshow(0), 15));
}

// Result 0 means that the slideshow moved and 1 that nothing was done. A move takes the selection
// and the current index along, so "last up" goes from 2 to 1 in both.
TEST_F(ProjectTreeControllerTest, MovesChangeModelAndTreeAlikeAndDoNothingAtTheEnds) {
    struct Case {
        const char* what;
        TreeNodeRef selected;
        int command;
        int result;
        std::vector<std::string> namesAfter;
        TreeNodeRef selectedAfter;
        int currentAfter;
    };
    const Case cases[] = {
        {"first up",
         TreeNodeRef::Slideshow(0),
         ProjectTreeController::kMoveUp,
         1,
         {"A", "B", "C"},
         TreeNodeRef::Slideshow(0),
         0},
        {"last down",
         TreeNodeRef::Slideshow(2),
         ProjectTreeController::kMoveDown,
         1,
         {"A", "B", "C"},
         TreeNodeRef::Slideshow(2),
         2},
        {"root up",
         TreeNodeRef::Root(),
         ProjectTreeController::kMoveUp,
         1,
         {"A", "B", "C"},
         TreeNodeRef::Root(),
         0},
        {"nothing down",
         TreeNodeRef::None(),
         ProjectTreeController::kMoveDown,
         1,
         {"A", "B", "C"},
         TreeNodeRef::None(),
         0},
        {"last up",
         TreeNodeRef::Slideshow(2),
         ProjectTreeController::kMoveUp,
         0,
         {"A", "C", "B"},
         TreeNodeRef::Slideshow(1),
         1},
        {"first down",
         TreeNodeRef::Slideshow(0),
         ProjectTreeController::kMoveDown,
         0,
         {"B", "A", "C"},
         TreeNodeRef::Slideshow(1),
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pm.DeleteAllSlideshows();
        // The picture counts 1, 2 and 3 differ, so a node that moved without its record would fail
        // the agreement check.
        AddSlideshow("A", 1);
        AddSlideshow("B", 2);
        AddSlideshow("C", 3);
        ASSERT_EQ(tree.Rebuild(), 0);
        // The current slideshow is set to match the selection. With the root or nothing selected
        // it is 0, which is why those cases expect 0 afterwards.
        pm.SetCurrentSlideshow(c.selected.kind == TreeNodeRef::kSlideshow ? c.selected.position : 0);
        view.SelectNode(c.selected);
        // The move methods are called directly because their result tells a move from no move,
        // while RunCommand answers true even for a move that does nothing.
        const int result =
            c.command == ProjectTreeController::kMoveUp ? tree.MoveSelectedUp() : tree.MoveSelectedDown();
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(ModelNames(), c.namesAfter);
        ExpectAgreement();
        EXPECT_EQ(view.selected, c.selectedAfter);
        EXPECT_EQ(pm.GetCurrentSlideshowIndex(), c.currentAfter);
        // With the root or no node selected, the controller gives 0 as the selected slideshow, not
        // a negative index.
        EXPECT_EQ(tree.GetSelectedSlideshow(),
                  c.selectedAfter.kind == TreeNodeRef::kSlideshow ? c.selectedAfter.position : 0);
    }
}

TEST_F(ProjectTreeControllerTest, RemovalKeepsTreeAndModelTogetherAndSelectsTheCurrentSlideshow) {
    AddSlideshow("A", 1);
    AddSlideshow("B", 1);
    AddSlideshow("C", 1);
    ASSERT_EQ(tree.Rebuild(), 0);
    pm.SetCurrentSlideshow(1);
    view.SelectNode(TreeNodeRef::Slideshow(1));

    // The model loses the slideshow first and the tree second, so the controller can take the new
    // count and the current index from the project. B's removal leaves A and C, with A selected.
    ASSERT_EQ(pm.DeleteSlideshow(1), 0);  // the current index moves back to 0
    EXPECT_EQ(tree.RemoveSlideshowNode(1), 1);
    ExpectAgreement();
    EXPECT_EQ(view.selected, TreeNodeRef::Slideshow(pm.GetCurrentSlideshowIndex()));
    EXPECT_EQ(view.root->content.record.count, 2);
    EXPECT_EQ(view.TooltipOf(TreeNodeRef::Root()).body, "Slideshow: 2");

    // Positions outside the two remaining nodes give 0 and remove nothing, where the removal above
    // gave 1.
    EXPECT_EQ(tree.RemoveSlideshowNode(5), 0);
    EXPECT_EQ(tree.RemoveSlideshowNode(-1), 0);
    EXPECT_EQ(view.Labels().size(), 2u);

    pm.DeleteAllSlideshows();
    // The last node goes first, so that both positions are still valid when they are used. With no
    // slideshow left, the selection falls back to the root.
    tree.RemoveSlideshowNode(1);
    tree.RemoveSlideshowNode(0);
    EXPECT_EQ(view.selected, TreeNodeRef::Root());
}

TEST_F(ProjectTreeControllerTest, SelectSlideshowSelectsTheNodeAtTheIndexAndNothingPastTheEnd) {
    AddSlideshow("A", 1);
    AddSlideshow("B", 1);
    ASSERT_EQ(tree.Rebuild(), 0);
    // The cases share one tree and depend on their order: 1 selects the second node, 2 and 100 lie
    // past the end and must leave it selected, and -1 then goes to the first node.
    const std::pair<std::intptr_t, TreeNodeRef> cases[] = {
        {1, TreeNodeRef::Slideshow(1)},  {2, TreeNodeRef::Slideshow(1)}, {100, TreeNodeRef::Slideshow(1)},
        {-1, TreeNodeRef::Slideshow(0)}, {0, TreeNodeRef::Slideshow(0)},
    };
    for (const auto& [index, after] : cases) {
        SCOPED_TRACE(index);
        tree.OnSelectSlideshow(index);
        EXPECT_EQ(view.selected, after);
    }
    pm.DeleteAllSlideshows();
    // A rebuilt tree without slideshows has only the root selected, and index 0 finds no node to
    // take the selection from it.
    ASSERT_EQ(tree.Rebuild(), 0);
    tree.OnSelectSlideshow(0);
    EXPECT_EQ(view.selected, TreeNodeRef::Root());
}

TEST_F(ProjectTreeControllerTest, MenuFollowsTheClickPlaceAndIsNoneWhenSwitchedOff) {
    // A click on empty space, given as no node, opens the same menu as a click on the root.
    const std::pair<TreeNodeRef, TreeMenu> cases[] = {
        {TreeNodeRef::Root(), TreeMenu::kRoot},
        {TreeNodeRef::Slideshow(0), TreeMenu::kSlideshow},
        {TreeNodeRef::None(), TreeMenu::kRoot},
    };
    for (const auto& [node, menu] : cases) {
        EXPECT_EQ(tree.MenuFor(node), menu);
        tree.EnableContextMenu(false);
        EXPECT_EQ(tree.MenuFor(node), TreeMenu::kNone);
        // Switched on again for the next pass, whose first check expects a menu.
        tree.EnableContextMenu(true);
    }
}

TEST_F(ProjectTreeControllerTest, EachPostingCommandPostsItsMessageWithZeroArguments) {
    const std::pair<int, unsigned> cases[] = {
        {ProjectTreeController::kAddSlideshow, ui::WM_ADD_SLIDESHOW},
        {ProjectTreeController::kDelAllSlideshow, ui::WM_DELETE_ALL_SLIDESHOWS},
        {ProjectTreeController::kDel, ui::WM_DELETE_SLIDESHOW},
        {ProjectTreeController::kSaveProject, ui::WM_SAVE_PROJECT},
        {ProjectTreeController::kLoadProject, ui::WM_OPEN_PROJECT},
    };
    for (const auto& [command, message] : cases) {
        SCOPED_TRACE(command);
        // Emptied in each pass, so that the size check below proves that this command posted
        // exactly one message.
        ui.posted.clear();
        EXPECT_TRUE(tree.RunCommand(command));
        ASSERT_EQ(ui.posted.size(), 1u);
        EXPECT_EQ(ui.posted[0].message, message);
        EXPECT_EQ(ui.posted[0].wParam, 0u);
        EXPECT_EQ(ui.posted[0].lParam, 0);
    }
    ui.posted.clear();
    // A number that is not one of the tree's commands is reported as not handled.
    EXPECT_FALSE(tree.RunCommand(32792));
    // The move counts as handled although the project has no slideshow to move. It is carried out
    // in the controller itself, so no message is posted.
    EXPECT_TRUE(tree.RunCommand(ProjectTreeController::kMoveUp));
    EXPECT_TRUE(ui.posted.empty());
}

}  // namespace
