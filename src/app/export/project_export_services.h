#pragma once

#include <string>

#include "app/export/export_services.h"

class CProjectManager;

/// The export's services over the project and the encoder module.
class ProjectExportServices final : public ExportServices {
public:
    explicit ProjectExportServices(CProjectManager& project) : m_project(project) {}

    void PrepareRun() override;
    int PrepareSoundtrack(sys::AutoResetEvent* stop) override;
    std::string JoinedSoundtrackPath() const override;
    std::string SoundtrackPath() const override;
    int MakeSlideshowVideo(VideoJob& job) override;
    bool SaveProjectQuietly() override;

private:
    CProjectManager& m_project;
};
