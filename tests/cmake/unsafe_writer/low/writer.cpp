#include <fcntl.h>

#include <cstdio>

// One writer that says why it may open its file by name, and one that does not.
void WriteBoth(const char* log, const char* movie) {
    // Opened by name: appends to the program's own log.
    ::close(::open(log, O_WRONLY | O_APPEND));
    std::FILE* file = std::fopen(movie, "wb");
    std::fclose(file);
}
