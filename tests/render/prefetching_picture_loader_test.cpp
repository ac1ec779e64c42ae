#include "render/prefetching_picture_loader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "render_fakes.h"

using namespace render_test;

namespace {

/// Solid pictures of 40 x 30 in their "files", coloured by path; records every decode and
/// the thread that ran it.
class RecordingLoader final : public PictureLoader {
public:
    image::Raster Load(const std::string& path, const SizeChooser& choose) override {
        {
            std::lock_guard lock(m_mutex);
            decodes.push_back({path, std::this_thread::get_id()});
        }
        if (path == "missing") return {};
        const draw::ISize size = choose({40, 30});
        return Solid(size.width, size.height, path == "a" ? kRed : path == "b" ? kGreen : kBlue);
    }
    struct Decode {
        std::string path;
        std::thread::id thread;
    };
    std::vector<Decode> Decodes() {
        std::lock_guard lock(m_mutex);
        return decodes;
    }

private:
    std::mutex m_mutex;
    std::vector<Decode> decodes;
};

PrefetchingPictureLoader::SizeChooser Half() {
    return [](draw::ISize file) { return draw::ISize{file.width / 2, file.height / 2}; };
}

std::vector<PrefetchingPictureLoader::Upcoming> Plan(std::initializer_list<const char*> paths) {
    std::vector<PrefetchingPictureLoader::Upcoming> plan;
    for (const char* path : paths) plan.push_back({path, Half()});
    return plan;
}

}  // namespace

TEST(PrefetchingPictureLoader, HandsOverEachPictureDecodedAheadOnItsOwnThread) {
    RecordingLoader inner;
    PrefetchingPictureLoader loader(inner, Plan({"a", "b", "c"}));
    for (auto [path, colour] : {std::pair{"a", kRed}, std::pair{"b", kGreen}, std::pair{"c", kBlue}}) {
        int chosen = 0;
        const image::Raster r = loader.Load(path, [&](draw::ISize file) {
            ++chosen;
            EXPECT_EQ(file, (draw::ISize{40, 30}));
            return draw::ISize{20, 15};
        });
        EXPECT_EQ(chosen, 1) << "the run's own choice is asked once, with the file's size";
        ASSERT_EQ(r.Width(), 20);
        ASSERT_EQ(r.Height(), 15);
        EXPECT_EQ(MaxDistanceTo(r, colour), 0) << path;
    }
    EXPECT_EQ(loader.PrefetchedCount(), 3);
    const auto decodes = inner.Decodes();
    ASSERT_EQ(decodes.size(), 3u);
    for (const auto& d : decodes) EXPECT_NE(d.thread, std::this_thread::get_id()) << d.path;
}

TEST(PrefetchingPictureLoader, RequestsOutsideThePlanLoadAsTheyCome) {
    RecordingLoader inner;
    PrefetchingPictureLoader loader(inner, Plan({"a", "b", "c"}));
    // Another size than planned: decoded again at the size asked for.
    EXPECT_EQ(loader.Load("a", [](draw::ISize) { return draw::ISize{8, 6}; }).Width(), 8);
    // "b" is skipped: "c" is found further on and decoded when asked for.
    EXPECT_EQ(MaxDistanceTo(loader.Load("c", Half()), kBlue), 0);
    // A picture the plan does not hold, and one that cannot be read.
    EXPECT_EQ(MaxDistanceTo(loader.Load("b", Half()), kGreen), 0);
    EXPECT_TRUE(loader.Load("missing", Half()).IsEmpty());
    EXPECT_EQ(loader.PrefetchedCount(), 0);
    // As asked, on the caller's thread: "a" again, "c", then "b" and "missing". Ahead: "a", and
    // "b" only when a thread took it before "c" was asked for (a skipped picture no thread has
    // taken yet is dropped).
    std::vector<std::string> asked, ahead;
    for (const auto& d : inner.Decodes())
        (d.thread == std::this_thread::get_id() ? asked : ahead).push_back(d.path);
    EXPECT_EQ(asked, (std::vector<std::string>{"a", "c", "b", "missing"}));
    std::sort(ahead.begin(), ahead.end());
    if (ahead.size() == 1)
        EXPECT_EQ(ahead, (std::vector<std::string>{"a"}));
    else
        EXPECT_EQ(ahead, (std::vector<std::string>{"a", "b"}));
}

TEST(PrefetchingPictureLoader, TheFirstTwoPicturesDecodeSideBySide) {
    // The first picture's decode lasts until the second's has begun (or gives up after a while).
    class SlowFirst final : public PictureLoader {
    public:
        image::Raster Load(const std::string& path, const SizeChooser& choose) override {
            std::unique_lock lock(m_mutex);
            if (path == "a") {
                overlapped =
                    m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_secondBegun; });
            } else if (path == "b") {
                m_secondBegun = true;
                m_changed.notify_all();
            }
            const draw::ISize size = choose({40, 30});
            return Solid(size.width, size.height, kRed);
        }
        bool overlapped = false;

    private:
        std::mutex m_mutex;
        std::condition_variable m_changed;
        bool m_secondBegun = false;
    } inner;
    PrefetchingPictureLoader loader(inner, Plan({"a", "b", "c"}));
    EXPECT_FALSE(loader.Load("a", Half()).IsEmpty());
    EXPECT_TRUE(inner.overlapped) << "the second picture waited for the first";
    EXPECT_FALSE(loader.Load("b", Half()).IsEmpty());
    EXPECT_EQ(loader.PrefetchedCount(), 2);
}
