/*
 * Feeds small pictures to an EncoderFrameSink and checks what arrives at the encoder callback:
 * order, bytes, error codes and counts. TakeFrame hands pictures in on the test's thread, while
 * RecordFrame notes the converted frames on the sink's thread, in globals that SetUp resets. Those
 * globals have no lock, so the tests read them after Finish or after the sink is destroyed, when
 * no more calls can come.
 */
#include "render/encoder_frame_sink.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "render/band_workers.h"
#include "render/colour_conversion.h"
#include "render_fakes.h"

namespace {

// The encoder the sink feeds: records each frame's first luma sample and fails, once, at a
// chosen frame. Only the sink's thread calls it while a sink runs.
std::vector<int> g_seen;
// Zero-based index of the call that fails; -1 matches no call, because the first index is 0.
int g_failAt = -1;

// Whole frames of g_frameBytes each, when g_frameBytes is set.
std::size_t g_frameBytes = 0;
std::vector<std::vector<std::uint8_t>> g_frames;

// Once the sample is pushed, g_seen.size() - 1 is the index of the current call, so with g_failAt
// at 5 the sixth call returns 9. Each seventh call sleeps 1 ms, which lets the feeding thread get
// ahead of the encoder.
int RecordFrame(const unsigned char* yuv) {
    g_seen.push_back(yuv[0]);
    if (g_frameBytes) g_frames.emplace_back(yuv, yuv + g_frameBytes);
    if (g_seen.size() % 7 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return static_cast<int>(g_seen.size()) - 1 == g_failAt ? 9 : 0;
}

/// Frame i is grey 2i, whose luma ((220 * 2i) >> 8) + 16 grows with i.
image::Raster Grey(int i) {
    // Twice i has to fit in a byte, so i may be at most 127; a larger one would spill into the
    // next channel.
    const std::uint32_t g = static_cast<std::uint32_t>(2 * i);
    return render_test::Solid(16, 8, 0xFF000000u | g << 16 | g << 8 | g);
}

// A step of i adds 440 to the product, more than 256, so neighbouring frames differ and a lost or
// swapped one shows: frames 0, 1 and 2 give 16, 17 and 19.
int LumaOf(int i) {
    return ((220 * 2 * i) >> 8) + 16;
}

class EncoderFrameSinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_seen.clear();
        g_failAt = -1;
        g_frameBytes = 0;
        g_frames.clear();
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
    // The bound is five good frames, the failing one, three that fill the buffers and the call
    // that brings the error back: ten in all.
    EXPECT_LE(taken, 5 + 1 + 3 + 1) << "the error comes back once the buffers are full at the latest";
    EXPECT_EQ(sink.Finish(), 9);
    // The failing call is recorded as well, hence six calls seen against five frames encoded.
    EXPECT_EQ(g_seen.size(), 6u);
    EXPECT_EQ(sink.EncodedFrames(), 5);
    EXPECT_EQ(sink.TakeFrame(Grey(0)), 9);
}

TEST_F(EncoderFrameSinkTest, RefusesSizesItCannotConvert) {
    EncoderFrameSink sink(RecordFrame, 16, 8);
    EXPECT_EQ(sink.TakeFrame(Grey(1).Clone()), 0);
    // A wrong size costs just that frame: the sink returns 1 and carries on, so the 32-bit picture
    // after it is taken and two frames reach the encoder.
    EXPECT_EQ(sink.TakeFrame(render_test::Solid(8, 8, 0xFF000000)), 1);
    EXPECT_EQ(sink.TakeFrame(render_test::Solid(16, 8, 0xFF000000, image::PixelFormat::kBgra32)), 0);
    EXPECT_EQ(sink.Finish(), 0);
    EXPECT_EQ(g_seen.size(), 2u);
    // The chroma planes have half the width and half the height, so an odd side leaves the sink
    // not ready, as an empty one does.
    for (auto [w, h] : {std::pair{15, 8}, std::pair{16, 7}, std::pair{0, 8}})
        EXPECT_FALSE(EncoderFrameSink(RecordFrame, w, h).IsReady()) << w << "x" << h;
    EXPECT_FALSE(EncoderFrameSink(nullptr, 16, 8).IsReady());
}

// A frame of every shade: each byte of each row from a running sequence.
image::Raster Noise(int width, int height, image::PixelFormat format, std::uint32_t seed) {
    image::Raster r = image::Raster::Create(width, height, format);
    for (int y = 0; y < height; ++y)
        for (int i = 0; i < width * r.BytesPerPixel(); ++i) {
            // Unsigned arithmetic wraps, so a seed gives the same picture in each pass of the band
            // loop; bits 16 to 23 become the byte.
            seed = seed * 1103515245u + 12345u;
            r.Row(y)[i] = static_cast<std::uint8_t>(seed >> 16);
        }
    return r;
}

TEST_F(EncoderFrameSinkTest, ConversionSharedByBandsGivesTheOneThreadBytes) {
    struct Case {
        image::PixelFormat format;
        int width, height;
    };
    // Widths whose rows are padded and are no multiple of 16; row pairs that the bands split
    // unevenly.
    for (const Case& c :
         {Case{image::PixelFormat::kBgr24, 38, 26}, Case{image::PixelFormat::kBgra32, 38, 26},
          Case{image::PixelFormat::kBgr24, 722, 14}, Case{image::PixelFormat::kBgra32, 30, 62},
          Case{image::PixelFormat::kBgr24, 2, 2}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " " +
                     std::to_string(image::BytesPerPixel(c.format) * 8) + "-bit");
        const std::size_t luma = static_cast<std::size_t>(c.width) * static_cast<std::size_t>(c.height);
        g_frameBytes = luma * 3 / 2;
        g_frames.clear();
        std::vector<std::vector<std::uint8_t>> expected;
        for (int bands : {1, 3, 4}) {
            // Declared before the sink, so the workers are destroyed after it and outlive any
            // conversion it still shares with them.
            BandWorkers workers(bands);
            EncoderFrameSink sink(RecordFrame, c.width, c.height, 4);
            sink.ShareConversion(&workers);
            for (std::uint32_t seed = 1; seed <= 3; ++seed) {
                const image::Raster frame = Noise(c.width, c.height, c.format, seed);
                ASSERT_EQ(sink.TakeFrame(frame), 0);
                // The expected bytes depend on the seed alone, so they are made once, in the first
                // pass.
                if (bands > 1) continue;
                std::vector<std::uint8_t> yuv(g_frameBytes);
                // U follows the luma and V follows U, a quarter of the luma further on: 38x26 has
                // 988 luma bytes, U at 988, V at 1235 and 1482 bytes in all.
                const Yuv420Planes planes{yuv.data(), yuv.data() + luma, yuv.data() + luma * 5 / 4, c.width,
                                          c.width / 2};
                ASSERT_TRUE(
                    c.format == image::PixelFormat::kBgr24
                        ? Rgb24ToYuv420Strided(planes, frame.Data(), frame.Stride(), c.width, c.height, false)
                        : Rgb32ToYuv420Strided(planes, frame.Data(), frame.Stride(), c.width, c.height,
                                               false));
                expected.push_back(std::move(yuv));
            }
            EXPECT_EQ(sink.Finish(), 0);
        }
        // Three band counts times three seeds; i % 3 picks the seed's expected frame and i / 3
        // tells the pass.
        ASSERT_EQ(g_frames.size(), 9u);
        for (std::size_t i = 0; i < g_frames.size(); ++i)
            EXPECT_TRUE(g_frames[i] == expected[i % 3]) << "frame " << i % 3 << " in " << i / 3;
    }
}

TEST_F(EncoderFrameSinkTest, AnErrorWithinABatchComesBackAndStopsTheFrames) {
    for (int failAt : {0, 5, 6, 13}) {
        SCOPED_TRACE(failAt);
        g_seen.clear();
        g_failAt = failAt;
        EncoderFrameSink sink(RecordFrame, 16, 8, 16);
        // With a batch of one frame the loop would not test errors inside a batch.
        ASSERT_GT(sink.Batch(), 1u);
        int result = 0, taken = 0;
        while (result == 0 && taken < 200) result = sink.TakeFrame(Grey(taken++));
        EXPECT_EQ(result, 9);
        EXPECT_EQ(sink.Finish(), 9);
        EXPECT_EQ(static_cast<int>(g_seen.size()), failAt + 1);
        EXPECT_EQ(sink.EncodedFrames(), failAt);
    }
    // An error among the last frames, found only while finishing, is Finish's result.
    g_seen.clear();
    // The third and last frame fails, so no later TakeFrame is left to report it.
    g_failAt = 2;
    EncoderFrameSink sink(RecordFrame, 16, 8, 16);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(sink.TakeFrame(Grey(i)), 0);
    EXPECT_EQ(sink.Finish(), 9);
    EXPECT_EQ(g_seen.size(), 3u);
}

TEST_F(EncoderFrameSinkTest, FramesShortOfABatchAreEncodedWhenTheRunStops) {
    for (int frames : {0, 1, 3}) {
        SCOPED_TRACE(frames);
        g_seen.clear();
        {
            EncoderFrameSink sink(RecordFrame, 16, 8, 32);
            // The batch must be larger than the frame count, or a full batch would be encoded
            // without the run having to stop.
            ASSERT_GT(static_cast<int>(sink.Batch()), frames);
            for (int i = 0; i < frames; ++i) ASSERT_EQ(sink.TakeFrame(Grey(i)), 0);
            if (frames == 3) {
                EXPECT_EQ(sink.Finish(), 0);
            }
        }  // the others finish as the sink goes
        EXPECT_EQ(static_cast<int>(g_seen.size()), frames);
    }
}

}  // namespace
