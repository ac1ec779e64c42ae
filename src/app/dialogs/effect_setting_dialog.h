#pragma once

#include <memory>

#include <wx/dialog.h>

#include "app/dialogs/preview_window.h"
#include "render/latest_frame_presenter.h"
#include "render/preview_requests.h"

class CProjectManager;
class CTransition;
class wxChoice;

/// "Effect Setting": picture seconds, motion effect, transition seconds and transition with a
/// preview of the chosen transition between the program's two sample pictures
/// (menu_pic/0.jpg and 1.jpg). "Save" makes the four choices the project's defaults, gives
/// every picture the defaults, saves the project and tells the slideshow tree and the main
/// window; "Cancel" changes nothing. Both stop the preview and close.
class CEffectSettingDlg : public wxDialog {
public:
    enum ControlId : int {
        kStartId = 1001,
        kPictureSecondsId = 1046,
        kMotionEffectId = 1047,
        kTransitionId = 1049,
        kPreviewId = 1053,
        kSaveId = 1054,
        kCancelId = 1055,
        kTransitionSecondsId = 1056,
        kEndId = 1136,
    };
    static constexpr int kMaxPictureSeconds = 60;
    static constexpr int kMaxTransitionSeconds = 10;

    CEffectSettingDlg(wxWindow* parent, CProjectManager& project);
    ~CEffectSettingDlg() override;

    /// The commands, as their controls give them (callable by tests).
    void OnTransitionChosen();
    /// "Photo Effect", "Photo Duration" and "START": the choices go into the preview request,
    /// without a transition.
    void OnPictureChoiceChanged();
    void OnEnd();
    void Save();
    void Cancel();

    wxChoice* PictureSecondsChoice() const { return m_pictureSeconds; }
    wxChoice* MotionEffectChoice() const { return m_motionEffect; }
    wxChoice* TransitionSecondsChoice() const { return m_transitionSeconds; }
    wxChoice* TransitionChoice() const { return m_transition; }
    const TransitionPreviewRequest& PreviewRequest() const { return m_request; }
    LatestFramePresenter& Presenter() { return m_preview->Presenter(); }

private:
    void TakeChoicesIntoRequest();
    void Finish(int code);

    CProjectManager& m_project;
    wxChoice* m_pictureSeconds = nullptr;
    wxChoice* m_motionEffect = nullptr;
    wxChoice* m_transitionSeconds = nullptr;
    wxChoice* m_transition = nullptr;
    PreviewWindow* m_preview = nullptr;
    TransitionPreviewRequest m_request;
    std::unique_ptr<CTransition> m_previewTransition;
};
