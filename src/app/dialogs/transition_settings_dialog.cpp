/*
 * Serves 18 transition dialogs with one class and a table: each entry gives the caption, size,
 * control ids, one or two radio sets and perhaps a number list, and the class builds its controls
 * from it. A transition has two integer parameters, and each set or list names the one it shows
 * and writes through its `param` index. ShowParams spreads a pair over the controls and
 * ReadControls gathers it again. "Default" and "Random" merely show another pair; the result goes
 * to Store on "OK" alone.
 */
#include "app/dialogs/transition_settings_dialog.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/radiobut.h>

#include "controls/wx_dialog_units.h"
#include "render/previews.h"

namespace {

using Set = TransitionRadioSetSpec;
using Radio = TransitionRadioSpec;

// Being evaluated at compile time for the table, a set with more buttons than the array holds
// fails to compile instead of writing past its end.
constexpr Set OneSet(std::initializer_list<Radio> buttons, int param = 0, bool lastForOthers = false) {
    Set set;
    for (const Radio& button : buttons) set.buttons[set.count++] = button;
    set.param = param;
    set.lastForOthers = lastForOthers;
    return set;
}

// The ids of 0 are placeholders that WithIds replaces in its own copy, since `set` is taken by
// value.
constexpr Set kLeftRight = OneSet({{0, "Left to right", 0}, {0, "Right to left", 1}});

// The same two buttons under the ids of one dialog.
constexpr Set WithIds(Set set, int first, int second) {
    set.buttons[0].id = first;
    set.buttons[1].id = second;
    return set;
}

// A table entry in the order of the braces below. A listId of 0 means no list, and then the other
// list fields are unused; listFirst and listLast are both included. Template 255, for example,
// offers 4 to 10 for parameter 1, while its radio buttons set parameter 0; template 261 has it the
// other way round.
struct Row {
    int templateId, type;
    const char* caption;
    int width, height, okId, cancelId, defaultId, randomId;
    int listId, listFirst, listLast, listParam;
    Set first;
    Set second;
};

constexpr TransitionDialogSpec Make(const Row& row) {
    TransitionDialogSpec spec;
    spec.templateId = row.templateId;
    spec.type = row.type;
    spec.caption = row.caption;
    spec.width = row.width;
    spec.height = row.height;
    spec.okId = row.okId;
    spec.cancelId = row.cancelId;
    spec.defaultId = row.defaultId;
    spec.randomId = row.randomId;
    spec.listId = row.listId;
    spec.listFirst = row.listFirst;
    spec.listLast = row.listLast;
    spec.listParam = row.listParam;
    spec.sets[0] = row.first;
    spec.sets[1] = row.second;
    // An empty second set, written {} in the table, leaves one set; only templates 266 and 270
    // have two.
    spec.setCount = row.second.count > 0 ? 2 : 1;
    return spec;
}

// clang-format off
constexpr std::array<TransitionDialogSpec, 18> kSpecs = {
    Make({253, kTransitionAlpha, "Transition Alpha Setting", 189, 87, 1, 2, 1203, 1001, 0, 0, 0, 0,
          OneSet({{1204, "Normal", 0}, {1206, "Fade to white", 1}, {1205, "Fade to black", 2}}), {}}),
    Make({254, kTransitionAccordion, "Transition Accordion Setting", 189, 87, 3, 4, 1208, 1207, 0, 0, 0, 0,
          OneSet({{1209, "Left to right", 0}, {1210, "Right to left", 1}}, 0, true), {}}),
    Make({255, kTransitionBlinds, "Transition Blinds Setting", 187, 87, 1, 2, 1212, 1211, 1215, 4, 10, 1,
          WithIds(kLeftRight, 1213, 1214), {}}),
    Make({256, kTransitionCircle, "Transition Circle Setting", 189, 87, 1, 2, 1217, 1216, 1220, 1, 80, 1,
          OneSet({{1218, "Small to big", 0}, {1219, "Big to small", 1}}), {}}),
    Make({257, kTransitionCubeFly, "Transition Cube Fly Setting", 192, 106, 1, 2, 1224, 1223, 0, 0, 0, 0,
          OneSet({{1215, "Bottom to up", 0}, {1216, "Up to bottom", 1}, {1221, "Left to right", 2},
                  {1222, "Right to left", 3}}), {}}),
    Make({258, kTransitionDoor, "Transition Door Setting", 171, 71, 1226, 1227, 1228, 1225, 0, 0, 0, 0,
          OneSet({{1229, "Open door", 0}, {1230, "Close Door", 1}}), {}}),
    Make({259, kTransitionFlip, "Transition Flip Setting", 165, 78, 1234, 1235, 1236, 1233, 0, 0, 0, 0,
          OneSet({{1231, "Vertical", 0}, {1232, "Horizontal", 1}}), {}}),
    Make({260, kTransitionFly, "Transition Fly Setting", 172, 79, 1238, 1239, 1240, 1237, 0, 0, 0, 0,
          OneSet({{1241, "Fly in", 0}, {1242, "Fly out", 1}}), {}}),
    Make({261, kTransitionPolygon, "Transition Polygon Setting", 194, 90, 1, 2, 1247, 1246, 1243, 3, 9, 0,
          OneSet({{1244, "Fly in", 0}, {1245, "Fly out", 1}}, 1), {}}),
    Make({262, kTransitionRotateIn, "Transition Rotate Setting", 173, 79, 1249, 1250, 1251, 1248, 0, 0, 0, 0,
          OneSet({{1252, "Closewise", 0}, {1253, "Anti-Closewise", 1}}), {}}),
    Make({263, kTransitionShutter, "Transition Shutter Setting", 190, 94, 1, 2, 1255, 1254, 1258, 1, 80, 1,
          OneSet({{1256, "Vertical", 0}, {1257, "Horizontal", 1}}), {}}),
    Make({264, kTransitionSpin, "Transition Spin Setting", 169, 79, 1260, 1261, 1262, 1259, 0, 0, 0, 0,
          OneSet({{1263, "Closewise", 0}, {1264, "Anti-Closewise", 1}}), {}}),
    Make({265, kTransitionTwist, "Transition Twist Setting", 163, 76, 1266, 1267, 1268, 1265, 0, 0, 0, 0,
          WithIds(kLeftRight, 1269, 1270), {}}),
    Make({266, kTransitionWipe, "Transition Wipe Setting", 177, 126, 1276, 1277, 1278, 1275, 0, 0, 0, 0,
          OneSet({{1271, "Left to right", 0}, {1272, "Right to left", 1}, {1273, "Bottom to up", 2},
                  {1274, "Up to bottom", 3}}),
          OneSet({{1279, "Yes", 1}, {1280, "No", 0}}, 1)}),
    Make({267, kTransitionZoom, "Transition Zoom Setting", 152, 79, 1282, 1283, 1284, 1281, 0, 0, 0, 0,
          OneSet({{1285, "Zoom in", 0}, {1286, "Zoom out", 1}}), {}}),
    Make({268, kTransitionSweep, "Transition Sweep Setting", 187, 111, 1, 2, 1288, 1287, 1291, 1, 80, 1,
          OneSet({{1292, "Left to right", 0}, {1293, "Right to left", 1}, {1289, "Bottom to up", 2},
                  {1290, "Up to bottom", 3}}), {}}),
    Make({269, kTransitionDiagonalSweep, "Transition Diagonal Sweep Setting", 188, 90, 1, 2, 1293, 1292, 1296, 1, 80, 1,
          OneSet({{1295, "Left to right", 0}, {1294, "Right to left", 1}}), {}}),
    Make({270, kTransitionClock, "Transition Clock Setting", 194, 106, 1, 2, 1298, 1297, 0, 0, 0, 0,
          OneSet({{1299, "1 Finger", 0}, {1300, "2 Fingers", 1}, {1217, "4 Fingers", 2}}),
          OneSet({{1301, "Yes", 1}, {1302, "No", 0}}, 1)}),
};
// clang-format on

// Layout in dialog units: a margin of 7, the list at the top left with the radio sets below
// it, "Default" and "Random" at the top right, "OK" and "Cancel" side by side at the bottom.
constexpr int kMargin = 7;
constexpr int kListWidth = 40;
// Measured from the top of the dialog, not from the list's lower edge.
constexpr int kRadiosBelowList = 28;
constexpr int kRadioStep = 13;
constexpr int kRadioHeight = 12;
constexpr int kSetGap = 5;
constexpr int kButtonWidth = 50;
constexpr int kButtonHeight = 14;

// Index 0 means `first`, and any other index means `second`; SetParamOf follows the same rule, so
// values are read and written in the same place.
int ParamOf(TransitionParams params, int which) {
    return which == 0 ? params.first : params.second;
}

void SetParamOf(TransitionParams& params, int which, int value) {
    (which == 0 ? params.first : params.second) = value;
}

}  // namespace

