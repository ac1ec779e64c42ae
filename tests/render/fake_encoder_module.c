/* A stand-in for the encoder module that records how it is called. Built in four
 * variants that each lack one entry point (FAKE_WITHOUT_INIT, FAKE_WITHOUT_FRAME,
 * FAKE_WITHOUT_CLOSE, FAKE_WITHOUT_ABANDON: an older module) and one complete variant. A test loads its copy
 * first and steers it through the FakeEncoder* functions; the export then loads the same copy and finds the
 * same state. */
#define _GNU_SOURCE
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/resource.h>
#include <unistd.h>

#define FAKE_EXPORT __attribute__((visibility("default")))

static char g_events[4096];    /* 'I' initEncoder, 'F' EncOneFrame, 'C' closeEncoder, 'A' abandonEncoder */
static char g_arguments[4096]; /* the last initEncoder's arguments, joined by '|' */
static int g_initResult = 0;
static int g_failAtFrame = -1; /* 0-based frame that gets g_failWith */
static int g_failWith = 0;
static int g_closeResult = 0;
static int g_frames = 0;
static int g_width = 0, g_height = 0;
static int g_lastY = -1, g_lastU = -1, g_lastV = -1;
/* The nice value of the thread that made each kind of call last. */
static int g_niceInit = -100, g_niceFrame = -100, g_niceClose = -100;

static int ThreadNice(void) {
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, (id_t)gettid());
    return errno == 0 ? nice : -100;
}

static void Record(char event) {
    size_t n = strlen(g_events);
    if (n + 1 < sizeof g_events) {
        g_events[n] = event;
        g_events[n + 1] = '\0';
    }
}

FAKE_EXPORT void FakeEncoderScript(int initResult, int failAtFrame, int failWith, int closeResult) {
    g_events[0] = '\0';
    g_arguments[0] = '\0';
    g_initResult = initResult;
    g_failAtFrame = failAtFrame;
    g_failWith = failWith;
    g_closeResult = closeResult;
    g_frames = 0;
    g_lastY = g_lastU = g_lastV = -1;
    g_niceInit = g_niceFrame = g_niceClose = -100;
}

/* The nice values of the threads that called initEncoder, EncOneFrame and closeEncoder. */
FAKE_EXPORT void FakeEncoderThreadNices(int* init, int* frame, int* close) {
    *init = g_niceInit;
    *frame = g_niceFrame;
    *close = g_niceClose;
}

FAKE_EXPORT const char* FakeEncoderEvents(void) {
    return g_events;
}

FAKE_EXPORT const char* FakeEncoderArguments(void) {
    return g_arguments;
}

/* The centre sample of each plane of the last frame. */
FAKE_EXPORT void FakeEncoderLastFrame(int* y, int* u, int* v) {
    *y = g_lastY;
    *u = g_lastU;
    *v = g_lastV;
}

#ifndef FAKE_WITHOUT_INIT
FAKE_EXPORT int initEncoder(int width, int height, const char* moviePath, const char* scratchPath,
                            const char* soundtrackPath, const char* audioCodec, const char* audioBitRate,
                            const char* sampleRate, const char* channels, const char* videoCodec,
                            const char* videoBitRate, const char* frameSizeName, const char* frameRate) {
    Record('I');
    g_niceInit = ThreadNice();
    g_width = width;
    g_height = height;
    snprintf(g_arguments, sizeof g_arguments, "%d|%d|%s|%s|%s|%s|%s|%s|%s|%s|%s|%s|%s", width, height,
             moviePath, scratchPath, soundtrackPath, audioCodec, audioBitRate, sampleRate, channels,
             videoCodec, videoBitRate, frameSizeName, frameRate);
    return g_initResult;
}
#endif

#ifndef FAKE_WITHOUT_FRAME
FAKE_EXPORT int EncOneFrame(const unsigned char* yuv420) {
    const int frame = g_frames++;
    const size_t luma = (size_t)g_width * (size_t)g_height;
    const size_t centre = (size_t)(g_height / 4) * (size_t)(g_width / 2) + (size_t)(g_width / 4);
    Record('F');
    g_niceFrame = ThreadNice();
    g_lastY = yuv420[(size_t)(g_height / 2) * (size_t)g_width + (size_t)(g_width / 2)];
    g_lastU = yuv420[luma + centre];
    g_lastV = yuv420[luma * 5 / 4 + centre];
    return frame == g_failAtFrame ? g_failWith : 0;
}
#endif

#ifndef FAKE_WITHOUT_CLOSE
FAKE_EXPORT int closeEncoder(void) {
    Record('C');
    g_niceClose = ThreadNice();
    return g_closeResult;
}
#endif

#ifndef FAKE_WITHOUT_ABANDON
FAKE_EXPORT int abandonEncoder(void) {
    Record('A');
    g_niceClose = ThreadNice();
    return 0;
}
#endif
