#include "render/movie_export.h"

#include <cstdio>
#include <string>
#include <vector>

#include "model/output_profile.h"
#include "model/profile_group_list.h"
#include "model/results.h"
#include "model/slideshow.h"
#include "modules/encoder/encoder_module.h"
#include "platform/media/loaded_module.h"
#include "platform/sys/log.h"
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
    const int framesPerSecond = FramesPerSecondFromRateText(frameRate);
    if (framesPerSecond <= 0) return Fail(job, "the frame rate '" + frameRate + "' gives no frames a second");
    const int W = size->width, H = size->height;
    // Pictures are placed where the frame is shown: a disc frame's pixels are not square.
    const DisplayAspect aspect = FrameDisplayAspect(*size, job->aspect);
    const auto setDisplayAspect =
        reinterpret_cast<SetDisplayAspectFunction>(module.Symbol("setDisplayAspect"));
    const auto lastError = reinterpret_cast<EncoderLastErrorFunction>(module.Symbol("encoderLastError"));

    RenderContext ctx;
    if (!InitRenderContext(ctx, kRenderExport, W, H)) return Fail(job, "out of memory for the frames");
    ctx.motion.geometry.displayWidth = DisplayWidth(H, aspect);
    // The motion redraw is most of a frame's drawing; a few threads share it by rows.
    BandWorkers bands(ExportDrawThreads());
    ctx.motion.bands = &bands;
    ctx.framesPerSecond = framesPerSecond;
    ctx.source.pictures.assign(pictures.begin(), pictures.end());
    ctx.source.background = job->background;
    // The first picture is decoded while the encoder opens the movie.
    ImageKitPictureLoader kit;
    PrefetchingPictureLoader loader(kit, PlanSlideshowLoads(ctx));
    EncoderFrameSink sink(encodeFrame, W, H);
    if (!sink.IsReady()) return Fail(job, "out of memory for the encoder's frames");
    sink.ShareConversion(&bands);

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

    int result = 0;
    if (opened != 0) {
        result = Fail(job, EncoderFailure(lastError, "initEncoder", opened));
    } else {
        const long long frames = CountSlideshowFrames(ctx.source, framesPerSecond);
        ctx.progressStep = frames > 0 ? ui::kProgressMax / static_cast<double>(frames) : 0.0;
        ctx.progressCallback = job->progress;
        ctx.stopEvent = job->stopEvent;
        ctx.sink = &sink;
        ctx.loader = &loader;
        result = RenderSlideshow(&ctx);
        // A frame still waiting when the run ended may fail; the encoder's result then
        // stands, as it would have ended the run had the frame been encoded at once.
        if (const int encoded = sink.Finish(); encoded != 0) result = encoded;
        job->unreadPictures = ctx.unreadPictures;
    }
    const int closed = closeEncoder();
    if (result == 0 && closed != 0) result = closed;
    if (result != kResultDone && result != kResultStopped && job->failure.empty())
        job->failure = EncoderFailure(lastError, "the encoder", result);
    return result;
}
