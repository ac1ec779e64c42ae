#pragma once

#include <wx/dialog.h>

#include "app/settings/settings_rules.h"
#include "controls/tab_page.h"

class CPageTabCtrl;
class CProjectManager;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxRadioButton;
class wxTextCtrl;

/// The "Normal" tab of the Settings dialog: the working folder (read-only, with a hidden
/// browse button) and the aspect ratio. Enter and Esc do nothing here, and the page keeps
/// its controls' events (its radio buttons carry the dialog's Save and Cancel ids).
class CNormalSettingsPage final : public CTabPage {
public:
    static constexpr int kTemplateId = 232;
    enum ControlId { kFolderEditId = 1015, kBrowseId = 1016, kRatio43Id = 1025, kRatio169Id = 1026 };

    explicit CNormalSettingsPage(wxWindow* parent);

    /// The folder in the edit, "4:3" for aspect 0, "16:9" for 1, neither for any other value.
    void ShowValues(const SettingsValues& values);
    /// The edit's folder and the checked aspect (-1 when neither is checked) into `values`.
    void ReadValues(SettingsValues& values) const;

    wxTextCtrl* FolderEdit() const { return m_folder; }
    wxRadioButton* Ratio43() const { return m_ratio43; }
    wxRadioButton* Ratio169() const { return m_ratio169; }
    wxButton* BrowseButton() const { return m_browse; }

    /// The (hidden) browse button: the folder chooser, from the edit's folder; a chosen
    /// folder goes into the edit.
    void OnBrowse();

private:
    wxRadioButton* m_ratio43 = nullptr;
    wxRadioButton* m_ratio169 = nullptr;
    // Checked when the stored aspect is neither: a checked radio button can only be
    // unchecked by checking another of its group.
    wxRadioButton* m_ratioNone = nullptr;
    wxButton* m_browse = nullptr;
    wxTextCtrl* m_folder = nullptr;
};

/// The "Option" tab: "Loop audio", the two random flags, and the picture (1 to 60 seconds)
/// and transition (1 to 10 seconds) durations as drop-down lists.
class COptionSettingsPage final : public CTabPage {
public:
    static constexpr int kTemplateId = 233;
    enum ControlId {
        kPictureSecondsId = 1018,
        kTransitionSecondsId = 1021,
        kLoopAudioId = 1153,
        kRandomTransitionId = 1154,
        kRandomImageEffectId = 1155,
    };

    explicit COptionSettingsPage(wxWindow* parent);

    void ShowValues(const SettingsValues& values);
    void ReadValues(SettingsValues& values) const;

    wxChoice* PictureSeconds() const { return m_pictureSeconds; }
    wxChoice* TransitionSeconds() const { return m_transitionSeconds; }
    wxCheckBox* LoopAudio() const { return m_loopAudio; }
    wxCheckBox* RandomTransition() const { return m_randomTransition; }
    wxCheckBox* RandomImageEffect() const { return m_randomImageEffect; }

private:
    wxChoice* m_pictureSeconds = nullptr;
    wxChoice* m_transitionSeconds = nullptr;
    wxCheckBox* m_loopAudio = nullptr;
    wxCheckBox* m_randomTransition = nullptr;
    wxCheckBox* m_randomImageEffect = nullptr;
};

/// The modal "Settings" dialog of the Project menu: the tabs "Normal" and "Option" in a page
/// tab control, "Save" (ApplySettings, then closes with wxID_OK) and "Cancel" (closes with
/// wxID_CANCEL and changes nothing). User-interface thread only.
class CSettingsDlg final : public wxDialog {
public:
    static constexpr int kTemplateId = 134;
    enum ControlId { kSaveId = 1025, kCancelId = 1026, kTabsId = 1190 };

    CSettingsDlg(CProjectManager& project, wxWindow* parent);

    CPageTabCtrl& Tabs() const { return *m_tabs; }
    CNormalSettingsPage& NormalPage() const { return *m_normalPage; }
    COptionSettingsPage& OptionPage() const { return *m_optionPage; }
    wxButton* SaveButton() const { return m_save; }
    wxButton* CancelButton() const { return m_cancel; }

    /// Save: the pages' values go to the project (ApplySettings); a duration taken back
    /// shows again in its list; the dialog closes with wxID_OK.
    void OnSave();

private:
    CProjectManager& m_project;
    COptionSettingsPage* m_optionPage = nullptr;
    CNormalSettingsPage* m_normalPage = nullptr;
    CPageTabCtrl* m_tabs = nullptr;
    wxButton* m_save = nullptr;
    wxButton* m_cancel = nullptr;
};
