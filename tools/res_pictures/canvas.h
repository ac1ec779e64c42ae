#pragma once

#include <memory>
#include <string>

#include <cairo.h>

// Owning handles of the cairo objects the resource tool draws with, and its file writers.

namespace res_tool {

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using Context = std::unique_ptr<cairo_t, ContextDeleter>;

/// An opaque 24-bit picture and a context drawing on it.
struct Canvas {
    Canvas(int width, int height);
    Surface surface;
    Context cr;
    int width;
    int height;
};

/// The picture as PNG bytes (8-bit RGB); empty on failure.
std::string EncodePng(cairo_surface_t* surface);

/// The picture as a bottom-up 24-bit BMP file.
std::string EncodeBmp(cairo_surface_t* surface);

}  // namespace res_tool
