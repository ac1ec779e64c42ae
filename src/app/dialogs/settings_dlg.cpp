/*
 * Builds the Settings dialog and its two tab pages in dialog units and carries one set of values
 * between the project and the controls. The constructor reads the project's values once and shows
 * them in both pages; from then on the edits live only in the controls. Saving gathers both pages
 * into a fresh SettingsValues and hands it to ApplySettings, so this code passes no edit to the
 * project earlier. Each page reads and writes its own fields alone, so both ReadValues calls must
 * run on the same object before it is applied.
 */
#include "app/dialogs/settings_dlg.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "controls/page_tab_ctrl.h"
#include "controls/wx_dialog_units.h"
#include "controls/wx_text.h"
#include "platform/ui/ui.h"

namespace {

// The dialog's size and places in dialog units.
constexpr int kDialogWidth = 260;
constexpr int kDialogHeight = 160;

// The list starts at 1 and has no gaps, so entry i stands for i + 1 seconds: index 0 reads "1" and
// index 4 reads "5". The pages pass these indexes around, not the seconds.
void FillSeconds(wxChoice* list, int maxSeconds) {
    for (int seconds = 1; seconds <= maxSeconds; ++seconds) list->Append(wxString::Format("%d", seconds));
}

// Gives -1 when nothing is selected, the form in which SettingsValues holds an empty selection;
// ShowValues turns a negative index back into wxNOT_FOUND.
int Selection(const wxChoice* list) {
    const int selection = list->GetSelection();
    return selection == wxNOT_FOUND ? -1 : selection;
}

}  // namespace

// ---- the "Normal" page ----------------------------------------------------------------------

CNormalSettingsPage::CNormalSettingsPage(wxWindow* parent) : CTabPage(kTemplateId, parent) {
    new wxStaticText(this, wxID_ANY, "Output Folder:", DialogPoint(6, 8));
    // A height of -1 leaves the choice to the platform, so only the width follows the dialog
    // units.
    m_folder = new wxTextCtrl(this, kFolderEditId, wxString(), DialogPoint(6, 20),
                              wxSize(DialogSize(200, 0).x, -1), wxTE_READONLY);
    m_browse = new wxButton(this, kBrowseId, "...", DialogPoint(210, 20), DialogSize(20, 14));
    m_browse->Hide();
    new wxStaticText(this, wxID_ANY, "Aspect Ratio:", DialogPoint(6, 48));
    // wxRB_GROUP opens a group, and the radio buttons created next without the flag join it. The
    // hidden button must therefore stay first; outside the group, checking it would not clear
    // "4:3" and "16:9".
    m_ratioNone = new wxRadioButton(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_ratioNone->Hide();
    m_ratio43 = new wxRadioButton(this, kRatio43Id, "4:3", DialogPoint(16, 61), DialogSize(60, 12));
    m_ratio169 = new wxRadioButton(this, kRatio169Id, "16:9", DialogPoint(16, 75), DialogSize(60, 12));
    m_browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); });
}

void CNormalSettingsPage::ShowValues(const SettingsValues& values) {
    // ChangeValue sets the text without sending a text event, which SetValue would do.
    m_folder->ChangeValue(ToWx(values.workingFolder));
    if (values.aspect == 0)
        m_ratio43->SetValue(true);
    else if (values.aspect == 1)
        m_ratio169->SetValue(true);
    else
        m_ratioNone->SetValue(true);
}

void CNormalSettingsPage::ReadValues(SettingsValues& values) const {
    values.workingFolder = FromWx(m_folder->GetValue());
    // With the hidden button checked both visible ones are off, so a stored aspect of, say, 7
    // comes back as -1.
    values.aspect = m_ratio43->GetValue() ? 0 : m_ratio169->GetValue() ? 1 : -1;
}

void CNormalSettingsPage::OnBrowse() {
    ui::ChooseFolderRequest request;
    request.title = "Please select a destination folder";
    request.initialFolder = FromWx(m_folder->GetValue());
    request.owner = GetParent();
    const std::string folder = ui::ChooseFolder(request);
    // An empty result leaves the edit as it was. A chosen folder goes no further than the edit
    // until Save reads it from there.
    if (!folder.empty()) m_folder->ChangeValue(ToWx(folder));
}

// ---- the "Option" page ----------------------------------------------------------------------

