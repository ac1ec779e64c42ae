/*
 * Shows the output settings and progress of a video export and passes the user's choices to an
 * ExportController, which does the work. The controller knows the page as an OutputPageView and
 * calls back into it for captions, progress, clock and button states. The settings list is a
 * working copy of the current profile: FillSettingsList writes it from the profile and
 * ApplySettingsList hands it back through the controller. The output folder and its free space
 * follow the project's defaults. The controller must exist before any folder is shown, and it is
 * the first thing to go when the page is destroyed.
 */
#include "app/pages/output_page.h"

#include <algorithm>
#include <climits>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/font.h>
#include <wx/gauge.h>
#include <wx/settings.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/export/export_controller.h"
#include "app/export/output_drive.h"
#include "app/export/project_export_services.h"
#include "app/pages/page_keys.h"
#include "app/pages/wx_export_desktop.h"
#include "controls/file_folder_dialog.h"
#include "controls/image_button.h"
#include "controls/in_cell_choice_list.h"
#include "controls/remaining_time_clock.h"
#include "controls/resource_bitmaps.h"
#include "controls/resource_ids.h"
#include "controls/skin_library.h"
#include "controls/wx_text.h"
#include "model/project_manager.h"
#include "platform/ui/progress_range.h"

namespace {

constexpr int kItemColumn = 0, kValueColumn = 1;

// The gauges take an int while drive sizes are 64-bit megabytes. A negative value becomes 0 and
// one above INT_MAX becomes INT_MAX, where a plain cast could wrap to a negative number.
int ClampToInt(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, 0, INT_MAX));
}

}  // namespace

COutputPage::COutputPage(wxWindow* parent, CProjectManager& project, const OutputPageServices& services)
    : wxPanel(parent, kTemplateId, wxDefaultPosition, wxSize(kWidth, kHeight), wxTAB_TRAVERSAL),
      m_project(project) {
    // Each service may be null, which makes the page create its own default. That default is held
    // in an m_own member so that it outlives the constructor; a service passed in stays the
    // caller's and must outlive the controller.
    ExportServices* exportServices = services.exportServices;
    if (!exportServices)
        exportServices = (m_ownServices = std::make_unique<ProjectExportServices>(project)).get();
    ExportDesktop* desktop = services.desktop;
    if (!desktop) desktop = (m_ownDesktop = std::make_unique<WxExportDesktop>(this)).get();
    const FreeSpaceSource* freeSpace = services.freeSpace;
    if (!freeSpace) freeSpace = (m_ownFreeSpace = std::make_unique<FreeSpaceSource>()).get();
    OutputPageView& view = *this;
    // Made before the controls are filled, because ShowOutputFolder below already asks it for the
    // folder's drive. It must not call back into the view while it is being constructed, as no
    // control exists yet.
    m_controller = std::make_unique<ExportController>(project, view, *exportServices, *desktop, *freeSpace);

    skin::RemoveWindowSkin(this);
    skin::SetWindowSkin(this, "childdialog3");
    // The page's places were made for an 8-point dialog font; its controls take it too.
    SetFont(wxFont(wxFontInfo(8).FaceName("Liberation Sans")));
    CreateControls();
    m_progressBar->SetRange(ui::kProgressMax);
    m_progressBar->SetValue(0);
    // Sizes come before InitSettingsList, which divides the list's actual width between its
    // columns.
    LayoutControls();
    ShowOutputFolder();
    m_statusText->SetLabel("Main progress:");
    m_clock->SetBitmaps(res::kClockBackground, res::kClockBigDigits, res::kClockSmallDigits, 0);
    InitSettingsList();
    // The profile list and the settings list are filled before the handlers are bound, so filling
    // them triggers neither OnProfileChanged nor OnSettingsItemChanged.
    FillProfileCombo();
    FillSettingsList();

    Bind(wxEVT_CHAR_HOOK, &COutputPage::OnCharHook, this);
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        event.Skip();
        // GTK measures its controls for good once they are shown.
        if (event.IsShown()) CallAfter([this] { PlaceTextControls(); });
    });
    m_browseButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); });
    m_createButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCreateVideoFiles(); });
    m_profileCombo->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnProfileChanged(); });
    m_settingsList->SetPickHandler([this](const InCellChoiceList::Pick&) { OnSettingsItemChanged(); });
}

