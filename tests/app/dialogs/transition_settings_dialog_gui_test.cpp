/*
 * Checks the transition settings dialogs by driving real wx controls: opening them, clicking
 * buttons, picking list entries and comparing what the transition holds afterwards. Dialogs reach
 * the tests in two ways. DialogOf builds one directly around a transition, without a modal loop,
 * which suits checks of layout and shown values. WhileOpen goes through EditSettings and the
 * installed editor, so the dialog runs modally and the test acts on it from a callback queued
 * beforehand. The last test adds a running preview, which works on the same preset as the dialog.
 */
#include "app/dialogs/transition_settings_dialog.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/radiobut.h>

#include "app/dialogs/transition_settings_dialogs.h"
#include "controls/wx_dialog_units.h"
#include "model/transition_presets.h"
#include "platform/sys/random15.h"
#include "render/frame_presenter.h"
#include "render/picture_loader.h"
#include "render/previews.h"
#include "support/gui/gui_support.h"

namespace {

namespace fs = std::filesystem;

// A transition of a concrete type holding exactly the given values, as read from a file.
template <class T>
std::unique_ptr<CTransition> MakeStored(TransitionParams params) {
    return std::make_unique<T>(params);
}

// Builds a transition from raw values, out-of-range ones included, where NewDefaultTransition
// would start from the type's defaults. The type indexes the table unchecked, so it must lie
// within 0 to 17.
std::unique_ptr<CTransition> Stored(int type, TransitionParams params) {
    using Maker = std::unique_ptr<CTransition> (*)(TransitionParams);
    // The rows follow the kTransition numbers, since the type is the index. A row in the wrong
    // place yields a transition of another class.
    static constexpr Maker kMakers[] = {
        MakeStored<CTransitionAlpha>,         MakeStored<CTransitionAccordion>,
        MakeStored<CTransitionBlinds>,        MakeStored<CTransitionCircle>,
        MakeStored<CTransitionClock>,         MakeStored<CTransitionCubeFly>,
        MakeStored<CTransitionDiagonalSweep>, MakeStored<CTransitionDoor>,
        MakeStored<CTransitionFlip>,          MakeStored<CTransitionFly>,
        MakeStored<CTransitionPolygon>,       MakeStored<CTransitionRotateIn>,
        MakeStored<CTransitionShutter>,       MakeStored<CTransitionSpin>,
        MakeStored<CTransitionSweep>,         MakeStored<CTransitionTwist>,
        MakeStored<CTransitionWipe>,          MakeStored<CTransitionZoom>,
    };
    return kMakers[type](params);
}

// The dialog of a transition's type, made as the editor makes it but not run modally.
template <class Dialog, class T>
std::unique_ptr<TransitionSettingsDialog> Make(CTransition& transition, wxWindow* parent) {
    // The cast is unchecked, so T must be the transition's real class; the case labels in DialogOf
    // pair the two. The dialog works on the caller's object and stores into it on OK, so the
    // transition has to outlive the dialog.
    return std::make_unique<Dialog>(static_cast<T&>(transition), parent);
}

// Picks the dialog class by the transition's own type number and gives null for a number without a
// dialog. The controls exist at once, so Click and Pick work before the dialog is shown.
std::unique_ptr<TransitionSettingsDialog> DialogOf(CTransition& t, wxWindow* parent) {
    switch (t.GetType()) {
        case kTransitionAlpha:
            return Make<CTransitionAlphaDlg, CTransitionAlpha>(t, parent);
        case kTransitionAccordion:
            return Make<CTransitionAccordionDlg, CTransitionAccordion>(t, parent);
        case kTransitionBlinds:
            return Make<CTransitionBlindsDlg, CTransitionBlinds>(t, parent);
        case kTransitionCircle:
            return Make<CTransitionCircleDlg, CTransitionCircle>(t, parent);
        case kTransitionClock:
            return Make<CTransitionClockDlg, CTransitionClock>(t, parent);
        case kTransitionCubeFly:
            return Make<CTransitionCubeFlyDlg, CTransitionCubeFly>(t, parent);
        case kTransitionDiagonalSweep:
            return Make<CTransitionDiagonalSweepDlg, CTransitionDiagonalSweep>(t, parent);
        case kTransitionDoor:
            return Make<CTransitionDoorDlg, CTransitionDoor>(t, parent);
        case kTransitionFlip:
            return Make<CTransitionFlipDlg, CTransitionFlip>(t, parent);
        case kTransitionFly:
            return Make<CTransitionFlyDlg, CTransitionFly>(t, parent);
        case kTransitionPolygon:
            return Make<CTransitionPolygonDlg, CTransitionPolygon>(t, parent);
        case kTransitionRotateIn:
            return Make<CTransitionRotateDlg, CTransitionRotateIn>(t, parent);
        case kTransitionShutter:
            return Make<CTransitionShutterDlg, CTransitionShutter>(t, parent);
        case kTransitionSpin:
            return Make<CTransitionSpinDlg, CTransitionSpin>(t, parent);
        case kTransitionSweep:
            return Make<CTransitionSweepDlg, CTransitionSweep>(t, parent);
        case kTransitionTwist:
            return Make<CTransitionTwistDlg, CTransitionTwist>(t, parent);
        case kTransitionWipe:
            return Make<CTransitionWipeDlg, CTransitionWipe>(t, parent);
        case kTransitionZoom:
            return Make<CTransitionZoomDlg, CTransitionZoom>(t, parent);
        default:
            return nullptr;
    }
}

// The texts of the checked radio buttons, from the top.
std::vector<std::string> Checked(const TransitionSettingsDialog& dialog) {
    std::vector<std::string> texts;
    for (const TransitionRadioSetSpec& set : dialog.Spec().Sets())
        for (const TransitionRadioSpec& button : set.Buttons())
            if (dialog.Radio(button.id)->GetValue()) texts.emplace_back(button.text);
    return texts;
}

// The list's selected text; "" without a selection or a list.
std::string ListText(const TransitionSettingsDialog& dialog) {
    const wxChoice* list = dialog.List();
    // Two cases give the same empty text: no list at all, and a list that cannot show the stored
    // value, such as Blinds with 3, which is below its lowest entry.
    if (!list || list->GetSelection() == wxNOT_FOUND) return "";
    return list->GetStringSelection().utf8_string();
}

// A click as the control sends it.
void Click(TransitionSettingsDialog& dialog, int id) {
    // Sets the state first and then sends the event, because SetValue on a wxRadioButton changes
    // the button without an event and the dialog's handler would not run. ProcessWindowEvent
    // handles it before returning, so a caller can read the result on the next line.
    if (wxRadioButton* radio = dialog.Radio(id)) {
        radio->SetValue(true);
        wxCommandEvent event(wxEVT_RADIOBUTTON, id);
        event.SetEventObject(radio);
        event.SetInt(1);
        radio->ProcessWindowEvent(event);
        return;
    }
    wxButton* button = dialog.Button(id);
    ASSERT_NE(button, nullptr) << id;
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(button);
    button->ProcessWindowEvent(event);
}

// Chooses the entry by its text, so a list that starts at 4 needs no index arithmetic in the test.
// SetSelection sends no event either, hence the wxEVT_CHOICE built by hand with the index in it.
void Pick(TransitionSettingsDialog& dialog, const std::string& text) {
    wxChoice* list = dialog.List();
    ASSERT_NE(list, nullptr);
    const int index = list->FindString(wxString::FromUTF8(text));
    ASSERT_NE(index, wxNOT_FOUND) << text;
    list->SetSelection(index);
    wxCommandEvent event(wxEVT_CHOICE, list->GetId());
    event.SetEventObject(list);
    event.SetInt(index);
    list->ProcessWindowEvent(event);
}

// The open modal settings dialog, if any.
TransitionSettingsDialog* OpenModalDialog() {
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<TransitionSettingsDialog*>(window); dialog && dialog->IsModal())
            return dialog;
    return nullptr;
}

