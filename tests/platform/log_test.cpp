/*
 * Exercises WriteLog through the file it leaves behind: each test points the process-wide log path
 * into its own temporary folder, writes, and looks at the result. Lines splits the file, and
 * IsLogLine checks the stamp by shape, since the actual time cannot be predicted. Each test ends
 * by moving the path off its folder, so that later tests do not inherit it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <thread>

#include "platform/sys/log.h"
#include "support/temp_folder.h"

namespace {

// True when `line` is "HH:MM:SS, Mon DD, YYYY: " followed by `text`.
bool IsLogLine(const std::string& line, const std::string& text) {
    const std::string shape = "00:00:00, Aaa 00, 0000: ";
    // The size comparison must come first: substr throws when a line is shorter than the
    // 24-character stamp, and the loop below indexes that far.
    if (line.size() != shape.size() + text.size() || line.substr(shape.size()) != text) return false;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        const char s = shape[i], c = line[i];
        if (s == '0'   ? !std::isdigit(static_cast<unsigned char>(c))
            : s == 'A' ? !std::isupper(static_cast<unsigned char>(c))
            : s == 'a' ? !std::islower(static_cast<unsigned char>(c))
                       : c != s)
            return false;
    }
    return true;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream in(text);
    // getline yields nothing after a final line feed, so "a\n" gives one line while "a\n\n" gives
    // two, the second empty.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace

TEST(WriteLog, AppendsTimeStampedLinesInOrderAndNeverTruncates) {
    test::TempFolder dir;
    const std::string path = dir.Write("log.txt", "earlier run\n");
    SetLogFilePath(path);
    WriteLog("Software start!");
    WriteLog("second\n");
    const std::string log = test::ReadFile(path);
    ASSERT_EQ(log.back(), '\n');
    const std::vector<std::string> lines = Lines(log);
    ASSERT_EQ(lines.size(), 4u) << log;
    EXPECT_EQ(lines[0], "earlier run");
    EXPECT_TRUE(IsLogLine(lines[1], "Software start!")) << lines[1];
    EXPECT_TRUE(IsLogLine(lines[2], "second")) << lines[2];
    EXPECT_EQ(lines[3], "");  // the caller's own line feed leaves an empty line
    SetLogFilePath("");
}

TEST(WriteLog, LinesFromSeveralThreadsStayWhole) {
    test::TempFolder dir;
    SetLogFilePath(dir / "log.txt");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 50; ++i)
                WriteLog("thread " + std::to_string(t) + " line " + std::to_string(i));
        });
    for (auto& th : threads) th.join();
    const std::vector<std::string> lines = Lines(test::ReadFile(dir / "log.txt"));
    // 4 threads times 50 lines; a torn or lost line would upset this total or the exact-match
    // counts below.
    ASSERT_EQ(lines.size(), 200u);
    for (int t = 0; t < 4; ++t)
        for (int i = 0; i < 50; ++i) {
            const std::string text = "thread " + std::to_string(t) + " line " + std::to_string(i);
            EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                    [&](const std::string& l) { return IsLogLine(l, text); }),
                      1)
                << text;
        }
    SetLogFilePath("");
}

TEST(WriteLog, AnUnopenableLogLosesTheLineQuietly) {
    test::TempFolder dir;
    SetLogFilePath(dir / "no/such/folder/log.txt");
    WriteLog("lost");
    SetLogFilePath("");
}
