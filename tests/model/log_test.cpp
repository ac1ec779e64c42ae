/*
 * Checks that the log appends whole, time-stamped lines, also from several threads, and tolerates
 * a path it cannot open. The log path is global, so each test points it into its own temporary
 * folder and clears it at the end.
 */
#include <gtest/gtest.h>

#include <regex>
#include <thread>

#include "model/log.h"
#include "support/temp_folder.h"

TEST(WriteLog, AppendsTimeStampedLinesInOrderAndNeverTruncates) {
    test::TempFolder dir;
    const std::string path = dir.Write("log.txt", "earlier run\n");
    SetLogFilePath(path);
    WriteLog("Software start!");
    // The message's own line break is kept and another is added, hence the two at the end of the
    // pattern.
    WriteLog("second\n");
    const std::string log = test::ReadFile(path);
    const std::regex line(
        "earlier run\n"
        "[0-2][0-9]:[0-5][0-9]:[0-6][0-9], [A-Z][a-z][a-z] [0-3][0-9], [0-9]{4}: Software start!\n"
        "[0-2][0-9]:[0-5][0-9]:[0-6][0-9], [A-Z][a-z][a-z] [0-3][0-9], [0-9]{4}: second\n\n");
    EXPECT_TRUE(std::regex_match(log, line)) << log;
    SetLogFilePath("");
}

TEST(WriteLog, LinesFromSeveralThreadsStayWhole) {
    test::TempFolder dir;
    SetLogFilePath(dir / "log.txt");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 50; ++i) WriteLog("thread " + std::to_string(t) + " line " + std::to_string(i));
        });
    for (auto& th : threads) th.join();
    const std::string log = test::ReadFile(dir / "log.txt");
    // Four threads with 50 lines each give 200 line breaks; the pattern below then rules out mixed
    // lines.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 200);
    const std::regex whole("([0-9:]{8}, [A-Za-z]{3} [0-9]{2}, [0-9]{4}: thread [0-3] line [0-9]+\n)+");
    EXPECT_TRUE(std::regex_match(log, whole));
    SetLogFilePath("");
}

TEST(WriteLog, AnUnopenableLogLosesTheLineQuietly) {
    test::TempFolder dir;
    // The parent folders do not exist, so opening fails; the call must simply return.
    SetLogFilePath(dir / "no/such/folder/log.txt");
    WriteLog("lost");
    SetLogFilePath("");
}
