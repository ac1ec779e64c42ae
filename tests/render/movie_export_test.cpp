#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "model/name_tables.h"
#include "model/profile_group_list.h"
#include "model/project_context.h"
#include "model/slideshow.h"
#include "model/transition.h"
#include "modules/encoder/encoder_module.h"
#include "modules/encoder/encoder_settings.h"
#include "movie_probe.h"
#include "platform/image/image_file.h"
#include "platform/sys/events.h"
#include "platform/sys/log.h"
#include "platform/sys/processors.h"
#include "platform/ui/progress_range.h"
#include "render/frame_pipeline.h"
#include "render/movie_export.h"
#include "render_fakes.h"
#include "support/damaged_jpeg.h"
#include "support/exif_jpeg.h"
#include "support/temp_folder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/log.h>
}

namespace {

namespace fs = std::filesystem;
using P = ProfileOption;
using render_test::StoredTransition;

constexpr std::uint32_t kRed = 0xFF0000, kBlue = 0x0000FF;

class QuietProject final : public ProjectContext {
public:
    void SetModified() override {}
    std::string GetWorkingFolder() const override { return {}; }
    std::string GetDefaultMusicPath() const override { return {}; }
};

/// The eight option texts of a profile, in the order of ProfileOption.
ProfileTexts Texts(std::array<const char*, kProfileOptionCount> texts) {
    ProfileTexts t;
    for (std::size_t i = 0; i < texts.size(); ++i) t.texts[i] = texts[i];
    return t;
}

const ProfileTexts kDvdNtsc = Texts({"mpeg2video", "720x480", "6000", "29.97", "mp2", "224", "48000", "2"});
const ProfileTexts kDvdPal = Texts({"mpeg2video", "720x576", "6000", "25", "mp2", "224", "48000", "2"});
// A small frame at a whole and at a broken frame rate.
const ProfileTexts kSmallAt25 = Texts({"mpeg1video", "160x120", "500", "25", "mp2", "224", "44100", "2"});
const ProfileTexts kSmallAt2997 =
    Texts({"mpeg1video", "160x120", "500", "29.97", "mp2", "224", "44100", "2"});

/// Writes a catalogue of one group holding one profile with these current texts.
void WriteCatalogue(const test::TempFolder& programFolder, const ProfileTexts& texts) {
    static constexpr const char* kElements[] = {"codec", "size",    "bitrate",    "framerate",
                                                "codec", "bitrate", "samplerate", "channel"};
    std::string options[kProfileOptionCount];
    for (int i = 0; i < kProfileOptionCount; ++i) {
        const std::string& value = texts.texts[static_cast<std::size_t>(i)];
        options[i] = "<" + std::string(kElements[i]) + " value=\"" + value +
                     "\" list_index=\"0\" value_list_count=\"1\"><value_list value=\"" + value + "\"/></" +
                     kElements[i] + ">\n";
    }
    std::string profile =
        "<?xml version=\"1.0\"?>\n<output_profile>\n"
        "<format format=\"test\" ext=\"mpg\" desc_s=\"T\" desc_l=\"Test\" list_index=\"0\"/>\n"
        "<parameters>\n<video>\n";
    for (int i = 0; i < 4; ++i) profile += options[i];
    profile += "</video>\n<audio>\n";
    for (int i = 4; i < 8; ++i) profile += options[i];
    profile += "</audio>\n</parameters>\n</output_profile>\n";
    programFolder.Write("profile/avoutput/test/test.xml", profile);
    programFolder.Write("profile/avoutput/profile_group.xml",
                        "<?xml version=\"1.0\"?>\n<av_output_profile_group count=\"1\">\n"
                        "<group id=\"0\" desc=\"Test\" folder=\"test\"/>\n</av_output_profile_group>\n");
}

/// A solid picture file (PNG, so that its colour survives exactly).
std::string WriteSolidPicture(const std::string& path, int width, int height, std::uint32_t rgb) {
    image::Raster r = render_test::Solid(width, height, 0xFF000000u | rgb);
    std::string error;
    EXPECT_TRUE(image::SaveImage(r, path, image::kImageTypePng, {}, &error)) << error;
    return path;
}

/// One picture of a test slideshow.
struct Picture {
    std::uint32_t rgb = kRed;
    int pictureSeconds = 1;
    int transitionSeconds = 1;
    int transitionType = kTransitionAlpha;
    int motion = 20;
};

/// A program folder with an encoder module in it, a slideshow, and the job that exports it;
/// the log goes to the folder's log.txt.
class ExportRun {
public:
    /// `module` is copied in (or linked, when `link` is set); an empty path puts none there.
    explicit ExportRun(const std::string& module, bool link = false) : m_oldLog(GetLogFilePath()) {
        SetLogFilePath(folder / "log.txt");
        if (!module.empty()) {
            const std::string target = folder / kEncoderModuleFileName;
            if (link)
                fs::create_symlink(module, target);
            else
                fs::copy_file(module, target);
        }
        slideshow = std::make_shared<CSlideshow>(m_project, "show", folder.Path(), folder.Path());
        slideshow->SetVideoOutputName("mpg", folder.Path());
        job.slideshow = slideshow;
        job.programFolder = folder.Path();
        job.profiles = &profiles;
        job.soundtrackPath = folder / "soundtrack.mp2";
        job.progress = [this](int position) {
            progress.push_back(position);
            if (onProgress) onProgress(static_cast<int>(progress.size()));
        };
        job.stopEvent = &stop;
    }
    ~ExportRun() { SetLogFilePath(m_oldLog); }
    ExportRun(const ExportRun&) = delete;
    ExportRun& operator=(const ExportRun&) = delete;

    void UseProfile(const ProfileTexts& texts) {
        WriteCatalogue(folder, texts);
        ASSERT_TRUE(profiles.Load(folder.Path()));
    }

    /// Pictures of `width` x `height` pixels.
    void AddPictures(const std::vector<Picture>& pictures, int width = 64, int height = 48) {
        for (const Picture& p : pictures) {
            const std::string path = WriteSolidPicture(
                folder / ("picture" + std::to_string(slideshow->GetPictureCount()) + ".png"), width, height,
                p.rgb);
            ASSERT_EQ(slideshow->AddPictureUnchecked(path), 0);
            CPictureEffect& effect = slideshow->GetPicture(slideshow->GetPictureCount() - 1)->GetEffect();
            effect.SetPictureSeconds(p.pictureSeconds);
            effect.SetTransitionSeconds(p.transitionSeconds);
            effect.SetMotionEffect(p.motion);
            effect.SetTransition(std::make_unique<StoredTransition>(p.transitionType, TransitionParams{}));
        }
    }

    int Run() { return MakeSlideshowVideo(&job); }
    std::string Log() const { return test::ReadFile(folder / "log.txt"); }
    std::string MoviePath() const { return slideshow->GetVideoOutputPath(); }

    test::TempFolder folder;
    CProfileGroupList profiles;
    std::shared_ptr<CSlideshow> slideshow;
    sys::AutoResetEvent stop;
    VideoJob job;
    std::vector<int> progress;
    std::function<void(int calls)> onProgress;

private:
    QuietProject m_project;
    std::string m_oldLog;
};

/// The fake module as the export finds it in the run's program folder, opened by the test
/// too so that its record outlives the export's own load.
class FakeModule {
public:
    explicit FakeModule(const ExportRun& run)
        : m_handle(dlopen((run.folder / kEncoderModuleFileName).c_str(), RTLD_NOW | RTLD_LOCAL)) {
        if (!m_handle) return;
        m_script = reinterpret_cast<void (*)(int, int, int, int)>(dlsym(m_handle, "FakeEncoderScript"));
        m_events = reinterpret_cast<const char* (*)()>(dlsym(m_handle, "FakeEncoderEvents"));
        m_arguments = reinterpret_cast<const char* (*)()>(dlsym(m_handle, "FakeEncoderArguments"));
        m_lastFrame = reinterpret_cast<void (*)(int*, int*, int*)>(dlsym(m_handle, "FakeEncoderLastFrame"));
        m_nices = reinterpret_cast<void (*)(int*, int*, int*)>(dlsym(m_handle, "FakeEncoderThreadNices"));
    }
    ~FakeModule() {
        if (m_handle) dlclose(m_handle);
    }
    FakeModule(const FakeModule&) = delete;
    FakeModule& operator=(const FakeModule&) = delete;

