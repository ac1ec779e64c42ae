#include "app/preview_services.h"

#include <wx/app.h>

#include "app/project_calls.h"
#include "model/audio_player.h"
#include "render/previews.h"

namespace {

class ProjectAudioPlayer final : public AudioPlayer {
public:
    void PlayProjectAudio() override { project_calls::PlayProjectAudio(); }
    void StopAudio() override { project_calls::StopAudio(); }
};

}  // namespace

void InstallPreviewServices() {
    static ProjectAudioPlayer audio;
    PreviewServices services;
    services.audio = &audio;
    services.pumpMessages = [] {
        if (wxTheApp) wxTheApp->Yield(true);
    };
    ProgramPreviews().SetServices(std::move(services));
}
