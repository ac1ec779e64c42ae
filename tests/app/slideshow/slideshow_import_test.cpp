/*
 * Tests the import of picture folders as slideshows, first the helpers that need no project, then
 * whole imports. The helpers turn a folder path into a name, tell picture files by extension, list
 * a folder, build fallback names and format a duration. The import tests share a fixture that
 * holds a project, picture folders on disk and a recorder of message boxes. Init comes first in
 * each of them; ImportFolders then runs on folders written by the fixture, and the outcome flags,
 * slideshow names, picture counts and boxes are checked together.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/slideshow/slideshow_import.h"
#include "model/project_manager.h"
#include "model/slideshow.h"
#include "platform/image/image_file.h"
#include "project_test.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// A trailing slash does not make an empty name: "/home/ann/Holiday/" still gives "Holiday". A path
// of slashes alone has no last component, so it gets the fixed name "root".
TEST(FolderNameTest, TakesTheLastComponentAndNamesTheRootRoot) {
    const struct {
        const char* folder;
        const char* name;
    } cases[] = {
        {"/home/ann/Holiday", "Holiday"},
        {"/home/ann/Holiday/", "Holiday"},
        {"Holiday", "Holiday"},
        {"/", "root"},
        {"//", "root"},
        {"/a b/Ünï", "Ünï"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(GetFolderName(c.folder), c.name);
    }
}

// A bare "jpg" without a dot counts as a match, while "a." and an empty path do not. Only the end
// of the last component matters, so "/photos.jpg/readme" is refused in spite of the dot in its
// folder.
TEST(ImageExtensionTest, MatchesTheNineExtensionsInAnyCaseButNotEmf) {
    for (const char* path : {"a.bmp", "a.GIF", "a.Jpg", "a.jpeg", "a.PNG", "a.tif", "a.tiff", "a.ico",
                             "a.wmf", "/x.y/b.jpg", "jpg"}) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(IsImageFileExtension(path));
    }
    for (const char* path : {"a.txt", "a.jpg.txt", "/photos.jpg/readme", "a.", "", "a.emf", "a.EMF"}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(IsImageFileExtension(path));
    }
}

TEST(ListImageFilesTest, ListsPictureFilesByNameSkippingFoldersAndKeepingTheWorkingDirectory) {
    test::TempFolder dir;
    for (const char* name : {"b.JPG", "a.png", "C.bmp", "notes.txt", "noext"}) dir.Write(name, "x");
    fs::create_directory(dir / "folder.jpg");
    dir.Write("other/inside.png", "x");
    // Links are judged by what they lead to: linked.png leads to a folder and is left out,
    // link.gif leads to a file and is listed.
    fs::create_directory_symlink(dir / "other", dir / "linked.png");
    fs::create_symlink(dir / "a.png", dir / "link.gif");
    const fs::path before = fs::current_path();

    // The order is by byte value, so "C.bmp" comes before "a.png". The listing does not go down
    // into "other".
    EXPECT_EQ(ListImageFiles(dir.Path()),
              (std::vector<std::string>{dir / "C.bmp", dir / "a.png", dir / "b.JPG", dir / "link.gif"}));
    EXPECT_EQ(fs::current_path(), before);
    // A missing folder, or a file given in place of a folder, yields an empty list.
    EXPECT_TRUE(ListImageFiles(dir / "missing").empty());
    EXPECT_TRUE(ListImageFiles(dir / "a.png").empty());
}

// Attempt n keeps at most 15 - n characters of the name and adds n pluses. "Trip" at attempt 11
// fits whole (4 + 11 = 15); at attempt 12 only 3 characters stay, giving "Tri" and 12 pluses.
// Attempt 15 would leave nothing of the name, so it gives an empty string, as a negative one does.
// Length is counted in characters, not UTF-8 bytes, which the umlaut row checks.
TEST(SlideshowNameAttemptTest, AppendsPlusesWhileShortThenReplacesTheLastCharacters) {
    const struct {
        const char* name;
        int attempt;
        const char* result;
    } cases[] = {
        {"Trip", 0, "Trip"},
        {"Trip", 1, "Trip+"},
        {"Trip", 11, "Trip+++++++++++"},
        {"Trip", 12, "Tri++++++++++++"},
        {"Trip", 14, "T++++++++++++++"},
        {"ABCDEFGHIJKLMNOPQRST", 0, "ABCDEFGHIJKLMNO"},
        {"ABCDEFGHIJKLMNOPQRST", 1, "ABCDEFGHIJKLMN+"},
        {"ÄÖÜäöüßÄÖÜäöüßÄÖÜ", 1, "ÄÖÜäöüßÄÖÜäöüß+"},
        {"Trip", 15, ""},
        {"Trip", -1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.attempt));
        EXPECT_EQ(SlideshowNameAttempt(c.name, c.attempt), c.result);
    }
}

// 3725 seconds are 3600 + 2 * 60 + 5, so 01:02:05. Hours do not wrap into days and may take three
// digits.
TEST(TotalDurationTextTest, ShowsHoursMinutesAndSeconds) {
    EXPECT_EQ(TotalDurationText(0), "Total Duration 00:00:00");
    EXPECT_EQ(TotalDurationText(3725), "Total Duration 01:02:05");
    EXPECT_EQ(TotalDurationText(360000), "Total Duration 100:00:00");
}

// A project in a temporary program folder whose pictures last 5 + 2 seconds each.
class FolderImportTest : public slideshow_test::ProjectTest {
protected:
    void Init(const test::ProfileRates& rates = {}) {
        InitProject(rates);
        pm.GetDefaults().GetEffect().SetPictureSeconds(5);
        pm.GetDefaults().GetEffect().SetTransitionSeconds(2);
        // Boxes shown during setup are dropped, so that the tests count those of the import alone.
        ui.boxes.clear();
    }

    // A folder of `count` small pictures (and a text file) under the pictures folder.
    std::string Folder(const std::string& path, int count) {
        // The folder is made even for a count of 0, which gives a folder that exists but holds no
        // picture.
        fs::create_directories(pictures / path);
        for (int i = 0; i < count; ++i)
            test::WritePicture(pictures, path + "/p" + std::to_string(i) + ".bmp");
        pictures.Write(path + "/readme.txt", "x");
        return pictures / path;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& s : pm.GetSlideshows()) names.push_back(s->GetName());
        return names;
    }
    std::vector<int> Counts() const {
        std::vector<int> counts;
        for (const auto& s : pm.GetSlideshows()) counts.push_back(s->GetPictureCount());
        return counts;
    }
};

TEST_F(FolderImportTest, NamesSlideshowsAfterTheirFoldersAndSkipsFoldersWithoutPictures) {
    Init();
    const std::vector<std::string> folders = {Folder("a/Holiday", 2), Folder("empty", 0),
                                              Folder("b/Holiday", 1), Folder("c/TwentyCharactersLong", 1),
                                              Folder("d/TwentyCharactersLong", 1)};
    const FolderImportOutcome outcome = ImportFolders(pm, folders);

    EXPECT_TRUE(outcome.imported);
    EXPECT_FALSE(outcome.ended);
    // The second "Holiday" finds its name taken and moves on to attempt 1. The 20-character name
    // is cut to 15 first, so the two long folders clash only after the cut, and the plus replaces
    // the last character.
    EXPECT_EQ(Names(),
              (std::vector<std::string>{"Holiday", "Holiday+", "TwentyCharacter", "TwentyCharacte+"}));
    EXPECT_EQ(Counts(), (std::vector<int>{2, 1, 1, 1}));
    // The slideshow added last becomes the current one.
    EXPECT_EQ(pm.GetCurrentSlideshowIndex(), 3);
    for (const auto& s : pm.GetSlideshows()) EXPECT_EQ(s->GetAudioCount(), 1) << s->GetName();
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(FolderImportTest, PicturesThatCannotBeReadAreRefusedAndNamedInOneBoxAfterEveryFolder) {
    Init();
    const std::string a = Folder("a/Trip", 1), b = Folder("b/Home", 1);
    image::Raster photo = image::Raster::Create(200, 150, image::PixelFormat::kBgr24);
    // Varied bytes give the JPEG real picture data, so that cutting off its last quarter loses
    // part of the picture.
    for (std::size_t i = 0; i < photo.SizeBytes(); ++i)
        photo.Data()[i] = static_cast<std::uint8_t>(i * 7 % 251);
    std::string jpeg;
    ASSERT_TRUE(image::EncodeImage(photo, image::kImageTypeJpeg, jpeg));
    pictures.Write("a/Trip/whole.jpg", jpeg);
    pictures.Write("a/Trip/cut.jpg", jpeg.substr(0, jpeg.size() * 3 / 4));
    pictures.Write("b/Home/empty.bmp", "");
    // The explicit length 4 keeps the zero bytes, which would otherwise end the string at the
    // first of them.
    pictures.Write("b/Home/drawing.emf", std::string("\1\0\0\0", 4) + std::string(36, '\0') + " EMF");
    // Folder a yields p0.bmp, whole.jpg and cut.jpg; folder b yields p0.bmp alone, as empty.bmp is
    // refused.
    ImportFolders(pm, {a, b});
    // A cut JPEG is taken: it shows as far as libjpeg decodes it, and the box says so.
    EXPECT_EQ(Counts(), (std::vector<int>{3, 1}));
    ASSERT_EQ(ui.boxes.size(), 1u);
    const std::string& text = ui.boxes[0].text;
    EXPECT_NE(text.find("they decode:\n\ncut.jpg"), std::string::npos) << text;
    EXPECT_EQ(text.find("whole.jpg"), std::string::npos) << text;
    EXPECT_NE(text.find("\nempty.bmp: the file is empty"), std::string::npos) << text;
    EXPECT_EQ(text.find("drawing.emf"), std::string::npos) << "EMF pictures are not listed at all";
}

TEST_F(FolderImportTest, NothingImportedFromFoldersWithoutPictures) {
    Init();
    // A missing folder is passed over like one without pictures, without a box.
    const FolderImportOutcome outcome = ImportFolders(pm, {Folder("empty", 0), pictures / "missing"});
    EXPECT_FALSE(outcome.imported);
    EXPECT_EQ(pm.GetSlideshowCount(), 0);
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(FolderImportTest, PastTheSizeLimitKeepsWhatFitsSaysSoOnceAndSkipsTheLaterFolders) {
    // About 200 MB a second: three pictures of 7 seconds (21 seconds) fit, a fourth (28) does
    // not, nor does a further slideshow's first picture.
    Init({1560000, 224, "25"});
    const FolderImportOutcome outcome = ImportFolders(pm, {Folder("big", 5), Folder("later", 1)});

    EXPECT_TRUE(outcome.imported);
    EXPECT_TRUE(outcome.sizeLimitReached);
    EXPECT_TRUE(outcome.ended);
    EXPECT_EQ(Names(), (std::vector<std::string>{"big"}));
    EXPECT_EQ(Counts(), (std::vector<int>{3}));
    EXPECT_LE(pm.GetProjectSizeMB(), CProjectManager::kMaxSizeMB);
    EXPECT_EQ(test::BoxTexts(ui),
              (std::vector<std::string>{"Add too many images then output disk can contain!"}));
}

TEST_F(FolderImportTest, AFullProjectStillSaysTheLimitWasReached) {
    // By the scale of the test above this is about 295 MB a second, or some 2,060 MB a picture:
    // two fit and a third does not, leaving no room for another.
    Init({2300000, 224, "25"});
    ASSERT_TRUE(ImportFolders(pm, {Folder("big", 3)}).imported);
    // Whatever the first import showed must go, or the count below would include it.
    ui.boxes.clear();

    const FolderImportOutcome outcome = ImportFolders(pm, {Folder("more", 2)});
    EXPECT_FALSE(outcome.imported);
    EXPECT_TRUE(outcome.sizeLimitReached);
    // No empty "more" slideshow stays behind when its first picture does not fit.
    EXPECT_EQ(Names(), (std::vector<std::string>{"big"}));
    EXPECT_EQ(ui.boxes.size(), 1u);
}

TEST_F(FolderImportTest, AtFiftySlideshowsTheImportEndsAfterTheModelsBox) {
    Init();
    for (int i = 0; i < CProjectManager::kMaxSlideshows; ++i)
        ASSERT_EQ(pm.AddSlideshow("S" + std::to_string(i)), 0);
    const FolderImportOutcome outcome = ImportFolders(pm, {Folder("one", 1), Folder("two", 1)});

    EXPECT_FALSE(outcome.imported);
    EXPECT_TRUE(outcome.ended);
    EXPECT_EQ(pm.GetSlideshowCount(), CProjectManager::kMaxSlideshows);
    // Two folders were given but there is one box: the first refusal ends the import.
    EXPECT_EQ(test::BoxTexts(ui), (std::vector<std::string>{"get to Max slideshow count 50!"}));
}

TEST_F(FolderImportTest, AFolderWithoutAFreeNameIsSkippedAndNamedInOneBox) {
    Init();
    // Takes every name the import could try for a "Trip" folder, from "Trip" through "Trip+"
    // onwards.
    for (int attempt = 0; attempt < kSlideshowNameAttempts; ++attempt)
        ASSERT_EQ(pm.AddSlideshow(SlideshowNameAttempt("Trip", attempt)), 0);
    const std::string trip = Folder("Trip", 1);
    const FolderImportOutcome outcome = ImportFolders(pm, {trip, Folder("x/Trip", 1), Folder("Other", 1)});

    EXPECT_TRUE(outcome.imported);
    EXPECT_EQ(outcome.unnamed, (std::vector<std::string>{trip, pictures / "x/Trip"}));
    // Only "Other" was added: a folder without a free name does not stop those after it.
    EXPECT_EQ(pm.GetSlideshowCount(), kSlideshowNameAttempts + 1);
    EXPECT_EQ(Names().back(), "Other");
    ASSERT_EQ(ui.boxes.size(), 1u);
    // The slash binds tighter than the plus, so this looks for both full paths on consecutive
    // lines.
    EXPECT_NE(ui.boxes[0].text.find(trip + "\n" + pictures / "x/Trip"), std::string::npos)
        << ui.boxes[0].text;
}

}  // namespace
