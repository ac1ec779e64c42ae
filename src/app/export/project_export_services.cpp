#include "app/export/project_export_services.h"

#include "model/log.h"
#include "model/project_manager.h"
#include "render/movie_export.h"

void ProjectExportServices::PrepareRun() {
    if (const std::shared_ptr<CSlideshow> first = m_project.GetSlideshow(0))
        first->SetAudioPieceNames("mp2", m_project.GetDefaults().GetTempFolder());
}

int ProjectExportServices::PrepareSoundtrack(sys::AutoResetEvent*) {
    // Music conversion is not wired in yet: every movie takes the silent track.
    WriteLog("The music is not converted yet: the movies take the silent track");
    return 0;
}

std::string ProjectExportServices::JoinedSoundtrackPath() const {
    return {};
}

std::string ProjectExportServices::SoundtrackPath() const {
    return m_project.GetPreferences().m_silentMusic;
}

int ProjectExportServices::MakeSlideshowVideo(VideoJob& job) {
    return ::MakeSlideshowVideo(&job);
}

bool ProjectExportServices::SaveProjectQuietly() {
    WriteLog("The project cannot be saved yet");
    return !m_project.IsModified();
}