// The span views a table that lives as long as the program, so callers may keep it and pointers to
// its entries.
std::span<const TransitionDialogSpec> TransitionDialogSpecs() {
    return kSpecs;
}

// A template id without an entry gives null, which callers must check before building a dialog
// from it.
const TransitionDialogSpec* FindTransitionDialogSpec(int templateId) {
    for (const TransitionDialogSpec& spec : kSpecs)
        if (spec.templateId == templateId) return &spec;
    return nullptr;
}

// Types are unique in the table, so the first match is the only one.
const TransitionDialogSpec* TransitionDialogSpecOfType(int type) {
    for (const TransitionDialogSpec& spec : kSpecs)
        if (spec.type == type) return &spec;
    return nullptr;
}

TransitionSettingsDialog::TransitionSettingsDialog(const TransitionDialogSpec& spec, TransitionParams shown,
                                                   wxWindow* parent)
    : wxDialog(parent, wxID_ANY, spec.caption, wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX),
      m_spec(spec) {
    // Must come first: it works out m_clientSize for the next line and creates the controls that
    // ShowParams fills.
    CreateControls();
    SetClientSize(m_clientSize);
    // OK and Cancel carry the entry's own ids, such as 1 and 2 or 1226 and 1227, so wx has to be
    // told which buttons play these parts.
    SetAffirmativeId(spec.okId);
    SetEscapeId(spec.cancelId);
    ShowParams(shown);
    CentreOnParent();
}

