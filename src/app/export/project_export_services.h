#pragma once

#include <string>

#include "app/export/export_services.h"
#include "model/soundtrack_job.h"
#include "platform/media/loaded_module.h"

class CProjectManager;

/// The export's services over the project (its soundtrack and its file) and the encoder
/// module.
class ProjectExportServices final : public ExportServices {
public:
    explicit ProjectExportServices(CProjectManager& project) : m_project(project) {}

    /// Names the first slideshow's music pieces in the temp folder, shares its soundtrack
    /// path with every slideshow and copies its tracks into the run's soundtrack job.
    void PrepareRun() override;
    int PrepareSoundtrack(sys::AutoResetEvent* stop) override;
    std::string SoundtrackFailure() const override { return m_soundtrackFailure; }
    /// The movie export takes a soundtrack that is still being made.
    bool TakesTheSoundtrackLater() const override { return true; }
    /// Holds the encoder module and the audio converter module.
    void HoldModules(const std::string& programFolder) override;
    void ReleaseModules() override;
    std::string JoinedSoundtrackPath() const override { return m_job.joinedPath; }
    std::string SoundtrackPath() const override { return m_soundtrack; }
    int MakeSlideshowVideo(VideoJob& job) override;
    bool SaveProjectQuietly() override;

private:
    CProjectManager& m_project;
    SoundtrackJob m_job;  // made on the user-interface thread before the worker starts
    std::string m_soundtrack;
    std::string m_soundtrackFailure;  // written by PrepareSoundtrack, read once it returned
    media::LoadedModule m_encoder;
    media::LoadedModule m_converter;
};
