#pragma once

#include <string>

namespace sys {
class AutoResetEvent;
}

namespace audio_module {

/// Converts a music file to the module's mp2 format (see audio_module.h) through a new
/// file of the program's own beside the target that is renamed over it when complete
/// (media::AudioFileWriter), so nothing else in the folder is written through; with
/// `milliseconds` above 0 only the music's first milliseconds, its decoding stopped there.
/// Returns XTOMP2_DONE, XTOMP2_FAILED (reason in `error`) or XTOMP2_STOPPED.
int ConvertToMp2(const std::string& source, const std::string& target, const sys::AutoResetEvent* stop,
                 std::string& error, int milliseconds = 0);

}  // namespace audio_module
