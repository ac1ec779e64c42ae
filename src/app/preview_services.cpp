/*
 * Connects the previews to the project by handing them an audio adapter and a message pump.
 */
#include "app/preview_services.h"

#include "model/audio_player.h"
#include "model/project_manager.h"
#include "platform/ui/ui.h"
#include "render/previews.h"

namespace {

// The project's music preview: the first slideshow's tracks.
class ProjectAudioPlayer final : public AudioPlayer {
public:
    explicit ProjectAudioPlayer(CProjectManager& project) : m_project(project) {}
    void PlayProjectAudio() override {
        // Without a first slideshow nothing is played.
        if (const std::shared_ptr<CSlideshow> first = m_project.GetSlideshow(0))
            m_project.PlayAudio(first->GetAudioTracks());
    }
    void StopAudio() override { m_project.StopAudio(); }
    std::uint64_t CurrentPlayback() const override { return m_project.GetMusicPreview().PlaybackNumber(); }

private:
    CProjectManager& m_project;
};

}  // namespace

void InstallPreviewServices(CProjectManager& project) {
    // Static because the services keep only its address. It is bound to the project of the first
    // call; a later call with another project would still use the first.
    static ProjectAudioPlayer audio(project);
    PreviewServices services;
    services.audio = &audio;
    services.pumpMessages = [] { ui::PumpEvents(); };
    ProgramPreviews().SetServices(std::move(services));
}
