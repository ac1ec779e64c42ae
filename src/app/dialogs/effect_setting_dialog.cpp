/*
 * Edits the project's default effect through four lists whose selections are the only working
 * copy. The constructor fills them from the project, the choice handlers copy them into m_request
 * for the preview, and Save alone writes them back to the project. The preview gets the address of
 * m_request, which in turn holds raw pointers to the transition and the presenter, so each handler
 * stops the preview before it changes any of them.
 */
#include "app/dialogs/effect_setting_dialog.h"

#include <algorithm>
#include <string>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/stattext.h>

#include "controls/wx_text.h"
#include "model/name_tables.h"
#include "model/project_manager.h"
#include "model/transition.h"
#include "platform/sys/paths.h"
#include "platform/ui/messages.h"
#include "platform/ui/ui.h"
#include "render/previews.h"

namespace {

constexpr int kFrameWidth = 224;
constexpr int kFrameHeight = 168;

// The entry nearest to a stored value: values outside the list take its first or last entry.
int Nearest(int index, int count) {
    // The count must be at least 1. With 60 entries, a stored 0 seconds arrives as index -1 and
    // gives entry 0 ("1 Sec"), and a stored 75 arrives as 74 and gives entry 59 ("60 Sec"). Save
    // then stores the value shown, not the one that was out of range.
    return std::clamp(index, 0, count - 1);
}

wxString SecondsText(int seconds) {
    return wxString::Format("%d Sec", seconds);
}

}  // namespace

CEffectSettingDlg::CEffectSettingDlg(wxWindow* parent, CProjectManager& project)
    : wxDialog(parent, wxID_ANY, "Effect Setting", wxDefaultPosition, wxSize(490, 260),
               wxDEFAULT_DIALOG_STYLE),
      m_project(project) {
    const CPictureEffect& effect = m_project.GetDefaults().GetEffect();
    const auto label = [this](const char* text, int y) {
        new wxStaticText(this, wxID_ANY, text, wxPoint(10, y + 4));
    };

    label("Photo Duration:", 10);
    m_pictureSeconds = new wxChoice(this, kPictureSecondsId, wxPoint(135, 10), wxSize(100, -1));
    for (int s = 1; s <= kMaxPictureSeconds; ++s) m_pictureSeconds->Append(SecondsText(s));
    // Entry i stands for i + 1 seconds, so 5 seconds selects entry 4. Reading the list back adds
    // the 1 again.
    m_pictureSeconds->SetSelection(Nearest(effect.GetPictureSeconds() - 1, kMaxPictureSeconds));

    label("Photo Effect:", 45);
    m_motionEffect = new wxChoice(this, kMotionEffectId, wxPoint(135, 45), wxSize(100, -1));
    for (std::string_view name : MotionEffectNames) m_motionEffect->Append(ToWx(std::string(name)));
    // Unlike the seconds, the effect is stored as the list index itself, so the order of
    // MotionEffectNames must agree with the stored numbers.
    m_motionEffect->SetSelection(
        Nearest(effect.GetMotionEffect(), static_cast<int>(MotionEffectNames.size())));

    label("Transition Duration:", 80);
    m_transitionSeconds = new wxChoice(this, kTransitionSecondsId, wxPoint(135, 80), wxSize(100, -1));
    for (int s = 1; s <= kMaxTransitionSeconds; ++s) m_transitionSeconds->Append(SecondsText(s));
    m_transitionSeconds->SetSelection(Nearest(effect.GetTransitionSeconds() - 1, kMaxTransitionSeconds));

    label("Transition Effect:", 115);
    m_transition = new wxChoice(this, kTransitionId, wxPoint(135, 115), wxSize(100, -1));
    for (std::string_view name : TransitionNames) m_transition->Append(ToWx(std::string(name)));
    // The transition's type number serves as the index here, so TransitionNames must follow the
    // order of the types.
    m_transition->SetSelection(
        Nearest(effect.GetTransition().GetType(), static_cast<int>(TransitionNames.size())));

    m_preview = new PreviewWindow(this, kPreviewId, wxPoint(250, 10), wxSize(kFrameWidth, kFrameHeight));
    new wxButton(this, kSaveId, "Save", wxPoint(250, 190), wxSize(100, 28));
    new wxButton(this, kCancelId, "Cancel", wxPoint(374, 190), wxSize(100, 28));
    (new wxButton(this, kStartId, "START", wxPoint(10, 190), wxSize(60, 28)))->Hide();
    (new wxButton(this, kEndId, "END", wxPoint(80, 190), wxSize(60, 28)))->Hide();

    const std::string program = sys::ProgramFolder();
    m_request.tvStandard = m_project.GetDefaults().GetTvStandard();
    m_request.aspect = m_project.GetPreferences().m_aspectRatio;
    // The paths are joined without a separator, so the program folder has to end in one.
    m_request.pictureA = program + "menu_pic/0.jpg";
    m_request.pictureB = program + "menu_pic/1.jpg";
    m_request.motionEffect = kMotionEffectNone;
    m_request.displaySeconds = m_pictureSeconds->GetSelection() + 1;
    m_request.transitionSeconds = m_transitionSeconds->GetSelection() + 1;
    // Opening the dialog starts no preview; the request gets a transition when one is chosen.
    m_request.transition = nullptr;
    m_request.presenter = &m_preview->Presenter();
    m_request.background = 0xFF000000;
    StopPreview();

    Bind(
        wxEVT_CHOICE, [this](wxCommandEvent&) { OnTransitionChosen(); }, kTransitionId);
    Bind(
        wxEVT_CHOICE, [this](wxCommandEvent&) { OnPictureChoiceChanged(); }, kMotionEffectId);
    Bind(
        wxEVT_CHOICE, [this](wxCommandEvent&) { OnPictureChoiceChanged(); }, kPictureSecondsId);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnPictureChoiceChanged(); }, kStartId);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnEnd(); }, kEndId);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { Save(); }, kSaveId);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { Cancel(); }, kCancelId);
    // The event is not skipped, so closing the window takes the same path as the Cancel button and
    // the default handling does not run.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Cancel(); });
}

