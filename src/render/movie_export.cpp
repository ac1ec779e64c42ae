#include "render/movie_export.h"

#include <cstdio>
#include <exception>
#include <future>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "model/output_profile.h"
#include "model/profile_group_list.h"
#include "model/results.h"
#include "model/slideshow.h"
#include "modules/encoder/encoder_module.h"
#include "platform/media/loaded_module.h"
#include "platform/sys/log.h"
#include "platform/sys/processors.h"
#include "platform/ui/progress_range.h"
#include "render/band_workers.h"
#include "render/encoder_frame_sink.h"
#include "render/frame_pipeline.h"
#include "render/frame_size_table.h"
#include "render/picture_loader.h"
#include "render/prefetching_picture_loader.h"
#include "render/render_context.h"

namespace {

/// The texts initEncoder takes after the movie's paths, as the profile's options become
/// them.
struct EncoderTexts {
    std::string audioCodec;
    std::string audioBitRate;
    std::string sampleRate;
    std::string channels;
    std::string videoCodec;
    std::string videoBitRate;
};

std::string MapAudioCodec(const std::string& codec) {
    if (codec == "aac") return "libfaac";
    if (codec == "mp3") return "libmp3lame";
    if (codec == "amr_nb") return "libamr_nb";
    return codec;
}

std::string MapVideoCodec(const std::string& codec) {
    if (codec == "xvid") return "libxvid";
    if (codec == "h263") return "h263p";
    return codec;
}

EncoderTexts MapProfileTexts(const ProfileTexts& profile) {
    using P = ProfileOption;
    EncoderTexts t;
    t.audioCodec = MapAudioCodec(profile[P::kAudioCodec]);
    t.audioBitRate = profile[P::kAudioBitrate] + "kb";
    t.sampleRate = profile[P::kSampleRate];
    t.channels = profile[P::kChannels].substr(0, 1);
    // Narrow-band AMR has one rate, one sample rate and one channel, whatever the profile says.
    if (profile[P::kAudioCodec] == "amr_nb") {
        t.audioBitRate = "12.2k";
        t.sampleRate = "8000";
        t.channels = "1";
    }
    t.videoCodec = MapVideoCodec(profile[P::kVideoCodec]);
    t.videoBitRate = profile[P::kVideoBitrate] + "kb";
    return t;
}

std::string Format(const char* format, auto... args) {
    const int size = std::snprintf(nullptr, 0, format, args...);
    if (size <= 0) return {};
    std::string text(static_cast<std::size_t>(size), '\0');
    std::snprintf(text.data(), text.size() + 1, format, args...);
    return text;
}

int Fail(VideoJob* job, const std::string& reason) {
    WriteLog("Movie export failed: " + reason);
    if (job) job->failure = reason;
    return 1;
}

// The encoder's own words for its failure.
std::string EncoderFailure(EncoderLastErrorFunction lastError, const char* call, int result) {
    std::string reason;
    if (lastError) {
        char text[1024];
        if (lastError(text, sizeof text) > 0) reason = text;
    }
    if (reason.empty()) reason = std::string(call) + " gave " + std::to_string(result);
    return reason;
}

// The encoder module's call-back for a soundtrack still being made; "not yet" after a wait is
// a failure.
int AwaitSoundtrack(void* wait, int block) {
    try {
        const int made = (*static_cast<const std::function<int(bool)>*>(wait))(block != 0);
        return block && made == kSoundtrackNotYet ? kResultFailed : made;
    } catch (...) {
        return kResultFailed;
    }
}

// Draws a movie's frames into its sink on a thread of its own, below the priority of the
// encoder's threads, which the caller starts (the sink's thread, and libav's as the movie
// opens). Where the encoder keeps every processor busy, the frames are drawn in the moments
// it leaves one idle instead of taking turns with it, and the drawing still has every
// processor while the encoder waits for frames. The drawing's own threads, its band workers
// and the decoder of the next picture, start on that thread and so inherit its priority.
// The thread starts before the encoder opens the movie, so that the first picture is
// decoded meanwhile, and draws once it is told the movie is open. Where no thread can
// start, Draw draws on the caller's thread.
class FrameDrawer {
public:
    FrameDrawer(RenderContext& ctx, EncoderFrameSink& sink)
        : m_ctx(ctx), m_sink(sink), m_movieOpened(m_opened.get_future()) {
        try {
            m_thread = std::thread([this] {
                sys::GiveWayToOtherThreads();
                Run();
            });
        } catch (const std::system_error&) {
        }
    }
    // A movie that never opened: the thread ends without drawing.
    ~FrameDrawer() {
        if (m_thread.joinable()) Finish(false);
    }
    FrameDrawer(const FrameDrawer&) = delete;
    FrameDrawer& operator=(const FrameDrawer&) = delete;

