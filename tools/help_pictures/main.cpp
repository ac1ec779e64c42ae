// Makes the help book's pictures from the window tests' screenshots: each screenshot named
// below is scaled down to at most its width (never up) and written as a small PNG into the
// book's images folder. Run by hand after the window tests (the help_pictures target); the
// pictures are kept with the book's pages.
//
//   help_pictures <screenshot folder> <book images folder>

#include <algorithm>
#include <cstdio>
#include <string>

#include <cairo.h>

#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "res_pictures/canvas.h"

namespace {

struct Picture {
    const char* screenshot;  ///< the window tests' name, without ".png"
    const char* file;        ///< the book's picture
    int width;               ///< the widest it may be
};

constexpr Picture kPictures[] = {
    {"slideshow_page_thumbnails", "main_window.png", 560},
    {"slideshow_page_thumbnails", "slideshow_page.png", 560},
    {"slideshow_page_detail_view", "detail_list.png", 560},
    {"effects_page", "effects_page.png", 560},
    {"storyboard_selection", "storyboard.png", 560},
    {"Transition_Blinds_Setting", "transition_settings.png", 320},
    {"music_page_preview_frame", "music_page.png", 560},
    {"export_done", "output_page.png", 560},
    {"export_running", "export_running.png", 560},
    {"settings_normal", "settings.png", 360},
    {"import_folder_dialog", "import_folders.png", 360},
    {"tip_of_the_day", "tip_of_the_day.png", 360},
    {"about_box", "about_box.png", 320},
    {"photo_editor_transform_page", "photo_editor.png", 560},
    {"photo_editor_addimage_page", "photo_editor_addimage.png", 560},
};

bool Scale(const std::string& from, const std::string& to, int widest) {
    res_tool::Surface source(cairo_image_surface_create_from_png(from.c_str()));
    if (cairo_surface_status(source.get()) != CAIRO_STATUS_SUCCESS) return false;
    const int w = cairo_image_surface_get_width(source.get());
    const int h = cairo_image_surface_get_height(source.get());
    const double scale = std::min(1.0, static_cast<double>(widest) / w);
    res_tool::Canvas canvas(std::max(1, static_cast<int>(w * scale)),
                            std::max(1, static_cast<int>(h * scale)));
    cairo_scale(canvas.cr.get(), scale, scale);
    cairo_set_source_surface(canvas.cr.get(), source.get(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(canvas.cr.get()), CAIRO_FILTER_BEST);
    cairo_paint(canvas.cr.get());
    cairo_surface_flush(canvas.surface.get());
    const std::string png = res_tool::EncodePng(canvas.surface.get());
    std::string error;
    return !png.empty() && sys::ReplaceFileContents(to, png, &error);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: help_pictures <screenshot folder> <book images folder>\n");
        return 2;
    }
    int missing = 0;
    for (const Picture& p : kPictures) {
        const std::string from = sys::JoinPath(argv[1], std::string(p.screenshot) + ".png");
        if (!Scale(from, sys::JoinPath(argv[2], p.file), p.width)) {
            std::fprintf(stderr, "help_pictures: cannot make %s from %s\n", p.file, from.c_str());
            ++missing;
        }
    }
    return missing == 0 ? 0 : 1;
}
