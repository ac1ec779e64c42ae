// Draws the program folder's EffectCover pictures at build time: one per transition preset,
// each a frame of the preset's own transition between the two sample pictures of menu_pic,
// rendered by the program's transition renderers as the effects page previews it. The
// Random preset's cover shows four types at once. The same run draws a contact sheet of
// every type's frames at 0, 25, 50, 75 and 100 percent, for a person to look at.
// Usage: make_effect_covers <program folder> <contact sheet .png>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "contact_sheet.h"
#include "model/name_tables.h"
#include "model/transition.h"
#include "model/transition_presets.h"
#include "platform/draw/draw_image.h"
#include "platform/draw/fill.h"
#include "platform/image/image_file.h"
#include "platform/image/resample.h"
#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "transition_shots.h"

namespace {

using effect_covers::RenderTransitionShots;
using effect_covers::SamplePictures;

constexpr int kFrameWidth = 224;  // the effects page's preview
constexpr int kFrameHeight = 168;
constexpr int kCoverWidth = 80;  // the effects page's transition icons
constexpr int kCoverHeight = 60;
constexpr int kCoverQuality = 92;
constexpr std::array<int, 5> kSheetPercents = {0, 25, 50, 75, 100};

// The progress at which a type's cover is taken: about the middle of the transition, moved
// where the middle frame would show little of it.
int CoverPercent(int type) {
    switch (type) {
        case kTransitionBlinds:
            return 70;  // at the half most slats stand edge-on
        case kTransitionFlip:
            return 30;  // at the half the picture stands edge-on
        case kTransitionFly:
            return 25;  // flying out, the picture is small from the half on
        case kTransitionSpin:
            return 10;  // at the half the picture has shrunk to a point
        default:
            return 50;
    }
}

// The Random preset's cover: these four types, each at its cover frame, in a 2 x 2 grid.
constexpr std::array<int, 4> kRandomGridTypes = {kTransitionClock, kTransitionCubeFly, kTransitionPolygon,
                                                 kTransitionDoor};

// The names of a type's parameters, as the settings dialogs know them.
struct ParamNames {
    const char* first;
    const char* second;
};
constexpr std::array<ParamNames, kTransitionRandom> kParamNames = {{
    {"mode", nullptr},
    {"direction", nullptr},
    {"direction", "blinds"},
    {"direction", "edge width"},
    {"hands", "smooth"},
    {"direction", nullptr},
    {"direction", "edge width"},
    {"mode", nullptr},
    {"axis", nullptr},
    {"mode", nullptr},
    {"corners", "mode"},
    {"sense", nullptr},
    {"direction", "edge width"},
    {"sense", nullptr},
    {"direction", "edge width"},
    {"direction", nullptr},
    {"direction", "push"},
    {"mode", nullptr},
}};

std::string DescribeParams(int type, TransitionParams params) {
    const ParamNames& names = kParamNames[static_cast<std::size_t>(type)];
    std::string text = std::string(names.first) + " " + std::to_string(params.first);
    if (names.second) text += ", " + std::string(names.second) + " " + std::to_string(params.second);
    return text;
}

bool Fail(const std::string& message) {
    std::fprintf(stderr, "make_effect_covers: %s\n", message.c_str());
    return false;
}

bool SaveCover(const image::Raster& frame, const std::string& path, image::Raster& cover) {
    cover = image::Resample(frame, kCoverWidth, kCoverHeight, image::ResampleMode::kBilinear);
    if (cover.IsEmpty()) return Fail("cannot scale the cover " + path);
    image::SaveOptions options;
    options.jpegQuality = kCoverQuality;
    std::string error;
    if (!image::SaveImage(cover, path, image::kImageTypeJpeg, options, &error))
        return Fail("cannot write " + path + ": " + error);
    return true;
}

// Four types' cover frames at half size, side by side, split by thin white lines.
image::Raster RandomCoverFrame(const CTransitionPresets& presets, const SamplePictures& pictures) {
    image::Raster grid = image::Raster::Create(kFrameWidth, kFrameHeight, image::PixelFormat::kBgr24);
    if (grid.IsEmpty()) return grid;
    draw::Clear(grid, 0xFFFFFFFF);
    const int w = kFrameWidth / 2, h = kFrameHeight / 2;
    for (std::size_t i = 0; i < kRandomGridTypes.size(); ++i) {
        const int type = kRandomGridTypes[i];
        const int percent[] = {CoverPercent(type)};
        std::vector<image::Raster> shot =
            RenderTransitionShots(*presets.GetAt(type + 1), pictures, w, h, percent);
        if (shot.empty() || shot.front().IsEmpty()) return {};
        const float x = static_cast<float>(i % 2 * w), y = static_cast<float>(i / 2 * h);
        draw::DrawImage(grid, shot.front(), {x, y});
    }
    draw::FillRect(grid, {w - 1, 0, 2, kFrameHeight}, 0xFFFFFFFF, draw::Composite::kSourceCopy);
    draw::FillRect(grid, {0, h - 1, kFrameWidth, 2}, 0xFFFFFFFF, draw::Composite::kSourceCopy);
    return grid;
}

bool Run(const std::string& programFolder, const std::string& sheetPath) {
    const SamplePictures pictures = {sys::JoinPath(programFolder, "menu_pic/0.jpg"),
                                     sys::JoinPath(programFolder, "menu_pic/1.jpg")};
    for (const std::string& path : {pictures.outgoing, pictures.incoming}) {
        const image::ImageInfo info = image::ProbeImage(path);
        if (!info.Ok()) return Fail("cannot read the sample picture: " + info.error);
    }
    CTransitionPresets presets;
    presets.SetProgramFolder(programFolder);
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(presets.GetCoverPath(0)).parent_path(), ec);
    if (ec) return Fail("cannot make the EffectCover folder: " + ec.message());

