// The help book that ships in the program folder: its start topic, and every page and link
// it names, are there.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "app/help_manual.h"
#include "controls/size_meter_geometry.h"
#include "model/preferences.h"
#include "platform/sys/paths.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

const fs::path kBook = fs::path(SLIDESHOW_DATA_DIR) / HelpManual::kBookFile;

// The book's [FILES] section.
std::vector<std::string> BookPages() {
    std::vector<std::string> pages;
    const std::string text = test::ReadFile(kBook.string());
    const std::size_t files = text.find("[FILES]\n");
    std::size_t at = files == std::string::npos ? text.size() : files + 8;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        const std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (line.starts_with("[")) break;
        if (!line.empty()) pages.push_back(line);
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return pages;
}

// Every local target a file links to (href="..." and Local values), without its anchor.
std::vector<std::string> LinksOf(const fs::path& file) {
    std::vector<std::string> links;
    const std::string text = test::ReadFile(file.string());
    static const std::regex link(R"re((?:href|name="Local" value)="([^"#:]+)(?:#[^"]*)?")re");
    for (std::sregex_iterator it(text.begin(), text.end(), link), end; it != end; ++it)
        links.push_back((*it)[1]);
    return links;
}

TEST(HelpBook, HoldsTheStartTopicAndEveryPageItNames) {
    const std::vector<std::string> pages = BookPages();
    ASSERT_FALSE(pages.empty());
    EXPECT_NE(std::find(pages.begin(), pages.end(), std::string(HelpManual::kStartTopic)), pages.end());
    for (const std::string& page : pages)
        EXPECT_TRUE(fs::is_regular_file(kBook.parent_path() / page)) << page;
    EXPECT_NE(test::ReadFile(kBook.string()).find("Default topic=" + std::string(HelpManual::kStartTopic)),
              std::string::npos);
}