// Gives each test a main window and an installed editor, so that EditSettings on a transition or a
// preset opens the real dialog.
class TransitionDialogTest : public gui::FrameTest {
protected:
    void SetUp() override {
        gui::FrameTest::SetUp();
        InstallTransitionSettingsEditor(&editor);
    }
    void TearDown() override {
        // The editor is a member of this fixture and the installed pointer would outlive it, so it
        // is taken out first, before the base class tears down.
        InstallTransitionSettingsEditor(nullptr);
        gui::FrameTest::TearDown();
    }

    // Runs `open` (which opens a dialog modally) and, once the dialog is up, `act` on it;
    // `act` closes it. False when no dialog came up; a dialog `act` left open is cancelled.
    bool WhileOpen(const std::function<void()>& open,
                   const std::function<void(TransitionSettingsDialog&)>& act) {
        auto state = std::make_shared<int>(0);  // 0 waiting, 1 acted, 2 open returned
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Looks for the dialog and queues itself again until one is found, so act runs at most
        // once. The lambda refers to locals, poll itself among them. A copy still queued after
        // WhileOpen has returned must find a state other than 0 and leave before it touches them,
        // which is why the state is shared by value.
        std::function<void()> poll = [&, state] {
            if (*state != 0) return;
            if (TransitionSettingsDialog* dialog = OpenModalDialog()) {
                *state = 1;
                act(*dialog);
                if (dialog->IsModal()) {
                    // Without the EndModal below, the modal loop would go on and open() would not
                    // return, hanging the test run.
                    ADD_FAILURE() << "the dialog stayed open";
                    dialog->EndModal(wxID_CANCEL);
                }
            } else if (std::chrono::steady_clock::now() < deadline) {
                // CallAfter adds a pending event, which the modal dialog's own loop handles too;
                // that is how the poll gets to run inside it.
                wxTheApp->CallAfter(poll);
            } else {
                ADD_FAILURE() << "no dialog came up";
            }
        };
        // Queued before open(), which for a modal dialog does not return until the dialog is
        // closed. If open() returns without running an event loop, the poll is still waiting then;
        // it later finds state 2 and reports no failure.
        wxTheApp->CallAfter(poll);
        open();
        const bool acted = *state == 1;
        *state = 2;
        return acted;
    }

