#pragma once

#include <string>

struct OutputDrive;

/// The output page's windows as the export's request and run see them. User-interface
/// thread only: the worker reaches that thread through ui::PostTask.
class OutputPageView {
public:
    virtual ~OutputPageView() = default;

    /// "Create Video Files" or "Cancel".
    virtual void SetCreateCaption(const std::string& caption) = 0;
    virtual void EnableCreateButton(bool enable) = 0;
    virtual void EnableBrowseButton(bool enable) = 0;
    virtual void SetStatusText(const std::string& text) = 0;
    /// The whole project's progress bar, 0..ui::kProgressMax.
    virtual void SetProgressPosition(int position) = 0;
    /// "Shut down computer when mission accomplished" is ticked.
    virtual bool IsShutdownTicked() const = 0;
    /// The output folder's drive as just read: its free-space text and its disk bar.
    virtual void ShowDrive(const OutputDrive& drive) = 0;

    /// The remaining-time clock.
    virtual void ResetClock(int expectedSeconds) = 0;
    virtual void StartClock() = 0;
    virtual void StopClock() = 0;
    virtual void SetClockProgress(int progress) = 0;
};