// Every picture a page shows (src="..."), relative to the page's folder.
std::vector<std::string> PicturesOf(const fs::path& file) {
    std::vector<std::string> pictures;
    const std::string text = test::ReadFile(file.string());
    static const std::regex picture(R"re(<img[^>]*\ssrc="([^"]*)")re");
    for (std::sregex_iterator it(text.begin(), text.end(), picture), end; it != end; ++it)
        pictures.push_back((*it)[1]);
    return pictures;
}

// Every local target with an anchor (page#anchor) a file links to.
std::vector<std::pair<std::string, std::string>> AnchoredLinksOf(const fs::path& file) {
    std::vector<std::pair<std::string, std::string>> links;
    const std::string text = test::ReadFile(file.string());
    static const std::regex link(R"re((?:href|name="Local" value)="([^"#:]*)#([^"]+)")re");
    for (std::sregex_iterator it(text.begin(), text.end(), link), end; it != end; ++it)
        links.emplace_back((*it)[1], (*it)[2]);
    return links;
}

TEST(HelpBook, EveryLinkLeadsToAPageOfTheBookAndItsAnchor) {
    const fs::path folder = kBook.parent_path();
    std::vector<fs::path> files = {folder / "contents.hhc", folder / "index.hhk"};
    for (const std::string& page : BookPages()) files.push_back(folder / page);
    EXPECT_GE(LinksOf(folder / "contents.hhc").size(), 3u);
    for (const fs::path& file : files) {
        ASSERT_TRUE(fs::is_regular_file(file)) << file;
        // The contents and the index name pages from the book's folder, pages from their own.
        const fs::path base = file.extension() == ".htm" ? file.parent_path() : folder;
        for (const std::string& link : LinksOf(file))
            EXPECT_TRUE(fs::is_regular_file(base / link)) << link << " in " << file;
        for (const auto& [page, anchor] : AnchoredLinksOf(file)) {
            const fs::path target = page.empty() ? file : base / page;
            if (!fs::is_regular_file(target)) continue;  // told above
            EXPECT_NE(test::ReadFile(target.string()).find("<a name=\"" + anchor + "\""), std::string::npos)
                << page << "#" << anchor << " in " << file;
        }
    }
}

TEST(HelpBook, EveryPictureOfAPageIsASmallPngOfTheBook) {
    const fs::path folder = kBook.parent_path();
    int pictures = 0;
    for (const std::string& page : BookPages()) {
        const fs::path file = folder / page;
        for (const std::string& picture : PicturesOf(file)) {
            SCOPED_TRACE(picture + " in " + page);
            ++pictures;
            const fs::path path = file.parent_path() / picture;
            ASSERT_TRUE(fs::is_regular_file(path));
            EXPECT_EQ(path.extension(), ".png");
            const std::string bytes = test::ReadFile(path.string());
            ASSERT_GE(bytes.size(), 24u);
            EXPECT_EQ(bytes.substr(1, 3), "PNG");
            // Width and height from the header: no wider than a help window shows whole.
            const auto be32 = [&](std::size_t at) {
                return static_cast<unsigned char>(bytes[at]) << 24 |
                       static_cast<unsigned char>(bytes[at + 1]) << 16 |
                       static_cast<unsigned char>(bytes[at + 2]) << 8 |
                       static_cast<unsigned char>(bytes[at + 3]);
            };
            EXPECT_LE(be32(16), 600);
            EXPECT_LE(be32(20), 600);
            EXPECT_LE(bytes.size(), 300u * 1024u);
        }
    }
    EXPECT_GT(pictures, 0);
}

TEST(HelpBook, EveryPageAndDialogHasATopicThatIsNoLongerAPromise) {
    const std::vector<std::string> pages = BookPages();
    for (const char* topic :
         {"Slideshow/Slideshow Page.htm", "Effects/Effects Page.htm", "Music/Music Page.htm",
          "Output/Output Page.htm", "Effects/Transition Settings.htm", "GettingStart/Settings.htm",
          "Dialogs/Import Folders.htm", "Dialogs/Tip of the Day.htm", "Dialogs/About.htm",
          "Slideshow/Photo Editor.htm"})
        EXPECT_NE(std::find(pages.begin(), pages.end(), std::string(topic)), pages.end()) << topic;
    const fs::path folder = kBook.parent_path();
    for (const std::string& page : pages) {
        const std::string text = test::ReadFile((folder / page).string());
        for (const char* stale : {"being built", "not built yet", "only its name", "cannot be chosen yet",
                                  "no movie can be made", "does not do yet"})
            EXPECT_EQ(text.find(stale), std::string::npos) << stale << " in " << page;
    }
}

TEST(HelpBook, TheContentsFollowThePagesInTheirOrder) {
    // The main window first, then each page with the windows it opens, in the tab strip's
    // order, then Settings and the smaller dialogs.
    const std::vector<std::string> expected = {"GettingStart/Getting Starte.htm",
                                               "GettingStart/Main Window.htm",
                                               "GettingStart/Projects.htm",
                                               "GettingStart/Project Tree.htm",
                                               "Slideshow/Slideshow Page.htm",
                                               "Slideshow/Picture Lists.htm",
                                               "Slideshow/Photo Editor.htm",
                                               "PhotoEditor/Editing the Picture.htm",
                                               "Effects/Effects Page.htm",
                                               "Effects/Storyboard.htm",
                                               "Effects/Transition Settings.htm",
                                               "Music/Music Page.htm",
                                               "Output/Output Page.htm",
                                               "GettingStart/Settings.htm",
                                               "Dialogs/Import Folders.htm",
                                               "Dialogs/Tip of the Day.htm",
                                               "Dialogs/About.htm"};
    EXPECT_EQ(LinksOf(kBook.parent_path() / "contents.hhc"), expected);
}

// What a topic says that can be read from the program is checked against the program: the name
// a new project's first save takes, the folder a run keeps its files in when it cannot write the
// program's folder, the size meter's words. What the windows do is their window tests' to show.
// A sentence may wrap anywhere: the page's runs of blanks and line ends count as one blank.
TEST(HelpBook, TopicsSayWhatTheProgramReadsAsItDoes) {
    const fs::path folder = kBook.parent_path();
    const auto page = [&](const char* name) {
        return std::regex_replace(test::ReadFile((folder / name).string()), std::regex(R"(\s+)"), " ");
    };
    const std::string projects = page("GettingStart/Projects.htm");

    test::TempFolder fresh;
    CPreferences preferences;
    preferences.SetDataFolder(fresh.Path());
    preferences.UpdateProjectFileName();
    const std::string firstSave = fs::path(preferences.m_projectFile).filename().string();
    EXPECT_NE(projects.find("a new project is saved as <tt>" + firstSave + "</tt>"), std::string::npos)
        << firstSave;

    const std::string home = "/home/ann";
    std::string data = sys::UserDataFolder(sys::kProgramDataName, nullptr, home.c_str());
    ASSERT_TRUE(data.starts_with(home + "/"));
    data = "~" + data.substr(home.size(), data.size() - home.size() - 1);
    EXPECT_NE(projects.find("in your own data folder, <tt>" + data + "</tt>"), std::string::npos) << data;

    // The meter's text with its second number left out.
    std::string meter = size_meter::MeterText(4500, 12);
    meter.replace(meter.find("12.00"), 5, "...");
    while (meter.ends_with(' ')) meter.pop_back();
    EXPECT_NE(page("GettingStart/Main Window.htm").find("\"" + meter + "\""), std::string::npos) << meter;
}

// What a topic once said that the program no longer does stays out of the book.
TEST(HelpBook, NoTopicSaysWhatTheProgramNoLongerDoes) {
    const struct {
        const char* page;
        const char* untrue;
    } cases[] = {
        {"GettingStart/Settings.htm", "points the output folder back"},
        {"GettingStart/Projects.htm", "project1.prg"},
        {"GettingStart/Projects.htm", "(or the next free number) in the program's folder."},
        {"GettingStart/Projects.htm", "and keeps the working files"},
        {"GettingStart/Main Window.htm", "the project's length beside it"},
        {"Slideshow/Photo Editor.htm", "new texts take it as well"},
        {"Effects/Transition Settings.htm", "OK then keeps the first value of the set"},
        {"Output/Output Page.htm", "says \"Make video files failed!\"."},
        {"Output/Output Page.htm", "how many MB are free.</p>"},
    };
    const fs::path folder = kBook.parent_path();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        const std::string text =
            std::regex_replace(test::ReadFile((folder / c.page).string()), std::regex(R"(\s+)"), " ");
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text.find(c.untrue), std::string::npos) << c.untrue;
    }
}

TEST(HelpBook, NoTopicNamesAControlTheWindowsDoNotShow) {
    // The thumbnail sizes hang on a button the slideshow page hides: its display mode menu
    // offers "Big thumbnail" and "Detail list" only.
    const char* const hidden[] = {"40X30", "80X60", "160X120", "320X240", "box sizes"};
    const fs::path folder = kBook.parent_path();
    for (const std::string& page : BookPages()) {
        const std::string text = test::ReadFile((folder / page).string());
        for (const char* name : hidden)
            EXPECT_EQ(text.find(name), std::string::npos) << name << " in " << page;
    }
}

}  // namespace
