// Draws the pictures of the program folder's `res`: every picture of the resource table
// and the thumbnail placeholder. Usage: res_pictures <output folder>. With
// `res_pictures --decorations <folder>` it draws the decoration pictures instead, one
// folder per category. A file is rewritten only when its bytes change.

#include <cstdio>
#include <filesystem>
#include <iterator>
#include <string>

#include "canvas.h"
#include "controls/remaining_clock_step.h"
#include "controls/resource_ids.h"
#include "decorations.h"
#include "drawings.h"
#include "platform/sys/files.h"
#include "platform/sys/paths.h"

namespace {

// Picks the drawing routine by resource id; the first matching branch wins, so ranges must not
// overlap. It returns false both for an id that no branch takes and for a cairo error, and the
// caller reports the two alike. A new row in res::kPictures therefore needs a branch here, or the
// run stops at that row.
bool Draw(int id, cairo_t* cr, int width, int height) {
    if (id == res::kAppIcon) {
        res_tool::DrawAppIcon(cr, width, height);
    } else if (id >= res::kTabStrip && id < res::kTabStrip + res::kTabStripPages) {
        // The range is half-open and the id becomes a zero-based page: kTabStrip itself gives 0,
        // kTabStrip + 1 gives 1, and kTabStrip + kTabStripPages is already outside.
        res_tool::DrawTabStrip(cr, width, height, id - res::kTabStrip);
    } else if (id == res::kOpenProject) {
        res_tool::DrawOpenProject(cr, width, height);
    } else if (id == res::kSaveProject) {
        res_tool::DrawSaveProject(cr, width, height);
    } else if (id == res::kClockBackground) {
        res_tool::DrawClockFace(cr, width, height);
    } else if (id == res::kClockBigDigits || id == res::kClockSmallDigits) {
        // Both digit strips share this branch because the width of one digit cell is derived from
        // the strip's own width, so changing a strip's size in the table also resizes its cells.
        res_tool::DrawClockDigits(cr, width, height, width / remaining_clock::kDigitCount);
    } else if (id == res::kBrowse) {
        res_tool::DrawBrowse(cr, width, height);
    } else if (id >= res::kTreeRoot && id <= res::kTreePicture) {
        // Unlike the tab strip, this range includes its last id, so kTreePicture must stay the
        // highest tree id and the ids between must stay consecutive.
        res_tool::DrawTreeNode(cr, width, height, id - res::kTreeRoot);
    } else if (id == res::kPictureFileIcon) {
        res_tool::DrawPictureFileIcon(cr, width, height);
    } else if (int glyph = 0, state = 0; res::FindToolPicture(id, &glyph, &state)) {
        // FindToolPicture fills glyph and state through the pointers as part of the condition, so
        // they hold a match only in this branch.
        res_tool::DrawToolButton(cr, width, height, glyph, state);
    } else if (id >= res::kCheckUnchecked && id <= res::kCheckNotFolder) {
        res_tool::DrawCheckMark(cr, width, height, id - res::kCheckUnchecked);
    } else if (id == res::kTipBulb) {
        res_tool::DrawTipBulb(cr, width, height);
    } else if (id >= res::kMusicButton && id < res::kMusicButton + res::kMusicButtons) {
        res_tool::DrawMusicButton(cr, width, height, id - res::kMusicButton);
    } else {
        return false;
    }
    // A cairo context keeps its first error and ignores later drawing, so one check here covers
    // the whole routine chosen above.
    return cairo_status(cr) == CAIRO_STATUS_SUCCESS;
}

// Returns true when the file already holds these bytes or was replaced, and false only after
// printing the error, so callers can just stop.
bool WriteIfChanged(const std::string& path, const std::string& bytes) {
    std::string old;
    // A failed read, as for a file that does not exist yet, falls through to the write.
    if (sys::ReadWholeFile(path, old) && old == bytes) return true;
    std::string error;
    if (sys::ReplaceFileContents(path, bytes, &error)) return true;
    std::fprintf(stderr, "res_pictures: %s\n", error.c_str());
    return false;
}

// Returns the process exit code. It stops at the first failure, leaving the pictures already
// written in place.
int DrawDecorations(const std::string& folder) {
    for (int i = 0; i < static_cast<int>(std::size(res_tool::kDecorations)); ++i) {
        const res_tool::Decoration& d = res_tool::kDecorations[i];
        const std::string categoryFolder = sys::JoinPath(folder, d.category);
        std::error_code ec;
        // Runs for each decoration, since categories may repeat; an existing folder is not an
        // error. The error_code overload reports failure through ec instead of throwing.
        std::filesystem::create_directories(categoryFolder, ec);
        if (ec) {
            std::fprintf(stderr, "res_pictures: cannot make %s: %s\n", categoryFolder.c_str(),
                         ec.message().c_str());
            return 1;
        }
        const int side = res_tool::kDecorationSide;
        res_tool::Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side));
        res_tool::Context cr(cairo_create(surface.get()));
        // The table index selects the drawing, so reordering kDecorations must be matched in
        // DrawDecoration.
        res_tool::DrawDecoration(cr.get(), side, i);
        if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) {
            std::fprintf(stderr, "res_pictures: cannot draw %s\n", d.file);
            return 1;
        }
        // Must come after drawing and before encoding, so that its result is what EncodePng reads.
        res_tool::HardenDecoration(surface.get());
        const std::string png = res_tool::EncodePng(surface.get());
        // An empty result counts as an encoding failure and is tested first, so it never replaces
        // an existing picture.
        if (png.empty() || !WriteIfChanged(sys::JoinPath(categoryFolder, d.file), png)) return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // The count is tested before argv[1] is read. Three arguments with any other first word fall
    // through to the usage message and exit code 2; failures while working give 1.
    if (argc == 3 && std::string(argv[1]) == "--decorations") return DrawDecorations(argv[2]);
    if (argc != 2) {
        std::fprintf(stderr, "usage: res_pictures <output folder> | --decorations <folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        std::fprintf(stderr, "res_pictures: cannot make %s: %s\n", folder.c_str(), ec.message().c_str());
        return 1;
    }

    for (const res::Picture& picture : res::kPictures) {
        res_tool::Canvas canvas(picture.width, picture.height);
        if (!Draw(picture.id, canvas.cr.get(), picture.width, picture.height)) {
            std::fprintf(stderr, "res_pictures: cannot draw picture %d\n", picture.id);
            return 1;
        }
        const std::string png = res_tool::EncodePng(canvas.surface.get());
        if (png.empty() || !WriteIfChanged(sys::JoinPath(folder, picture.file), png)) return 1;
    }

    // The placeholder is drawn apart from the table loop because it takes its size and file name
    // from its own constants and is stored as BMP, not PNG.
    res_tool::Canvas placeholder(res::kDefaultImageWidth, res::kDefaultImageHeight);
    res_tool::DrawDefaultImage(placeholder.cr.get(), placeholder.width, placeholder.height);
    if (!WriteIfChanged(sys::JoinPath(folder, res::kDefaultImageFile),
                        res_tool::EncodeBmp(placeholder.surface.get())))
        return 1;
    return 0;
}
