#pragma once

#include <string>

/// What a finished export asks of the desktop: showing the output folder and powering the
/// computer off. User-interface thread only; tests put in recording fakes.
class ExportDesktop {
public:
    virtual ~ExportDesktop() = default;
    /// Shows a folder in the desktop's file manager.
    virtual void OpenFolder(const std::string& folder) = 0;
    /// The countdown box (ShutdownCountdown): true when OK was pressed or pressed itself.
    virtual bool ConfirmShutdown() = 0;
    /// Asks the system to power off; false with the reason when it refused or did not answer.
    virtual bool PowerOff(std::string& reason) = 0;
};