    TransitionSettingsDialogs editor{[this] { return frame; }};
};

// --- the templates ----------------------------------------------------------------------

TEST_F(TransitionDialogTest, EveryPresetOpensItsTypesDialogOverTheMainWindowAndRandomNone) {
    CTransitionPresets presets;
    // Position 0 is the random entry, which opens no dialog. The empty action is not reached and
    // WhileOpen gives false.
    EXPECT_FALSE(WhileOpen([&] { presets.EditSettings(0); }, [](TransitionSettingsDialog&) {}));
    for (int position = 1; position < CTransitionPresets::kCount; ++position) {
        const int type = CTransitionPresets::TypeAtPosition(position);
        SCOPED_TRACE(type);
        const TransitionDialogSpec* spec = TransitionDialogSpecOfType(type);
        ASSERT_NE(spec, nullptr);
        const bool opened = WhileOpen([&] { presets.EditSettings(position); },
                                      [&](TransitionSettingsDialog& dialog) {
                                          EXPECT_EQ(dialog.GetTitle().utf8_string(), spec->caption);
                                          // Compares addresses: the dialog has to use the table's
                                          // own spec, not a copy with the same contents.
                                          EXPECT_EQ(&dialog.Spec(), spec);
                                          EXPECT_EQ(dialog.GetParent(), frame);
                                          Click(dialog, spec->cancelId);
                                      });
        EXPECT_TRUE(opened);
    }
}