void TransitionSettingsDialog::CreateControls() {
    // The template's places, in pixels. GTK's round buttons and push buttons may need more
    // room than the template gives them: a control is never made smaller than it needs (GTK
    // warns and cuts it), the radio buttons step down by their own height, and the dialog
    // grows to keep the buttons of its right column and bottom row clear of them.
    const int margin = DialogSize(kMargin, kMargin).x;
    const int marginY = DialogSize(kMargin, kMargin).y;
    // Takes the larger of planned and needed size in each direction and returns the size the
    // control really has, which the layout below goes on with.
    const auto fitted = [](wxWindow* control, wxSize planned) {
        const wxSize best = control->GetBestSize();
        control->SetSize(std::max(planned.x, best.x), std::max(planned.y, best.y));
        return control->GetSize();
    };
    // `y` is the running top edge for the radio buttons and ends just below the last of them.
    int y = marginY;
    if (m_spec.listId != 0) {
        m_list = new wxChoice(this, m_spec.listId, wxPoint(margin, marginY));
        for (int n = m_spec.listFirst; n <= m_spec.listLast; ++n) m_list->Append(wxString::Format("%d", n));
        const wxSize list = fitted(m_list, wxSize(DialogSize(kListWidth, 0).x, m_list->GetBestSize().y));
        // Keeps m_listValue equal to the chosen number: with a list from 4, index 2 stores 6.
        m_list->Bind(wxEVT_CHOICE,
                     [this](wxCommandEvent&) { m_listValue = m_spec.listFirst + m_list->GetSelection(); });
        // The radio buttons start at the planned 28 units, or 4 pixels below the list if the list
        // came out taller than that.
        y = std::max(DialogSize(0, kRadiosBelowList).y, marginY + list.y + 4);
    }
    // The room left beside the right column: for a width of 189 units, 189 - 14 - 50 - 7 = 118.
    const wxSize plannedRadio = DialogSize(m_spec.width - 2 * kMargin - kButtonWidth - 7, kRadioHeight);
    int radioWidth = plannedRadio.x;
    m_sets.resize(m_spec.Sets().size());
    for (std::size_t s = 0; s < m_sets.size(); ++s) {
        RadioSet& set = m_sets[s];
        set.spec = &m_spec.sets[s];
        // Each set is one group of its own, led by its hidden member.
        set.none =
            new wxRadioButton(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
        set.none->Hide();
        if (s > 0) y += DialogSize(0, kSetGap).y;
        for (const TransitionRadioSpec& button : set.spec->Buttons()) {
            // Without wxRB_GROUP a radio button joins the group opened last, so the hidden member
            // has to be created directly before its set's buttons. Otherwise the two sets of
            // templates 266 and 270 would clear each other.
            auto* radio = new wxRadioButton(this, button.id, button.text, wxPoint(margin, y));
            const wxSize size = fitted(radio, plannedRadio);
            radioWidth = std::max(radioWidth, size.x);
            const int value = button.value;
            // The handler looks its set up by index when the click comes. ShowSet checks buttons
            // with SetValue, which sends no event, so the handler does not call itself.
            radio->Bind(wxEVT_RADIOBUTTON, [this, s, value](wxCommandEvent&) { ShowSet(m_sets[s], value); });
            // Kept in the same order as the spec's buttons; ShowSet and ReadControls match the two
            // by index.
            set.buttons.push_back(radio);
            y += std::max(DialogSize(0, kRadioStep).y, size.y + 1);
        }
    }

    const wxSize plannedButton = DialogSize(kButtonWidth, kButtonHeight);
    // Buttons are created without a position, because their places depend on the final width and
    // height, which are known only after all of them have been measured.
    const auto addButton = [&](int id, const char* text) {
        auto* button = new wxButton(this, id, text, wxDefaultPosition, plannedButton, wxBU_EXACTFIT);
        fitted(button, plannedButton);
        m_buttons.push_back(button);
        return button;
    };
    wxButton* defaults = addButton(m_spec.defaultId, "Default");
    defaults->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDefault(); });
    wxButton* random = addButton(m_spec.randomId, "Random");
    random->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnRandom(); });
    wxButton* ok = addButton(m_spec.okId, "OK");
    ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); });
    // Cancel goes to the dialog, which ends with wxID_CANCEL for its escape id.
    wxButton* cancel = addButton(m_spec.cancelId, "Cancel");

    const int column = std::max(defaults->GetSize().x, random->GetSize().x);
    const wxSize planned = DialogSize(m_spec.width, m_spec.height);
    // Takes the widest of three needs: the planned width, radio buttons plus right column, and the
    // bottom row. If nothing outgrew the plan, the second equals the first (7 + 118 + 7 + 50 + 7 =
    // 189 units) and the third is 120 units, so the planned width stands.
    const int width =
        std::max({planned.x, margin + radioWidth + DialogSize(7, 0).x + column + margin,
                  2 * std::max(ok->GetSize().x, cancel->GetSize().x) + DialogSize(6, 0).x + 2 * margin});
    defaults->Move(width - margin - column, marginY);
    random->Move(width - margin - column, marginY + defaults->GetSize().y + DialogSize(0, 4).y);
    // GetBottom gives the last pixel row inside the button, so adding 1 gives the first free one.
    const int rightColumnBottom = random->GetRect().GetBottom() + 1;
    const int rowHeight = std::max(ok->GetSize().y, cancel->GetSize().y);
    // If the content needs more than the planned height, the dialog grows until the bottom row
    // starts half a margin below the lower of the radio buttons and the right column.
    const int height =
        std::max(planned.y, std::max(y, rightColumnBottom) + marginY + rowHeight + marginY / 2);
    const int bottom = height - marginY - rowHeight;
    // Three units on each side of the centre make the gap of 6 units that the width calculation
    // counts on.
    ok->Move(width / 2 - DialogSize(3, 0).x - ok->GetSize().x, bottom);
    cancel->Move(width / 2 + DialogSize(3, 0).x, bottom);
    m_clientSize = wxSize(width, height);
}

