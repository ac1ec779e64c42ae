/*
 * Checks the helpers for extensions, picture types, dialog filters, size texts, folder deletion
 * and the link file. The file tests build real files and links in a temporary folder, so results
 * depend on actual disk contents. Deletion is tried against links placed before and during the
 * walk, and what lies outside the tree must survive. RecordingUi catches the message boxes, and
 * two testing hooks redirect the program folder and interrupt the deletion; both hooks are global
 * and are reset by the tests that set them.
 */
#include <gtest/gtest.h>

#include <fnmatch.h>

#include <filesystem>
#include <sstream>

#include "model/file_helpers.h"
#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "platform/ui/ui.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

// An empty field between separators is kept, but a separator at the very end adds no item: "a||b"
// gives three items and "a|" gives one. An empty string gives none.
std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::stringstream in(s);
    for (std::string item; std::getline(in, item, sep);) out.push_back(item);
    return out;
}

// Whether a file name passes one pattern list of a wildcard ("*.a;*.b").
bool Matches(const std::string& patterns, const std::string& name) {
    // With flags 0 the match respects case, so "A.JPG" passes only if the filter has an upper-case
    // pattern for it.
    for (const std::string& p : Split(patterns, ';'))
        if (fnmatch(p.c_str(), name.c_str(), 0) == 0) return true;
    return false;
}

// Installs itself for its own lifetime and answers OK to each message box, keeping the text. The
// destructor installs null and not the previous interface, so two of these must not overlap.
class RecordingUi : public ui::UserInterface {
public:
    RecordingUi() { ui::Install(this); }
    ~RecordingUi() override { ui::Install(nullptr); }
    int MessageBox(const std::string& text, const std::string&, unsigned) override {
        shown.push_back(text);
        return ui::kResultOk;
    }
    std::vector<std::string> shown;
};

}  // namespace

// The search does not stop at the last slash, so a dot in a folder name counts: "/pics/a.b/img"
// gives "b/img". GetImageTypeOfPath is held to a different rule below.
TEST(GetFileExtension, TakesTheTextAfterTheLastDotOfTheWholePath) {
    EXPECT_EQ(GetFileExtension("/pics/a.b/img"), "b/img");
    EXPECT_EQ(GetFileExtension("/pics/photo.JPG"), "JPG");
    EXPECT_EQ(GetFileExtension("/pics/photo"), "");
    EXPECT_EQ(GetFileExtension("name."), "");
}