// Resetting the controller by hand puts its end before that of the services it was given, whatever
// order the members are declared in.
COutputPage::~COutputPage() {
    // The worker is joined while every window is still there; it touches none of them.
    m_controller.reset();
}

void COutputPage::CreateControls() {
    m_progressBar = new wxGauge(this, kProgressBarId, ui::kProgressMax);
    // Without automatic resizing, a new label leaves the width alone, and PlaceTextControls
    // decides it. Text too long for that width loses its middle, so the drive at the start and the
    // figure at the end stay readable.
    m_freeSpaceText = new wxStaticText(this, kFreeSpaceTextId, wxString(), wxDefaultPosition, wxDefaultSize,
                                       wxST_ELLIPSIZE_MIDDLE | wxST_NO_AUTORESIZE);
    // Read-only: the folder is changed through OnBrowse, which also updates the project.
    m_folderEdit =
        new wxTextCtrl(this, kFolderEditId, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
    m_shutdownBox = new wxCheckBox(this, kShutdownBoxId, "Shut down computer when mission accomplished");
    m_createButton = new CImageButton(this, kCreateButtonId, "Create Video Files");
    m_folderLabel = new wxStaticText(this, kFolderLabelId, "Working Folder:");
    m_browseButton = new CImageButton(this, kBrowseButtonId, "Browse...");
    m_clock = new CRemainingTimeClock(this, kClockId);
    m_statusText = new wxStaticText(this, kStatusTextId, "Totle Complete:", wxDefaultPosition, wxDefaultSize,
                                    wxST_NO_AUTORESIZE);
    // The range of 1 only serves until ShowDrive sets the drive's real size.
    m_diskBar = new wxGauge(this, kDiskBarId, 1);
    m_settingsList = new InCellChoiceList(this, kSettingsListId);
    m_profileCombo = new wxChoice(this, kProfileComboId);
    m_profileLabel = new wxStaticText(this, kProfileLabelId, "Profile:");
    m_settingsLabel = new wxStaticText(this, kSettingsLabelId, "Advanced Settings:");
}

void COutputPage::LayoutControls() {
    m_folderLabel->SetSize(30, 20, 95, 25);
    m_folderEdit->SetSize(130, 18, 550, 25);
    m_browseButton->SetSize(695, 15, 120, 32);
    const wxColour key = ResourceKeyColour();
    // One bitmap serves for hover, normal and pressed, so the button looks the same in each state.
    m_browseButton->SetBitmaps(res::kBrowse, key, res::kBrowse, key, res::kBrowse, key);
    m_browseButton->SetTooltipText("Brows Disk");
    m_browseButton->SetHoverCursor(res::kHandCursor);
    m_profileLabel->SetSize(100, 110, 100, 24);
    // Places the free-space text, the disk bar and the profile list, whose widths depend on their
    // texts.
    PlaceTextControls();
    m_settingsLabel->SetSize(100, 140, 120, 24);
    m_settingsList->SetSize(270, 140, 400, 150);
    m_statusText->SetSize(100, 300, 160, 24);
    m_progressBar->SetSize(270, 300, 500, 24);
    m_createButton->SetSize(360, 340, 100, 24);
    // GTK's font may need more room for the box's text than the page gives it.
    m_shutdownBox->SetSize(320, 395, std::max(250, m_shutdownBox->GetBestSize().GetWidth()), 24);
    m_clock->SetSize(67, 340, 152, 41);
}

void COutputPage::PlaceTextControls() {
    // The free-space text takes the room its drive and figure need, the disk bar what is left
    // of its row; the profile list is as wide as its longest profile, within the page.
    constexpr int kTextX = 30, kBarRight = 830, kGap = 5, kMinBarWidth = 100;
    // The width lies between 100 and 830 - 100 - 5 - 30 = 695, so the bar keeps at least 100. A
    // text 200 wide gets 204; the bar then starts at 30 + 204 + 5 = 239 and is 591 wide. A text at
    // the limit of 695 puts the bar at 730 with its last 100.
    const int textWidth =
        std::clamp(m_freeSpaceText->GetTextExtent(m_freeSpaceText->GetLabel()).GetWidth() + 4, 100,
                   kBarRight - kMinBarWidth - kGap - kTextX);
    m_freeSpaceText->SetSize(kTextX, 70, textWidth, 24);
    const int barX = std::max(130, kTextX + textWidth + kGap);
    m_diskBar->SetSize(barX, 65, kBarRight - barX, 24);
    // wxWidgets caches a control's best size. Dropping the cached one makes the width below follow
    // the profiles now in the list and the font now in use.
    m_profileCombo->InvalidateBestSize();
    // A drop-down list here is as tall as its one line; the list opens below it.
    m_profileCombo->SetSize(270, 110,
                            std::clamp(m_profileCombo->GetBestSize().GetWidth(), 300, kWidth - 8 - 270), -1);
}

void COutputPage::InitSettingsList() {
    m_settingsList->SetColumns({"Item", "Value"});
    // Room is kept for a vertical scroll bar even when none shows, so that its appearance does not
    // force a horizontal one. With a bar 16 wide, 400 - 16 - 2 leaves 382: the item column gets
    // 382 * 27 / 64 = 161 and the value column 382 - 161 - 2 = 219.
    const int usable =
        (m_settingsList->GetSize().GetWidth() - wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this) - 2);
    const int item = usable * 27 / 64;
    m_settingsList->SetColumnWidths({item, usable - item - 2});
}