void TransitionSettingsDialog::ShowParams(TransitionParams params) {
    // Each set picks its own parameter, so two sets and a list can show the pair without knowing
    // of each other.
    for (RadioSet& set : m_sets) ShowSet(set, ParamOf(params, set.spec->param));
    if (m_list) ShowList(ParamOf(params, m_spec.listParam));
}

void TransitionSettingsDialog::ShowSet(RadioSet& set, int value) {
    const auto buttons = set.spec->Buttons();
    // For such a set, any value but the first button's counts as the last button's. In template
    // 254, 0 stays "Left to right", while 1 or 5 checks "Right to left".
    if (set.spec->lastForOthers && value != buttons.front().value) value = buttons.back().value;
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i].value == value) {
            set.buttons[i]->SetValue(true);
            return;
        }
    // No button has this value, so the hidden member is checked, which clears the visible ones.
    // SetValue(false) on them would not be a dependable way to empty a group.
    set.none->SetValue(true);
}

// Remembers the value even when the list cannot show it, so that ReadControls still has something
// to go by. In a list from 4 to 10, a 25 leaves the selection empty.
void TransitionSettingsDialog::ShowList(int value) {
    m_listValue = value;
    const bool inList = value >= m_spec.listFirst && value <= m_spec.listLast;
    m_list->SetSelection(inList ? value - m_spec.listFirst : wxNOT_FOUND);
}

