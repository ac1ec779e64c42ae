/*
 * Drives the file and folder dialogs against a recording user interface, so no real chooser opens.
 * A test sets the answer the fake will give, runs the dialog, then checks both the request that
 * was recorded and what the dialog made of the answer. An answer left empty acts as a cancel. Real
 * temporary folders are used because results depend on what exists on disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "controls/file_folder_dialog.h"
#include "support/recording_ui.h"
#include "support/temp_folder.h"

namespace {

constexpr const char* kTitle = "Please select a destination folder";

// A folder whose path is well past 260 bytes.
std::string MakeDeepFolder(const test::TempFolder& root) {
    // The length is built from many moderate names, because file systems commonly limit a single
    // name to 255 bytes while a whole path may be longer.
    std::string path = root.Path();
    while (path.size() <= 300) path += "/a-rather-long-folder-name-for-the-movies";
    // The folder has to exist, or the dialog would refuse it for being missing and the length
    // would go untested.
    std::filesystem::create_directories(path);
    return path;
}

}  // namespace

TEST(BrowseForFolder, HandsTitleStartAndNewFolderOfferToTheChooser) {
    test::RecordingUi fake;
    test::TempFolder root;
    CFileFolderDialog dialog;
    dialog.BrowseForFolder(kTitle, root.Path(), CFileFolderDialog::kDestinationFolderFlags, nullptr);
    // None of the four levels below the root exists, so the search for a start has to climb all
    // the way back to the root.
    dialog.BrowseForFolder("", root / "Output/not/made/yet", CFileFolderDialog::kFolderFileSystemOnly,
                           nullptr);
    dialog.BrowseForFolder("", "", 0x49, nullptr);

    // Asserted before the indexing below, which would run past the end if a request had been lost.
    ASSERT_EQ(fake.folderRequests.size(), 3u);
    EXPECT_EQ(CFileFolderDialog::kDestinationFolderFlags, 0x49u);
    EXPECT_EQ(fake.folderRequests[0].title, kTitle);
    EXPECT_EQ(fake.folderRequests[0].initialFolder, root.Path());
    EXPECT_TRUE(fake.folderRequests[0].allowNewFolder);
    EXPECT_EQ(fake.folderRequests[0].owner, nullptr);
    // A start that does not exist yet opens on its nearest existing parent.
    EXPECT_EQ(fake.folderRequests[1].initialFolder, root.Path());
    // The first request had the offer and this one does not, so it follows from the flags passed
    // in.
    EXPECT_FALSE(fake.folderRequests[1].allowNewFolder);
    // An empty start is handed on as empty, whereas BrowseForFolderPath below replaces it with the
    // current folder.
    EXPECT_EQ(fake.folderRequests[2].initialFolder, "");
}

TEST(BrowseForFolder, TakesOnlyAnExistingFolderOfTheFileSystem) {
    test::RecordingUi fake;
    test::TempFolder root;
    const std::string kept = root / "kept";
    std::filesystem::create_directories(kept);
    const std::string file = root.Write("a file", "x");
    // The link itself must be reported when chosen, not the folder it points to.
    std::filesystem::create_directory_symlink(kept, root / "link");
    const std::string deep = MakeDeepFolder(root);

    struct Case {
        const char* what;
        std::string chosen;
        int result;
    };
    // Every refusal looks like a cancel to the caller. The zero-byte path is the subtle one: cut
    // at the zero it would name the existing folder "kept", so it has to be judged at its full
    // length. Links and very long paths are ordinary folders and are accepted.
    const Case cases[] = {
        {"cancel", "", CFileFolderDialog::kCancel},
        {"a folder that is not there", root / "missing", CFileFolderDialog::kCancel},
        {"a file", file, CFileFolderDialog::kCancel},
        {"a relative path", "kept", CFileFolderDialog::kCancel},
        {"a location the file system cannot open", "sftp://host/movies", CFileFolderDialog::kCancel},
        {"a path with a zero byte", kept + std::string(1, '\0') + "x", CFileFolderDialog::kCancel},
        {"a link to a folder", root / "link", CFileFolderDialog::kOk},
        {"a path of more than 260 bytes", deep, CFileFolderDialog::kOk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CFileFolderDialog dialog;
        // A good choice comes first in every round, so that a refused second choice can be seen to
        // leave the earlier path in place.
        fake.chosenFolder = kept;
        ASSERT_EQ(dialog.BrowseForFolder(kTitle, root.Path(), 0x49, nullptr), CFileFolderDialog::kOk);
        fake.chosenFolder = c.chosen;
        EXPECT_EQ(dialog.BrowseForFolder(kTitle, root.Path(), 0x49, nullptr), c.result);
        EXPECT_EQ(dialog.GetFolderPath(), c.result == CFileFolderDialog::kOk ? c.chosen : kept);
    }
}

TEST(BrowseForFolderPath, StartsInTheCurrentFolderOffersNoNewFolderAndEmptiesOnCancel) {
    test::RecordingUi fake;
    test::TempFolder root;
    // Starts non-empty so that the clearing on cancel is visible; the fake has no folder to give
    // yet, so the first call is a cancel.
    std::string destination = "old";
    EXPECT_FALSE(BrowseForFolderPath(nullptr, "", destination));
    EXPECT_EQ(destination, "");
    ASSERT_EQ(fake.folderRequests.size(), 1u);
    EXPECT_EQ(fake.folderRequests[0].initialFolder, std::filesystem::current_path().string());
    EXPECT_FALSE(fake.folderRequests[0].allowNewFolder);

    fake.chosenFolder = root.Path();
    EXPECT_TRUE(BrowseForFolderPath(nullptr, root.Path(), destination));
    EXPECT_EQ(destination, root.Path());
    EXPECT_EQ(fake.folderRequests[1].initialFolder, root.Path());
}

TEST(FileDialog, OpenModeMapsItsArgumentsAndWalksAMultipleSelection) {
    test::RecordingUi fake;
    const char* filter = "Project Files (*.prg)|*.prg||";
    CFileFolderDialog dialog(true, "prg", "/home/me/shows/project1.prg",
                             CFileFolderDialog::kFileAllowMultiSelect, filter, nullptr);
    // The constructor adds kFileExplorer to the flags it was given.
    EXPECT_EQ(dialog.GetFlags(), CFileFolderDialog::kFileAllowMultiSelect | CFileFolderDialog::kFileExplorer);
    // A variable is needed because GetNextPathName takes the position by reference and moves it
    // on. Starting from kNoPosition must give an empty string.
    CFileFolderDialog::Position none = CFileFolderDialog::kNoPosition;
    EXPECT_EQ(dialog.GetNextPathName(none), "");

    // The fake has no files yet, so this run is cancelled: there is nothing to walk and no path,
    // but the request is still recorded.
    EXPECT_EQ(dialog.DoModal(), CFileFolderDialog::kCancel);
    EXPECT_EQ(dialog.GetStartPosition(), CFileFolderDialog::kNoPosition);
    EXPECT_EQ(dialog.GetPathName(), "");
    ASSERT_EQ(fake.requests.size(), 1u);
    EXPECT_EQ(fake.requests[0].filter, filter);
    // The initial path is split at its last slash into the folder and the file name.
    EXPECT_EQ(fake.requests[0].initialFolder, "/home/me/shows");
    EXPECT_EQ(fake.requests[0].initialFile, "project1.prg");
    EXPECT_TRUE(fake.requests[0].multiSelect);

    // The same dialog object is run again, so a cancelled run must not spoil a later one.
    fake.chosenFiles = {"/m/a.jpg", "/m/b.jpg", "/m/c.jpg"};
    EXPECT_EQ(dialog.DoModal(), CFileFolderDialog::kOk);
    CFileFolderDialog::Position at = dialog.GetStartPosition();
    std::vector<std::string> walked;
    while (at != CFileFolderDialog::kNoPosition) walked.push_back(dialog.GetNextPathName(at));
    EXPECT_EQ(walked, fake.chosenFiles);

    // Without the multiple-selection flag the first of the fake's three files is taken, and the
    // walk ends after one step.
    CFileFolderDialog single(true, "", "project1.prg", 0, filter, nullptr);
    EXPECT_EQ(single.DoModal(), CFileFolderDialog::kOk);
    EXPECT_FALSE(fake.requests.back().multiSelect);
    EXPECT_EQ(fake.requests.back().initialFolder, "");
    EXPECT_EQ(fake.requests.back().initialFile, "project1.prg");
    at = single.GetStartPosition();
    EXPECT_EQ(single.GetNextPathName(at), "/m/a.jpg");
    EXPECT_EQ(at, CFileFolderDialog::kNoPosition);
}

TEST(FileDialog, SplitsTheChosenPath) {
    test::RecordingUi fake;
    // The two dots show that the title and the extension part at the last one: "My Show.final" and
    // ".mpg". The extension keeps its dot and the folder its trailing slash.
    fake.chosenFiles = {"/home/me/My Show.final.mpg"};
    CFileFolderDialog dialog(true, "", "", 0, "", nullptr);
    ASSERT_EQ(dialog.DoModal(), CFileFolderDialog::kOk);
    EXPECT_EQ(dialog.GetPathName(), "/home/me/My Show.final.mpg");
    EXPECT_EQ(dialog.GetFileName(), "My Show.final.mpg");
    EXPECT_EQ(dialog.GetFileTitle(), "My Show.final");
    EXPECT_EQ(dialog.GetFileExt(), ".mpg");
    EXPECT_EQ(dialog.GetFileFolder(), "/home/me/");
    EXPECT_EQ(dialog.GetFileDrive(), "");
}

TEST(FileDialog, SaveModeAddsTheDefaultExtensionAndAsksBeforeReplacingThatFile) {
    test::RecordingUi fake;
    test::TempFolder folder;
    const std::string existing = folder.Write("show.prg", "old");

    // The default extension is given with its dot here, and the dot must not be doubled: "new"
    // becomes "new.prg".
    CFileFolderDialog save(false, ".prg", "", CFileFolderDialog::kFileOverwritePrompt, "", nullptr);
    EXPECT_EQ(save.DoModal(), CFileFolderDialog::kCancel);
    ASSERT_EQ(fake.saveRequests.size(), 1u);
    EXPECT_TRUE(fake.saveRequests[0].confirmOverwrite);

    fake.chosenSaveFile = folder / "new";
    EXPECT_EQ(save.DoModal(), CFileFolderDialog::kOk);
    EXPECT_EQ(save.GetPathName(), folder / "new.prg");
    // No "new.prg" exists, so the overwrite flag alone raises no question.
    EXPECT_TRUE(fake.boxes.empty());

    // The chooser was answered with "show", which does not exist, so it had no cause to warn about
    // "show.prg". The dialog has to ask once the extension is added; No turns the run into a
    // cancel.
    fake.chosenSaveFile = folder / "show";
    fake.answer = ui::kResultNo;
    EXPECT_EQ(save.DoModal(), CFileFolderDialog::kCancel);
    ASSERT_EQ(fake.boxes.size(), 1u);
    EXPECT_EQ(fake.boxes[0].text, "show.prg already exists.\nDo you want to replace it?");
    fake.answer = ui::kResultYes;
    EXPECT_EQ(save.DoModal(), CFileFolderDialog::kOk);
    EXPECT_EQ(save.GetPathName(), existing);

    // A name with its own extension is the chooser's to confirm, and is taken as it is.
    fake.chosenSaveFile = folder / "show.old";
    EXPECT_EQ(save.DoModal(), CFileFolderDialog::kOk);
    EXPECT_EQ(save.GetPathName(), folder / "show.old");
    // Still the two boxes from the No and Yes rounds.
    EXPECT_EQ(fake.boxes.size(), 2u);

    // Without the overwrite flag the existing "show.prg" is accepted with no question.
    CFileFolderDialog quiet(false, "prg", "", 0, "", nullptr);
    fake.chosenSaveFile = folder / "show";
    EXPECT_EQ(quiet.DoModal(), CFileFolderDialog::kOk);
    EXPECT_FALSE(fake.saveRequests.back().confirmOverwrite);
    EXPECT_EQ(fake.boxes.size(), 2u);
}
