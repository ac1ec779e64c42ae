#include "project_fuzz_fixture.h"

#include <filesystem>
#include <system_error>

#include "platform/image/compose.h"
#include "platform/image/image_file.h"
#include "platform/sys/files.h"
#include "scratch_folder.h"

namespace fuzz {

std::string ProjectFuzzFolder() {
    return ScratchFolder();
}

bool MakeProjectFuzzFiles() {
    const std::string folder = ProjectFuzzFolder();
    // An empty name means there is no scratch folder; going on would put the files in the root
    // folder.
    if (folder.empty()) return false;
    std::error_code ec;
    image::Raster picture = image::Raster::Create(8, 6, image::PixelFormat::kBgr24);
    image::FillRect(picture, 0, 0, 8, 6, 0xFF2080C0u, image::BlendMode::kSourceCopy);
    const std::pair<const char*, int> pictures[] = {
        {"a.bmp", image::kImageTypeBmp}, {"b.png", image::kImageTypePng}, {"c.jpg", image::kImageTypeJpeg}};
    bool ok = true;
    for (const auto& [name, type] : pictures) {
        const std::string path = folder + "/" + name;
        // The save stands before "&& ok" so that it runs even after an earlier failure, which the
        // result still remembers.
        if (!std::filesystem::exists(path, ec)) ok = image::SaveImage(picture, path, type) && ok;
    }
    const std::string music = folder + "/song.mp3";
    if (!std::filesystem::exists(music, ec)) ok = sys::ReplaceFileContents(music, "not really music") && ok;
    return ok;
}

}  // namespace fuzz