TransitionParams TransitionSettingsDialog::ReadControls() const {
    // A parameter that no set or list names stays as TransitionParams is constructed; template
    // 253, for example, writes only the first one.
    TransitionParams params;
    for (const RadioSet& set : m_sets) {
        // A set whose hidden member is checked yields 0, as none of its visible buttons is on.
        int value = 0;
        const auto buttons = set.spec->Buttons();
        for (std::size_t i = 0; i < buttons.size(); ++i)
            if (set.buttons[i]->GetValue()) value = buttons[i].value;
        SetParamOf(params, set.spec->param, value);
    }
    if (m_list) {
        const int selection = m_list->GetSelection();
        // Without a selection the remembered value is brought into the list's range, so 25 in a
        // list from 4 to 10 is stored as 10. With a selection the index counts from listFirst:
        // index 2 gives 6.
        const int value = selection == wxNOT_FOUND
                              ? std::clamp(m_listValue, m_spec.listFirst, m_spec.listLast)
                              : m_spec.listFirst + selection;
        SetParamOf(params, m_spec.listParam, value);
    }
    return params;
}

// Changes the controls only, so "Cancel" afterwards still drops the new values; the same holds for
// OnRandom.
void TransitionSettingsDialog::OnDefault() {
    ShowParams(transition_table::DefaultParams(m_spec.type));
}

void TransitionSettingsDialog::OnRandom() {
    ShowParams(transition_table::RandomParams(m_spec.type));
}

void TransitionSettingsDialog::OnOK() {
    // A running preview may be drawing with this transition; it starts again with the new values.
    StopPreview();
    // Stored before the dialog ends, so the new values are in place when ShowModal returns
    // wxID_OK.
    Store(ReadControls());
    EndDialog(wxID_OK);
}

// Searches this dialog's visible radio buttons only; the hidden group members are not in
// `buttons`. Ids repeat across the table, as 1215 is the list in template 255 and a radio button
// in 257, so an id means something only within one dialog.
wxRadioButton* TransitionSettingsDialog::Radio(int id) const {
    for (const RadioSet& set : m_sets)
        for (wxRadioButton* radio : set.buttons)
            if (radio->GetId() == id) return radio;
    return nullptr;
}

// Covers the four push buttons that addButton recorded; another id, a radio button's included,
// gives null.
wxButton* TransitionSettingsDialog::Button(int id) const {
    for (wxButton* button : m_buttons)
        if (button->GetId() == id) return button;
    return nullptr;
}
