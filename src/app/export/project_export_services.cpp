#include "app/export/project_export_services.h"

#include "model/project_manager.h"
#include "modules/encoder/encoder_module.h"
#include "render/movie_export.h"

void ProjectExportServices::PrepareRun() {
    if (const std::shared_ptr<CSlideshow> first = m_project.GetSlideshow(0))
        first->SetAudioPieceNames("mp2", m_project.GetDefaults().GetTempFolder());
    m_project.ShareSoundtrackPath();
    m_job = m_project.NewSoundtrackJob(nullptr);
    m_soundtrack = m_project.GetSoundtrackPath();
}

int ProjectExportServices::PrepareSoundtrack(sys::AutoResetEvent* stop) {
    SoundtrackJob job = m_job;
    job.stopEvent = stop;
    m_soundtrackFailure.clear();
    return m_project.PrepareSoundtrack(job, &m_soundtrackFailure);
}

void ProjectExportServices::HoldModules(const std::string& programFolder) {
    // A module that cannot be loaded fails the soundtrack or the movie, which say so.
    m_encoder.Load(programFolder + "/" + kEncoderModuleFileName);
    if (!m_job.tracks.empty()) m_converter.Load(m_project.AudioModulePath());
}

void ProjectExportServices::ReleaseModules() {
    m_converter.Unload();
    m_encoder.Unload();
}

int ProjectExportServices::MakeSlideshowVideo(VideoJob& job) {
    return ::MakeSlideshowVideo(&job);
}

bool ProjectExportServices::SaveProjectQuietly() {
    // A project without changes has nothing to save and is as safe as a saved one.
    return m_project.SaveProjectQuietly() || !m_project.IsModified();
}