// Builds each dialog without a modal loop and checks it in two stages: first its controls against
// the spec, then, once it is on screen, the layout that GTK really gave it. A screenshot of each
// dialog is saved as well.
TEST_F(TransitionDialogTest, EveryDialogHasItsTemplatesControlsAndNoDefaultButton) {
    fs::create_directories(SLIDESHOW_SCREENSHOT_DIR);
    for (const TransitionDialogSpec& spec : TransitionDialogSpecs()) {
        SCOPED_TRACE(spec.caption);
        // Made before the dialog, so that warnings from its construction are collected as well as
        // those from showing it.
        gui::ToolkitWarnings warnings;
        std::unique_ptr<CTransition> transition = NewDefaultTransition(spec.type);
        std::unique_ptr<TransitionSettingsDialog> dialog = DialogOf(*transition, frame);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->GetTitle().utf8_string(), spec.caption);
        // The template's size, or more where GTK's controls need more room.
        EXPECT_GE(dialog->GetClientSize().x, DialogSize(spec.width, spec.height).x);
        EXPECT_GE(dialog->GetClientSize().y, DialogSize(spec.width, spec.height).y);
        EXPECT_EQ(dialog->GetAffirmativeId(), spec.okId);
        EXPECT_EQ(dialog->GetEscapeId(), spec.cancelId);
        EXPECT_EQ(dialog->GetDefaultItem(), nullptr);
        const std::pair<int, const char*> buttons[] = {{spec.okId, "OK"},
                                                       {spec.cancelId, "Cancel"},
                                                       {spec.defaultId, "Default"},
                                                       {spec.randomId, "Random"}};
        for (const auto& [id, text] : buttons) {
            wxButton* button = dialog->Button(id);
            ASSERT_NE(button, nullptr) << text;
            EXPECT_EQ(button->GetLabel().utf8_string(), text);
        }
        for (const TransitionRadioSetSpec& set : spec.Sets())
            for (const TransitionRadioSpec& radio : set.Buttons()) {
                ASSERT_NE(dialog->Radio(radio.id), nullptr) << radio.text;
                EXPECT_EQ(dialog->Radio(radio.id)->GetLabel().utf8_string(), radio.text);
            }
        if (spec.listId != 0) {
            ASSERT_NE(dialog->List(), nullptr);
            EXPECT_EQ(dialog->List()->GetId(), spec.listId);
            // Both ends count: a list from 1 to 80 has 80 entries, with "1" at index 0 and "80" at
            // index 79.
            EXPECT_EQ(dialog->List()->GetCount(), static_cast<unsigned>(spec.listLast - spec.listFirst + 1));
            EXPECT_EQ(dialog->List()->GetString(0).utf8_string(), std::to_string(spec.listFirst));
            EXPECT_EQ(dialog->List()->GetString(dialog->List()->GetCount() - 1).utf8_string(),
                      std::to_string(spec.listLast));
        } else {
            EXPECT_EQ(dialog->List(), nullptr);
        }
        // It opens with the transition's values, and its controls lie inside it.
        EXPECT_EQ(dialog->ReadControls(), transition->GetParams());
        for (wxWindow* child : dialog->GetChildren())
            if (child->IsShown()) {
                // Child rectangles are relative to the client area, so they are compared with a
                // rectangle of the client size placed at the origin.
                const wxRect rect = child->GetRect();
                EXPECT_TRUE(wxRect(dialog->GetClientSize()).Contains(rect))
                    << child->GetLabel().utf8_string();
            }

        dialog->Show();
        dialog->Raise();
        gui::Pump(300);
        EXPECT_EQ(gui::OverlappingChildren(dialog.get()), std::vector<std::string>{});
        EXPECT_EQ(gui::ChildrenSmallerThanTheyNeed(dialog.get()), std::vector<std::string>{});
        EXPECT_EQ(gui::TextsThatDoNotFit(dialog.get()), std::vector<std::string>{});
        EXPECT_EQ(warnings.Messages(), std::vector<std::string>{}) << "GTK warned while the dialog opened";
        // Copies what the screen shows at that place, which is why the dialog was raised and its
        // events pumped first, and why it is hidden before the next one opens.
        const wxImage shot = gui::GrabScreen(dialog->GetScreenRect());
        std::string name = spec.caption;
        std::replace(name.begin(), name.end(), ' ', '_');
        shot.SaveFile(wxString::FromUTF8(std::string(SLIDESHOW_SCREENSHOT_DIR) + "/" + name + ".png"),
                      wxBITMAP_TYPE_PNG);
        dialog->Hide();
    }
}