void COutputPage::FillProfileCombo() {
    m_profileCombo->Clear();
    const CProfileGroup* group = m_project.GetProfiles().GetCurrentGroup();
    // Without a current group the list stays empty.
    if (!group) return;
    for (int i = 0; i < group->GetProfileCount(); ++i)
        m_profileCombo->Append(ToWx(group->GetProfile(i)->desc_l()));
    // Selecting from code sends no wxEVT_CHOICE, so OnProfileChanged does not run here.
    if (group->GetProfileCount() > 0) m_profileCombo->SetSelection(0);
    // The longest profile may have changed, and with it the width the list needs.
    PlaceTextControls();
}

void COutputPage::ShowOutputFolder() {
    // m_folderText is the page's copy of the folder, from which the next Browse starts.
    m_folderText = m_project.GetDefaults().GetOutputFolder();
    // ChangeValue, unlike SetValue, sends no text event.
    m_folderEdit->ChangeValue(ToWx(m_folderText));
    ShowFreeSpace(m_folderText);
}

void COutputPage::ShowFreeSpace(const std::string& folder) {
    ShowDrive(m_controller->DriveOf(folder));
}

void COutputPage::ShowDrive(const OutputDrive& drive) {
    // The range is set first, so the value that follows fits it. It is at least 1, so a drive
    // reported with a total of 0 gives an empty bar instead of a zero range.
    m_diskBar->SetRange(std::max(1, ClampToInt(drive.totalMB)));
    // The bar shows the used part: 500000 MB in total with 120000 free fills it to 380000. More
    // free than total clamps to 0.
    m_diskBar->SetValue(ClampToInt(drive.totalMB - drive.freeMB));
    const wxString text = ToWx(FreeSpaceText(drive));
    m_freeSpaceText->SetLabel(text);
    // The label may be shortened in the middle; the tooltip has the full text.
    m_freeSpaceText->SetToolTip(text);
    PlaceTextControls();
}

void COutputPage::CheckDiskSpace() {
    m_controller->CheckDiskSpace();
}

void COutputPage::CancelExport() {
    m_controller->CancelExport();
}

void COutputPage::HoldExportEnd() {
    m_controller->HoldRunEnd();
}

void COutputPage::ReleaseExportEnd() {
    m_controller->ReleaseRunEnd();
}

// The same state decides whether the Create button starts or cancels, see OnCreateVideoFiles.
bool COutputPage::IsExportRunning() const {
    return m_controller->IsBusy();
}

void COutputPage::FillSettingsList() {
    m_settingsList->DeleteAllRows();
    // Cleared before the check for a profile, so that with no profile neither rows nor choices of
    // the previous one remain.
    for (std::vector<std::string>& texts : m_optionTexts) texts.clear();
    const COutputProfile* profile = m_project.GetProfiles().GetCurrentProfile();
    if (!profile) return;
    // One list row is added for each entry of kSettingsRows, headings included. ApplySettingsList
    // relies on this: row n of the list is entry n of the table.
    for (const SettingsRow& row : kSettingsRows) {
        if (row.heading) {
            m_settingsList->AppendRow({row.item, ""}, true);
            continue;
        }
        const int at = m_settingsList->AppendRow({row.item, ""});
        // The choices are kept per option, not per row, and the cell starts with the profile's
        // current text.
        std::vector<std::string>& texts = m_optionTexts[static_cast<std::size_t>(row.option)];
        for (const CProfileValue& value : profile->Option(row.option).values()) texts.push_back(value.text);
        m_settingsList->SetCellChoices(at, kValueColumn, texts, profile->CurrentText(row.option));
    }
}

