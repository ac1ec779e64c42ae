// The help book that ships in the program folder: its start topic, and every page and link
// it names, are there.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "app/help_manual.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

const fs::path kBook = fs::path(SLIDESHOW_DATA_DIR) / CHelpManual::kBookFile;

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
    EXPECT_NE(std::find(pages.begin(), pages.end(), std::string(CHelpManual::kStartTopic)), pages.end());
    for (const std::string& page : pages)
        EXPECT_TRUE(fs::is_regular_file(kBook.parent_path() / page)) << page;
    EXPECT_NE(test::ReadFile(kBook.string()).find("Default topic=" + std::string(CHelpManual::kStartTopic)),
              std::string::npos);
}

TEST(HelpBook, EveryLinkLeadsToAPageOfTheBook) {
    const fs::path folder = kBook.parent_path();
    std::vector<fs::path> files = {folder / "contents.hhc", folder / "index.hhk"};
    for (const std::string& page : BookPages()) files.push_back(folder / page);
    EXPECT_GE(LinksOf(folder / "contents.hhc").size(), 3u);
    for (const fs::path& file : files) {
        ASSERT_TRUE(fs::is_regular_file(file)) << file;
        for (const std::string& link : LinksOf(file)) {
            // The contents and the index name pages from the book's folder, pages from their own.
            const fs::path base = file.extension() == ".htm" ? file.parent_path() : folder;
            EXPECT_TRUE(fs::is_regular_file(base / link)) << link << " in " << file;
        }
    }
}

}  // namespace