    bool Loaded() const { return m_handle && m_script && m_events && m_arguments && m_lastFrame && m_nices; }
    /// initEncoder gives `initResult`; frame `failAt` (0-based) gives `failWith`;
    /// closeEncoder gives `closeResult`. Clears the record.
    void Script(int initResult = 0, int failAt = -1, int failWith = 0, int closeResult = 0) {
        m_script(initResult, failAt, failWith, closeResult);
    }
    /// 'I' for initEncoder, 'F' for every frame, 'C' for closeEncoder, 'A' for abandonEncoder,
    /// in call order.
    std::string Events() const { return m_events(); }
    std::string Arguments() const { return m_arguments(); }
    std::array<int, 3> LastFrameCentre() const {
        std::array<int, 3> yuv{};
        m_lastFrame(&yuv[0], &yuv[1], &yuv[2]);
        return yuv;
    }
    /// The nice values of the threads that last called initEncoder, EncOneFrame and
    /// closeEncoder.
    std::array<int, 3> ThreadNices() const {
        std::array<int, 3> nices{};
        m_nices(&nices[0], &nices[1], &nices[2]);
        return nices;
    }

private:
    void* m_handle;
    void (*m_script)(int, int, int, int) = nullptr;
    const char* (*m_events)() = nullptr;
    const char* (*m_arguments)() = nullptr;
    void (*m_lastFrame)(int*, int*, int*) = nullptr;
    void (*m_nices)(int*, int*, int*) = nullptr;
};

/// An export to the fake module with a profile; the module is scripted to take everything
/// (Script it again for other answers).
class FakeExportRun : public ExportRun {
public:
    explicit FakeExportRun(const ProfileTexts& profile, const char* module = FAKE_ENCODER_MODULE)
        : ExportRun(module), fake(*this) {
        if (fake.Loaded()) fake.Script();
        UseProfile(profile);
    }

