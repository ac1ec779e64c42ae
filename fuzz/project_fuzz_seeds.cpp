// Writes the seed corpus of project_load_fuzz into the folder given: project files made by
// the program itself, naming the pictures of the shared fuzz folder.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "model/project_manager.h"
#include "platform/sys/log.h"
#include "project_fuzz_fixture.h"
#include "scratch_folder.h"

namespace {

// Adds a picture of the fuzz folder to a slideshow and gives it back.
std::shared_ptr<CPictureItem> Add(CProjectManager& project, CSlideshow& slideshow, const char* name) {
    // AddPicture gives 0 on success; the new picture is then taken as the last of the slideshow.
    // Otherwise the caller gets null and must check before using it.
    if (slideshow.AddPicture(fuzz::ProjectFuzzFolder() + "/" + name, project.GetDefaults()) != 0)
        return nullptr;
    return slideshow.GetPicture(slideshow.GetPictureCount() - 1);
}

// The project is saved to the path in its preferences, so each call points that at a new file, and
// marks the project modified before saving.
bool Save(CProjectManager& project, const std::string& path) {
    project.GetPreferences().m_projectFile = path;
    project.SetModified();
    return project.SaveProjectQuietly();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: project_fuzz_seeds FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    fuzz::SilentUi silent;
    // Message boxes are answered at once from here on, so the program never waits for a user.
    ui::Install(&silent);
    if (!fuzz::MakeProjectFuzzFiles()) return 1;
    // The program folder is kept out of the corpus folder, so that whatever Init puts there does
    // not become a seed.
    const std::string program = fuzz::ScratchFolder() + "/seed-program";
    std::error_code ec;
    std::filesystem::create_directories(program, ec);
    CProjectManager project;
    project.Init(program);
    SetLogFilePath("/dev/null");

    int written = 0;
    // One project grows through the three saves, so their order decides what each seed holds: no
    // slideshow, then one with music and a picture, then two with edits. Each successful save adds
    // 1.
    written += Save(project, folder + "/empty.prg");

    project.AddSlideshow("Trip");
    CSlideshow& trip = *project.GetSlideshow(0);
    trip.AddAudio(fuzz::ProjectFuzzFolder() + "/song.mp3", project.GetWorkingFolder());
    Add(project, trip, "a.bmp");
    written += Save(project, folder + "/one-picture.prg");

    // When b.png cannot be added, only its edits are left out; the full project is still saved.
    if (const auto picture = Add(project, trip, "b.png")) {
        auto text = std::make_shared<CTextEditRecord>();
        text->text = "Hello <there> & all";
        text->faceName = "Liberation Sans";
        text->cx = 100;
        text->cy = 30;
        picture->AddEditRecord(text, EditRecordKind::Text);
        picture->AddEditRecord(
            std::make_shared<CImageEditRecord>(fuzz::ProjectFuzzFolder() + "/c.jpg", 1, 2, 3, 4),
            EditRecordKind::Image);
        picture->AddEditRecord(std::make_shared<CCropEditRecord>(0, 0, 5, 4), EditRecordKind::Crop);
        // These five kinds get a plain base record with no data of a special type, so together
        // with the text, image and crop above the picture carries eight edits.
        for (int kind = 3; kind <= 7; ++kind)
            picture->AddEditRecord(std::make_shared<CEditRecord>(), static_cast<EditRecordKind>(kind));
        picture->SetAdjustments({4, 12, 2, 1});
    }
    project.AddSlideshow("Home");
    Add(project, *project.GetSlideshow(1), "c.jpg");
    written += Save(project, folder + "/full.prg");

    std::printf("%d seeds in %s\n", written, folder.c_str());
    // Exits with 0 only when all three projects were saved.
    return written == 3 ? 0 : 1;
}
