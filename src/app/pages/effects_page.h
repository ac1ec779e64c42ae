#pragma once

#include <functional>
#include <memory>
#include <string>

#include <wx/menu.h>
#include <wx/panel.h>

#include "app/effects/effects_controller.h"
#include "app/pages/main_page.h"

class CImageButton;
class CImageLine;
class CProjectManager;
class CProjectTree;
class CTransitionList;
class CTransitionPreview;
class wxChoice;
class wxComboBox;
class wxStaticBox;
class wxStaticText;

/// The effects page (template 251): the project tree to pick a slideshow, the transition
/// preset list with the preview of the marked preset, the motion kind, display seconds and
/// transition seconds with their "Apply to ..." menus, "Transition Effect Custom", and the
/// storyboard strip of the current slideshow, which takes presets dragged from the list. A
/// EffectsController decides; this page makes the windows and turns their events into its
/// calls. Handles WM_STORYBOARD_CHANGED, WM_PREVIEW_TRANSITION and WM_RESET_PREVIEW_PICTURE
/// queued for it. User-interface thread only.
class CEffectsPage final : public wxPanel, public EffectsMainPage, private EffectsPageView {
public:
    static constexpr int kTemplateId = 251;
    static constexpr int kWidth = 848;
    static constexpr int kHeight = 428;

    enum ControlId : int {
        kCustomButtonId = 1001,
        kApplyMotionKindId = 1107,
        kApplyPictureDurationId = 1108,
        kTransitionSecondsComboId = 1183,
        kDisplaySecondsComboId = 1182,
        kMotionKindComboId = 1181,
        kEffectLabelId = 1184,
        kAddSlideshowId = 1303,
        kDeleteSlideshowId = 1304,
        kMoveUpSlideshowId = 1305,
        kMoveDownSlideshowId = 1306,
        kTreeId = 1307,
        kListId = 1308,
        kApplyTransitionDurationId = 1309,
        kApplyTransitionId = 1310,
        kPreviewId = 1311,
        kStripId = 1312,
        kGroupBoxId = 1334,
        kPhotoDurationLabelId = 1335,
        kEffectDurationLabelId = 1336,
    };
    /// The commands of menu 271 (wx menu items carry their low 15 bits, MenuItemId).
    enum Command : int {
        kMotionKindAll = 32801,
        kMotionKindSelected = 32802,
        kPictureDurationAll = 32803,
        kTransitionAll = 32804,
        kTransitionSelected = 32805,
        kTransitionDurationAll = 32806,
        kTransitionDurationSelected = 32807,
        kPictureDurationSelected = 32808,
    };
    static constexpr int MenuItemId(int command) { return command & 0x7FFF; }

    /// Shows a popup menu owned by `owner` with its top-left corner at a client point of the
    /// owner and gives the chosen item's id, or wxID_NONE.
    using MenuChooser = std::function<int(wxWindow* owner, wxMenu& menu, const wxPoint& at)>;

    CEffectsPage(wxWindow* parent, CProjectManager& project);
    ~CEffectsPage() override;

    /// Submenu 0 to 3 of menu 271; null for another index.
    static std::unique_ptr<wxMenu> LoadMenuPopup(int index);

    // MainPage, ProjectTreePage, EffectsMainPage
    wxWindow* GetWindow() override { return this; }
    void RebuildProjectTree() override;
    wxWindow* GetProjectTreeWindow() override;
    void SetStoryboardSlideshow(std::shared_ptr<CSlideshow> slideshow) override;
    void ClearStoryboardSlideshow() override;
    void OnThumbnailsReady(std::uintptr_t wParam, std::intptr_t lParam) override;
    void ResetPreview() override;
    void ShowDefaultDurations() override;

    // --- Commands ---
    void OnTransitionCustom();
    /// Pops up submenu `index` of menu 271 under the button and runs the chosen command.
    void PopupApplyMenu(int index);
    void RunCommand(int command);
    void PreviewSelectedTransition();

    // --- What the tests look at ---
    CProjectTree* GetTree() const { return m_tree; }
    CTransitionList* GetList() const { return m_list; }
    CTransitionPreview* GetPreview() const { return m_preview; }
    CImageLine* GetStrip() const { return m_stripWindow; }
    wxChoice* GetMotionKindCombo() const { return m_motionKindCombo; }
    wxChoice* GetDisplaySecondsCombo() const { return m_displaySecondsCombo; }
    wxComboBox* GetTransitionSecondsCombo() const { return m_transitionSecondsCombo; }
    CImageButton* GetButton(int id) const;
    EffectsController& Controller() { return *m_controller; }
    void SetMenuChooser(MenuChooser chooser) { m_menuChooser = std::move(chooser); }

private:
    class PreviewerOnControl;

    void CreateControls();
    void LayoutControls();
    /// True when GTK now wants more room for a control of the rows than it was given.
    bool RowControlCut() const;
    void InitControls();
    void CreateStrip();
    void BindEvents();
    void OnCharHook(wxKeyEvent& event);

    // EffectsPageView
    int GetSelectionMark() const override;
    int GetSelectedPreset() const override;
    int GetMotionKindSelection() const override;
    int GetDisplaySecondsSelection() const override;
    std::string GetTransitionSecondsText() const override;

    CProjectManager& m_project;
    wxStaticText* m_photoDurationLabel = nullptr;
    wxStaticText* m_effectDurationLabel = nullptr;
    wxStaticText* m_effectLabel = nullptr;
    wxStaticBox* m_groupBox = nullptr;
    CImageButton* m_applyTransitionDuration = nullptr;
    CImageButton* m_customButton = nullptr;
    CImageButton* m_applyTransition = nullptr;
    CImageButton* m_applyPictureDuration = nullptr;
    CImageButton* m_applyMotionKind = nullptr;
    CImageButton* m_addSlideshow = nullptr;
    CImageButton* m_deleteSlideshow = nullptr;
    CImageButton* m_moveUpSlideshow = nullptr;
    CImageButton* m_moveDownSlideshow = nullptr;
    wxComboBox* m_transitionSecondsCombo = nullptr;
    wxChoice* m_displaySecondsCombo = nullptr;
    wxChoice* m_motionKindCombo = nullptr;
    CProjectTree* m_tree = nullptr;
    CTransitionList* m_list = nullptr;
    CImageLine* m_stripWindow = nullptr;
    CTransitionPreview* m_preview = nullptr;
    std::unique_ptr<EffectsStrip> m_strip;
    std::unique_ptr<PreviewerOnControl> m_previewer;
    std::unique_ptr<EffectsController> m_controller;
    MenuChooser m_menuChooser;
};
