/*
 * Each Edit overload picks the dialog class for its transition type at compile time and hands both
 * to Run, which builds the dialog on the stack and blocks until it closes. The dialog works on the
 * caller's transition by reference, so a change confirmed with "OK" is already in place when Edit
 * returns.
 */
#include "app/dialogs/transition_settings_dialogs.h"

#include "app/dialogs/transition_settings_dialog.h"

TransitionSettingsDialogs::TransitionSettingsDialogs(std::function<wxWindow*()> parent)
    : m_parent(std::move(parent)) {}

template <class Dialog, class Transition>
void TransitionSettingsDialogs::Run(Transition& transition) {
    // The owner is asked for on every run, so a window made after this object still serves. An
    // empty std::function would throw when called, hence the test before the call.
    Dialog dialog(transition, m_parent ? m_parent() : nullptr);
    // The modal result is not needed: "OK" stores through the dialog's Store before closing, and
    // "Cancel" stores nothing.
    dialog.ShowModal();
}

// clang-format off
void TransitionSettingsDialogs::Edit(CTransitionAlpha& t) { Run<CTransitionAlphaDlg>(t); }
void TransitionSettingsDialogs::Edit(CTransitionAccordion& t) { Run<CTransitionAccordionDlg>(t); }
void TransitionSettingsDialogs::Edit(CTransitionBlinds& t) { Run<CTransitionBlindsDlg>(t); }
void TransitionSettingsDialogs::Edit(CTransitionCircle& t) { Run<CTransitionCircleDlg>(t); }
void TransitionSettingsDialogs::Edit(CTransitionClock& t) { Run<CTransitionClockDlg>(t); }
void TransitionSettingsDialogs::Edit(CTransitionCubeFly& t) { Run<CTransitionCubeFlyDlg>(t); }
void TransitionSettingsDialogs::Edit(CTransitionDiagonalSweep& t) { Run<CTransitionDiagonalSweepDlg>(t); }
void TransitionSettingsDialogs::Edit(CTransitionDoor& t) { Run<CTransitionDoorDlg>(t); }
void TransitionSettingsDialogs::Edit(CTransitionFlip& t) { Run<CTransitionFlipDlg>(t); }
void TransitionSettingsDialogs::Edit(CTransitionFly& t) { Run<CTransitionFlyDlg>(t); }
void TransitionSettingsDialogs::Edit(CTransitionPolygon& t) { Run<CTransitionPolygonDlg>(t); }
// The only pair whose dialog name does not follow the transition's class name.
void TransitionSettingsDialogs::Edit(CTransitionRotateIn& t) { Run<CTransitionRotateDlg>(t); }
void TransitionSettingsDialogs::Edit(CTransitionShutter& t) { Run<CTransitionShutterDlg>(t); }
void TransitionSettingsDialogs::Edit(CTransitionSpin& t) { Run<CTransitionSpinDlg>(t); }
void TransitionSettingsDialogs::Edit(CTransitionSweep& t) { Run<CTransitionSweepDlg>(t); }
void TransitionSettingsDialogs::Edit(CTransitionTwist& t) { Run<CTransitionTwistDlg>(t); }
void TransitionSettingsDialogs::Edit(CTransitionWipe& t) { Run<CTransitionWipeDlg>(t); }
void TransitionSettingsDialogs::Edit(CTransitionZoom& t) { Run<CTransitionZoomDlg>(t); }
// clang-format on
