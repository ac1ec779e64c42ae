#include "render/encoder_frame_sink.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "render_fakes.h"

namespace {

// The encoder the sink feeds: records each frame's first luma sample and fails, once, at a
// chosen frame. Only the sink's thread calls it while a sink runs.
std::vector<int> g_seen;
int g_failAt = -1;

int RecordFrame(const unsigned char* yuv) {
    g_seen.push_back(yuv[0]);
    if (g_seen.size() % 7 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return static_cast<int>(g_seen.size()) - 1 == g_failAt ? 9 : 0;
}

/// Frame i is grey 2i, whose luma ((220 * 2i) >> 8) + 16 grows with i.
image::Raster Grey(int i) {
    const std::uint32_t g = static_cast<std::uint32_t>(2 * i);
    return render_test::Solid(16, 8, 0xFF000000u | g << 16 | g << 8 | g);
}

int LumaOf(int i) {
    return ((220 * 2 * i) >> 8) + 16;
}

class EncoderFrameSinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_seen.clear();
        g_failAt = -1;
    }
};

TEST_F(EncoderFrameSinkTest, FramesReachTheEncoderInOrderThroughFewBuffers) {
    EncoderFrameSink sink(RecordFrame, 16, 8, 3);
    ASSERT_TRUE(sink.IsReady());
    std::vector<int> expected;
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(sink.TakeFrame(Grey(i)), 0);
        expected.push_back(LumaOf(i));
    }
    EXPECT_EQ(sink.Finish(), 0);
    EXPECT_EQ(g_seen, expected);
    EXPECT_EQ(sink.EncodedFrames(), 100);
    EXPECT_EQ(sink.TakeFrame(Grey(0)), 1) << "a finished sink takes no frame";
}

TEST_F(EncoderFrameSinkTest, NoFrameIsPassedOnAfterTheEncodersFirstError) {
    g_failAt = 5;
    EncoderFrameSink sink(RecordFrame, 16, 8, 3);
    int result = 0, taken = 0;
    while (result == 0 && taken < 100) result = sink.TakeFrame(Grey(taken++));
    EXPECT_EQ(result, 9);
    EXPECT_LE(taken, 5 + 1 + 3 + 1) << "the error comes back once the buffers are full at the latest";
    EXPECT_EQ(sink.Finish(), 9);
    EXPECT_EQ(g_seen.size(), 6u);
    EXPECT_EQ(sink.EncodedFrames(), 5);
    EXPECT_EQ(sink.TakeFrame(Grey(0)), 9);
}

TEST_F(EncoderFrameSinkTest, RefusesSizesItCannotConvert) {
    EncoderFrameSink sink(RecordFrame, 16, 8);
    EXPECT_EQ(sink.TakeFrame(Grey(1).Clone()), 0);
    EXPECT_EQ(sink.TakeFrame(render_test::Solid(8, 8, 0xFF000000)), 1);
    EXPECT_EQ(sink.TakeFrame(render_test::Solid(16, 8, 0xFF000000, image::PixelFormat::kBgra32)), 0);
    EXPECT_EQ(sink.Finish(), 0);
    EXPECT_EQ(g_seen.size(), 2u);
    for (auto [w, h] : {std::pair{15, 8}, std::pair{16, 7}, std::pair{0, 8}})
        EXPECT_FALSE(EncoderFrameSink(RecordFrame, w, h).IsReady()) << w << "x" << h;
    EXPECT_FALSE(EncoderFrameSink(nullptr, 16, 8).IsReady());
}

}  // namespace