// --- showing and storing values -----------------------------------------------------------

struct ValueCase {
    const char* name;
    int type;
    TransitionParams stored;
    std::vector<std::string> checked;
    std::string list;
    // What the transition holds after OK with no other click. It differs from the stored values
    // where those were out of range.
    TransitionParams afterOk;
};

TEST_F(TransitionDialogTest, OpeningShowsTheStoredValuesAndOkStoresWhatIsShown) {
    // Out-of-range values follow different rules. Accordion takes 5 and -1 as its second button
    // and stores 1; Fly shows nothing for 4 and stores 0. A list shows no selection and stores the
    // nearest end, so a Circle width of 200 becomes 80 and Blinds 3 becomes 4. The two values are
    // treated apart: Wipe {9, 1} loses its direction but keeps "Yes", giving {0, 1}.
    const ValueCase cases[] = {
        {"Alpha in range", kTransitionAlpha, {2, 0}, {"Fade to black"}, "", {2, 0}},
        {"Alpha mode 7 shows none and stores 0", kTransitionAlpha, {7, 0}, {}, "", {0, 0}},
        {"Accordion 5 shows right to left", kTransitionAccordion, {5, 0}, {"Right to left"}, "", {1, 0}},
        {"Accordion -1 shows right to left", kTransitionAccordion, {-1, 0}, {"Right to left"}, "", {1, 0}},
        {"Cube fly 3", kTransitionCubeFly, {3, 0}, {"Right to left"}, "", {3, 0}},
        {"Fly 4 shows none", kTransitionFly, {4, 0}, {}, "", {0, 0}},
        {"Polygon 9 corners", kTransitionPolygon, {9, 1}, {"Fly out"}, "9", {9, 1}},
        {"Polygon 2 corners stores 3", kTransitionPolygon, {2, 0}, {"Fly in"}, "", {3, 0}},
        {"Blinds 10", kTransitionBlinds, {1, 10}, {"Right to left"}, "10", {1, 10}},
        {"Blinds 3 stores 4", kTransitionBlinds, {0, 3}, {"Left to right"}, "", {0, 4}},
        {"Circle width 1", kTransitionCircle, {1, 1}, {"Big to small"}, "1", {1, 1}},
        {"Circle width 80", kTransitionCircle, {0, 80}, {"Small to big"}, "80", {0, 80}},
        {"Circle width 200 stores 80", kTransitionCircle, {0, 200}, {"Small to big"}, "", {0, 80}},
        {"Shutter width 0 stores 1", kTransitionShutter, {1, 0}, {"Horizontal"}, "", {1, 1}},
        {"Sweep up to bottom", kTransitionSweep, {3, 40}, {"Up to bottom"}, "40", {3, 40}},
        {"Diagonal sweep right to left", kTransitionDiagonalSweep, {1, 5}, {"Right to left"}, "5", {1, 5}},
        {"Wipe 3 without push", kTransitionWipe, {3, 0}, {"Up to bottom", "No"}, "", {3, 0}},
        {"Wipe 9 with push", kTransitionWipe, {9, 1}, {"Yes"}, "", {0, 1}},
        {"Clock 2 fingers smooth", kTransitionClock, {1, 1}, {"2 Fingers", "Yes"}, "", {1, 1}},
        {"Clock 3 fingers", kTransitionClock, {3, 0}, {"No"}, "", {0, 0}},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CTransition> transition = Stored(c.type, c.stored);
        std::unique_ptr<TransitionSettingsDialog> dialog = DialogOf(*transition, frame);
        EXPECT_EQ(Checked(*dialog), c.checked);
        EXPECT_EQ(ListText(*dialog), c.list);
        Click(*dialog, dialog->Spec().okId);
        EXPECT_EQ(transition->GetParams(), c.afterOk);
    }
}

