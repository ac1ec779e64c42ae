#pragma once

#include "render/video_job.h"

/// Makes the movie of one slideshow: loads the encoder module from the program folder,
/// opens the movie with the current output profile's codecs, rates, frame size and frame
/// rate (copied once, when the call starts), renders every frame of the slideshow at the
/// whole-number part of the profile's frame rate, hands each one to the encoder as planar
/// YUV 4:2:0, reports progress and polls the stop event after every frame, and finishes the
/// movie with closeEncoder once every frame was encoded. A movie that was stopped or failed
/// after initEncoder is left unmade with abandonEncoder, so that a movie of its name from
/// before stays as it was (a module without that call gets closeEncoder then too). Returns:
///  - 0 when every frame was encoded and the movie finished; also, without opening a
///    movie, for a slideshow without pictures;
///  - 1 when the export did not start (no job or slideshow, the module missing or lacking
///    a function, no current profile, a video size that is not a named frame size, a frame
///    rate whose whole-number part is not at least 1, initEncoder failing);
///  - 2 when the stop event was set (seen after the frame during which it was set);
///  - any other non-zero result of EncOneFrame unchanged (or of closeEncoder, when all
///    else went well).
/// A soundtrack still being made (VideoJob::awaitSoundtrack) is handed to a module that can
/// wait for it (setSoundtrackWait); with another module the call waits for it before
/// initEncoder and, when it fails, returns its result without opening a movie.
/// Each failure writes its reason to the log. Runs on the export worker's thread, one call
/// at a time; during the call the encoder is fed, and the next picture decoded, on two
/// threads of its own, so the progress may run a few frames ahead of the encoding.
int MakeSlideshowVideo(VideoJob* job);
