#pragma once

#include <functional>
#include <string>

/// The output page's windows as the export's request and run see them. Everything but
/// PostTask is called on the user-interface thread.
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

    /// The remaining-time clock.
    virtual void ResetClock(int expectedSeconds) = 0;
    virtual void StartClock() = 0;
    virtual void StopClock() = 0;
    virtual void SetClockProgress(int progress) = 0;

    /// Safe from any thread and never waits: `task` runs later on the user-interface thread,
    /// or never when the view goes first.
    virtual void PostTask(std::function<void()> task) = 0;
    /// Lets the user-interface thread handle what waits for it, so that a wait keeps the
    /// windows alive.
    virtual void PumpEvents() = 0;
};
