// A stand-in for the audio converter module in the soundtrack tests, installed into a test's
// program folder under the module's file name. Its "music files" are short texts of words:
// "seconds=N" is the file's length, "result=N" makes the conversion of the file fail with N,
// "stop" sets the stop event while the file converts. A conversion copies the text into the
// piece, so a joined soundtrack shows which files went into it, in which order; one that
// stops before the file's end adds where ("<first N ms>").

#include <fstream>
#include <sstream>
#include <string>

#include "modules/audio/audio_module.h"
#include "platform/sys/events.h"
#include "platform/sys/text.h"

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

bool ReadText(const char* path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
    return true;
}

// The number after "key=" among the words of the text; `fallback` when there is none.
int Value(const std::string& text, const std::string& key, int fallback) {
    std::istringstream words(text);
    for (std::string word; words >> word;)
        if (word.starts_with(key + "=")) return sys::ParseInt32(word.substr(key.size() + 1));
    return fallback;
}

bool HasWord(const std::string& text, const std::string& wanted) {
    std::istringstream words(text);
    for (std::string word; words >> word;)
        if (word == wanted) return true;
    return false;
}

}  // namespace

FAKE_EXPORT int xToMp2UpTo(const char* sourcePath, const char* mp2Path, void* stopEvent, int milliseconds) {
    std::string text;
    if (!ReadText(sourcePath, text)) return XTOMP2_FAILED;
    if (const int result = Value(text, "result", 0); result != 0) return result;
    const bool cut = milliseconds > 0 && milliseconds < 1000LL * Value(text, "seconds", 0);
    std::ofstream(mp2Path, std::ios::binary)
        << text << (cut ? "<first " + std::to_string(milliseconds) + " ms>" : "");
    if (HasWord(text, "stop") && stopEvent) static_cast<sys::AutoResetEvent*>(stopEvent)->Set();
    return XTOMP2_DONE;
}

FAKE_EXPORT int xToMp2(const char* sourcePath, const char* mp2Path, void* stopEvent) {
    return xToMp2UpTo(sourcePath, mp2Path, stopEvent, 0);
}

FAKE_EXPORT int GetFileTimeLength(const char* path) {
    std::string text;
    return ReadText(path, text) ? Value(text, "seconds", 0) : 0;
}