// Does nothing without a profile or when the list does not have its full set of rows, as when it
// was emptied for want of a profile. Otherwise partial or blank values would be written to the
// settings.
void COutputPage::ApplySettingsList() {
    if (!m_project.GetProfiles().GetCurrentProfile() || m_settingsList->GetRowCount() != kSettingsRowCount)
        return;
    std::array<std::string, kSettingsRowCount> values;
    // Heading rows are read too, with their empty value, so that the positions match what
    // TextsFromSettingsRows expects.
    for (int row = 0; row < kSettingsRowCount; ++row)
        values[static_cast<std::size_t>(row)] = m_settingsList->GetCellText(row, kValueColumn);
    m_controller->ApplySettings(TextsFromSettingsRows(values));
}

void COutputPage::OnSettingsItemChanged() {
    // Applied before the check, so that the space needed is judged by the new choice.
    ApplySettingsList();
    m_controller->CheckDiskSpace();
}

void COutputPage::OnProfileChanged() {
    // The position in the drop-down list is the index in the group, since FillProfileCombo appends
    // the profiles in group order. The settings list is refilled afterwards because it reads the
    // current profile.
    if (CProfileGroup* group = m_project.GetProfiles().GetCurrentGroup())
        group->SetCurrentProfile(m_profileCombo->GetSelection());
    FillSettingsList();
}

void COutputPage::OnBrowse() {
    CFileFolderDialog dialog;
    // Any result but kOk leaves the folder, the project and the display untouched.
    if (dialog.BrowseForFolder("Please select a destination folder", m_folderText,
                               CFileFolderDialog::kDestinationFolderFlags, this) != CFileFolderDialog::kOk)
        return;
    m_folderText = dialog.GetFolderPath();
    // The project gets the new folder before the disk check at the end runs.
    m_project.GetDefaults().SetOutputFolder(m_folderText);
    m_project.SetModified();
    ShowFreeSpace(m_folderText);
    m_folderEdit->ChangeValue(ToWx(m_folderText));
    m_controller->CheckDiskSpace();
}

void COutputPage::OnCreateVideoFiles() {
    // One button both starts and cancels. While the controller is busy, a press goes to
    // CancelFromButton and the settings are not touched.
    if (m_controller->IsBusy()) {
        m_controller->CancelFromButton();
        return;
    }
    // The list is written back once more, so the export starts with what the page shows.
    ApplySettingsList();
    m_controller->StartExport();
}

void COutputPage::OnCharHook(wxKeyEvent& event) {
    // Enter and Esc reach only an open choice in the settings list and a focused button.
    HandlePageEnterEsc(event, m_settingsList->IsCellEditControlShown());
}

// --- OutputPageView ---

void COutputPage::SetCreateCaption(const std::string& caption) {
    // The methods from here on are called by the controller and change windows directly, so they
    // must run on the user-interface thread.
    m_createButton->SetLabel(ToWx(caption));
    m_createButton->Refresh();
}

void COutputPage::EnableCreateButton(bool enable) {
    m_createButton->Enable(enable);
}

void COutputPage::EnableBrowseButton(bool enable) {
    m_browseButton->Enable(enable);
}

void COutputPage::SetStatusText(const std::string& text) {
    m_statusText->SetLabel(ToWx(text));
}

void COutputPage::SetProgressPosition(int position) {
    // A wxGauge takes only values from 0 to its range, so a position outside is brought to the
    // nearest end.
    m_progressBar->SetValue(std::clamp(position, 0, ui::kProgressMax));
}

bool COutputPage::IsShutdownTicked() const {
    // Read at the moment of asking, so a tick set or removed during an export counts.
    return m_shutdownBox->GetValue();
}

void COutputPage::ResetClock(int expectedSeconds) {
    m_clock->Reset(expectedSeconds);
}

void COutputPage::StartClock() {
    m_clock->Start();
}

void COutputPage::StopClock() {
    m_clock->Stop();
}

void COutputPage::SetClockProgress(int progress) {
    // Passed on as it comes, without the clamping that SetProgressPosition does.
    m_clock->SetProgress(progress);
}