COptionSettingsPage::COptionSettingsPage(wxWindow* parent) : CTabPage(kTemplateId, parent) {
    m_loopAudio = new wxCheckBox(this, kLoopAudioId, "Loop audio", DialogPoint(6, 5), DialogSize(150, 12));
    m_randomTransition = new wxCheckBox(this, kRandomTransitionId, "Random Transition Effect",
                                        DialogPoint(6, 18), DialogSize(150, 12));
    m_randomImageEffect = new wxCheckBox(this, kRandomImageEffectId, "Random Image Effect",
                                         DialogPoint(6, 31), DialogSize(150, 12));
    const int listWidth = DialogSize(36, 0).x;
    new wxStaticText(this, wxID_ANY, "Photo Duration:", DialogPoint(6, 52));
    m_pictureSeconds = new wxChoice(this, kPictureSecondsId, DialogPoint(92, 47), wxSize(listWidth, -1));
    new wxStaticText(this, wxID_ANY, "Seconds", DialogPoint(134, 52));
    new wxStaticText(this, wxID_ANY, "Transition Duration:", DialogPoint(6, 75));
    m_transitionSeconds =
        new wxChoice(this, kTransitionSecondsId, DialogPoint(92, 70), wxSize(listWidth, -1));
    new wxStaticText(this, wxID_ANY, "Seconds", DialogPoint(134, 75));
    // The lists are filled before they are measured below, since their best size depends on the
    // entries.
    FillSeconds(m_pictureSeconds, SettingsValues::kMaxPictureSeconds);
    FillSeconds(m_transitionSeconds, SettingsValues::kMaxTransitionSeconds);
    // GTK's font may need a few pixels more for two digits than the plan gives; the lists
    // grow into the gap before "Seconds".
    const int room = DialogPoint(134, 0).x - DialogPoint(92, 0).x - 4;
    // The width is the list's best width, held between the planned 36 units and the 42 units up to
    // "Seconds" less 4 pixels. std::clamp needs its lower bound not to exceed the upper one, so a
    // change to either position or to the list width must keep listWidth <= room.
    for (wxChoice* list : {m_pictureSeconds, m_transitionSeconds})
        list->SetSize(std::clamp(list->GetBestSize().GetWidth(), listWidth, room), -1);
}

void COptionSettingsPage::ShowValues(const SettingsValues& values) {
    // A negative index clears the selection, so the list shows no duration rather than a wrong
    // one.
    m_pictureSeconds->SetSelection(values.pictureSelection < 0 ? wxNOT_FOUND : values.pictureSelection);
    m_transitionSeconds->SetSelection(values.transitionSelection < 0 ? wxNOT_FOUND
                                                                     : values.transitionSelection);
    m_loopAudio->SetValue(values.loopAudio);
    m_randomImageEffect->SetValue(values.randomImageEffect);
    m_randomTransition->SetValue(values.randomTransition);
}

void COptionSettingsPage::ReadValues(SettingsValues& values) const {
    values.pictureSelection = Selection(m_pictureSeconds);
    values.transitionSelection = Selection(m_transitionSeconds);
    values.loopAudio = m_loopAudio->GetValue();
    values.randomImageEffect = m_randomImageEffect->GetValue();
    values.randomTransition = m_randomTransition->GetValue();
}

// ---- the dialog -------------------------------------------------------------------------------

CSettingsDlg::CSettingsDlg(CProjectManager& project, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Settings", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX),
      m_project(project) {
    // The buttons come first among the children, so that a search by id finds them before
    // the Normal page's radio buttons, which carry the same ids.
    m_save = new wxButton(this, kSaveId, "Save", DialogPoint(143, 139), DialogSize(50, 14));
    m_cancel = new wxButton(this, kCancelId, "Cancel", DialogPoint(203, 139), DialogSize(50, 14));
    // The tab control and both pages are created as children of the dialog; AddPage then ties each
    // page to its tab index, which is the number SetActivePage takes.
    m_tabs = new CPageTabCtrl(this, kTabsId, DialogPoint(7, 7), DialogSize(246, 125));
    m_optionPage = new COptionSettingsPage(this);
    m_normalPage = new CNormalSettingsPage(this);
    m_tabs->AddPage("Normal", 0, m_normalPage);
    m_tabs->AddPage("Option", 1, m_optionPage);
    m_tabs->SetActivePage(0);
    // Sets the area inside the frame, so the title bar does not eat into the planned 260 x 160
    // units.
    SetClientSize(DialogSize(kDialogWidth, kDialogHeight));
    // Cancel has no handler of its own: wxDialog ends with wxID_CANCEL when the button with the
    // escape id is pressed, and Esc and the close box go the same way.
    SetEscapeId(kCancelId);

    // Runs after the pages exist, as ShowValues writes straight into their controls.
    const SettingsValues values = ReadSettingsValues(m_project);
    m_normalPage->ShowValues(values);
    m_optionPage->ShowValues(values);

    m_save->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSave(); });
    CentreOnParent();
}

void CSettingsDlg::OnSave() {
    SettingsValues values;
    m_normalPage->ReadValues(values);
    m_optionPage->ReadValues(values);
    // When durations were taken back, the Option page is filled again from the same object that
    // went through ApplySettings. The dialog closes in both cases.
    if (ApplySettings(m_project, values).durationsTakenBack) m_optionPage->ShowValues(values);
    // EndDialog ends the modal loop if there is one and otherwise just hides the dialog, so OnSave
    // also works on a dialog that was not opened with ShowModal.
    EndDialog(wxID_OK);
}
