#pragma once

#include <array>
#include <span>
#include <type_traits>
#include <vector>

#include <wx/dialog.h>

#include "model/transition.h"

class wxButton;
class wxChoice;
class wxRadioButton;

/// One radio button of a settings dialog: its id, its text and the value it stands for.
struct TransitionRadioSpec {
    int id = 0;
    const char* text = nullptr;
    int value = 0;
};

/// A set of radio buttons that shows one parameter, its buttons listed from the top of the
/// dialog (in the order of their values, except that a flag's "Yes" stands above its "No").
struct TransitionRadioSetSpec {
    std::array<TransitionRadioSpec, 4> buttons{};
    int count = 0;
    /// 0: the set shows the first parameter, 1: the second.
    int param = 0;
    /// The set checks its last button for every value but its first (the Accordion's rule),
    /// instead of checking none for a value that is not one of its buttons.
    bool lastForOthers = false;

    std::span<const TransitionRadioSpec> Buttons() const {
        return {buttons.data(), static_cast<std::size_t>(count)};
    }
};

/// One dialog's template: the dialog of one concrete transition type.
struct TransitionDialogSpec {
    int templateId = 0;
    int type = 0;
    const char* caption = nullptr;
    /// The dialog's size in dialog units.
    int width = 0, height = 0;
    int okId = 0, cancelId = 0, defaultId = 0, randomId = 0;
    /// The drop-down list of numbers listFirst to listLast, 0 when the dialog has none.
    int listId = 0;
    int listFirst = 0, listLast = 0;
    /// 0: the list shows the first parameter, 1: the second.
    int listParam = 0;
    std::array<TransitionRadioSetSpec, 2> sets{};
    int setCount = 0;

    std::span<const TransitionRadioSetSpec> Sets() const {
        return {sets.data(), static_cast<std::size_t>(setCount)};
    }
};

/// The eighteen dialogs' templates, by template number 253 to 270.
std::span<const TransitionDialogSpec> TransitionDialogSpecs();
/// The template of a number; null for a number that is not one of them.
const TransitionDialogSpec* FindTransitionDialogSpec(int templateId);
/// The template of a concrete transition type; null for Random and unknown types.
const TransitionDialogSpec* TransitionDialogSpecOfType(int type);

/// The base of the eighteen transition settings dialogs: a modal dialog of fixed size in
/// dialog units, made from its template, that shows a transition's parameters as radio sets
/// and a list. "Default" and "Random" show the type's default or freshly drawn parameters,
/// a radio button shows its value in its own set only, "OK" stops a running preview, stores
/// what the controls show (ReadControls) into the transition and closes, "Cancel" closes
/// and changes nothing. No button is the default button. User-interface thread only.
class TransitionSettingsDialog : public wxDialog {
public:
    /// The dialog of `spec` over `parent` (null: no owner), showing `shown`.
    TransitionSettingsDialog(const TransitionDialogSpec& spec, TransitionParams shown, wxWindow* parent);

    const TransitionDialogSpec& Spec() const { return m_spec; }

    /// Checks the button of each set's value and unchecks the others of that set (none for a
    /// value that is not one of its buttons), and selects the list entry of the value (none
    /// outside the list).
    void ShowParams(TransitionParams params);
    /// What the controls show: each set the value of its checked button, 0 when none is
    /// checked; the list the value of its selected entry, and without a selection the value
    /// it was last shown, limited to the list's numbers.
    TransitionParams ReadControls() const;

    void OnDefault();
    void OnRandom();
    /// StopPreview, then the values the controls show go into the transition; the dialog closes.
    void OnOK();

    /// The visible radio button of an id; null when the dialog has none.
    wxRadioButton* Radio(int id) const;
    /// The list; null when the dialog has none.
    wxChoice* List() const { return m_list; }
    wxButton* Button(int id) const;

protected:
    /// Stores into the edited transition with its type's SetParams.
    virtual void Store(TransitionParams params) = 0;

private:
    struct RadioSet {
        const TransitionRadioSetSpec* spec = nullptr;
        // A hidden member that is checked when the set shows no value: a checked radio button
        // can only be unchecked by checking another of its group.
        wxRadioButton* none = nullptr;
        std::vector<wxRadioButton*> buttons;
    };

    void CreateControls();
    void ShowSet(RadioSet& set, int value);
    void ShowList(int value);

    const TransitionDialogSpec& m_spec;
    std::vector<RadioSet> m_sets;
    wxChoice* m_list = nullptr;
    int m_listValue = 0;
    std::vector<wxButton*> m_buttons;
    wxSize m_clientSize;
};

