// The folder tree's folders without windows: the places, which sub-folders show and in what
// order, names that are not UTF-8, and the list of checked folders handed on.

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "app/import/folder_listing.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;
using folders::FolderEntry;

namespace {

// The tests build small folder trees in a temporary folder and compare what the listing functions
// return with the expected names and paths, in order. Names drops everything but the display
// names, so one comparison covers both which folders are listed and how they are sorted. Paths and
// flags are then checked on the entries themselves. The tree is real, so links, access rights and
// raw bytes in names behave as the file system makes them.
std::vector<std::string> Names(const std::vector<FolderEntry>& entries) {
    std::vector<std::string> names;
    for (const FolderEntry& e : entries) names.push_back(e.name);
    return names;
}

class Folders : public testing::Test {
protected:
    // Creates missing parents too and accepts a folder that is already there, so calls may
    // overlap, as "home" and "home/.config" do.
    std::string Make(const std::string& relative) {
        const std::string path = temp / relative;
        fs::create_directories(path);
        return path;
    }
    // The path must exist, since fs::canonical throws for one that does not.
    std::string Canonical(const std::string& path) { return fs::canonical(path).string(); }
    test::TempFolder temp;
};

}  // namespace

TEST(FolderNames, SortAsTheFileChooserDoes) {
    // Case is ignored and digits compare as numbers, so "img2" comes before "img10" and "x9y"
    // before "x10" (9 < 10). Names that differ only in case still get a fixed order: "Photos"
    // before "photos".
    const struct {
        const char* a;
        const char* b;
    } before[] = {
        {"apple", "Banana"}, {"Apple", "banana"}, {"img2", "img10"},    {"img02", "img10"},
        {"a", "ab"},         {"2019", "2020"},    {"Photos", "photos"}, {"x9y", "x10"},
    };
    for (const auto& c : before) {
        SCOPED_TRACE(std::string(c.a) + " < " + c.b);
        EXPECT_TRUE(folders::FolderNameLess(c.a, c.b));
        // Both directions are tried because a sort needs a strict order: two names must never each
        // come before the other, nor a name before itself.
        EXPECT_FALSE(folders::FolderNameLess(c.b, c.a));
    }
    EXPECT_FALSE(folders::FolderNameLess("same", "same"));
}

TEST_F(Folders, ListsSubFoldersInOrderWithoutDotFoldersOrFiles) {
    for (const char* name : {"b", "A", "img10", "img2", ".hidden", "C/inner", ".dot/inner"}) Make(name);
    temp.Write("file.jpg", "x");
    // A link to a folder is listed like a folder, while one to a file is left out like the file.
    fs::create_directory_symlink(temp / "C", temp / "link");
    fs::create_symlink(temp / "file.jpg", temp / "filelink");

    const std::vector<FolderEntry> entries = folders::ListSubfolders(temp.Path());
    EXPECT_EQ(Names(entries), (std::vector<std::string>{"A", "b", "C", "img2", "img10", "link"}));
    for (const FolderEntry& e : entries) {
        SCOPED_TRACE(e.name);
        EXPECT_EQ(e.path, temp / e.name);
        EXPECT_TRUE(e.utf8);
        // "link" leads to C and so has C's sub-folder "inner", yet its path stays the link's own.
        EXPECT_EQ(e.hasSubfolders, e.name == "C" || e.name == "link");
    }
}

TEST_F(Folders, ANameThatIsNotUtf8ShowsLossilyAndIsMarked) {
    // A lone E9 byte followed by "n" is not valid UTF-8. The shown name gets the replacement
    // character (EF BF BD) for it, while the path keeps the raw byte, without which the folder
    // could not be opened.
    const std::string bad = "bad\xE9name";
    Make(bad + "/sub");
    const std::vector<FolderEntry> entries = folders::ListSubfolders(temp.Path());
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "bad\xEF\xBF\xBDname");
    EXPECT_EQ(entries[0].path, temp / bad);
    EXPECT_FALSE(entries[0].utf8);
    EXPECT_FALSE(folders::ListSubfolders(entries[0].path)[0].utf8);  // the path below it is not UTF-8 either
}

