/*
 * Decodes a music file on a feeder thread and queues the samples to an SDL audio device. Open
 * readies the decoder and measures the length; Play opens the device and starts the feeder, which
 * keeps the queue topped up until the data ends or a stop is asked for. Stop joins that thread
 * before it releases the device. The feeder has the decoder to itself while it runs, which is why
 * Open and Play both begin with Stop.
 */
#include "platform/media/music_player.h"

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/media/audio_decoder.h"
#include "platform/media/program_av_log.h"

namespace media {
namespace {

constexpr PcmFormat kDeviceFormat{48000, 2};
// A second is 48000 x 2 channels x 2 bytes = 192000 bytes, so this is 48000 bytes, or 250 ms.
constexpr Uint32 kQueueAheadBytes = kDeviceFormat.sampleRate * kDeviceFormat.channels * 2 / 4;

// SDL's audio subsystem, started for as long as the object lives (SDL counts the starts).
class SdlAudioSubsystem {
public:
    SdlAudioSubsystem() : m_ok(SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {}
    ~SdlAudioSubsystem() {
        if (m_ok) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    SdlAudioSubsystem(const SdlAudioSubsystem&) = delete;
    SdlAudioSubsystem& operator=(const SdlAudioSubsystem&) = delete;
    bool Ok() const { return m_ok; }

private:
    bool m_ok;
};

// An opened SDL audio device fed through SDL_QueueAudio.
class SdlAudioDevice {
public:
    // A null name picks the default device. As no obtained spec is asked for, SDL converts from
    // the wanted format itself if the hardware differs.
    explicit SdlAudioDevice(const SDL_AudioSpec& want)
        : m_id(SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0)) {}
    ~SdlAudioDevice() {
        if (m_id != 0) SDL_CloseAudioDevice(m_id);
    }
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;
    SDL_AudioDeviceID Id() const { return m_id; }

private:
    SDL_AudioDeviceID m_id;
};

}  // namespace

struct MusicPlayer::State {
    std::string path;
    AudioDecoder decoder;
    bool decoderFresh = false;  // opened and nothing decoded from it yet
    std::int64_t durationMs = 0;
    std::string error;

    // Declared before the device, so that on destruction the device closes before the subsystem
    // quits.
    std::unique_ptr<SdlAudioSubsystem> sdl;
    std::unique_ptr<SdlAudioDevice> device;
    std::thread feeder;
    std::mutex mutex;
    std::condition_variable wake;
    bool stopRequested = false;
    // Atomic because IsPlaying reads it without the mutex.
    std::atomic<bool> decodeDone{true};

    // Runs on the feeder thread: decodes a chunk, queues it, then waits until the queue is down to
    // the limit. The end of the data, a decoding error and a failed queue call all end it the same
    // way.
    void Feed() {
        std::vector<std::int16_t> samples;
        const SDL_AudioDeviceID id = device->Id();
        for (;;) {
            if (decoder.Next(samples) != AudioDecoder::Result::kData) break;
            if (SDL_QueueAudio(id, samples.data(),
                               static_cast<Uint32>(samples.size() * sizeof(std::int16_t))) != 0) {
                break;
            }
            std::unique_lock lock(mutex);
            // SDL gives no signal as its queue drains, so the size is polled every 10 ms; the
            // condition variable only cuts the wait short on a stop.
            while (!stopRequested && SDL_GetQueuedAudioSize(id) > kQueueAheadBytes) {
                wake.wait_for(lock, std::chrono::milliseconds(10));
            }
            if (stopRequested) break;
        }
        decodeDone = true;
    }
};

MusicPlayer::MusicPlayer() : m(std::make_unique<State>()) {
    LogAvMessagesToProgramLog();
}
MusicPlayer::~MusicPlayer() {
    Stop();
}

const std::string& MusicPlayer::Error() const {
    return m->error;
}
std::int64_t MusicPlayer::DurationMs() const {
    return m->durationMs;
}

bool MusicPlayer::Open(const std::string& path) {
    Stop();
    m->path.clear();
    m->durationMs = 0;
    m->decoderFresh = false;
    if (!m->decoder.Open(path, kDeviceFormat)) {
        m->error = m->decoder.Error();
        return false;
    }
    m->path = path;
    // The length the soundtrack will give the file: a variable-rate MP3's header may say
    // another.
    std::string ignored;
    const std::int64_t measured = MeasureAudioLengthMs(path, ignored);
    // The decoder's own figure serves only when measuring gives nothing above 0.
    m->durationMs = measured > 0 ? measured : m->decoder.DurationMs();
    m->decoderFresh = true;
    return true;
}

bool MusicPlayer::Play() {
    Stop();
    if (m->path.empty()) {
        m->error = "no music file is open";
        return false;
    }
    // The first Play after Open uses the decoder Open left at the start; a later one reopens the
    // file to get back there.
    if (!m->decoderFresh && !m->decoder.Open(m->path, kDeviceFormat)) {
        m->error = m->decoder.Error();
        return false;
    }
    m->decoderFresh = false;
    auto sdl = std::make_unique<SdlAudioSubsystem>();
    if (!sdl->Ok()) {
        m->error = std::string("cannot start audio: ") + SDL_GetError();
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = kDeviceFormat.sampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = static_cast<Uint8>(kDeviceFormat.channels);
    want.samples = 2048;
    auto device = std::make_unique<SdlAudioDevice>(want);
    if (device->Id() == 0) {
        m->error = std::string("cannot open the audio device: ") + SDL_GetError();
        return false;
    }
    // Both must be in place before the thread starts, since Feed reads the device's id at once.
    m->sdl = std::move(sdl);
    m->device = std::move(device);
    m->stopRequested = false;
    // Cleared before the thread exists, so IsPlaying is already true when Play returns, even if
    // nothing is queued yet.
    m->decodeDone = false;
    m->feeder = std::thread([state = m.get()] { state->Feed(); });
    // SDL opens a device paused; this starts the sound.
    SDL_PauseAudioDevice(m->device->Id(), 0);
    return true;
}

void MusicPlayer::Stop() {
    if (!m->device) return;
    {
        // Setting the flag under the mutex keeps the feeder from missing the wake-up between its
        // check and its wait.
        std::lock_guard lock(m->mutex);
        m->stopRequested = true;
    }
    m->wake.notify_all();
    if (m->feeder.joinable()) m->feeder.join();
    // Only after the join, or the feeder could queue another chunk behind the clearing.
    SDL_ClearQueuedAudio(m->device->Id());
    m->device.reset();
    m->sdl.reset();
    m->decodeDone = true;
}

bool MusicPlayer::IsPlaying() const {
    if (!m->device) return false;
    // Decoding ends up to about a quarter of a second before the sound does, so the queue must be
    // empty too.
    return !m->decodeDone || SDL_GetQueuedAudioSize(m->device->Id()) > 0;
}

}  // namespace media