// The extension must match a whole table name in lower case, so "JPG" and "jpgx" both give 0.
// Several names may share a type, as tif and tiff do with 6.
TEST(GetImageTypeFromExtension, MapsLowerCaseExtensionsOnly) {
    struct Case {
        const char* ext;
        int type;
    };
    const Case cases[] = {
        {"bmp", 1},  {"jpg", 3},  {"jpeg", 3}, {"gif", 2},  {"png", 4},  {"ico", 5},  {"tiff", 6},
        {"tif", 6},  {"tga", 7},  {"pcx", 8},  {"wbmp", 9}, {"wmf", 10}, {"emf", 10}, {"jp2", 11},
        {"j2k", 11}, {"jpc", 12}, {"j2c", 12}, {"pgx", 13}, {"ras", 15}, {"pnm", 14}, {"pgm", 14},
        {"ppm", 14}, {"JPG", 0},  {"Png", 0},  {"", 0},     {"mp3", 0},  {"jpgx", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(GetImageTypeFromExtension(c.ext), c.type) << c.ext;
}

TEST(GetImageTypeOfPath, LooksUpTheFileNamesExtensionInAnyCase) {
    struct Case {
        const char* path;
        int type;
    };
    const Case cases[] = {
        {"/pics/PHOTO.JPG", kImageTypeJpeg},  // lower-cased before the look-up
        {"/pics/photo.Jpeg", kImageTypeJpeg},
        {"/pics/photo.jpe", kImageTypeUnknown},  // not among the table's names
        {"/pics/a.b.png", kImageTypePng},        // the last dot counts
        {"scan.TIF", kImageTypeTiff},
        {"/pics/clip.emf", kImageTypeWmf},
        {"/pics.bmp/photo", kImageTypeUnknown},  // a dot in a folder is no extension
        {"/pics/photo", kImageTypeUnknown},
        {"/pics/photo.", kImageTypeUnknown},
        {"/pics/song.mp3", kImageTypeUnknown},
        {"", kImageTypeUnknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(GetImageTypeOfPath(c.path), c.type);
    }
}

TEST(BuildImageFileFilter, OpenDialogsListAllEightRowsSupportedFirst) {
    // Each row is a description followed by its patterns, so eight rows make 16 parts, with
    // descriptions at the even positions.
    std::vector<std::string> parts = Split(BuildImageFileFilter(true), '|');
    // An ASSERT, because the lines below index into parts and must not run on a shorter list.
    ASSERT_EQ(parts.size(), 16u);
    EXPECT_EQ(parts[0], "Supported files");
    const char* descriptions[] = {"Supported files", "BMP files", "GIF files",  "JPG files",
                                  "PNG files",       "TIF files", "ICON files", "WMF files"};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(parts[2 * i], descriptions[i]);
    // Without the WMF row seven rows remain, which is 14 parts.
    EXPECT_EQ(Split(BuildImageFileFilter(false), '|').size(), 14u);
    EXPECT_EQ(BuildImageFileFilter(false).find("WMF files"), std::string::npos);
    EXPECT_EQ(BuildImageFileFilter(true).find("emf"), std::string::npos) << "EMF pictures cannot be drawn";
}

TEST(BuildImageFileFilter, PatternsMatchUpperAndLowerCaseNames) {
    // Part 1 is the pattern list of the first row, "Supported files".
    const std::string supported = Split(BuildImageFileFilter(true), '|')[1];
    for (const char* name : {"a.jpg", "A.JPG", "b.jpeg", "B.JPEG", "c.png", "C.PNG", "d.tif", "D.TIFF",
                             "e.bmp", "E.BMP", "f.gif", "g.ico", "h.wmf"})
        EXPECT_TRUE(Matches(supported, name)) << name;
    // A bare "jpg" has no dot and so must not pass for a picture.
    for (const char* name : {"a.mp3", "b.txt", "jpg", "i.emf", "I.EMF"})
        EXPECT_FALSE(Matches(supported, name)) << name;
}

// A unit is kept up to and including 1024 of it, and the rest is cut off: 1048576 is still
// "1024KB", and one byte more is "1MB". 5000 bytes are 4.88 KB and give "4KB". A single byte shows
// as 1KB and not 0KB, while zero and negative sizes give "0KB".
TEST(FormatFileSize, TruncatesToTheUnitOfItsRung) {
    struct Case {
        std::int64_t size;
        const char* text;
    };
    const Case cases[] = {
        {-5, "0KB"},         {0, "0KB"},          {1, "1KB"},       {1024, "1KB"},    {1025, "1KB"},
        {5000, "4KB"},       {1048576, "1024KB"}, {1048577, "1MB"}, {5000000, "4MB"}, {1073741824, "1024MB"},
        {1073741825, "1GB"}, {5LL << 30, "5GB"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatFileSize(c.size), c.text) << c.size;
}

TEST(IsImageFile, RecognisesPictureHeadersNotExtensions) {
    test::TempFolder dir;
    // Makes the files longer than their signature; "short.bmp" goes without it and is refused
    // although it starts with BM.
    const std::string pad(64, '\0');
    struct Case {
        const char* name;
        std::string content;
        bool image;
    };
    // The s suffix keeps zero bytes inside a literal; without it "MM\0*" would end after two
    // bytes. The EMF row puts " EMF" at byte 40, after 4 + 36 bytes, and is expected to be
    // refused. The text file named photo.jpg shows that the name does not count.
    const Case cases[] = {
        {"a.bmp", "BM" + pad, true},
        {"b.gif", "GIF89a" + pad, true},
        {"c.jpg", "\xFF\xD8\xFF\xE0"s + pad, true},
        {"d.png", "\x89PNG\r\n\x1A\n"s + pad, true},
        {"e.tif", "II*\0"s + pad, true},
        {"f.tif", "MM\0*"s + pad, true},
        {"g.ico", "\0\0\1\0\1\0"s + pad, true},
        {"h.wmf", "\xD7\xCD\xC6\x9A"s + pad, true},
        {"i.emf", "\1\0\0\0"s + std::string(36, '\0') + " EMF" + pad, false},
        {"photo.jpg", "this is a text file, not a picture", false},
        {"song.mp3", "ID3\3\0" + pad, false},
        {"empty.png", "", false},
        {"short.bmp", "BM", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsImageFile(dir.Write(c.name, c.content)), c.image) << c.name;
    EXPECT_FALSE(IsImageFile(dir / "missing.jpg"));
    EXPECT_FALSE(IsImageFile(dir.Path()));
}

TEST(DeleteFolderTree, RemovesNestedFoldersAndFiles) {
    test::TempFolder dir;
    dir.Write("tree/a.txt", "a");
    dir.Write("tree/sub/b.txt", "b");
    dir.Write("tree/sub/deeper/c.txt", "c");
    fs::create_directories(dir / "tree/empty");
    // The result is 1 when the tree was removed and 0 when there was nothing to remove, so a
    // second call gives 0.
    EXPECT_EQ(DeleteFolderTree(dir / "tree"), 1);
    EXPECT_FALSE(fs::exists(dir / "tree"));
    EXPECT_EQ(DeleteFolderTree(dir / "tree"), 0);
    EXPECT_EQ(DeleteFolderTree(dir / "never-was"), 0);
}

TEST(DeleteFolderTree, NeverFollowsALinkOutOfTheTree) {
    test::TempFolder dir;
    dir.Write("outside/precious.txt", "keep me");
    dir.Write("tree/a.txt", "a");
    fs::create_directory_symlink(dir / "outside", dir / "tree/link-to-outside");
    fs::create_symlink(dir / "outside/precious.txt", dir / "tree/file-link");
    // The links are removed as entries of the tree, while the folder and file they point to stay.
    EXPECT_EQ(DeleteFolderTree(dir / "tree"), 1);
    EXPECT_FALSE(fs::exists(dir / "tree"));
    EXPECT_EQ(test::ReadFile(dir / "outside/precious.txt"), "keep me");
    // A link given as the folder itself is not walked either.
    fs::create_directory_symlink(dir / "outside", dir / "top-link");
    EXPECT_EQ(DeleteFolderTree(dir / "top-link"), 0);
    EXPECT_TRUE(fs::exists(dir / "outside/precious.txt"));
}

// A trailing slash makes the system resolve a link to its target folder, so "link/" could pass for
// a real folder unless the slashes are dealt with first.
TEST(DeleteFolderTree, ALinkWithATrailingSlashIsNotWalked) {
    test::TempFolder dir;
    dir.Write("outside/precious.txt", "keep me");
    dir.Write("outside/sub/deeper.txt", "keep me too");
    fs::create_directory_symlink(dir / "outside", dir / "link");
    for (const char* given : {"link/", "link//"}) {
        SCOPED_TRACE(given);
        EXPECT_EQ(DeleteFolderTree(dir / given), 0);
        EXPECT_EQ(test::ReadFile(dir / "outside/precious.txt"), "keep me");
        EXPECT_EQ(test::ReadFile(dir / "outside/sub/deeper.txt"), "keep me too");
    }
    // A real folder with a trailing slash still goes.
    dir.Write("tree/a.txt", "a");
    EXPECT_EQ(DeleteFolderTree(dir / "tree/"), 1);
    EXPECT_FALSE(fs::exists(dir / "tree"));
}

namespace {

// The hook receives only the folder's path, so the target reaches it through this global, which
// must be set before the deletion starts.
std::string g_swapTarget;

// Swaps a sub-folder named "sub" for a link to g_swapTarget just before the walk enters it.
void SwapSubFolderForLink(const std::string& folder) {
    // The size is checked first because size() - 4 would wrap around for a shorter path and make
    // compare throw.
    if (folder.size() < 4 || folder.compare(folder.size() - 4, 4, "/sub") != 0) return;
    // The name must be free before a link can be created under it.
    fs::remove_all(folder);
    fs::create_directory_symlink(g_swapTarget, folder);
}

}  // namespace

TEST(DeleteFolderTree, ASubFolderSwappedForALinkWhileItRunsIsNotFollowed) {
    test::TempFolder dir;
    dir.Write("outside/precious.txt", "keep me");
    dir.Write("tree/a.txt", "a");
    dir.Write("tree/sub/b.txt", "b");
    g_swapTarget = dir / "outside";
    // The swap falls between finding "sub" and entering it, the moment when an earlier check of
    // its type is out of date.
    sys::SetBeforeEnteringFolderHookForTesting(&SwapSubFolderForLink);
    const int result = DeleteFolderTree(dir / "tree");
    // Removed before the expectations, so the hook cannot act on a later deletion.
    sys::SetBeforeEnteringFolderHookForTesting(nullptr);
    EXPECT_EQ(result, 1);
    // symlink_status looks at the entry itself, so a dangling link left behind would be noticed as
    // well.
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "tree")));
    EXPECT_EQ(test::ReadFile(dir / "outside/precious.txt"), "keep me");
}

TEST(ReadLinkIni, ReadsTheLinkSectionOfTheProgramFolder) {
    test::TempFolder dir;
    RecordingUi ui;
    sys::SetProgramFolderForTesting(dir.Path());
    std::string value;
    // With no file yet, the call returns 1 and shows one message naming the path it tried.
    EXPECT_EQ(ReadLinkIni("Home", value), 1);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0], "Could not find file " + dir.Path() + "/link.ini!");

    // The same key stands in another section first, so a search that ignored sections would return
    // "wrong". Spaces, quotes and the carriage return must not end up in the value.
    dir.Write("link.ini", "[Other]\nHome=wrong\n[link]\r\nhome = \"https://example.org/a\"\r\nEmpty=\n");
    EXPECT_EQ(ReadLinkIni("Home", value), 0);
    EXPECT_EQ(value, "https://example.org/a");
    // An empty value counts as an error in the file and not as success.
    EXPECT_EQ(ReadLinkIni("Empty", value), 1);
    EXPECT_EQ(ui.shown.back(), "File " + dir.Path() + "/link.ini is incorrect!");
    // The section is now spelled "Link", so its case does not matter, and the 400 letters are cut
    // to 255.
    dir.Write("link.ini", "[Link]\nLong=" + std::string(400, 'x') + "\n");
    EXPECT_EQ(ReadLinkIni("Long", value), 0);
    EXPECT_EQ(value.size(), 255u);
    // The program folder is global, and this temporary one is about to go away.
    sys::SetProgramFolderForTesting("");
}
