/*
 * Checks that a folder counts as owned only while it carries the marker file left by the
 * OwnedFolders object that made it. Deleting goes through the same test of ownership, so a folder
 * that was there before, or whose marker was removed, altered or replaced by a link, must survive
 * the delete calls.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "model/owned_folders.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

TEST(OwnedFolders, OnlyAFolderMadeHereIsOwned) {
    test::TempFolder dir;
    fs::create_directory(dir / "existing");
    OwnedFolders folders;
    EXPECT_TRUE(folders.Create(dir / "made"));
    // Creating a folder that already exists succeeds without making it owned, so a true result
    // does not permit deletion.
    EXPECT_TRUE(folders.Create(dir / "existing"));
    // The parent is missing and is not created along the way.
    EXPECT_FALSE(folders.Create(dir / "missing/deeper"));
    EXPECT_TRUE(folders.Owns(dir / "made"));
    // Other spellings of the same path have to be recognised too.
    EXPECT_TRUE(folders.Owns(dir / "made/"));
    EXPECT_TRUE(folders.Owns(dir.Path() + "/./made"));
    EXPECT_FALSE(folders.Owns(dir / "existing"));
    EXPECT_FALSE(folders.DeleteTree(dir / "existing"));
    EXPECT_FALSE(folders.RemoveIfEmpty(dir / "existing"));
    EXPECT_TRUE(fs::is_directory(dir / "existing"));
    EXPECT_TRUE(folders.DeleteTree(dir / "made"));
    EXPECT_FALSE(fs::exists(dir / "made"));
}

TEST(OwnedFolders, AFolderWhoseMarkerIsGoneOrChangedIsNoLongerOwned) {
    test::TempFolder dir;
    OwnedFolders folders;
    for (const char* name : {"removed", "changed", "linked"}) ASSERT_TRUE(folders.Create(dir / name));
    const std::string marker = std::string("/") + OwnedFolders::kMarkerName;
    fs::remove(dir / "removed" + marker);
    std::ofstream(dir / "changed" + marker) << "something else";
    fs::copy_file(dir / "linked" + marker, dir / "elsewhere");  // the right text, but behind a link
    fs::remove(dir / "linked" + marker);
    fs::create_symlink(dir / "elsewhere", dir / "linked" + marker);
    for (const char* name : {"removed", "changed", "linked"}) {
        EXPECT_FALSE(folders.Owns(dir / name)) << name;
        EXPECT_FALSE(folders.DeleteTree(dir / name)) << name;
        EXPECT_TRUE(fs::is_directory(dir / name)) << name;
    }
}

TEST(OwnedFolders, RemoveIfEmptyKeepsAFolderThatHoldsAnything) {
    test::TempFolder dir;
    OwnedFolders folders;
    ASSERT_TRUE(folders.Create(dir / "out"));
    dir.Write("out/movie.mpg", "x");
    EXPECT_FALSE(folders.RemoveIfEmpty(dir / "out"));
    EXPECT_TRUE(folders.Owns(dir / "out"));
    fs::remove(dir / "out/movie.mpg");
    // The marker is still inside; it does not count as content.
    EXPECT_TRUE(folders.RemoveIfEmpty(dir / "out"));
    EXPECT_FALSE(fs::exists(dir / "out"));
}

}  // namespace
