#pragma once

class CTransitionAlpha;
class CTransitionAccordion;
class CTransitionBlinds;
class CTransitionCircle;
class CTransitionClock;
class CTransitionCubeFly;
class CTransitionDiagonalSweep;
class CTransitionDoor;
class CTransitionFlip;
class CTransitionFly;
class CTransitionPolygon;
class CTransitionRotateIn;
class CTransitionShutter;
class CTransitionSpin;
class CTransitionSweep;
class CTransitionTwist;
class CTransitionWipe;
class CTransitionZoom;

/// The transition settings dialogs, as the model sees them: one modal dialog per concrete
/// type. Each Edit runs the type's dialog on the transition; "OK" stores the chosen values
/// with the transition's SetParams, "Cancel" leaves it as it was. The user interface
/// installs its implementation once at start-up; tests install fakes. Called on the
/// user-interface thread only.
class TransitionSettingsEditor {
public:
    virtual ~TransitionSettingsEditor() = default;
    virtual void Edit(CTransitionAlpha& transition) = 0;
    virtual void Edit(CTransitionAccordion& transition) = 0;
    virtual void Edit(CTransitionBlinds& transition) = 0;
    virtual void Edit(CTransitionCircle& transition) = 0;
    virtual void Edit(CTransitionClock& transition) = 0;
    virtual void Edit(CTransitionCubeFly& transition) = 0;
    virtual void Edit(CTransitionDiagonalSweep& transition) = 0;
    virtual void Edit(CTransitionDoor& transition) = 0;
    virtual void Edit(CTransitionFlip& transition) = 0;
    virtual void Edit(CTransitionFly& transition) = 0;
    virtual void Edit(CTransitionPolygon& transition) = 0;
    virtual void Edit(CTransitionRotateIn& transition) = 0;
    virtual void Edit(CTransitionShutter& transition) = 0;
    virtual void Edit(CTransitionSpin& transition) = 0;
    virtual void Edit(CTransitionSweep& transition) = 0;
    virtual void Edit(CTransitionTwist& transition) = 0;
    virtual void Edit(CTransitionWipe& transition) = 0;
    virtual void Edit(CTransitionZoom& transition) = 0;
};

/// Installs the dialogs (not owned). Null uninstalls: CTransition::EditSettings then
/// returns without a change.
void InstallTransitionSettingsEditor(TransitionSettingsEditor* editor);