    FakeModule fake;
};

std::string Frames(int n) {
    return std::string(static_cast<std::size_t>(n), 'F');
}

std::string Joined(std::initializer_list<std::string> parts) {
    std::string text;
    for (const std::string& part : parts) text += (text.empty() ? "" : "|") + part;
    return text;
}

// --- With the fake module ---

TEST(MovieExport, ProfileTextsBecomeTheEncoderArguments) {
    struct Case {
        const char* what;
        ProfileTexts profile;
        const char* expected;  ///< audio codec to frame rate, as passed
    };
    const std::vector<Case> cases = {
        {"DVD NTSC passes its texts with kb rates", kDvdNtsc,
         "mp2|224kb|48000|2|mpeg2video|6000kb|720x480|29.97"},
        {"amr_nb has its own rate, sample rate and channel count",
         Texts({"h263", "176x144", "128", "29.97", "amr_nb", "64", "44100", "2"}),
         "libamr_nb|12.2k|8000|1|h263p|128kb|176x144|29.97"},
        {"mp3 and xvid take their library names",
         Texts({"xvid", "640x480", "1500", "25", "mp3", "192", "44100", "2"}),
         "libmp3lame|192kb|44100|2|libxvid|1500kb|640x480|25"},
        {"aac takes its library name",
         Texts({"libx264", "960x540", "3000", "29.97", "aac", "160", "48000", "2"}),
         "libfaac|160kb|48000|2|libx264|3000kb|960x540|29.97"},
        {"codec names are compared whole and with their case",
         Texts({"H263", "352x240", "1150", "29.97", "AMR_NB", "12", "22050", "2"}),
         "AMR_NB|12kb|22050|2|H263|1150kb|352x240|29.97"},
        {"only the channel text's first character is passed",
         Texts({"mpeg1video", "352x288", "1150", "25", "mp2", "224", "44100", "12 (stereo)"}),
         "mp2|224kb|44100|1|mpeg1video|1150kb|352x288|25"},
        {"320x240 is the first row of that name",
         Texts({"wmv2", "320x240", "500", "29.97", "wmav2", "128", "44100", "2"}),
         "wmav2|128kb|44100|2|wmv2|500kb|320x240|29.97"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeExportRun run(c.profile);
        ASSERT_TRUE(run.fake.Loaded()) << dlerror();
        run.AddPictures({{kBlue}});
        EXPECT_EQ(run.Run(), 0);
        // The frame's width and height come first, as the size text says them.
        const std::string size = c.profile[P::kVideoSize];
        const std::size_t x = size.find('x');
        EXPECT_EQ(run.fake.Arguments(),
                  Joined({size.substr(0, x), size.substr(x + 1), run.MoviePath(),
                          run.folder / "menu_pic/in.yuv", run.folder / "soundtrack.mp2", c.expected}));
        // One picture of a second's fade and a second alone: 2 x 29.97 is 59 frames.
        const int frames = c.profile[P::kFrameRate] == "25" ? 50 : 59;
        EXPECT_EQ(run.fake.Events(), "I" + Frames(frames) + "C");
        EXPECT_FALSE(fs::exists(run.folder / "menu_pic/in.yuv"));
    }
}

TEST(MovieExport, LogsTheFourLinesOfAnExport) {
    FakeExportRun run(kDvdNtsc);
    ASSERT_TRUE(run.fake.Loaded());
    run.AddPictures({{kBlue}});
    ASSERT_EQ(run.Run(), 0);
    const std::string log = run.Log();
    const std::vector<std::string> lines = {
        "begin Load RIRadidir", "End Load RIRadidir",
        "Begin init encoder rectScreen:720,480. m2vFile:" + run.MoviePath() +
            ", strAudioPath:" + (run.folder / "soundtrack.mp2") +
            ", strACodec:mp2, strARate:224kb, strASample:48000, strAChannel:2, strVCodec:mpeg2video, "
            "strVRate:6000kb",
        "End init encoder"};
    std::size_t at = 0;
    for (const std::string& line : lines) {
        const std::size_t found = log.find(": " + line + "\n", at);
        ASSERT_NE(found, std::string::npos) << line << "\nin\n" << log;
        at = found + line.size();
    }
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 4) << log;
}

TEST(MovieExport, FramesReachTheModuleAsPlanarYuv) {
    FakeExportRun run(kSmallAt25);
    ASSERT_TRUE(run.fake.Loaded());
    // A blue picture of the frame's shape fills the frame after its fade-in.
    run.AddPictures({{kBlue}}, 160, 120);
    ASSERT_EQ(run.Run(), 0);
    EXPECT_EQ(run.fake.LastFrameCentre(), (std::array<int, 3>{40, 239, 110}));
}

TEST(MovieExport, FramesAreDrawnBelowTheEncodersPriority) {
    FakeExportRun run(kSmallAt25);
    ASSERT_TRUE(run.fake.Loaded());
    run.AddPictures({{kRed}, {kBlue}});
    std::vector<int> drawingNices;
    run.onProgress = [&](int) { drawingNices.push_back(sys::ThisThreadNice()); };
    const int caller = sys::ThisThreadNice();
    ASSERT_EQ(run.Run(), 0);
    // The encoder is called at the caller's priority, from the caller's thread and the
    // sink's, which the drawing does not start.
    EXPECT_EQ(run.fake.ThreadNices(), (std::array<int, 3>{caller, caller, caller}));
    ASSERT_FALSE(drawingNices.empty());
    const int lowered = std::min(caller + sys::kGiveWaySteps, 19);
    EXPECT_EQ(std::count(drawingNices.begin(), drawingNices.end(), lowered),
              static_cast<std::ptrdiff_t>(drawingNices.size()));
    EXPECT_EQ(sys::ThisThreadNice(), caller);
}

TEST(MovieExport, FailuresBeforeTheMovieOpensGiveOne) {
    struct Case {
        const char* what;
        const char* module;  ///< what lies in the program folder
        std::function<void(ExportRun&)> spoil;
        const char* events;  ///< what the complete fake saw
        const char* logged;
    };
    const auto profile = [](ProfileTexts texts) {
        return [texts](ExportRun& run) { run.UseProfile(texts); };
    };
    ProfileTexts oddSize = kDvdNtsc, noRate = kDvdNtsc;
    oddSize[P::kVideoSize] = "300x200";
    noRate[P::kFrameRate] = "fast";
    const std::vector<Case> cases = {
        {"no module in the program folder", "", profile(kDvdNtsc), nullptr, "cannot load the encoder module"},
        {"a module that is no library", "garbage", profile(kDvdNtsc), nullptr,
         "cannot load the encoder module"},
        {"a module without initEncoder", FAKE_ENCODER_WITHOUT_INIT, profile(kDvdNtsc), nullptr,
         "the encoder module lacks a function"},
        {"a module without EncOneFrame", FAKE_ENCODER_WITHOUT_FRAME, profile(kDvdNtsc), nullptr,
         "the encoder module lacks a function"},
        {"a module without closeEncoder", FAKE_ENCODER_WITHOUT_CLOSE, profile(kDvdNtsc), nullptr,
         "the encoder module lacks a function"},
        {"no catalogue", FAKE_ENCODER_MODULE, [](ExportRun& run) { run.job.profiles = nullptr; }, "",
         "there is no current output profile"},
        {"no current profile", FAKE_ENCODER_MODULE,
         [](ExportRun& run) {
             run.UseProfile(kDvdNtsc);
             run.profiles.GetCurrentGroup()->SetCurrentProfile(-1);
         },
         "", "there is no current output profile"},
        {"a video size that is no frame size", FAKE_ENCODER_MODULE, profile(oddSize), "",
         "the video size '300x200' is not a frame size"},
        {"a frame rate without whole frames", FAKE_ENCODER_MODULE, profile(noRate), "",
         "the frame rate 'fast' gives no frames a second"},
        {"initEncoder failing", FAKE_ENCODER_MODULE, profile(kDvdNtsc), "IA", "initEncoder gave 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string module = c.module == std::string("garbage") ? "" : c.module;
        ExportRun run(module);
        if (c.module == std::string("garbage")) run.folder.Write(kEncoderModuleFileName, "not a library");
        std::unique_ptr<FakeModule> fake;
        if (c.events) {
            fake = std::make_unique<FakeModule>(run);
            ASSERT_TRUE(fake->Loaded());
            fake->Script(c.what == std::string("initEncoder failing") ? 1 : 0);
        }
        c.spoil(run);
        run.AddPictures({{kBlue}});
        EXPECT_EQ(run.Run(), 1);
        if (fake) {
            EXPECT_EQ(fake->Events(), c.events);
        }
        EXPECT_TRUE(run.progress.empty());
        EXPECT_NE(run.Log().find("Movie export failed: " + std::string(c.logged)), std::string::npos)
            << run.Log();
        EXPECT_EQ(run.job.failure.rfind(c.logged, 0), 0u) << "the job says why too: " << run.job.failure;
    }
}

TEST(MovieExport, AnEmptySlideshowOpensNoMovie) {
    FakeExportRun run(kDvdNtsc);
    ASSERT_TRUE(run.fake.Loaded());
    EXPECT_EQ(run.Run(), 0);
    EXPECT_EQ(run.fake.Events(), "");
    EXPECT_NE(run.Log().find("The slideshow show has no pictures: no movie is made"), std::string::npos);
}

// A module that cannot wait for a soundtrack still being made gets it only once it is
// complete: the export waits before it opens the movie, and a soundtrack that fails opens
// none and gives the soundtrack's result.
TEST(MovieExport, WithAModuleThatCannotWaitTheSoundtrackIsAwaitedBeforeTheMovieOpens) {
    for (const int made : {0, 5}) {
        SCOPED_TRACE("the soundtrack gives " + std::to_string(made));
        ExportRun run(FAKE_ENCODER_MODULE);
        FakeModule fake(run);
        ASSERT_TRUE(fake.Loaded());
        fake.Script();
        run.UseProfile(kDvdNtsc);
        run.AddPictures({{kRed}});
        std::string eventsWhileWaiting = "not waited for";
        run.job.awaitSoundtrack = [&](bool) {
            eventsWhileWaiting = fake.Events();
            return made;
        };
        EXPECT_EQ(run.Run(), made);
        EXPECT_EQ(eventsWhileWaiting, "");
        EXPECT_EQ(fake.Events(), made == 0 ? "I" + Frames(59) + "C" : "");
        EXPECT_EQ(run.job.failure, made == 0 ? "" : "the soundtrack was not made");
    }
}

TEST(MovieExport, AnEncoderErrorEndsTheExportWithItsCode) {
    FakeExportRun run(kSmallAt25);
    ASSERT_TRUE(run.fake.Loaded());
    run.fake.Script(0, 9, 7);
    run.AddPictures({{kRed}, {kBlue, 1, 1}, {kRed, 1, 1}});
    EXPECT_EQ(run.Run(), 7);
    // No frame reaches the module after the failing tenth, and the movie is left unmade once.
    EXPECT_EQ(run.fake.Events(), "I" + Frames(10) + "A");
    EXPECT_GE(run.progress.size(), 9u);
    EXPECT_LE(run.progress.size(), 10u + 64u) << "frames go on only while buffers are free";
}

TEST(MovieExport, ACloseEncoderErrorAfterEveryFrameIsNoSuccess) {
    FakeExportRun run(kSmallAt25);
    ASSERT_TRUE(run.fake.Loaded());
    run.fake.Script(0, -1, 0, 5);
    run.AddPictures({{kRed}});
    EXPECT_EQ(run.Run(), 5);
    EXPECT_EQ(run.fake.Events(), "I" + Frames(50) + "C");
}

// A stopped movie is left unmade; a module that cannot leave it so has it closed instead.
TEST(MovieExport, StopGivesTwoAndLeavesTheMovieUnmade) {
    for (const auto& [module, end] :
         {std::pair{FAKE_ENCODER_MODULE, "A"}, std::pair{FAKE_ENCODER_WITHOUT_ABANDON, "C"}}) {
        SCOPED_TRACE(module);
        FakeExportRun run(kSmallAt25, module);
        ASSERT_TRUE(run.fake.Loaded());
        run.AddPictures({{kRed}, {kBlue, 1, 1}, {kRed, 1, 1}});
        run.onProgress = [&](int calls) {
            if (calls == 30) run.stop.Set();
        };
        EXPECT_EQ(run.Run(), 2);
        EXPECT_EQ(run.progress.size(), 30u);
        EXPECT_EQ(run.fake.Events(), "I" + Frames(30) + end);
    }
}

TEST(MovieExport, TheProfileIsTakenOnceWhenTheExportStarts) {
    FakeExportRun run(kSmallAt2997);
    ASSERT_TRUE(run.fake.Loaded());
    run.AddPictures({{kRed}, {kBlue, 1, 1}, {kRed, 1, 1}});
    // The output page picks no profile at all while the first picture fades in.
    run.onProgress = [&](int calls) {
        if (calls == 1) run.profiles.GetCurrentGroup()->SetCurrentProfile(-1);
    };
    EXPECT_EQ(run.Run(), 0);
    // Six seconds at 30000/1001 frames a second are 179 frames.
    EXPECT_EQ(run.fake.Events(), "I" + Frames(179) + "C");
}

TEST(MovieExport, TheEncodersReasonAndTheUnreadPicturesAreLeftInTheJob) {
    ExportRun run(ENCODER_MODULE_PATH, true);
    run.UseProfile(kSmallAt25);
    run.AddPictures({{kRed}, {kBlue, 1, 1}});
    // The soundtrack the movie is to take is not there.
    EXPECT_EQ(run.Run(), 1);
    EXPECT_NE(run.job.failure.find("soundtrack '" + run.job.soundtrackPath + "'"), std::string::npos)
        << run.job.failure;
    EXPECT_NE(run.Log().find(run.job.failure), std::string::npos) << run.Log();

    // A picture gone from disk is named, once, and the movie is still made.
    FakeExportRun second(kSmallAt25);
    ASSERT_TRUE(second.fake.Loaded());
    second.AddPictures({{kRed}, {kBlue, 1, 1}, {kRed, 1, 1}});
    const std::string gone = second.slideshow->GetPicture(1)->GetWorkingCopyPath();
    ASSERT_TRUE(fs::remove(gone));
    EXPECT_EQ(second.Run(), 0);
    EXPECT_EQ(second.job.unreadPictures, std::vector<std::string>{gone});
    EXPECT_TRUE(second.job.failure.empty());
    EXPECT_NE(second.Log().find("Can not read the picture " + gone), std::string::npos) << second.Log();
}

TEST(MovieExport, ProgressRunsOverTheFramesRendered) {
    FakeExportRun run(kSmallAt2997);
    ASSERT_TRUE(run.fake.Loaded());
    // Seven seconds at 30000/1001 frames a second are 209 frames.
    run.AddPictures({{kRed}, {kBlue, 1, 1}, {kRed, 2, 1}});
    ASSERT_EQ(run.Run(), 0);
    const int frames = 209;
    EXPECT_EQ(run.fake.Events(), "I" + Frames(frames) + "C");
    ASSERT_EQ(run.progress.size(), static_cast<std::size_t>(frames));
    double sum = 0;
    for (int k = 0; k < frames; ++k) {
        sum += static_cast<double>(ui::kProgressMax) / frames;
        EXPECT_EQ(run.progress[static_cast<std::size_t>(k)], static_cast<int>(sum)) << "frame " << k;
    }
    EXPECT_GE(run.progress.back(), ui::kProgressMax - 1);
}

// --- With the real module and the shipped catalogue ---

/// One profile of the shipped catalogue.
struct ShippedProfile {
    std::string groupFolder;  ///< the group's folder name below profile/avoutput
    int index;                ///< the profile's place in its group
    std::string name;         ///< for the test's name
    ProfileTexts texts;
};

std::vector<ShippedProfile> ShippedProfiles() {
    CProfileGroupList catalogue;
    catalogue.Load(PROGRAM_DIR);
    std::vector<ShippedProfile> profiles;
    for (int g = 0; g < catalogue.GetGroupCount(); ++g) {
        const CProfileGroup* group = catalogue.GetGroup(g);
        for (int p = 0; p < group->GetProfileCount(); ++p) {
            const OutputProfileSnapshot snapshot = group->GetProfile(p)->TakeSnapshot();
            std::string name;
            for (char ch : snapshot.desc_s)
                if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
            profiles.push_back({fs::path(group->folder()).filename().string(), p, name, snapshot.current});
        }
    }
    return profiles;
}

AVCodecID ExpectedVideoCodec(const std::string& text) {
    if (text == "mpeg2video") return AV_CODEC_ID_MPEG2VIDEO;
    if (text == "mpeg1video") return AV_CODEC_ID_MPEG1VIDEO;
    if (text == "mpeg4" || text == "xvid") return AV_CODEC_ID_MPEG4;
    if (text == "libx264") return AV_CODEC_ID_H264;
    if (text == "flv") return AV_CODEC_ID_FLV1;
    if (text == "wmv2") return AV_CODEC_ID_WMV2;
    if (text == "h263") return AV_CODEC_ID_H263;
    return AV_CODEC_ID_NONE;
}

AVCodecID ExpectedAudioCodec(const std::string& text) {
    if (text == "mp2") return AV_CODEC_ID_MP2;
    if (text == "mp3") return AV_CODEC_ID_MP3;
    if (text == "aac") return AV_CODEC_ID_AAC;
    if (text == "amr_nb") return AV_CODEC_ID_AMR_NB;
    if (text == "wmav2") return AV_CODEC_ID_WMAV2;
    return AV_CODEC_ID_NONE;
}

class ShippedProfileExport : public ::testing::TestWithParam<ShippedProfile> {
protected:
    static void SetUpTestSuite() { av_log_set_level(AV_LOG_QUIET); }
};

void PrintTo(const ShippedProfile& p, std::ostream* os) {
    *os << p.name;
}

/// The codec of the profile that this libav has no encoder for; "" when it has both.
std::string MissingEncoder(const ShippedProfile& shipped) {
    const ProfileTexts& t = shipped.texts;
    for (const auto& [text, type] :
         {std::pair{t[P::kVideoCodec], AVMEDIA_TYPE_VIDEO}, std::pair{t[P::kAudioCodec], AVMEDIA_TYPE_AUDIO}})
        if (!encoder::FindEncoder(text, type)) return text;
    return {};
}

/// The run's catalogue is the shipped profile's group, with that profile current, and its
/// movie takes the profile's extension.
void UseShippedProfile(ExportRun& run, const ShippedProfile& shipped) {
    fs::create_directories(run.folder / "profile/avoutput");
    fs::copy(fs::path(PROGRAM_DIR) / "profile/avoutput" / shipped.groupFolder,
             run.folder / ("profile/avoutput/" + shipped.groupFolder), fs::copy_options::recursive);
    run.folder.Write(
        "profile/avoutput/profile_group.xml",
        "<?xml version=\"1.0\"?>\n<av_output_profile_group count=\"1\">\n<group id=\"0\" desc=\"G\" "
        "folder=\"" +
            shipped.groupFolder + "\"/>\n</av_output_profile_group>\n");
    ASSERT_TRUE(run.profiles.Load(run.folder.Path()));
    run.profiles.GetCurrentGroup()->SetCurrentProfile(shipped.index);
    run.slideshow->SetVideoOutputName(run.profiles.GetCurrentProfile()->ext(), run.folder.Path());
}

TEST_P(ShippedProfileExport, MakesAMovieThatReadsBackAsRendered) {
    const ShippedProfile& shipped = GetParam();
    const ProfileTexts& t = shipped.texts;
    if (const std::string missing = MissingEncoder(shipped); !missing.empty())
        GTEST_SKIP() << "no encoder for '" << missing << "' in this libav: the " << shipped.name
                     << " movie is not made";
    const AVCodecID video = ExpectedVideoCodec(t[P::kVideoCodec]),
                    audio = ExpectedAudioCodec(t[P::kAudioCodec]);
    ASSERT_NE(video, AV_CODEC_ID_NONE) << "a codec this test does not know: " << t[P::kVideoCodec];
    ASSERT_NE(audio, AV_CODEC_ID_NONE) << "a codec this test does not know: " << t[P::kAudioCodec];

    ExportRun run(ENCODER_MODULE_PATH, true);
    ASSERT_NO_FATAL_FAILURE(UseShippedProfile(run, shipped));
    ASSERT_TRUE(test::WriteToneMp2(run.job.soundtrackPath, 3.0));
    // Red fades in for a second, then blue crosses in over a second. The pictures are larger
    // than every frame, so each fills its fitted place.
    run.AddPictures({{kRed, 0, 1}, {kBlue, 0, 1}}, 1024, 768);

    ASSERT_EQ(run.Run(), 0) << run.Log();
    EXPECT_EQ(run.Log().find("failed"), std::string::npos) << run.Log();

    const test::MovieProbe movie = test::ProbeMovie(run.MoviePath());
    ASSERT_TRUE(movie.opened) << movie.error;
    EXPECT_EQ(movie.videoCodec, video) << avcodec_get_name(movie.videoCodec);
    EXPECT_EQ(movie.audioCodec, audio) << avcodec_get_name(movie.audioCodec);
    EXPECT_EQ(std::to_string(movie.width) + "x" + std::to_string(movie.height), t[P::kVideoSize]);
    const AVRational rate = *encoder::ParseFrameRate(t[P::kFrameRate]);
    EXPECT_EQ(av_cmp_q(movie.frameRate, rate), 0) << movie.frameRate.num << "/" << movie.frameRate.den;
    if (t[P::kFrameRate] == "29.97") {
        EXPECT_EQ(av_cmp_q(movie.frameRate, AVRational{30000, 1001}), 0);
    }

    const bool amr = t[P::kAudioCodec] == "amr_nb";
    EXPECT_EQ(movie.sampleRate, amr ? 8000 : std::stoi(t[P::kSampleRate]));
    EXPECT_EQ(movie.channels, amr ? 1 : t[P::kChannels][0] - '0');

    // The red picture's second and the blue one's end on the frames those seconds reach at
    // the movie's own rate: 29 and 59 at 30000/1001 frames a second.
    const bool pal = t[P::kFrameRate] == "25";
    const int F = pal ? 25 : 29, total = pal ? 50 : 59;
    ASSERT_EQ(movie.frames.size(), static_cast<std::size_t>(total));

    // The audio lasts as long as the video, give or take one audio frame (and the priming
    // samples of a container that does not say how many the encoder put first).
    ASSERT_GT(movie.sampleRate, 0);
    const int64_t videoSamples = av_rescale(total, int64_t{movie.sampleRate} * rate.den, rate.num);
    const int64_t priming = test::EncoderDelay(movie.audioCodec, movie.sampleRate, movie.channels);
    EXPECT_GE(movie.audioSamples, videoSamples - movie.audioFrameSize);
    EXPECT_LE(movie.audioSamples, videoSamples + movie.audioFrameSize + priming);

    // The fade-in's last frame is red, the transition's last blue (BT.601 studio range).
    const test::MovieProbe::Frame& red = movie.frames[static_cast<std::size_t>(F - 1)];
    const test::MovieProbe::Frame& blue = movie.frames.back();
    EXPECT_NEAR(red.y, 81, 4);
    EXPECT_NEAR(red.u, 90, 4);
    EXPECT_NEAR(red.v, 239, 4);
    EXPECT_NEAR(blue.y, 40, 4);
    EXPECT_NEAR(blue.u, 239, 4);
    EXPECT_NEAR(blue.v, 110, 4);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, ShippedProfileExport, ::testing::ValuesIn(ShippedProfiles()),
                         [](const ::testing::TestParamInfo<ShippedProfile>& info) {
                             return info.param.name;
                         });

// The real module given a soundtrack that is still being made: it opens the movie without
// it and reads it only once it is complete; the movie has every byte of one made after the
// soundtrack was complete, and a soundtrack that fails leaves no movie. DVD video is encoded in
// segments side by side (on four processors or more), MPEG-4 by a single encoder: both read
// the audio on their own roads. The video is encoded on while the soundtrack is made: a
// soundtrack complete only once more frames were drawn than the frame sink and the encoder can
// hold ends the export only if the module took those frames without waiting for it.
struct LateSoundtrackCase {
    const char* name;
    ProfileTexts texts;
    const char* ext;
    /// Frames drawn before the soundtrack is complete; 0: it is complete when first asked.
    int readyAfterFrames = 0;
    int pictureSeconds = 1;
};

/// A soundtrack made on another thread: its file is copied into place as it completes, at the
/// first ask or when Complete() is called. A wait gives up after a minute with 9, so that a
/// movie that waits where it should not fails the test instead of hanging it.
class SoundtrackBeingMade {
public:
    SoundtrackBeingMade(std::string made, std::string path, bool atFirstAsk)
        : m_made(std::move(made)), m_path(std::move(path)), m_atFirstAsk(atFirstAsk) {}

    void Complete() {
        {
            std::lock_guard lock(m_mutex);
            CompleteLocked();
        }
        m_completed.notify_all();
    }
    int Ask(bool block) {
        std::unique_lock lock(m_mutex);
        if (m_atFirstAsk) CompleteLocked();
        if (!m_complete && !block) {
            ++notYet;
            return kSoundtrackNotYet;
        }
        if (!m_completed.wait_for(lock, std::chrono::minutes(1), [this] { return m_complete; })) {
            timedOut = true;
            return 9;
        }
        ++completeAnswers;
        return 0;
    }

    // Read once the movie is made.
    int notYet = 0;
    int completeAnswers = 0;
    bool timedOut = false;
    bool missingUntilComplete = false;

private:
    void CompleteLocked() {
        if (m_complete) return;
        missingUntilComplete = !fs::exists(m_path);
        fs::copy_file(m_made, m_path);
        m_complete = true;
    }
    const std::string m_made, m_path;
    const bool m_atFirstAsk;
    std::mutex m_mutex;
    std::condition_variable m_completed;
    bool m_complete = false;
};

class LateSoundtrackExport : public ::testing::TestWithParam<LateSoundtrackCase> {
protected:
    static void SetUpTestSuite() { av_log_set_level(AV_LOG_QUIET); }

    static void Prepare(ExportRun& run, const LateSoundtrackCase& c) {
        run.UseProfile(c.texts);
        run.slideshow->SetVideoOutputName(c.ext, run.folder.Path());
        const int s = c.pictureSeconds;
        run.AddPictures({{kRed, s}, {kBlue, s, 1}, {kRed, s, 1}}, 320, 240);
    }
    /// A tone that outlasts the slideshow.
    static double ToneSeconds(const LateSoundtrackCase& c) { return 3.0 * c.pictureSeconds + 4; }
};

void PrintTo(const LateSoundtrackCase& c, std::ostream* os) {
    *os << c.name;
}

TEST_P(LateSoundtrackExport, GivesTheBytesOfTheMovieMadeAfterTheSoundtrack) {
    const LateSoundtrackCase& c = GetParam();
    ExportRun before(ENCODER_MODULE_PATH, true);
    Prepare(before, c);
    ASSERT_TRUE(test::WriteToneMp2(before.job.soundtrackPath, ToneSeconds(c)));
    ASSERT_EQ(before.Run(), 0) << before.Log();

    ExportRun late(ENCODER_MODULE_PATH, true);
    Prepare(late, c);
    ASSERT_TRUE(test::WriteToneMp2(late.folder / "converted.mp2", ToneSeconds(c)));
    SoundtrackBeingMade soundtrack(late.folder / "converted.mp2", late.job.soundtrackPath,
                                   c.readyAfterFrames == 0);
    late.onProgress = [&](int frames) {
        if (frames == c.readyAfterFrames) soundtrack.Complete();
    };
    late.job.awaitSoundtrack = [&](bool block) { return soundtrack.Ask(block); };
    ASSERT_EQ(late.Run(), 0) << late.Log();
    EXPECT_FALSE(soundtrack.timedOut) << "the frames stopped while the soundtrack was made";
    EXPECT_EQ(soundtrack.completeAnswers, 1);
    if (c.readyAfterFrames == 0)
        EXPECT_EQ(soundtrack.notYet, 0);
    else
        EXPECT_GT(soundtrack.notYet, 0) << "the module waited at once";
    EXPECT_TRUE(soundtrack.missingUntilComplete) << "the movie was opened before the soundtrack was there";
    const std::string made = test::ReadFile(late.MoviePath());
    EXPECT_FALSE(made.empty());
    EXPECT_TRUE(made == test::ReadFile(before.MoviePath())) << "the movies differ";
}

TEST_P(LateSoundtrackExport, ASoundtrackThatFailsLeavesNoMovie) {
    const LateSoundtrackCase& c = GetParam();
    // It fails at the first ask, or once it was found not complete twice.
    for (const int notYet : {0, 2}) {
        SCOPED_TRACE(std::to_string(notYet) + " answers of not yet first");
        ExportRun run(ENCODER_MODULE_PATH, true);
        Prepare(run, c);
        int asks = 0;
        run.job.awaitSoundtrack = [&](bool block) {
            return !block && asks++ < notYet ? kSoundtrackNotYet : 5;
        };
        EXPECT_EQ(run.Run(), 1);
        EXPECT_FALSE(fs::exists(run.MoviePath()));
        EXPECT_TRUE(test::UnfinishedFiles(fs::path(run.MoviePath()).parent_path().string()).empty());
        EXPECT_NE(run.job.failure.find("the soundtrack '" + run.job.soundtrackPath + "' was not made (5)"),
                  std::string::npos)
            << run.job.failure;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Profiles, LateSoundtrackExport,
    ::testing::Values(LateSoundtrackCase{"DvdInSegments", kDvdNtsc, "mpg"},
                      LateSoundtrackCase{"Mpeg4WithOneEncoder",
                                         Texts({"mpeg4", "320x240", "800", "25", "mp2", "128", "44100", "2"}),
                                         "avi"},
                      // The sink holds 32 DVD frames and the segments at most 75: 240 drawn are
                      // more than both hold. On fewer than four processors the DVD has a single
                      // encoder, which keeps its packets instead.
                      LateSoundtrackCase{"DvdWhileTheFramesGoOn", kDvdNtsc, "mpg", 240, 4},
                      LateSoundtrackCase{"Mpeg4WithOneEncoderWhileTheFramesGoOn",
                                         Texts({"mpeg4", "320x240", "800", "25", "mp2", "128", "44100", "2"}),
                                         "avi", 240, 4}),
    [](const ::testing::TestParamInfo<LateSoundtrackCase>& info) { return std::string(info.param.name); });

// Planar YUV of a colour in BT.601 studio range, as the export converts it.
std::array<double, 3> StudioYuv(std::uint32_t rgb) {
    const double r = ((rgb >> 16) & 0xFF) / 255.0, g = ((rgb >> 8) & 0xFF) / 255.0, b = (rgb & 0xFF) / 255.0;
    return {16 + 65.481 * r + 128.553 * g + 24.966 * b, 128 - 37.797 * r - 74.203 * g + 112.0 * b,
            128 + 112.0 * r - 93.786 * g - 18.214 * b};
}

// Every transition type through the real module to DVD NTSC: a picture that fades in and
// stays, then one picture per type with its default parameters, each with a second of
// transition and a second alone. The movie holds exactly the frames the pipeline counts for the slideshow, so
// no type renders a frame more or less, and every segment ends on its own picture.
TEST(MovieExportEveryType, ExportsToDvdNtscWithThePipelinesFrameCount) {
    av_log_set_level(AV_LOG_QUIET);
    constexpr std::uint32_t kColours[] = {0xFF0000, 0x00FF00, 0x0000FF};
    ExportRun run(ENCODER_MODULE_PATH, true);
    run.UseProfile(kDvdNtsc);
    std::vector<Picture> pictures = {{kColours[0]}};
    for (int type = 0; type < kTransitionRandom; ++type)
        pictures.push_back({kColours[(type + 1) % 3], 1, 1, type});
    // Larger than the frame, so that each picture fills its fitted place.
    run.AddPictures(pictures, 1024, 768);
    for (int type = 0; type < kTransitionRandom; ++type)
        run.slideshow->GetPicture(type + 1)->GetEffect().SetTransition(NewDefaultTransition(type));

    RenderSource source;
    const std::vector<std::shared_ptr<CPictureItem>> items = run.slideshow->GetPictures();
    source.pictures.assign(items.begin(), items.end());
    // 38 seconds at 30000/1001 frames a second are 1138 frames.
    const long long frames = CountSlideshowFrames(source, FrameRateFromText("29.97"));
    ASSERT_EQ(frames, 1138);
    ASSERT_TRUE(test::WriteToneMp2(run.job.soundtrackPath, static_cast<double>(frames) / 29.97 + 1.0));

    ASSERT_EQ(run.Run(), 0) << run.Log();
    const test::MovieProbe movie = test::ProbeMovie(run.MoviePath());
    ASSERT_TRUE(movie.opened) << movie.error;
    EXPECT_EQ(movie.videoCodec, AV_CODEC_ID_MPEG2VIDEO);
    EXPECT_EQ(movie.width, 720);
    EXPECT_EQ(movie.height, 480);
    EXPECT_EQ(av_cmp_q(movie.frameRate, AVRational{30000, 1001}), 0);
    ASSERT_EQ(movie.frames.size(), static_cast<std::size_t>(frames));
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        SCOPED_TRACE(i == 0 ? std::string("the fade-in") : std::string(TransitionNames[i - 1]));
        // Picture i ends where the show's first 2 (i + 1) seconds end.
        const std::size_t last = static_cast<std::size_t>(2 * (i + 1)) * 30000 / 1001 - 1;
        const test::MovieProbe::Frame& frame = movie.frames[last];
        const std::array<double, 3> yuv = StudioYuv(pictures[i].rgb);
        EXPECT_NEAR(frame.y, yuv[0], 4);
        EXPECT_NEAR(frame.u, yuv[1], 4);
        EXPECT_NEAR(frame.v, yuv[2], 4);
    }
}

// --- The movie keeps the project's time ------------------------------------------------

constexpr std::uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF;

/// Counts the run's slideshow at a TV standard, exports it with a tone that outlasts it and
/// reads the movie back, showing each frame's luma to `visit`.
void ExportAndProbe(ExportRun& run, int tvStandard, test::MovieProbe& movie,
                    const test::LumaVisitor& visit = {}) {
    run.slideshow->GetPicture(0)->GetSetting().SetTvStandard(tvStandard);
    run.slideshow->UpdateTimes();
    ASSERT_TRUE(test::WriteToneMp2(run.job.soundtrackPath, run.slideshow->GetTotalSeconds() + 1.0));
    ASSERT_EQ(run.Run(), 0) << run.Log();
    movie = test::ProbeMovie(run.MoviePath(), visit);
    ASSERT_TRUE(movie.opened) << movie.error;
}

/// Finds where pictures come in by the differences of neighbouring frames: each frame's
/// share of pixels whose luma moved by more than a fifth of the range since the frame
/// before. A picture's transition begins on a frame that moved after one that stood still.
class FrameDifferenceScan {
public:
    test::LumaVisitor Visitor() {
        return [this](int, const std::uint8_t* luma, int stride, int width, int height) {
            std::vector<std::uint8_t> plane(static_cast<std::size_t>(width) * height);
            for (int y = 0; y < height; ++y)
                std::copy_n(luma + static_cast<std::ptrdiff_t>(y) * stride, width,
                            plane.begin() + static_cast<std::ptrdiff_t>(y) * width);
            double moved = 0;
            if (m_last.size() == plane.size()) {
                int count = 0;
                for (std::size_t i = 0; i < plane.size(); ++i) count += std::abs(plane[i] - m_last[i]) > 48;
                moved = static_cast<double>(count) / static_cast<double>(plane.size());
            }
            m_moved.push_back(moved);
            m_last = std::move(plane);
        };
    }
    /// Frame 0 and every frame that moved after a still one.
    std::vector<int> Starts() const {
        std::vector<int> starts = {0};
        for (std::size_t k = 2; k < m_moved.size(); ++k)
            if (m_moved[k] > 0.0025 && m_moved[k - 1] < 0.0005) starts.push_back(static_cast<int>(k));
        return starts;
    }

private:
    std::vector<std::uint8_t> m_last;
    std::vector<double> m_moved;
};

struct TimingCase {
    const char* what;
    ProfileTexts profile;
    int tvStandard;
    std::vector<Picture> pictures;
    int fadeFrames;                 ///< of the first picture's fade from white
    std::vector<int> startFrames;   ///< the frame on which each picture's transition begins
    std::vector<int> startSeconds;  ///< the start times the storyboard shows
    int totalFrames;
};

// The movie holds the frames the project counts, and each picture comes in where the
// storyboard says: its transition begins on the frame its start time reaches, the seconds
// of every picture before it as typed, and the picture before it stays alone until then. The
// first picture fades in from white over its own transition seconds and then stays for its
// display seconds. No picture loses the share of a frame its own seconds leave.
TEST(MovieExportTiming, TheMovieHoldsTheProjectsFramesAndStartTimes) {
    av_log_set_level(AV_LOG_QUIET);
    constexpr int kWipe = kTransitionWipe;
    const std::vector<Picture> three = {{kBlack, 2, 2}, {kWhite, 4, 1, kWipe}, {kBlack, 1, 1, kWipe}};
    // Display seconds 6, 2, 5, 3 after transition seconds 3, 1, 2, 4.
    const std::vector<Picture> four = {
        {kBlack, 6, 3}, {kWhite, 2, 1, kWipe}, {kBlack, 5, 2, kWipe}, {kWhite, 3, 4, kWipe}};
    const TimingCase cases[] = {
        // 6 s at 30000/1001 frames a second are 179 frames (179.82), 2 s are 59.
        {"one picture of 4 s after a 2 s fade, NTSC",
         kSmallAt2997,
         kTvNtsc,
         {{kBlack, 4, 2}},
         59,
         {0},
         {0},
         179},
        {"one picture of 4 s after a 2 s fade, PAL", kSmallAt25, kTvPal, {{kBlack, 4, 2}}, 50, {0}, {0}, 150},
        // 4, 9 and 11 s at 30000/1001 are 119, 269 and 329 frames (119.9, 269.7, 329.7).
        {"three pictures of unequal times, NTSC",
         kSmallAt2997,
         kTvNtsc,
         three,
         59,
         {0, 119, 269},
         {0, 4, 9},
         329},
        {"three pictures of unequal times, PAL",
         kSmallAt25,
         kTvPal,
         three,
         50,
         {0, 100, 225},
         {0, 4, 9},
         275},
        // 9, 12, 19 and 26 s at 30000/1001 are 269, 359, 569 and 779 frames.
        {"four pictures on a DVD, NTSC",
         kDvdNtsc,
         kTvNtsc,
         four,
         89,
         {0, 269, 359, 569},
         {0, 9, 12, 19},
         779},
        {"four pictures on a DVD, PAL", kDvdPal, kTvPal, four, 75, {0, 225, 300, 475}, {0, 9, 12, 19}, 650},
    };
    for (const TimingCase& c : cases) {
        SCOPED_TRACE(c.what);
        ExportRun run(ENCODER_MODULE_PATH, true);
        run.UseProfile(c.profile);
        // Larger than the frame: each fills it.
        const bool disc = c.profile[P::kVideoSize] != "160x120";
        run.AddPictures(c.pictures, disc ? 1024 : 320, disc ? 768 : 240);
        FrameDifferenceScan scan;
        test::MovieProbe movie;
        ASSERT_NO_FATAL_FAILURE(ExportAndProbe(run, c.tvStandard, movie, scan.Visitor()));
        EXPECT_EQ(run.slideshow->GetTotalFrames(), c.totalFrames);
        ASSERT_EQ(movie.frames.size(), static_cast<std::size_t>(c.totalFrames));
        EXPECT_EQ(scan.Starts(), c.startFrames);

        const auto luma = [&](std::uint32_t rgb) { return StudioYuv(rgb)[0]; };
        // The fade from white: its first frame has left white, it is half way in its middle,
        // its last frame is the picture, which then stays until the next picture comes.
        EXPECT_LT(movie.frames[0].y, luma(kWhite) - 2);
        EXPECT_GT(movie.frames[0].y, luma(kBlack) + 100);
        const std::size_t shownUntil =
            c.startFrames.size() > 1 ? static_cast<std::size_t>(c.startFrames[1]) : movie.frames.size();
        for (std::size_t k = static_cast<std::size_t>(c.fadeFrames) - 1; k < shownUntil; ++k)
            ASSERT_NEAR(movie.frames[k].y, luma(c.pictures[0].rgb), 2) << "frame " << k;
        EXPECT_NEAR(movie.frames[static_cast<std::size_t>(c.fadeFrames / 2)].y,
                    (luma(kWhite) + luma(c.pictures[0].rgb)) / 2, 8);

        for (std::size_t i = 0; i < c.pictures.size(); ++i) {
            SCOPED_TRACE("picture " + std::to_string(i));
            EXPECT_EQ(run.slideshow->GetPicture(static_cast<int>(i))->GetStartSeconds(), c.startSeconds[i]);
            // The start frame is the one the start time reaches at the movie's own rate.
            const int start = c.startFrames[i];
            EXPECT_EQ(static_cast<long long>(c.startSeconds[i]) * movie.frameRate.num / movie.frameRate.den,
                      start);
            // Before the start frame the picture before is alone.
            if (i > 0) {
                EXPECT_NEAR(movie.frames[static_cast<std::size_t>(start) - 1].y, luma(c.pictures[i - 1].rgb),
                            2);
            }
        }
    }
}

// Twenty pictures of nine seconds and a second's transition are 200 seconds: a DVD NTSC
// movie of them holds the 5994 frames of 200 seconds at 30000/1001 frames a second, each
// picture coming in on the frame its 10 k seconds reach, so pictures timed to the music stay
// with it.
TEST(MovieExportTiming, TwentyPicturesOfTenSecondsHoldTheFramesOfTheirSeconds) {
    av_log_set_level(AV_LOG_QUIET);
    ExportRun run(ENCODER_MODULE_PATH, true);
    run.UseProfile(kDvdNtsc);
    std::vector<Picture> pictures;
    for (int i = 0; i < 20; ++i) pictures.push_back({i % 2 ? kWhite : kBlack, 9, 1, kTransitionWipe});
    run.AddPictures(pictures, 1024, 768);  // larger than the frame: each fills it
    FrameDifferenceScan scan;
    test::MovieProbe movie;
    ASSERT_NO_FATAL_FAILURE(ExportAndProbe(run, kTvNtsc, movie, scan.Visitor()));
    EXPECT_EQ(run.slideshow->GetTotalFrames(), 5994);
    EXPECT_EQ(movie.frames.size(), 5994u);
    std::vector<int> starts;
    for (int k = 0; k < 20; ++k) starts.push_back(10 * k * 30000 / 1001);
    EXPECT_EQ(scan.Starts(), starts);
    EXPECT_EQ(run.slideshow->GetPicture(19)->GetStartSeconds(), 190);
}

// A portrait, narrower and taller than the frame, stays wholly inside every frame whichever
// way it pans: every row of every frame shows the picture's whole width, so that it neither
// leaves the frame at a side nor uncovers a strip at the top or the bottom. And it travels:
// a pan with a sideways part carries it from one side of the frame to the other.
TEST(MovieExportPans, APortraitStaysInsideEveryFrameOfEveryPan) {
    av_log_set_level(AV_LOG_QUIET);
    // In a 160x120 frame a 300x600 picture pans at 63 x 126 pixels.
    constexpr int kShownWidth = 63, kRoom = 160 - kShownWidth;
    for (int code = 0; code <= 7; ++code) {
        SCOPED_TRACE("pan " + std::to_string(code));
        ExportRun run(ENCODER_MODULE_PATH, true);
        run.UseProfile(kSmallAt25);
        run.AddPictures({{kWhite, 2, 0, kTransitionAlpha, code}}, 300, 600);
        std::vector<std::string> faults;
        std::vector<int> leftEdges;
        const auto visit = [&](int index, const std::uint8_t* luma, int stride, int width, int height) {
            for (int y = 0; y < height; ++y) {
                const std::uint8_t* row = luma + static_cast<std::ptrdiff_t>(y) * stride;
                const int bright =
                    static_cast<int>(std::count_if(row, row + width, [](std::uint8_t v) { return v > 126; }));
                if (std::abs(bright - kShownWidth) > 3 && faults.size() < 5)
                    faults.push_back("frame " + std::to_string(index) + " row " + std::to_string(y) + ": " +
                                     std::to_string(bright) + " bright pixels");
            }
            const std::uint8_t* middle = luma + static_cast<std::ptrdiff_t>(height / 2) * stride;
            leftEdges.push_back(static_cast<int>(
                std::find_if(middle, middle + width, [](std::uint8_t v) { return v > 126; }) - middle));
        };
        test::MovieProbe movie;
        ASSERT_NO_FATAL_FAILURE(ExportAndProbe(run, kTvPal, movie, visit));
        ASSERT_EQ(movie.frames.size(), 50u);
        EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
        ASSERT_EQ(leftEdges.size(), 50u);
        const int travel = std::abs(leftEdges.back() - leftEdges.front());
        if (code <= 5)
            EXPECT_GE(travel, kRoom - 6) << leftEdges.front() << " to " << leftEdges.back();
        else
            EXPECT_LE(travel, 1);
    }
}

// --- Pictures keep their shape on a disc frame -----------------------------------------

/// A white disc on black, `size` pixels square, drawn in code.
std::string WriteDiscPicture(const std::string& path, int size, int radius) {
    image::Raster r = render_test::Solid(size, size, 0xFF000000u);
    const double centre = (size - 1) / 2.0;
    for (int y = 0; y < size; ++y) {
        std::uint8_t* row = r.Data() + y * r.Stride();
        for (int x = 0; x < size; ++x)
            if ((x - centre) * (x - centre) + (y - centre) * (y - centre) <= double(radius) * radius)
                std::fill_n(row + x * 3, 3, std::uint8_t{255});
    }
    std::string error;
    EXPECT_TRUE(image::SaveImage(r, path, image::kImageTypePng, {}, &error)) << error;
    return path;
}

/// The widest run of bright luma in any row, and the tallest in any column.
std::pair<int, int> BrightExtent(const test::MovieProbe& movie) {
    const int w = movie.width, h = movie.height;
    auto bright = [&](int x, int y) { return movie.lastLuma[static_cast<std::size_t>(y) * w + x] > 126; };
    int width = 0, height = 0;
    for (int y = 0; y < h; ++y) {
        int n = 0;
        for (int x = 0; x < w; ++x) n += bright(x, y);
        width = std::max(width, n);
    }
    for (int x = 0; x < w; ++x) {
        int n = 0;
        for (int y = 0; y < h; ++y) n += bright(x, y);
        height = std::max(height, n);
    }
    return {width, height};
}

/// One picture file, still, exported for two seconds with a tone, and the movie read back.
void ExportStill(ExportRun& run, const std::string& path, test::MovieProbe& movie) {
    ASSERT_TRUE(test::WriteToneMp2(run.job.soundtrackPath, 2.0));
    ASSERT_EQ(run.slideshow->AddPictureUnchecked(path), 0);
    CPictureEffect& effect = run.slideshow->GetPicture(0)->GetEffect();
    effect.SetMotionEffect(20);
    effect.SetPictureSeconds(1);
    effect.SetTransitionSeconds(1);
    ASSERT_EQ(run.Run(), 0) << run.Log();
    movie = test::ProbeMovie(run.MoviePath());
    ASSERT_TRUE(movie.opened) << movie.error;
    ASSERT_FALSE(movie.lastLuma.empty());
}

/// The display aspect code of the first MPEG-2 sequence header (2 is 4:3, 3 is 16:9).
int SequenceHeaderAspect(const std::string& bytes) {
    const std::size_t at = bytes.find(std::string("\0\0\1\xB3", 4));
    if (at == std::string::npos || at + 8 > bytes.size()) return -1;
    return static_cast<unsigned char>(bytes[at + 7]) >> 4;
}

struct ShapeCase {
    const char* what;
    ProfileTexts profile;
    int aspectFlag;
    AVRational displayAspect;
    int sequenceAspect;
};

const ShapeCase kShapeCases[] = {
    {"DVD NTSC at 4:3", kDvdNtsc, 0, {4, 3}, 2},
    {"DVD PAL at 4:3", kDvdPal, 0, {4, 3}, 2},
    {"DVD NTSC at 16:9", kDvdNtsc, 1, {16, 9}, 3},
    {"DVD PAL at 16:9", kDvdPal, 1, {16, 9}, 3},
};

// A circle stays round where the movie is shown: its width in the frame's own pixels times
// their shape equals its height, and the stream says how it is to be shown.
TEST(MovieExportShape, ACircleStaysRoundOnADiscFrame) {
    av_log_set_level(AV_LOG_QUIET);
    for (const ShapeCase& c : kShapeCases) {
        SCOPED_TRACE(c.what);
        ExportRun run(ENCODER_MODULE_PATH, true);
        run.UseProfile(c.profile);
        run.job.aspect = c.aspectFlag;
        test::MovieProbe movie;
        ASSERT_NO_FATAL_FAILURE(ExportStill(run, WriteDiscPicture(run.folder / "disc.png", 300, 140), movie));
        const AVRational sar = movie.frameSampleAspect;
        ASSERT_GT(sar.num, 0);
        EXPECT_EQ(av_cmp_q(sar, movie.sampleAspect), 0);
        EXPECT_EQ(av_cmp_q(av_mul_q(sar, AVRational{movie.width, movie.height}), c.displayAspect), 0)
            << sar.num << ":" << sar.den;
        EXPECT_EQ(SequenceHeaderAspect(test::ReadFile(run.MoviePath())), c.sequenceAspect);
        const auto [width, height] = BrightExtent(movie);
        EXPECT_NEAR(width * av_q2d(sar), height, height * 0.02) << width << " x " << height;
        EXPECT_NEAR(height, 281, 4) << "the picture keeps its own size";
    }
}

// A circle is round as every profile's movie is shown: its width in the frame's own pixels
// times the pixel shape the stream declares equals its height, and the container, where it
// states a shape, states the same. A movie that states none has square pixels.
TEST_P(ShippedProfileExport, DrawsACircleRoundAtThePixelShapeItDeclares) {
    const ShippedProfile& shipped = GetParam();
    if (const std::string missing = MissingEncoder(shipped); !missing.empty())
        GTEST_SKIP() << "no encoder for '" << missing << "' in this libav";
    ExportRun run(ENCODER_MODULE_PATH, true);
    ASSERT_NO_FATAL_FAILURE(UseShippedProfile(run, shipped));
    test::MovieProbe movie;
    ASSERT_NO_FATAL_FAILURE(ExportStill(run, WriteDiscPicture(run.folder / "disc.png", 300, 140), movie));
    const auto shape = [](AVRational r) { return r.num > 0 && r.den > 0 ? r : AVRational{1, 1}; };
    const double stream = av_q2d(shape(movie.frameSampleAspect));
    if (movie.containerSampleAspect.num > 0) {
        EXPECT_NEAR(av_q2d(movie.containerSampleAspect), stream, 0.01)
            << movie.containerSampleAspect.num << ":" << movie.containerSampleAspect.den;
    }
    const auto [width, height] = BrightExtent(movie);
    ASSERT_GT(height, 100) << "the circle is in the frame";
    EXPECT_NEAR(width * stream, height, height * 0.03)
        << width << " x " << height << " at " << movie.frameSampleAspect.num << ":"
        << movie.frameSampleAspect.den;
}

// A 4:3 photo fills a 4:3 disc frame from side to side.
TEST(MovieExportShape, AFourThreePhotoFillsAFourThreeDiscFrame) {
    av_log_set_level(AV_LOG_QUIET);
    for (const ShapeCase& c : {kShapeCases[0], kShapeCases[1]}) {
        SCOPED_TRACE(c.what);
        ExportRun run(ENCODER_MODULE_PATH, true);
        run.UseProfile(c.profile);
        ASSERT_TRUE(test::WriteToneMp2(run.job.soundtrackPath, 2.0));
        run.AddPictures({{0xFFFFFF}}, 1024, 768);
        ASSERT_EQ(run.Run(), 0) << run.Log();
        const test::MovieProbe movie = test::ProbeMovie(run.MoviePath());
        ASSERT_TRUE(movie.opened) << movie.error;
        const auto [width, height] = BrightExtent(movie);
        EXPECT_GE(width, movie.width - 2);
        EXPECT_GE(height, movie.height - 2);
    }
}

// A picture too thin for the frame's scale still shows as a line, and a JPEG damaged in its
// middle shows what libjpeg decodes of it, its damage named in the log: neither is black.
TEST(MovieExportShape, AHairlinePictureAndADamagedJpegAreNotBlack) {
    av_log_set_level(AV_LOG_QUIET);
    for (const bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "damaged jpeg" : "10000x1");
        ExportRun run(ENCODER_MODULE_PATH, true);
        run.UseProfile(kDvdNtsc);
        std::string path;
        if (damaged) {
            path = run.folder.Write("damaged.jpg", test::DamagedJpegBytes(320, 240, 0xFFFFFF));
        } else {
            path = run.folder / "line.png";
            ASSERT_TRUE(
                image::SaveImage(render_test::Solid(10000, 1, 0xFFFFFFFF), path, image::kImageTypePng));
        }
        test::MovieProbe movie;
        ASSERT_NO_FATAL_FAILURE(ExportStill(run, path, movie));
        EXPECT_GT(*std::max_element(movie.lastLuma.begin(), movie.lastLuma.end()), 100) << "all black";
        if (damaged) {
            EXPECT_GT(BrightExtent(movie).first, movie.width / 4) << "the white top shows";
            EXPECT_NE(run.Log().find("The picture " + path + " is damaged"), std::string::npos) << run.Log();
        }
    }
}

// A camera's picture is exported as it is meant to be seen, whichever of the eight ways its
// file says it is stored: the white quarter that is top-left upright is top-left in the movie.
TEST(MovieExportOrientation, EveryOrientationOfACameraPictureIsExportedUpright) {
    av_log_set_level(AV_LOG_QUIET);
    // For each orientation, which upright quarter (0 top-left, 1 top-right, 2 bottom-left,
    // 3 bottom-right) lies in each corner of the stored picture.
    constexpr int kStoredQuarters[9][4] = {{},           {0, 1, 2, 3}, {1, 0, 3, 2},
                                           {3, 2, 1, 0}, {2, 3, 0, 1}, {0, 2, 1, 3},
                                           {1, 3, 0, 2}, {3, 1, 2, 0}, {2, 0, 3, 1}};
    for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE("orientation " + std::to_string(orientation));
        const bool side = orientation >= 5;
        const int w = side ? 128 : 192, h = side ? 192 : 128;
        image::Raster stored = render_test::Solid(w, h, 0xFF000000u);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (kStoredQuarters[orientation][(y >= h / 2 ? 2 : 0) + (x >= w / 2 ? 1 : 0)] == 0)
                    std::fill_n(stored.Pixel(x, y), 3, std::uint8_t{255});
        ExportRun run(ENCODER_MODULE_PATH, true);
        run.UseProfile(kDvdNtsc);
        const std::string path = run.folder / "camera.jpg";
        ASSERT_TRUE(test::WriteTaggedJpeg(path, stored, orientation));
        test::MovieProbe movie;
        ASSERT_NO_FATAL_FAILURE(ExportStill(run, path, movie));
        double sumX = 0, sumY = 0, count = 0;
        for (int y = 0; y < movie.height; ++y)
            for (int x = 0; x < movie.width; ++x)
                if (movie.lastLuma[static_cast<std::size_t>(y) * movie.width + x] > 126)
                    sumX += x, sumY += y, ++count;
        ASSERT_GT(count, 0);
        EXPECT_LT(sumX / count, movie.width / 2.0) << "the white quarter is on the left";
        EXPECT_LT(sumY / count, movie.height / 2.0) << "the white quarter is at the top";
        const auto [width, height] = BrightExtent(movie);
        EXPECT_GT(width * av_q2d(movie.frameSampleAspect), height)
            << "upright the picture is wider than tall";
    }
}

}  // namespace
