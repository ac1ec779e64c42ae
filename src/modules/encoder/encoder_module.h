#pragma once

// The encoder module's C interface. The module is the shared library
// RIRadidir.so in the program folder (see kEncoderModuleFileName); the program
// loads it at run time and looks the three functions up by these names. One movie is open
// at a time; the functions may be called from any one thread at a time (they serialise
// themselves). Every failure returns 1 and appends the reason, with libav's error text, to
// the program's log, which setLogFile names (until then log.txt beside the module).

#ifdef __cplusplus
extern "C" {
#endif

/// File name of the module inside the program folder.
#define ENCODER_MODULE_FILE_NAME "RIRadidir.so"
/// The module's name in the log lines of an export.
#define ENCODER_MODULE_NAME "RIRadidir"
/// A movie is written as a new file of the program's own beside it (a hidden name with a
/// random part) and, once finished, renamed to the movie's path, in place of a file of that
/// name; nothing else in its folder is opened or changed.

/// Opens one movie. Texts are zero-terminated UTF-8:
/// - width, height: the frame size in pixels (even); every frame passed later has this size;
/// - moviePath: the movie file; its extension picks the container (.mpg MPEG program stream,
///   a DVD/SVCD/VCD stream when the codec and size are a disc's; .avi, .flv, .3gp, .wmv,
///   .mp4, ...);
/// - scratchPath: accepted and ignored;
/// - soundtrackPath: the soundtrack (mp2), decoded, resampled and cut at the video's end; a
///   missing or unreadable soundtrack fails (here, or where it is first read when it is still
///   being written, see setSoundtrackWait);
/// - audioCodec, videoCodec: codec names ("mp2", "libmp3lame", "libfaac", "libamr_nb",
///   "wmav2"; "mpeg2video", "mpeg1video", "libxvid", "h263p", "flv", "wmv2", "h264", ...),
///   with the names this libav lacks mapped to their current encoders;
/// - audioBitRate, videoBitRate: "128kb", "12.2k", "6000kb" (a bare number counts in kbit/s);
/// - sampleRate: "48000"; channels: "1" or "2";
/// - frameSizeName: the frame size's name ("720x480"), accepted; width and height rule;
/// - frameRate: "29.97" (30000/1001), "25", "23.976" (24000/1001), "30", ...
/// Returns 0 when the movie is open, 1 on failure (nothing is left on disk then). An
/// earlier movie still open is finished first.
int initEncoder(int width, int height, const char* moviePath, const char* scratchPath,
                const char* soundtrackPath, const char* audioCodec, const char* audioBitRate,
                const char* sampleRate, const char* channels, const char* videoCodec,
                const char* videoBitRate, const char* frameSizeName, const char* frameRate);

/// Encodes the next frame: planar YUV 4:2:0, BT.601 studio range, width*height luma bytes,
/// then width*height/4 Cb bytes, then width*height/4 Cr bytes. The frame is copied: the
/// buffer may be reused or freed on return. Returns 0, or 1 when no movie is open (also
/// after a failed initEncoder) or encoding or writing failed; after a failure every further
/// frame fails until the next initEncoder.
int EncOneFrame(const unsigned char* yuv420);

/// Finishes the movie: the soundtrack up to the video's end, the encoders' last frames,
/// the container's index. Always safe: without an open movie it does nothing. Returns 0,
/// or 1 when the movie could not be finished.
int closeEncoder(void);

/// Optional, looked up by name: ends the open movie without finishing it, for an export that
/// was stopped or failed: nothing more is encoded, its working file goes, and a file of the
/// movie's name (an earlier movie) stays as it was. Always safe: without an open movie it
/// does nothing. Returns 0.
int abandonEncoder(void);

/// Optional, looked up by name: the shape the next movies are shown at, width:height (4:3
/// or 16:9 for a disc frame, the frame's own shape for square pixels); their streams say so
/// (the sample aspect ratio, and the display aspect an MPEG-2 sequence header carries).
/// Until it is called movies are shown at 4:3. It holds for every initEncoder after it.
/// Returns 0, or 1 for a side that is not positive (nothing changes then).
int setDisplayAspect(int num, int den);

/// Optional, looked up by name: the soundtrack of the next movie is still being written
/// (the caller converts the music while the first frames come). initEncoder then opens the
/// movie without reading it, and `wait(context, block)` tells how the file stands, called
/// from whichever thread needs to know (inside EncOneFrame or closeEncoder, or on one of the
/// module's own threads). With `block` 0 it returns at once, SOUNDTRACK_NOT_YET while the file
/// is still being written; with `block` 1 it returns once the file is done. Otherwise it
/// returns 0 when the file is complete, any other value when it never will be: the movie then
/// fails as it would for an unreadable soundtrack (EncOneFrame or closeEncoder returns 1 and
/// the movie is removed). While the file is not complete the module keeps the video it
/// encoded (a movie's finished segments, or a single encoder's packets) and asks without
/// waiting; it waits where it cannot go on without the samples (closeEncoder, or once the
/// video kept reaches its bound). After an answer other than SOUNDTRACK_NOT_YET `wait` is
/// called no more; the file is read only after it said the file is complete, and the movie's
/// bytes are the same whenever it says so.
/// It holds for the next initEncoder only; a null `wait` takes it back. Returns 0.
#define SOUNDTRACK_NOT_YET (-1)
typedef int (*SoundtrackWaitFunction)(void* context, int block);
int setSoundtrackWait(SoundtrackWaitFunction wait, void* context);

/// Optional, looked up by name: the first failure since the last initEncoder (what failed
/// and, where a file is to blame, the file), as the log has it; "" when none. Copies at
/// most size - 1 bytes and a terminator into buffer (none when buffer is null or size is
/// not positive) and returns the whole text's length.
int encoderLastError(char* buffer, int size);

/// Optional, looked up by name: the program's log file, where the module's lines and
/// libav's messages go from now on. Returns 0.
int setLogFile(const char* path);

typedef int (*AbandonEncoderFunction)(void);
typedef int (*SetDisplayAspectFunction)(int, int);
typedef int (*SetSoundtrackWaitFunction)(SoundtrackWaitFunction, void*);
typedef int (*EncoderLastErrorFunction)(char*, int);
typedef int (*InitEncoderFunction)(int, int, const char*, const char*, const char*, const char*, const char*,
                                   const char*, const char*, const char*, const char*, const char*,
                                   const char*);
typedef int (*EncOneFrameFunction)(const unsigned char*);
typedef int (*CloseEncoderFunction)(void);

#ifdef __cplusplus
}

/// File name of the module inside the program folder.
inline constexpr const char* kEncoderModuleFileName = ENCODER_MODULE_FILE_NAME;
inline constexpr const char* kEncoderModuleName = ENCODER_MODULE_NAME;
#endif