    /// Draws every frame when the movie opened, else none, and returns when the drawing's
    /// threads have ended: RenderSlideshow's result, 0 when nothing was drawn. Called once.
    int Draw(bool movieOpened) {
        Finish(movieOpened);
        if (m_failure) std::rethrow_exception(m_failure);
        return m_result;
    }

private:
    void Finish(bool movieOpened) {
        m_opened.set_value(movieOpened);
        if (m_thread.joinable())
            m_thread.join();
        else
            Run();
    }

    void Run() {
        // The run's objects below are the drawing's: nothing keeps them once it ends.
        const auto unshare = [this] {
            m_ctx.loader = nullptr;
            m_sink.ShareConversion(nullptr);
            m_ctx.motion.bands = nullptr;
        };
        try {
            // The motion redraw is most of a frame's drawing; a few threads share it by rows.
            BandWorkers bands(ExportDrawThreads());
            m_ctx.motion.bands = &bands;
            m_sink.ShareConversion(&bands);
            ImageKitPictureLoader kit;
            PrefetchingPictureLoader loader(kit, PlanSlideshowLoads(m_ctx));
            if (m_movieOpened.get()) {
                m_ctx.loader = &loader;
                m_result = RenderSlideshow(&m_ctx);
            }
            unshare();
        } catch (...) {
            unshare();
            m_failure = std::current_exception();
        }
    }

    RenderContext& m_ctx;
    EncoderFrameSink& m_sink;
    std::promise<bool> m_opened;
    std::future<bool> m_movieOpened;
    int m_result = 0;
    std::exception_ptr m_failure;
    std::thread m_thread;
};

}  // namespace