TEST_F(TransitionDialogTest, DefaultShowsTheTypesDefaultsAndCancelKeepsTheTransition) {
    for (const TransitionDialogSpec& spec : TransitionDialogSpecs()) {
        SCOPED_TRACE(spec.caption);
        // Negative values lie outside what the dialogs can show, so even a mere clamp of the
        // transition would be seen in the final comparison.
        std::unique_ptr<CTransition> transition = Stored(spec.type, {-3, -3});
        const TransitionParams before = transition->GetParams();
        const bool opened =
            WhileOpen([&] { transition->EditSettings(); },
                      [&](TransitionSettingsDialog& dialog) {
                          Click(dialog, spec.defaultId);
                          // Default changes just the controls; the values reach the transition
                          // through OK, which is not clicked here.
                          EXPECT_EQ(dialog.ReadControls(), transition_table::DefaultParams(spec.type));
                          Click(dialog, spec.cancelId);
                      });
        EXPECT_TRUE(opened);
        EXPECT_EQ(transition->GetParams(), before);
    }
    // Two that the defaults show by name.
    auto fly = Stored(kTransitionFly, {0, 0});
    auto flyDialog = DialogOf(*fly, frame);
    Click(*flyDialog, flyDialog->Spec().defaultId);
    EXPECT_EQ(Checked(*flyDialog), std::vector<std::string>{"Fly out"});
    auto clock = Stored(kTransitionClock, {0, 0});
    auto clockDialog = DialogOf(*clock, frame);
    Click(*clockDialog, clockDialog->Spec().defaultId);
    EXPECT_EQ(Checked(*clockDialog), (std::vector<std::string>{"4 Fingers", "Yes"}));
}

TEST_F(TransitionDialogTest, RandomShowsFreshDrawsInRangeAndOkStoresThem) {
    for (const int draw : {0, sys::kRandom15Max}) {
        for (const TransitionDialogSpec& spec : TransitionDialogSpecs()) {
            SCOPED_TRACE(std::string(spec.caption) + " drawing " + std::to_string(draw));
            TransitionParams expected;
            {
                // Works out the expected values with the same draws the dialog will get. Two are
                // supplied because a transition has at most two values, and the inner scope ends
                // this script before the next one is installed.
                sys::ScopedRandom15Script script({draw, draw});
                expected = transition_table::RandomParams(spec.type);
            }
            // Clamping must change nothing, which proves that the drawn values are in range.
            ASSERT_EQ(transition_table::ClampParams(spec.type, expected), expected);
            std::unique_ptr<CTransition> transition = NewDefaultTransition(spec.type);
            const bool opened =
                WhileOpen([&] { transition->EditSettings(); },
                          [&](TransitionSettingsDialog& dialog) {
                              // Installed right before the click, so that draws made while the
                              // dialog opened could not use up the script.
                              sys::ScopedRandom15Script script({draw, draw});
                              Click(dialog, spec.randomId);
                              // For the lists that end at 80 the highest draw has to reach the
                              // last entry itself, not stop one short at 79.
                              if (spec.listId != 0 && draw == sys::kRandom15Max && spec.listLast == 80) {
                                  EXPECT_EQ(ListText(dialog), "80");
                              }
                              Click(dialog, spec.okId);
                          });
            EXPECT_TRUE(opened);
            EXPECT_EQ(transition->GetParams(), expected);
        }
    }
}

