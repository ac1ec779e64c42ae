/*
 * Answers how long a music file plays by asking a replaceable provider kept behind a mutex, or by
 * calling into a converter module directly.
 */
#include "model/audio_duration.h"

#include <memory>
#include <mutex>

#include "modules/audio/audio_module.h"
#include "platform/media/loaded_module.h"

namespace {

std::mutex g_mutex;
std::shared_ptr<const AudioDurationProvider> g_provider;

}  // namespace

void SetAudioDurationProvider(AudioDurationProvider provider) {
    // An empty function becomes a null pointer, because calling it would throw
    // std::bad_function_call.
    auto installed = provider ? std::make_shared<const AudioDurationProvider>(std::move(provider)) : nullptr;
    std::lock_guard lock(g_mutex);
    g_provider = std::move(installed);
}

int GetAudioDuration(const std::string& path) {
    std::shared_ptr<const AudioDurationProvider> provider;
    {
        // Only the pointer is copied under the lock. The provider runs outside it, so a slow one
        // holds up nobody, and a replaced one lives until its running call ends.
        std::lock_guard lock(g_mutex);
        provider = g_provider;
    }
    return provider ? (*provider)(path) : 1;
}

int AudioDurationFromModule(const std::string& modulePath, const std::string& path) {
    media::LoadedModule module;
    if (!module.Load(modulePath)) return 1;
    auto* length = module.Function<GetFileTimeLengthFunction>("GetFileTimeLength");
    return length ? length(path.c_str()) : 0;
}
