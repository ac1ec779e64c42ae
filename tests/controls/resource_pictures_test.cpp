/*
 * Holds the picture table in the code against the files the build puts into the program folder.
 * The table maps ids to file names and sizes; ResourcePicturePath turns an id into a path and
 * LoadResourceBitmap into a bitmap, both depending on the program folder set for the process.
 * Tests set that folder first and change it back afterwards. Beyond size and key colour they
 * sample pixels for meaning: which tab is lit, which way an arrow points, and whether decorations
 * have hard edges.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include <wx/image.h>

#include "controls/resource_bitmaps.h"
#include "controls/resource_ids.h"
#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "support/temp_folder.h"

namespace {

// Points the program folder at the one the build lays out, for the test's lifetime.
struct BuiltProgramFolder {
    // Setting the folder in the constructor and undoing it in the destructor covers early returns
    // too: a failed ASSERT leaves the test body, and the destructor still runs.
    BuiltProgramFolder() { sys::SetProgramFolderForTesting(SLIDESHOW_PROGRAM_DIR); }
    ~BuiltProgramFolder() { sys::SetProgramFolderForTesting(""); }
};

}  // namespace

TEST(ResourceTable, IdsAndFilesAreUnique) {
    std::set<int> ids;
    std::set<std::string_view> files;
    for (const res::Picture& p : res::kPictures) {
        // insert reports false in second when the key is already there, so a duplicate id or file
        // name fails at its second entry.
        EXPECT_TRUE(ids.insert(p.id).second) << p.id;
        EXPECT_TRUE(files.insert(p.file).second) << p.file;
        // Compares addresses: the lookup has to return the table's own entry, not an equal one.
        EXPECT_EQ(res::FindPicture(p.id), &p);
    }
    // The hand cursor has an id but no entry in the picture table, so the lookup gives null and
    // callers have to allow for that.
    EXPECT_EQ(res::FindPicture(res::kHandCursor), nullptr);
    for (int i = 0; i < res::kTabStripPages; ++i) EXPECT_NE(res::FindPicture(res::kTabStrip + i), nullptr);
}

TEST(ResourcePictures, TheBuildDrawsEveryPictureAtItsSizeWithKeyedPixels) {
    BuiltProgramFolder folder;
    // Handlers are shared by the whole process and wxImage takes ownership of them, so the PNG one
    // is added when an earlier test has not done so.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    for (const res::Picture& p : res::kPictures) {
        SCOPED_TRACE(std::string(p.file));
        wxImage image;
        ASSERT_TRUE(image.LoadFile(wxString::FromUTF8(ResourcePicturePath(p.id)), wxBITMAP_TYPE_PNG));
        EXPECT_EQ(image.GetWidth(), p.width);
        EXPECT_EQ(image.GetHeight(), p.height);
        // Every picture is transparent at its top-left corner.
        EXPECT_EQ(image.GetRed(0, 0), res::kKeyRed);
        EXPECT_EQ(image.GetGreen(0, 0), res::kKeyGreen);
        EXPECT_EQ(image.GetBlue(0, 0), res::kKeyBlue);
    }
}

TEST(ResourcePictures, EachTabStripLightsItsOwnTab) {
    BuiltProgramFolder folder;
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    // The strip is 524 pixels wide and holds one equal share per page. The division drops any
    // remainder, which moves the sample points by less than a pixel per tab.
    const int tabWidth = 524 / res::kTabStripPages;
    for (int lit = 0; lit < res::kTabStripPages; ++lit) {
        wxImage strip;
        ASSERT_TRUE(
            strip.LoadFile(wxString::FromUTF8(ResourcePicturePath(res::kTabStrip + lit)), wxBITMAP_TYPE_PNG));
        // The lit tab is the brightest near its top edge.
        int brightest = -1, best = -1;
        for (int tab = 0; tab < res::kTabStripPages; ++tab) {
            // Eight pixels in from the tab's left edge and five down, which stays near the top
            // edge, where the lit tab stands out.
            const int x = tab * tabWidth + 8, y = 5;
            const int sum = strip.GetRed(x, y) + strip.GetGreen(x, y) + strip.GetBlue(x, y);
            // On equal brightness the first tab wins, so strips without a lit tab would report 0
            // and fail for the later pages.
            if (sum > best) {
                best = sum;
                brightest = tab;
            }
        }
        EXPECT_EQ(brightest, lit);
    }
}

TEST(ResourcePictures, TheTurnArrowsPointTheWayTheyTurn) {
    // A turn arrow is three quarters of a circle with its head at the upper end of the open
    // side: the head of a left (counter-clockwise) turn points left from the top-left, that
    // of a right turn right from the top-right. The head holds more of the arrow's blue.
    BuiltProgramFolder folder;
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    struct Case {
        int id;
        bool left;
    };
    // The ids have to be in the picture table, since the trace below reads the file name through
    // the pointer FindPicture returns.
    for (const Case c : {Case{197, true}, Case{199, true}, Case{198, true}, Case{201, false},
                         Case{200, false}, Case{202, false}}) {
        SCOPED_TRACE(std::string(res::FindPicture(c.id)->file));
        wxImage image;
        ASSERT_TRUE(image.LoadFile(wxString::FromUTF8(ResourcePicturePath(c.id)), wxBITMAP_TYPE_PNG));
        int topLeft = 0, topRight = 0;
        // Counts in the top half alone, where the head lies. A pixel is the arrow's when blue
        // exceeds red by more than 60 and green by more than 30; the sums are int, so adding to a
        // bright channel cannot wrap.
        for (int y = 0; y < image.GetHeight() / 2; ++y)
            for (int x = 0; x < image.GetWidth(); ++x)
                if (image.GetBlue(x, y) > image.GetRed(x, y) + 60 &&
                    image.GetBlue(x, y) > image.GetGreen(x, y) + 30)
                    ++(x < image.GetWidth() / 2 ? topLeft : topRight);
        if (c.left)
            EXPECT_GT(topLeft, topRight);
        else
            EXPECT_GT(topRight, topLeft);
    }
}

TEST(ResourcePictures, ThePlaceholderIsAn80By60Bitmap) {
    std::string bytes;
    ASSERT_TRUE(
        sys::ReadWholeFile(sys::JoinPath(SLIDESHOW_PROGRAM_DIR "/res", res::kDefaultImageFile), bytes));
    // A BMP starts with a 14-byte file header and a 40-byte info header. The check has to stop the
    // test, as the reads below index into those 54 bytes.
    ASSERT_GE(bytes.size(), 54u);
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    // Joins four bytes, lowest first. The casts matter: a plain char of 0x80 or more may be
    // negative and would set the higher bits.
    auto le32 = [&](std::size_t at) {
        return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8 |
               static_cast<unsigned char>(bytes[at + 2]) << 16 |
               static_cast<unsigned char>(bytes[at + 3]) << 24;
    };
    // Offsets 18 and 22 are the width and height fields of the info header. A positive height
    // means that rows are stored bottom up.
    EXPECT_EQ(le32(18), res::kDefaultImageWidth);
    EXPECT_EQ(le32(22), res::kDefaultImageHeight);
    // 80 pixels of 3 bytes make rows of 240, already a multiple of four, so there is no padding:
    // 54 + 240 x 60 = 14454.
    EXPECT_EQ(bytes.size(), 54u + 80u * 3u * 60u);
}

TEST(ResourcePictures, AMissingPictureLoadsAsInvalid) {
    test::TempFolder empty;
    sys::SetProgramFolderForTesting(empty.Path());
    EXPECT_FALSE(LoadResourceBitmap(res::kOpenProject).IsOk());
    EXPECT_FALSE(LoadResourceBitmap(9999).IsOk());
    // Now the file exists but does not decode, a different failure from the absent file above,
    // with the same invalid bitmap as result.
    empty.Write("res/open_project.png", "not a picture");
    EXPECT_FALSE(LoadResourceBitmap(res::kOpenProject).IsOk());
    sys::SetProgramFolderForTesting("");
    EXPECT_TRUE(ResourcePicturePath(9999).empty());
}

TEST(DecorationPictures, EachCategoryHoldsThreeSquareHardEdgedPicturesWithoutPureBlack) {
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    const std::string root = sys::JoinPath(SLIDESHOW_PROGRAM_DIR, "decorate_pics");
    const std::map<std::string, std::set<std::string>> expected = {
        {"Animal", {"bird.png", "cat.png", "fish.png"}},
        {"Dress", {"bowtie.png", "glasses.png", "hat.png"}},
        {"Face", {"moustache.png", "smile.png", "wink.png"}},
        {"Mark", {"arrow.png", "heart.png", "star.png"}},
        {"Other", {"balloon.png", "flower.png", "frame.png"}},
    };
    for (const auto& [category, files] : expected) {
        const std::string folder = sys::JoinPath(root, category);
        // Directory order is unspecified, so names are gathered in a set. Comparing it with the
        // expected set at the end catches missing and extra files alike.
        std::set<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            found.insert(name);
            SCOPED_TRACE(category + "/" + name);
            // One dot, then exactly "png": the editor lists no other name.
            EXPECT_EQ(name.find('.'), name.size() - 4);
            EXPECT_EQ(name.substr(name.size() - 4), ".png");
            wxImage image;
            ASSERT_TRUE(image.LoadFile(wxString::FromUTF8(entry.path().string()), wxBITMAP_TYPE_PNG));
            ASSERT_EQ(image.GetWidth(), 512);
            ASSERT_EQ(image.GetHeight(), 512);
            // Stops the test when there is no alpha channel, because GetAlpha below needs one.
            ASSERT_TRUE(image.HasAlpha());
            int visible = 0, clear = 0, badAlpha = 0, black = 0;
            for (int y = 0; y < 512; ++y)
                for (int x = 0; x < 512; ++x) {
                    const unsigned char a = image.GetAlpha(x, y);
                    // Edges have to be hard: a pixel is fully clear or fully opaque, with nothing
                    // in between.
                    if (a != 0 && a != 255) ++badAlpha;
                    if (a == 0) {
                        ++clear;
                        continue;
                    }
                    ++visible;
                    if (image.GetRed(x, y) == 0 && image.GetGreen(x, y) == 0 && image.GetBlue(x, y) == 0)
                        ++black;
                }
            EXPECT_EQ(badAlpha, 0);
            EXPECT_EQ(black, 0) << "black would be keyed out on the canvas";
            // Both the shape and the clear part have to cover more than a twentieth of the
            // picture, 13107 pixels, which rules out blank and completely filled ones.
            EXPECT_GT(visible, 512 * 512 / 20);
            EXPECT_GT(clear, 512 * 512 / 20);
            EXPECT_EQ(image.GetAlpha(0, 0), 0) << "the corner is transparent";
            // The frame is hollow, so its centre is clear while a point 40 pixels in from the left
            // edge is on the opaque border.
            if (name == "frame.png") {
                EXPECT_EQ(image.GetAlpha(256, 256), 0) << "a border, clear inside";
                EXPECT_EQ(image.GetAlpha(40, 256), 255);
            }
        }
        EXPECT_EQ(found, files) << category;
    }
}