CEffectSettingDlg::~CEffectSettingDlg() {
    // The preview draws into this dialog's presenter: it ends before the presenter goes.
    StopPreview();
}

// Reads three lists at once, so a new transition duration, which has no handler of its own, enters
// the request with the next handled choice. The transition itself is left to the caller.
void CEffectSettingDlg::TakeChoicesIntoRequest() {
    m_request.motionEffect = m_motionEffect->GetSelection();
    m_request.displaySeconds = m_pictureSeconds->GetSelection() + 1;
    m_request.transitionSeconds = m_transitionSeconds->GetSelection() + 1;
}

void CEffectSettingDlg::OnTransitionChosen() {
    // The stop has to come first: assigning m_previewTransition below destroys the previous
    // transition, which a running preview could still be using.
    StopPreview();
    TakeChoicesIntoRequest();
    // The chosen type (Random draws a concrete one), with random parameters.
    m_previewTransition = NewTransitionOfType(m_transition->GetSelection());
    // The request only borrows the pointer; m_previewTransition keeps the object alive until the
    // next choice replaces it.
    m_request.transition = m_previewTransition.get();
    m_request.presenter = &m_preview->Presenter();
    StartTransitionPreview(&m_request);
}

void CEffectSettingDlg::OnPictureChoiceChanged() {
    StopPreview();
    TakeChoicesIntoRequest();
    // The old transition object stays in m_previewTransition, but the request no longer refers to
    // it, and no new preview starts.
    m_request.transition = nullptr;
}

void CEffectSettingDlg::OnEnd() {
    StopPreview();
}

void CEffectSettingDlg::Save() {
    StopPreview();
    CPictureEffect& defaults = m_project.GetDefaults().GetEffect();
    defaults.SetPictureSeconds(m_pictureSeconds->GetSelection() + 1);
    const int motion = m_motionEffect->GetSelection();
    defaults.SetMotionEffect(motion);
    // Each picture draws its motion from the kind: "none" and "random" name a kind of their own.
    if (motion == 20) defaults.SetMotionKind(kMotionKindNone);
    // The numbers are positions in the effect list. For another entry, such as 5, Save sets the
    // motion effect and makes no call to set the kind.
    if (motion == 21) defaults.SetMotionKind(kMotionKindPanZoomRotate);
    defaults.SetTransitionSeconds(m_transitionSeconds->GetSelection() + 1);
    // The project gets a transition object of its own, made from the list index, and not the one
    // made for the preview.
    defaults.SetTransition(NewDefaultTransition(m_transition->GetSelection()));
    m_project.SetModified();
    m_project.UpdateProjectSize();
    m_project.ApplyDefaultsToAllPictures();
    // Saving follows the step that gives the pictures the new defaults, so that the saved project
    // includes them.
    m_project.SaveProject();
    ui::PostMessage(ui::WM_SLIDESHOW_CHANGED, static_cast<std::uintptr_t>(-1));
    ui::PostMessage(ui::WM_PROJECT_SIZE_CHANGED);
    Finish(wxID_OK);
}

void CEffectSettingDlg::Cancel() {
    StopPreview();
    Finish(wxID_CANCEL);
}

void CEffectSettingDlg::Finish(int code) {
    // EndModal is valid only while ShowModal runs. A dialog shown in another way keeps its result
    // in the return code and is hidden, not destroyed.
    if (IsModal())
        EndModal(code);
    else {
        SetReturnCode(code);
        Hide();
    }
}
