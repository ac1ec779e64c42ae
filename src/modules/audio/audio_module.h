#pragma once

/*
 * The audio converter module: the shared library libxToMp2.so in the program folder,
 * loaded at run time (media::LoadedModule) and looked up by the names below, the only
 * symbols it exports: xToMp2 and GetFileTimeLength, which every converter has, and the
 * optional ones a caller asks for by name. The program loads it by the name
 * AUDIO_MODULE_FILE_NAME; a file whose name differs only in letter case is found as well.
 *
 * Every mp2 file it writes has one format: MPEG-1 Audio Layer II, 48000 Hz, stereo,
 * 224 kbit/s, raw audio frames with no header or tag. MPEG audio frames stand alone, so
 * files joined byte for byte make one valid stream, which is how the soundtrack of a movie
 * is built from the music tracks. 48 kHz is the rate DVD-Video requires and 224 kbit/s a
 * usual DVD rate for stereo Layer II, so a DVD movie takes the soundtrack as it is; the
 * encoder module resamples it for other profiles.
 *
 * Failures are written with the libav reason to the program's log, which setLogFile names;
 * until it is called, to log.txt beside the module.
 */

#ifdef __cplusplus
extern "C" {
#endif

#define AUDIO_MODULE_FILE_NAME "libxToMp2.so"

#define AUDIO_MODULE_SAMPLE_RATE 48000
#define AUDIO_MODULE_CHANNELS 2
#define AUDIO_MODULE_BIT_RATE 224000

/* Results of xToMp2. */
#define XTOMP2_DONE 0
#define XTOMP2_FAILED 1
#define XTOMP2_STOPPED 2

/*
 * Converts any music file libav reads (mp3, mp2, wav, wma, ...) into an mp2 file of the
 * format above. `stopEvent` is the caller's sys::AutoResetEvent (nullptr: never stop). It is
 * looked at, never waited on and never reset, between decoded frames: once it is set the
 * conversion ends with XTOMP2_STOPPED and the event stays set for the caller to see.
 * XTOMP2_DONE: the mp2 file is complete. Otherwise (XTOMP2_FAILED, XTOMP2_STOPPED) nothing
 * is written: a file that was at `mp2Path` before stays as it was. The mp2 path may be the
 * source path itself. Safe to call from any thread.
 */
int xToMp2(const char* sourcePath, const char* mp2Path, void* stopEvent);
typedef int XToMp2Function(const char* sourcePath, const char* mp2Path, void* stopEvent);

/*
 * Optional for the program, looked up by name: xToMp2 of the music's first `milliseconds`
 * only, for a soundtrack that needs no more; the decoding stops there, so the length of the
 * rest costs nothing. The mp2 file ends at the first audio frame that reaches that time, or
 * with the music when it is shorter; `milliseconds` 0 or less converts all of it.
 */
int xToMp2UpTo(const char* sourcePath, const char* mp2Path, void* stopEvent, int milliseconds);
typedef int XToMp2UpToFunction(const char* sourcePath, const char* mp2Path, void* stopEvent,
                               int milliseconds);

/*
 * Optional for the program, looked up by name: why the last xToMp2 or xToMp2UpTo of the
 * calling thread failed ("cannot open '<path>': <cause>" and the like), for the user; empty
 * after one that did not fail. Copies at most size - 1 bytes and a terminating zero into
 * `buffer` (nothing when it is null or size is below 1) and returns the reason's whole length.
 */
int xToMp2LastError(char* buffer, int size);
typedef int XToMp2LastErrorFunction(char* buffer, int size);

/*
 * The length of a music file's audio in whole seconds (truncated). MPEG audio (mp3, mp2)
 * is counted frame by frame, so a variable-rate file without a frame count and a cut-off
 * file read their real lengths; another file's stated length is taken unless libav only
 * guessed it from the bit rate, and the audio is decoded and counted otherwise. 0 for a file without audio
 * that decodes: missing, empty, garbage, cut off before its first audio frame, a picture renamed .mp3.
 */
int GetFileTimeLength(const char* path);
typedef int GetFileTimeLengthFunction(const char* path);

/*
 * Optional for the program, looked up by name: the program's log file, where the module's
 * lines and libav's messages go from now on. Returns 0.
 */
int setLogFile(const char* path);

#ifdef __cplusplus
}
#endif