    std::array<image::Raster, CTransitionPresets::kCount> covers;
    std::vector<std::vector<image::Raster>> shots;
    shots.reserve(kTransitionRandom);
    std::vector<effect_covers::SheetRow> rows;
    std::vector<int> percents(kSheetPercents.begin(), kSheetPercents.end());
    for (int type = 0; type < kTransitionRandom; ++type) {
        const int position = type + 1;
        const CTransition& preset = *presets.GetAt(position);
        percents.resize(kSheetPercents.size());
        percents.push_back(CoverPercent(type));
        shots.push_back(RenderTransitionShots(preset, pictures, kFrameWidth, kFrameHeight, percents));
        const std::vector<image::Raster>& frames = shots.back();
        for (const image::Raster& frame : frames)
            if (frame.IsEmpty()) return Fail("no frames of " + std::string(TransitionNames[type]));
        if (!SaveCover(frames.back(), presets.GetCoverPath(position), covers[position])) return false;

        effect_covers::SheetRow row;
        row.title = std::to_string(type) + "  " + std::string(TransitionNames[type]);
        row.detail = DescribeParams(type, preset.GetParams()) + "\ncover at " +
                     std::to_string(CoverPercent(type)) + " %";
        for (std::size_t i = 0; i < kSheetPercents.size(); ++i) row.frames.push_back(&frames[i]);
        rows.push_back(std::move(row));
    }
    const image::Raster random = RandomCoverFrame(presets, pictures);
    if (random.IsEmpty()) return Fail("no frames for the Random cover");
    if (!SaveCover(random, presets.GetCoverPath(0), covers[0])) return false;

    std::vector<std::string> captions;
    for (int percent : kSheetPercents) captions.push_back(std::to_string(percent) + " %");
    std::vector<effect_covers::SheetCover> sheetCovers;
    for (int position = 0; position < CTransitionPresets::kCount; ++position)
        sheetCovers.push_back(
            {std::string(CTransitionPresets::kCoverFileNames[position]), &covers[position]});
    const std::string png = effect_covers::DrawContactSheet(captions, rows, sheetCovers);
    if (png.empty()) return Fail("cannot draw the contact sheet");
    std::filesystem::create_directories(std::filesystem::path(sheetPath).parent_path(), ec);
    std::string error;
    if (ec || !sys::ReplaceFileContents(sheetPath, png, &error))
        return Fail("cannot write " + sheetPath + ": " + (ec ? ec.message() : error));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_effect_covers <program folder> <contact sheet .png>\n");
        return 2;
    }
    return Run(argv[1], argv[2]) ? 0 : 1;
}
