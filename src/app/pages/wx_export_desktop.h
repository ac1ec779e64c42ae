#pragma once

#include <string>

#include "app/export/export_desktop.h"

class wxWindow;

/// The desktop over wx: the output folder opened by the desktop's default application, the
/// countdown box (CountdownDialog) and the power-off command.
class WxExportDesktop final : public ExportDesktop {
public:
    /// `owner` owns the countdown box.
    explicit WxExportDesktop(wxWindow* owner) : m_owner(owner) {}

    void OpenFolder(const std::string& folder) override;
    bool ConfirmShutdown() override;
    /// RequestPowerOff, the windows kept alive while it waits.
    bool PowerOff(std::string& reason) override;

private:
    wxWindow* m_owner;
};
