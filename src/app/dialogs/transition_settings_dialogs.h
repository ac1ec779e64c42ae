#pragma once

#include <functional>

#include "model/transition_settings_editor.h"

class wxWindow;

/// The program's TransitionSettingsEditor: each Edit runs the type's settings dialog
/// modally over the window `parent` gives at that moment (the main window; null: no owner)
/// and returns when it has closed. User-interface thread only.
class TransitionSettingsDialogs final : public TransitionSettingsEditor {
public:
    explicit TransitionSettingsDialogs(std::function<wxWindow*()> parent);

    void Edit(CTransitionAlpha& transition) override;
    void Edit(CTransitionAccordion& transition) override;
    void Edit(CTransitionBlinds& transition) override;
    void Edit(CTransitionCircle& transition) override;
    void Edit(CTransitionClock& transition) override;
    void Edit(CTransitionCubeFly& transition) override;
    void Edit(CTransitionDiagonalSweep& transition) override;
    void Edit(CTransitionDoor& transition) override;
    void Edit(CTransitionFlip& transition) override;
    void Edit(CTransitionFly& transition) override;
    void Edit(CTransitionPolygon& transition) override;
    void Edit(CTransitionRotateIn& transition) override;
    void Edit(CTransitionShutter& transition) override;
    void Edit(CTransitionSpin& transition) override;
    void Edit(CTransitionSweep& transition) override;
    void Edit(CTransitionTwist& transition) override;
    void Edit(CTransitionWipe& transition) override;
    void Edit(CTransitionZoom& transition) override;

private:
    template <class Dialog, class Transition>
    void Run(Transition& transition);

    std::function<wxWindow*()> m_parent;
};
