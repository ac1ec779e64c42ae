#include "app/preview_services.h"

#include "model/audio_player.h"
#include "model/project_manager.h"
#include "platform/ui/ui.h"
#include "render/previews.h"

namespace {

// The project's music preview: the first slideshow's tracks.
class ProjectAudioPlayer final : public AudioPlayer {
public:
    void PlayProjectAudio() override {
        if (const std::shared_ptr<CSlideshow> first = theProjectManager.GetSlideshow(0))
            theProjectManager.PlayAudio(first->GetAudioTracks());
    }
    void StopAudio() override { theProjectManager.StopAudio(); }
    std::uint64_t CurrentPlayback() const override {
        return theProjectManager.GetMusicPreview().PlaybackNumber();
    }
};

}  // namespace

void InstallPreviewServices() {
    static ProjectAudioPlayer audio;
    PreviewServices services;
    services.audio = &audio;
    services.pumpMessages = [] { ui::PumpEvents(); };
    ProgramPreviews().SetServices(std::move(services));
}
