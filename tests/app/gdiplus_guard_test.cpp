/*
 * These tests pin down how guards share one use count: the first use starts the graphics kit and
 * the last one given back shuts it down. Guards are built on a kit that only counts its calls,
 * then started, stopped or left to go out of scope in different orders. The count is static, so
 * each test has to bring it back to 0 for the next.
 */
#include <gtest/gtest.h>

#include "app/gdiplus_guard.h"

namespace {

class CountingKit final : public GraphicsKit {
public:
    void Startup() override { ++startups; }
    void Shutdown() override { ++shutdowns; }
    int startups = 0;
    int shutdowns = 0;
};

class GdiplusGuardTest : public testing::Test {
protected:
    // Guards local to a test body are already destroyed here, so uses given back by their
    // destructors are included.
    void TearDown() override { EXPECT_EQ(CGdiplusGuard::UseCount(), 0) << "a test left uses behind"; }
    CountingKit kit;
};

}  // namespace

TEST_F(GdiplusGuardTest, TheFirstGuardStartsTheKitAndTheSecondOnlyCounts) {
    // With false a guard starts nothing by itself; its uses come from Start.
    CGdiplusGuard first(false, kit), second(false, kit);
    first.Start();
    second.Start();
    EXPECT_EQ(kit.startups, 1);
    EXPECT_EQ(CGdiplusGuard::UseCount(), 2);
    EXPECT_TRUE(first.IsStarter());
    EXPECT_FALSE(second.IsStarter());

    second.Stop();  // the count stays above 0: the kit keeps running
    EXPECT_EQ(kit.shutdowns, 0);
    EXPECT_EQ(CGdiplusGuard::UseCount(), 1);
    first.Stop();
    EXPECT_EQ(kit.shutdowns, 1);
    EXPECT_EQ(CGdiplusGuard::UseCount(), 0);
    EXPECT_FALSE(first.IsStarter());
}

TEST_F(GdiplusGuardTest, TheLastUseShutsTheKitDownEvenWhenTheStarterStoppedFirst) {
    CGdiplusGuard first(false, kit), second(false, kit);
    first.Start();
    second.Start();
    // The starter has no special claim: its stop takes the count from 2 to 1 and the kit runs on.
    first.Stop();
    EXPECT_EQ(kit.shutdowns, 0);
    second.Stop();
    EXPECT_EQ(kit.shutdowns, 1);

    // The kit can be started again afterwards, by any guard.
    second.Start();
    EXPECT_EQ(kit.startups, 2);
    EXPECT_TRUE(second.IsStarter());
    second.Stop();
    EXPECT_EQ(kit.shutdowns, 2);
}

TEST_F(GdiplusGuardTest, AStopWithoutAStartOfItsOwnChangesNothing) {
    CGdiplusGuard user(false, kit), idle(false, kit);
    idle.Stop();  // the application's guard does this when a second copy ends at once
    EXPECT_EQ(CGdiplusGuard::UseCount(), 0);
    user.Start();
    idle.Stop();
    EXPECT_EQ(CGdiplusGuard::UseCount(), 1);
    EXPECT_EQ(kit.shutdowns, 0);
    user.Stop();
    // The guard has no use left, so this second stop must not push the count below 0 or shut the
    // kit down twice.
    user.Stop();
    EXPECT_EQ(CGdiplusGuard::UseCount(), 0);
    EXPECT_EQ(kit.shutdowns, 1);
}

TEST_F(GdiplusGuardTest, EachStartIsOneUseToGiveBack) {
    CGdiplusGuard guard(false, kit);
    guard.Start();
    guard.Start();
    EXPECT_EQ(kit.startups, 1);
    EXPECT_EQ(CGdiplusGuard::UseCount(), 2);
    guard.Stop();
    EXPECT_EQ(kit.shutdowns, 0);
    guard.Stop();
    EXPECT_EQ(kit.shutdowns, 1);
}

TEST_F(GdiplusGuardTest, AnAutomaticGuardLastsItsScopeAndAnyGuardGivesBackItsUsesWhenItGoes) {
    {
        CGdiplusGuard automatic(true, kit);
        EXPECT_EQ(kit.startups, 1);
        EXPECT_EQ(CGdiplusGuard::UseCount(), 1);
    }
    EXPECT_EQ(kit.shutdowns, 1);

    CGdiplusGuard outer(false, kit);
    outer.Start();
    {
        CGdiplusGuard inner(false, kit);
        inner.Start();
        // The count is now 3, one from outer and two from inner.
        inner.Start();
    }  // gone without stopping: its two uses go with it
    EXPECT_EQ(CGdiplusGuard::UseCount(), 1);
    EXPECT_EQ(kit.shutdowns, 1);
    outer.Stop();
    EXPECT_EQ(kit.shutdowns, 2);
}