TEST_F(Folders, AnUnreadableOrMissingFolderHasNoSubFolders) {
    EXPECT_TRUE(folders::ListSubfolders(temp / "missing").empty());
    // The sub-folder makes sure that an empty list comes from the missing rights and not from an
    // empty folder.
    const std::string locked = Make("locked/inside");
    (void)locked;
    ::chmod((temp / "locked").c_str(), 0);
    // Some users, root among them, can read a folder whatever its mode, and then there is nothing
    // to test. The rights are put back on both ways out, since a folder without them cannot be
    // emptied.
    if (::access((temp / "locked").c_str(), R_OK) == 0) {
        ::chmod((temp / "locked").c_str(), 0700);
        GTEST_SKIP() << "this user reads every folder";
    }
    EXPECT_TRUE(folders::ListSubfolders(temp / "locked").empty());
    EXPECT_FALSE(folders::HasSubfolders(temp / "locked"));
    ::chmod((temp / "locked").c_str(), 0700);
}

TEST_F(Folders, PlacesAreHomePicturesDesktopVolumesAndTheFileSystem) {
    // Every source is redirected into the temporary folder, so the real home, drives and root of
    // the machine have no influence.
    folders::PlaceSources sources;
    sources.home = Make("home");
    sources.configHome = Make("home/.config");
    Make("home/Bilder");
    Make("home/Desktop");
    Make("media/user/USBSTICK");
    // The folders inside a mount folder are the places, not the mount folder itself, and one that
    // does not exist is passed over.
    sources.mountFolders = {temp / "media/user", temp / "run-media-missing"};
    sources.root = Make("root");
    temp.Write("home/.config/user-dirs.dirs",
               "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
               "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");

    const std::vector<FolderEntry> places = folders::ListPlaces(sources);
    // The pictures folder shows under its name on disk, "Bilder", and keeps its place before the
    // desktop although the file names the desktop first.
    EXPECT_EQ(Names(places),
              (std::vector<std::string>{"Home", "Bilder", "Desktop", "USBSTICK", "File System"}));
    EXPECT_EQ(places[1].path, temp / "home/Bilder");
    EXPECT_EQ(places.back().path, sources.root);

    // A Desktop that is the home folder itself, and a Pictures folder that is missing, are not listed.
    temp.Write("home/.config/user-dirs.dirs",
               "XDG_DESKTOP_DIR=\"$HOME/\"\nXDG_PICTURES_DIR=\"$HOME/Gone\"\n");
    // "$HOME/" counts as the home folder in spite of its slash. The existing Desktop folder is not
    // used instead, because the file has an entry for it.
    EXPECT_EQ(Names(folders::ListPlaces(sources)),
              (std::vector<std::string>{"Home", "USBSTICK", "File System"}));
    // Without the file, the usual names are looked for.
    fs::remove(temp / "home/.config/user-dirs.dirs");
    // "Bilder" is still on disk but no longer found, since only the removed file pointed to it.
    Make("home/Pictures");
    EXPECT_EQ(Names(folders::ListPlaces(sources)),
              (std::vector<std::string>{"Home", "Pictures", "Desktop", "USBSTICK", "File System"}));
}

TEST_F(Folders, CheckedFoldersComeOnceEachWithSubFoldersFirst) {
    const std::string home = Make("home");
    const std::string pictures = Make("home/Pictures");
    const std::string trip = Make("home/Pictures/Trip");
    const std::string other = Make("other");
    // A second way to the same folder: only resolving links shows that the two paths are one.
    fs::create_directory_symlink(pictures, temp / "pictures-link");

    // A folder moves only as far as needed to stand before those that contain it. In {home, other,
    // trip, pictures}, trip goes before home, then pictures before home but behind trip, and other
    // stays last.
    const struct {
        const char* name;
        std::vector<std::string> walk;
        std::vector<std::string> expected;
    } cases[] = {
        {"the tree's own order", {trip, pictures, other}, {trip, pictures, other}},
        {"a folder found twice (under Home and as a place)",
         {pictures, home, temp / "pictures-link"},
         {pictures, home}},
        {"a sub-folder found after its parent elsewhere", {pictures, home, trip}, {trip, pictures, home}},
        {"a parent before two levels below", {home, other, trip, pictures}, {trip, pictures, home, other}},
        {"a folder that went away", {temp / "gone", other}, {other}},
        {"nothing checked", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> expected;
        // The list returns resolved paths, and the temporary folder may itself lie behind a link,
        // so the expected paths are resolved as well.
        for (const std::string& path : c.expected) expected.push_back(Canonical(path));
        EXPECT_EQ(folders::CheckedFolderList(c.walk), expected);
    }
    // A name that only begins like another folder's is not inside it.
    const std::string homeTwo = Make("home2");
    // With a plain comparison of leading characters "home2" would count as lying inside "home" and
    // be moved in front of it.
    EXPECT_EQ(folders::CheckedFolderList({home, homeTwo}),
              (std::vector<std::string>{Canonical(home), Canonical(homeTwo)}));
}