/// The dialog of one concrete transition class, on the template of `kTemplateId`.
template <class Transition, int kTemplateId>
class TransitionSettingsDialogOf : public TransitionSettingsDialog {
public:
    static constexpr int kTemplate = kTemplateId;

    TransitionSettingsDialogOf(Transition& transition, wxWindow* parent)
        : TransitionSettingsDialog(*FindTransitionDialogSpec(kTemplateId), transition.GetParams(), parent),
          m_transition(transition) {}

protected:
    void Store(TransitionParams params) override {
        if constexpr (requires(Transition & t) { t.SetParams(0); })
            m_transition.SetParams(params.first);
        else if constexpr (std::is_same_v<typename Transition::Pair::second_type, bool>)
            m_transition.SetParams(params.first, params.second != 0);
        else
            m_transition.SetParams(params.first, params.second);
    }

private:
    Transition& m_transition;
};

// clang-format off
class CTransitionAlphaDlg final : public TransitionSettingsDialogOf<CTransitionAlpha, 253> { public: using TransitionSettingsDialogOf::TransitionSettingsDialogOf; };
class CTransitionAccordionDlg final : public TransitionSettingsDialogOf<CTransitionAccordion, 254> { public: using TransitionSettingsDialogOf::TransitionSettingsDialogOf; };
class CTransitionBlindsDlg final : public TransitionSettingsDialogOf<CTransitionBlinds, 255> { public: using TransitionSettingsDialogOf::TransitionSettingsDialogOf; };
class CTransitionCircleDlg final : public TransitionSettingsDialogOf<CTransitionCircle, 256> { public: using TransitionSettingsDialogOf::TransitionSettingsDialogOf; };
class CTransitionCubeFlyDlg final : public TransitionSettingsDialogOf<CTransitionCubeFly, 257> { public: using TransitionSettingsDialogOf::TransitionSettingsDialogOf; };
class CTransitionDoorDlg final : public TransitionSettingsDialogOf<CTransitionDoor, 258> { public: using TransitionSettingsDialogOf::TransitionSettingsDialogOf; };
class CTransitionFlipDlg final : public TransitionSettingsDialogOf<CTransitionFlip, 259> { public: using TransitionSettingsDialogOf::TransitionSettingsDialogOf; };
class CTransitionFlyDlg final : public TransitionSettingsDialogOf<CTransitionFly, 260> { public: using TransitionSettingsDialogOf::TransitionSettingsDialogOf; };
class CTransitionPolygonDlg final : public TransitionSettingsDialogOf<CTransitionPolygon, 261> { public: using TransitionSettingsDialogOf::TransitionSettingsDialogOf; };
class CTransitionRotateDlg final : public TransitionSettingsDialogOf<CTransitionRotateIn, 262> { public: using TransitionSettingsDialogOf::TransitionSettingsDialogOf; };
class CTransitionShutterDlg final : public TransitionSettingsDialogOf<CTransitionShutter, 263> { public: using TransitionSettingsDialogOf::TransitionSettingsDialogOf; };
class CTransitionSpinDlg final : public TransitionSettingsDialogOf<CTransitionSpin, 264> { public: using TransitionSettingsDialogOf::TransitionSettingsDialogOf; };
class CTransitionTwistDlg final : public TransitionSettingsDialogOf<CTransitionTwist, 265> { public: using TransitionSettingsDialogOf::TransitionSettingsDialogOf; };
class CTransitionWipeDlg final : public TransitionSettingsDialogOf<CTransitionWipe, 266> { public: using TransitionSettingsDialogOf::TransitionSettingsDialogOf; };
class CTransitionZoomDlg final : public TransitionSettingsDialogOf<CTransitionZoom, 267> { public: using TransitionSettingsDialogOf::TransitionSettingsDialogOf; };
class CTransitionSweepDlg final : public TransitionSettingsDialogOf<CTransitionSweep, 268> { public: using TransitionSettingsDialogOf::TransitionSettingsDialogOf; };
class CTransitionDiagonalSweepDlg final : public TransitionSettingsDialogOf<CTransitionDiagonalSweep, 269> { public: using TransitionSettingsDialogOf::TransitionSettingsDialogOf; };
class CTransitionClockDlg final : public TransitionSettingsDialogOf<CTransitionClock, 270> { public: using TransitionSettingsDialogOf::TransitionSettingsDialogOf; };
// clang-format on