int MakeSlideshowVideo(VideoJob* job) {
    if (!job || !job->slideshow) return Fail(job, "no slideshow was given");
    const std::vector<std::shared_ptr<CPictureItem>> pictures = job->slideshow->GetPictures();
    if (pictures.empty()) {
        WriteLog("The slideshow " + job->slideshow->GetName() + " has no pictures: no movie is made");
        return 0;
    }

    const std::string moduleName = kEncoderModuleName;
    WriteLog("begin Load " + moduleName);
    media::LoadedModule module;
    if (!module.Load(job->programFolder + "/" + kEncoderModuleFileName))
        return Fail(job, "cannot load the encoder module: " + module.Error());
    const auto initEncoder = reinterpret_cast<InitEncoderFunction>(module.Symbol("initEncoder"));
    const auto encodeFrame = reinterpret_cast<EncOneFrameFunction>(module.Symbol("EncOneFrame"));
    const auto closeEncoder = reinterpret_cast<CloseEncoderFunction>(module.Symbol("closeEncoder"));
    if (!initEncoder || !encodeFrame || !closeEncoder)
        return Fail(job, "the encoder module lacks a function: " + module.Error());
    WriteLog("End Load " + moduleName);

    OutputProfileSnapshot profile;
    if (!job->profiles || !job->profiles->SnapshotCurrentProfile(profile))
        return Fail(job, "there is no current output profile");
    const std::string& sizeName = profile.current[ProfileOption::kVideoSize];
    const FrameSizeRow* size = FindFrameSize(sizeName);
    if (!size) return Fail(job, "the video size '" + sizeName + "' is not a frame size");
    const std::string& frameRate = profile.current[ProfileOption::kFrameRate];
    const FrameRate framesPerSecond = FrameRateFromText(frameRate);
    if (!framesPerSecond.IsValid())
        return Fail(job, "the frame rate '" + frameRate + "' gives no frames a second");
    const int W = size->width, H = size->height;
    // Pictures are placed where the frame is shown: a disc frame's pixels are not square, nor
    // are those of an H.263 frame of that codec's own sizes.
    const DisplayAspect aspect =
        FrameDisplayAspect(*size, job->aspect, profile.current[ProfileOption::kVideoCodec]);
    const auto setDisplayAspect =
        reinterpret_cast<SetDisplayAspectFunction>(module.Symbol("setDisplayAspect"));
    const auto lastError = reinterpret_cast<EncoderLastErrorFunction>(module.Symbol("encoderLastError"));
    const auto abandonEncoder = reinterpret_cast<AbandonEncoderFunction>(module.Symbol("abandonEncoder"));

    RenderContext ctx;
    if (!InitRenderContext(ctx, kRenderExport, W, H)) return Fail(job, "out of memory for the frames");
    ctx.motion.geometry.displayWidth = DisplayWidth(H, aspect);
    ctx.framesPerSecond = framesPerSecond;
    ctx.source.pictures.assign(pictures.begin(), pictures.end());
    ctx.source.background = job->background;
    const long long frames = CountSlideshowFrames(ctx.source, framesPerSecond);
    if (frames <= 0) {
        WriteLog("The slideshow " + job->slideshow->GetName() + " lasts no frame: no movie is made");
        return 0;
    }
    ctx.progressStep = ui::kProgressMax / static_cast<double>(frames);
    ctx.progressCallback = job->progress;
    ctx.stopEvent = job->stopEvent;
    EncoderFrameSink sink(encodeFrame, W, H);
    if (!sink.IsReady()) return Fail(job, "out of memory for the encoder's frames");
    ctx.sink = &sink;
    FrameDrawer drawer(ctx, sink);

    const EncoderTexts texts = MapProfileTexts(profile.current);
    const std::string& moviePath = job->slideshow->GetVideoOutputPath();
    const std::string scratchPath = job->programFolder + "/menu_pic/in.yuv";
    // A module without the call shows every movie at 4:3.
    if (setDisplayAspect) setDisplayAspect(aspect.num, aspect.den);
    // A soundtrack still being made: a module that can take it later opens the movie now and
    // waits where it first reads it; for any other the movie waits for it here.
    if (job->awaitSoundtrack) {
        if (const auto setSoundtrackWait =
                reinterpret_cast<SetSoundtrackWaitFunction>(module.Symbol("setSoundtrackWait"))) {
            setSoundtrackWait(&AwaitSoundtrack, &job->awaitSoundtrack);
        } else if (const int made = job->awaitSoundtrack(true); made != 0) {
            WriteLog("Movie export failed: the soundtrack was not made");
            job->failure = "the soundtrack was not made";
            return made;
        }
    }
    WriteLog(
        Format("Begin init encoder rectScreen:%d,%d. m2vFile:%s, strAudioPath:%s, strACodec:%s, "
               "strARate:%s, strASample:%s, strAChannel:%s, strVCodec:%s, strVRate:%s",
               W, H, moviePath.c_str(), job->soundtrackPath.c_str(), texts.audioCodec.c_str(),
               texts.audioBitRate.c_str(), texts.sampleRate.c_str(), texts.channels.c_str(),
               texts.videoCodec.c_str(), texts.videoBitRate.c_str()));
    const int opened = initEncoder(W, H, moviePath.c_str(), scratchPath.c_str(), job->soundtrackPath.c_str(),
                                   texts.audioCodec.c_str(), texts.audioBitRate.c_str(),
                                   texts.sampleRate.c_str(), texts.channels.c_str(), texts.videoCodec.c_str(),
                                   texts.videoBitRate.c_str(), size->name, frameRate.c_str());
    WriteLog("End init encoder");

    int result = drawer.Draw(opened == 0);
    if (opened != 0) {
        result = Fail(job, EncoderFailure(lastError, "initEncoder", opened));
    } else {
        // A frame still waiting when the run ended may fail; the encoder's result then
        // stands, as it would have ended the run had the frame been encoded at once.
        if (const int encoded = sink.Finish(); encoded != 0) result = encoded;
        job->unreadPictures = ctx.unreadPictures;
    }
    // A stopped or failed movie is not finished: with a module that can leave it unmade, a movie
    // of its name from before stays as it was.
    if (result != kResultDone && abandonEncoder) {
        abandonEncoder();
    } else if (const int closed = closeEncoder(); result == 0 && closed != 0) {
        result = closed;
    }
    if (result != kResultDone && result != kResultStopped && job->failure.empty())
        job->failure = EncoderFailure(lastError, "the encoder", result);
    return result;
}