TEST_F(TransitionDialogTest, OkStoresTheClickedButtonsAndListEntryOfEveryDialog) {
    for (const TransitionDialogSpec& spec : TransitionDialogSpecs()) {
        SCOPED_TRACE(spec.caption);
        std::unique_ptr<CTransition> transition = NewDefaultTransition(spec.type);
        TransitionParams expected;
        const bool opened =
            WhileOpen([&] { transition->EditSettings(); },
                      [&](TransitionSettingsDialog& dialog) {
                          // Each set says which of the two parameters it fills, 0 for first and
                          // otherwise second, so the expected values are built from the spec while
                          // the buttons are clicked.
                          for (const TransitionRadioSetSpec& set : spec.Sets()) {
                              // The last button of each set (for a flag "No"), then the first (for a flag
                              // "Yes").
                              const TransitionRadioSpec& last = set.Buttons().back();
                              Click(dialog, last.id);
                              (set.param == 0 ? expected.first : expected.second) = last.value;
                          }
                          if (spec.listId != 0) {
                              // The last entry but one, for example 79 in a list ending at 80, so
                              // a value merely clamped to the upper end would not match.
                              Pick(dialog, std::to_string(spec.listLast - 1));
                              (spec.listParam == 0 ? expected.first : expected.second) = spec.listLast - 1;
                          }
                          Click(dialog, spec.okId);
                      });
        EXPECT_TRUE(opened);
        EXPECT_EQ(transition->GetParams(), expected);
    }
}

// Clicks in one set must leave the other alone. Radio buttons under one parent form a single group
// in wx unless a new group is begun between them.
TEST_F(TransitionDialogTest, TheTwoRadioSetsOfWipeAndClockWorkApart) {
    auto wipe = Stored(kTransitionWipe, {0, 1});
    auto wipeDialog = DialogOf(*wipe, frame);
    Click(*wipeDialog, 1280);  // "No"
    EXPECT_EQ(Checked(*wipeDialog), (std::vector<std::string>{"Left to right", "No"}));
    Click(*wipeDialog, 1273);  // "Bottom to up"
    EXPECT_EQ(Checked(*wipeDialog), (std::vector<std::string>{"Bottom to up", "No"}));
    // The click that stores: "Bottom to up" is 2 and "No" is 0, so the wipe ends as {2, 0}.
    Click(*wipeDialog, 1276);
    EXPECT_EQ(wipe->GetParams(), (TransitionParams{2, 0}));

    auto clock = Stored(kTransitionClock, {0, 0});
    auto clockDialog = DialogOf(*clock, frame);
    Click(*clockDialog, 1300);  // "2 Fingers"
    EXPECT_EQ(Checked(*clockDialog), (std::vector<std::string>{"2 Fingers", "No"}));
    Click(*clockDialog, 1301);  // "Yes"
    EXPECT_EQ(Checked(*clockDialog), (std::vector<std::string>{"2 Fingers", "Yes"}));
    Click(*clockDialog, 1217);  // "4 Fingers"
    EXPECT_EQ(Checked(*clockDialog), (std::vector<std::string>{"4 Fingers", "Yes"}));
    Click(*clockDialog, clockDialog->Spec().okId);
    EXPECT_EQ(clock->GetParams(), (TransitionParams{2, 1}));
}

// Makes the same choices twice, first with Cancel and then with OK. The second run shows that the
// clicks do change something, so the unchanged preset in the first comes from Cancel.
TEST_F(TransitionDialogTest, CancelAfterChangesKeepsThePreset) {
    CTransitionPresets presets;
    // Presets stand one after their type number, since position 0 is the random entry.
    const int circle = kTransitionCircle + 1;
    const TransitionParams before = presets.GetAt(circle)->GetParams();
    EXPECT_TRUE(WhileOpen([&] { presets.EditSettings(circle); },
                          [&](TransitionSettingsDialog& dialog) {
                              Pick(dialog, "7");
                              Click(dialog, 1219);
                              Click(dialog, 1216);  // "Random"
                              Click(dialog, dialog.Spec().cancelId);
                          }));
    EXPECT_EQ(presets.GetAt(circle)->GetParams(), before);
    EXPECT_TRUE(WhileOpen([&] { presets.EditSettings(circle); },
                          [&](TransitionSettingsDialog& dialog) {
                              Pick(dialog, "7");
                              // Selects "Big to small", stored as 1; with the picked width the
                              // preset becomes {1, 7}.
                              Click(dialog, 1219);
                              Click(dialog, dialog.Spec().okId);
                          }));
    EXPECT_EQ(presets.GetAt(circle)->GetParams(), (TransitionParams{1, 7}));
}

