#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include <wx/panel.h>

#include "app/export/output_page_view.h"
#include "app/export/output_settings.h"
#include "app/pages/main_page.h"

class ExportController;
class CImageButton;
class InCellChoiceList;
class CProjectManager;
class CRemainingTimeClock;
class ExportDesktop;
class ExportServices;
class FreeSpaceSource;
struct OutputDrive;
class wxCheckBox;
class wxChoice;
class wxGauge;
class wxStaticText;
class wxTextCtrl;

/// What the output page reaches outside its windows; a null member takes the real one (the
/// project's export, the desktop, the system's file systems).
struct OutputPageServices {
    ExportServices* exportServices = nullptr;
    ExportDesktop* desktop = nullptr;
    const FreeSpaceSource* freeSpace = nullptr;
};

/// The output page (template 132): the output folder with its Browse button and its drive's
/// free space, the profile choice with its advanced settings list, "Create Video Files" (which
/// turns into "Cancel" while the export runs), the progress bar, the remaining-time clock and
/// the shut-down box. The export itself is a ExportController; this page is its windows.
/// User-interface thread only.
class COutputPage : public wxPanel, public OutputMainPage, private OutputPageView {
public:
    static constexpr int kTemplateId = 132;
    static constexpr int kWidth = 848;
    static constexpr int kHeight = 428;

    enum ControlId : int {
        kBrowseButtonId = 1001,
        kFolderLabelId = 1031,
        kFolderEditId = 1032,
        kStatusTextId = 1037,
        kProgressBarId = 1038,
        kDiskBarId = 1085,
        kFreeSpaceTextId = 1089,
        kShutdownBoxId = 1092,
        kCreateButtonId = 1093,
        kClockId = 1095,
        kProfileComboId = 1181,
        kSettingsListId = 1339,
        kProfileLabelId = 1340,
        kSettingsLabelId = 1341,
    };

    COutputPage(wxWindow* parent, CProjectManager& project, const OutputPageServices& services = {});
    /// Stops a running export and joins its worker.
    ~COutputPage() override;

    // --- OutputMainPage: what the main window calls ---

    wxWindow* GetWindow() override { return this; }
    /// The folder text becomes the project's output folder, with its drive's free space.
    void ShowOutputFolder() override;
    /// The free-space check (ExportController::CheckDiskSpace).
    void CheckDiskSpace() override;
    /// Refills the settings list from the current profile: ten rows, the headings bold, each
    /// option's Value cell offering its texts.
    void FillSettingsList() override;
    /// True while an export runs (the create button reads "Cancel").
    bool IsExportRunning() const override;
    /// Stops a running export and returns once its worker has ended, without a box.
    void CancelExport() override;
    /// ExportController::HoldRunEnd and ReleaseRunEnd.
    void HoldExportEnd() override;
    void ReleaseExportEnd() override;

    // --- The page's own handlers ---

    void OnBrowse();
    void OnCreateVideoFiles();
    void OnProfileChanged();
    /// The user picked another value in the settings list.
    void OnSettingsItemChanged();
    /// The settings list's option texts become the current profile's.
    void ApplySettingsList();
    /// The drive of `folder`: its free-space text and its disk bar.
    void ShowFreeSpace(const std::string& folder);

    // --- Its windows, for the main window's tests ---

    CImageButton* GetCreateButton() const { return m_createButton; }
    CImageButton* GetBrowseButton() const { return m_browseButton; }
    InCellChoiceList* GetSettingsList() const { return m_settingsList; }
    wxChoice* GetProfileCombo() const { return m_profileCombo; }
    wxCheckBox* GetShutdownBox() const { return m_shutdownBox; }
    wxGauge* GetProgressBar() const { return m_progressBar; }
    wxGauge* GetDiskBar() const { return m_diskBar; }
    wxStaticText* GetStatusText() const { return m_statusText; }
    wxStaticText* GetFreeSpaceText() const { return m_freeSpaceText; }
    wxTextCtrl* GetFolderEdit() const { return m_folderEdit; }
    CRemainingTimeClock* GetClock() const { return m_clock; }
    const ExportController& GetController() const { return *m_controller; }

private:
    void CreateControls();
    void LayoutControls();
    /// The free-space text, the disk bar beside it and the profile list, sized to their texts.
    void PlaceTextControls();
    void InitSettingsList();
    void FillProfileCombo();
    void OnCharHook(wxKeyEvent& event);

    // OutputPageView
    void SetCreateCaption(const std::string& caption) override;
    void EnableCreateButton(bool enable) override;
    void EnableBrowseButton(bool enable) override;
    void SetStatusText(const std::string& text) override;
    void SetProgressPosition(int position) override;
    bool IsShutdownTicked() const override;
    void ShowDrive(const OutputDrive& drive) override;
    void ResetClock(int expectedSeconds) override;
    void StartClock() override;
    void StopClock() override;
    void SetClockProgress(int progress) override;

    CProjectManager& m_project;
    std::unique_ptr<ExportServices> m_ownServices;
    std::unique_ptr<ExportDesktop> m_ownDesktop;
    std::unique_ptr<FreeSpaceSource> m_ownFreeSpace;
    std::unique_ptr<ExportController> m_controller;

    wxGauge* m_progressBar = nullptr;
    wxStaticText* m_freeSpaceText = nullptr;
    wxTextCtrl* m_folderEdit = nullptr;
    wxCheckBox* m_shutdownBox = nullptr;
    CImageButton* m_createButton = nullptr;
    wxStaticText* m_folderLabel = nullptr;
    CImageButton* m_browseButton = nullptr;
    CRemainingTimeClock* m_clock = nullptr;
    std::string m_folderText;
    wxStaticText* m_statusText = nullptr;
    wxGauge* m_diskBar = nullptr;
    InCellChoiceList* m_settingsList = nullptr;
    wxChoice* m_profileCombo = nullptr;
    wxStaticText* m_profileLabel = nullptr;
    wxStaticText* m_settingsLabel = nullptr;
    /// The selectable texts of the eight options, in ProfileOption order.
    std::array<std::vector<std::string>, kProfileOptionCount> m_optionTexts;
};
