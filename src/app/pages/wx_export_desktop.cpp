/*
 * Opens a folder, asks for confirmation in a countdown box and requests the power-off, reporting
 * failure in the log or through the return value.
 */
#include "app/pages/wx_export_desktop.h"

#include <wx/utils.h>

#include "app/dialogs/countdown_dialog.h"
#include "app/export/power_off.h"
#include "controls/wx_text.h"
#include "platform/sys/log.h"
#include "platform/ui/ui.h"

void WxExportDesktop::OpenFolder(const std::string& folder) {
    if (!wxLaunchDefaultApplication(ToWx(folder))) WriteLog("Can not show the folder " + folder);
}

bool WxExportDesktop::ConfirmShutdown() {
    CountdownDialog dialog(m_owner);
    // Any result other than wxID_OK counts as a refusal.
    return dialog.ShowModal() == wxID_OK;
}

bool WxExportDesktop::PowerOff(std::string& reason) {
    const CommandOutcome outcome = RequestPowerOff([] { ui::PumpEvents(); });
    reason = outcome.reason;
    return outcome.succeeded;
}