// --- the preview ----------------------------------------------------------------------------

// Solid pictures by path: "a" black, "b" black too, so that only the transition's own
// colour (a fade through white) can brighten a frame.
class SolidLoader final : public PictureLoader {
public:
    // Ignores the path and offers choose a 64 by 48 picture; the raster takes whatever size comes
    // back. Three zero bytes per pixel make it black.
    image::Raster Load(const std::string&, const SizeChooser& choose) override {
        const draw::ISize size = choose({64, 48});
        image::Raster raster = image::Raster::Create(size.width, size.height, image::PixelFormat::kBgr24);
        for (int y = 0; y < raster.Height(); ++y)
            std::fill_n(raster.Row(y), raster.Width() * 3, std::uint8_t{0});
        return raster;
    }
};

// The brightest middle pixel of every frame shown.
class BrightestPresenter final : public FramePresenter {
public:
    // Samples the green byte of the middle pixel, enough for frames that are shades of grey. The
    // exchange loop keeps a running maximum without a lock: a failed exchange reloads the local
    // value, so the loop ends when the new maximum is in or one at least as large is already
    // there. That holds even if frames arrive on another thread than the one that reads.
    void Present(const image::Raster& frame) override {
        const std::uint8_t* p = frame.Pixel(frame.Width() / 2, frame.Height() / 2);
        frames.fetch_add(1);
        int brightest = this->brightest.load();
        while (p[1] > brightest && !this->brightest.compare_exchange_weak(brightest, p[1])) {
        }
    }
    std::atomic<int> frames{0};
    std::atomic<int> brightest{0};
};

TEST_F(TransitionDialogTest, OkStopsARunningPreviewAndTheNextPreviewShowsTheNewValues) {
    SolidLoader loader;
    ProgramPreviews().SetServices({nullptr, {}, nullptr, &loader});
    CTransitionPresets presets;
    const int alpha = kTransitionAlpha + 1;
    // Mode 0 is neither of the named fades, which are 1 to white and 2 to black. Between two black
    // pictures its frames stay dark.
    static_cast<CTransitionAlpha*>(presets.GetAt(alpha))->SetParams(0);

    // Fetches the preset at each call, so the second preview sees what OK has stored. The request
    // goes away when the lambda returns while the preview runs on, but the presenter it points to
    // has to live until the preview has ended.
    const auto preview = [&](BrightestPresenter& presenter) {
        TransitionPreviewRequest request;
        request.pictureA = "a";
        request.pictureB = "b";
        request.transition = presets.GetAt(alpha);
        request.transitionSeconds = 1;
        request.displaySeconds = 1;
        request.presenter = &presenter;
        ASSERT_EQ(StartTransitionPreview(&request), 0);
    };
    BrightestPresenter first;
    preview(first);
    ASSERT_TRUE(gui::PumpUntil([&] { return first.frames.load() > 0; }));
    EXPECT_TRUE(WhileOpen([&] { presets.EditSettings(alpha); },
                          [&](TransitionSettingsDialog& dialog) {
                              EXPECT_TRUE(IsPreviewRunning());  // opening stops nothing
                              Click(dialog, 1206);              // "Fade to white"
                              Click(dialog, dialog.Spec().okId);
                              // Checked while the action is still running: OK itself stops the
                              // preview, not something done after EditSettings returns.
                              EXPECT_FALSE(IsPreviewRunning());
                          }));
    EXPECT_EQ(presets.GetAt(alpha)->GetParams(), (TransitionParams{1, 0}));

    BrightestPresenter second;
    preview(second);
    // Lets the preview run to its end, so that its brightest moment has been presented before it
    // is read.
    ASSERT_TRUE(gui::PumpUntil([&] { return !IsPreviewRunning(); }));
    EXPECT_LT(first.brightest.load(), 16);
    EXPECT_GT(second.brightest.load(), 200);
    // Takes the local loader out of the services before it is destroyed.
    ProgramPreviews().SetServices({});
}

}  // namespace
