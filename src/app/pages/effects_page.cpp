/*
 * Assembles the effects page: it creates and places the controls, fills their lists and passes the
 * user's actions to an EffectsController, which is given the page as its EffectsPageView. The
 * controller is also handed the storyboard strip and the preview through two small adapters, so
 * both must exist before it does. An "Apply to" button leads through PopupApplyMenu, which shows a
 * menu, to RunCommand, which calls the controller. The layout runs again after the lists are
 * filled, when the page is shown and at idle time, because GTK's measure of a control can change.
 */
#include "app/pages/effects_page.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "app/effects/effects_rules.h"
#include "app/pages/image_line.h"
#include "app/pages/project_tree.h"
#include "app/pages/transition_list.h"
#include "app/pages/transition_preview.h"
#include "controls/image_button.h"
#include "controls/resource_bitmaps.h"
#include "controls/resource_ids.h"
#include "controls/skin_library.h"
#include "controls/wx_text.h"
#include "model/name_tables.h"
#include "model/project_manager.h"
#include "platform/sys/paths.h"
#include "platform/ui/messages.h"
#include "platform/ui/wx/window_message_event.h"
#include "render/previews.h"

namespace {

// The hidden slideshow buttons' bitmaps (hover, normal, pressed), drawn with the slideshow
// page's buttons.
struct HiddenButton {
    int id;
    // Left edge in page pixels; LayoutControls gives all of these buttons the same top, 17, and
    // size, 25 x 25.
    int x;
    // The three bitmap numbers stand in the order SetBitmaps takes them: hover, normal, pressed.
    int hover;
    int normal;
    int pressed;
    const char* tooltip;
};
// Read twice: LayoutControls dresses, places and hides these buttons, and InitControls disables
// them. An id added here also needs a case in GetButton.
constexpr HiddenButton kHiddenButtons[] = {
    {CEffectsPage::kAddSlideshowId, 22, 183, 181, 182, "Add Slideshow"},
    {CEffectsPage::kDeleteSlideshowId, 72, 185, 186, 187, "Delete Slideshow"},
    {CEffectsPage::kMoveUpSlideshowId, 122, 188, 189, 190, "Move Up Slideshow"},
    {CEffectsPage::kMoveDownSlideshowId, 172, 191, 192, 193, "Move Down Slideshow"},
};

// The storyboard strip as the controller uses it.
class StripOfImageLine final : public EffectsStrip {
public:
    // Keeps only a reference; the strip is a child window of the page and must outlive this
    // adapter.
    explicit StripOfImageLine(CImageLine& strip) : m_strip(strip) {}
    void SetSlideshow(std::shared_ptr<CSlideshow> slideshow) override {
        m_strip.SetSlideshow(std::move(slideshow));
    }
    void ClearSlideshow() override { m_strip.ClearSlideshow(); }
    void ApplyMotionKind(bool selectedOnly, int kind) override {
        m_strip.ApplyMotionKind(selectedOnly, kind);
    }
    void ApplyPictureDuration(bool selectedOnly, int seconds) override {
        m_strip.ApplyPictureDuration(selectedOnly, seconds);
    }
    void ApplyTransition(bool selectedOnly, const CTransition& preset) override {
        m_strip.ApplyTransition(selectedOnly, preset);
    }
    void ApplyTransitionDuration(bool selectedOnly, int seconds) override {
        m_strip.ApplyTransitionDuration(selectedOnly, seconds);
    }

private:
    CImageLine& m_strip;
};

// The caller takes over the new menu. Entries are added under MenuItemId(command), not the command
// itself; PopupApplyMenu sets bit 0x8000 in the chosen id before RunCommand compares it with the
// commands.
wxMenu* Submenu(std::initializer_list<std::pair<int, const char*>> items) {
    auto* menu = new wxMenu;
    for (const auto& [command, label] : items) menu->Append(CEffectsPage::MenuItemId(command), label);
    return menu;
}

// One control of a row: its place and size as the page's plan gives them (height -1: the
// control's own).
struct RowPlace {
    wxWindow* window;
    int x, y, width, height;
};

// Places a row of controls from left to right, each at least as wide as it needs: a wider
// control moves those after it right by the difference, keeping the planned gaps; a row
// that then ends past `right` starts further left, no further than `left`.
void PlaceRow(std::initializer_list<RowPlace> row, int left, int right) {
    std::vector<int> xs, widths;
    int x = row.begin()->x;
    const RowPlace* previous = nullptr;
    for (const RowPlace& place : row) {
        // The planned gap is added to the real end of the previous control. If the top row's
        // motion choice at 180 needs 150 pixels instead of 120, the button planned at 305 goes to
        // 180 + 150 + 5 = 335.
        if (previous) x += widths.back() + place.x - (previous->x + previous->width);
        xs.push_back(x);
        // wxWidgets caches the best size; without this a measure taken before the font or the
        // entries changed could be used again.
        place.window->InvalidateBestSize();
        widths.push_back(std::max(place.width, place.window->GetBestSize().GetWidth()));
        previous = &place;
    }
    // The whole row must be measured before any control is placed, since only its end tells how
    // far all of them shift.
    const int overflow = xs.back() + widths.back() - right;
    // The top row is planned to end exactly at its limit, 603, so 30 extra pixels shift it left by
    // 30, and at most by 150 - 8 = 142. The inner max keeps the upper bound from going below 0,
    // which std::clamp does not allow.
    const int shift = std::clamp(overflow, 0, std::max(0, row.begin()->x - left));
    std::size_t i = 0;
    for (const RowPlace& place : row) {
        place.window->SetSize(xs[i] - shift, place.y, widths[i], place.height);
        ++i;
    }
}

}  // namespace

// The preview thread, reached through the preview control.
class CEffectsPage::PreviewerOnControl final : public EffectsPreviewer {
public:
    // Stopping goes through free functions that take no control, while starting and the idle
    // display go through this reference. The control is a child of the page and must outlive the
    // adapter.
    explicit PreviewerOnControl(CTransitionPreview& preview) : m_preview(preview) {}
    bool IsStopping() const override { return IsPreviewStopping(); }
    // The preview is told to stop before the control is switched to its idle display.
    void Stop() override {
        StopPreview();
        m_preview.ShowIdle();
    }
    int Start(TransitionPreviewRequest& request) override { return m_preview.Start(request); }

private:
    CTransitionPreview& m_preview;
};

CEffectsPage::CEffectsPage(wxWindow* parent, CProjectManager& project)
    : wxPanel(parent, kTemplateId, wxDefaultPosition, wxSize(kWidth, kHeight), wxTAB_TRAVERSAL),
      m_project(project),
      m_menuChooser([](wxWindow* owner, wxMenu& menu, const wxPoint& at) {
          // The default chooser waits until the menu closes and returns the chosen id, or
          // wxID_NONE when the user dismisses it.
          return owner->GetPopupMenuSelectionFromUser(menu, at);
      }) {
    skin::RemoveWindowSkin(this);
    skin::SetWindowSkin(this, "back");
    // The page's places were made for an 8-point dialog font; its controls take it too.
    SetFont(wxFont(wxFontInfo(8).FaceName("Liberation Sans")));
    // The order from here on matters. Children inherit the font set above as they are created, the
    // adapters and the controller take references to those children, InitControls asks the
    // controller for the default entries, and the events are bound last, when all that their
    // handlers use is there.
    CreateControls();
    LayoutControls();
    m_previewer = std::make_unique<PreviewerOnControl>(*m_preview);
    EffectsPageView& view = *this;
    m_controller =
        std::make_unique<EffectsController>(project, view, *m_strip, *m_previewer, sys::ProgramFolder());
    InitControls();
    BindEvents();
}

// Left to the wxWindow base destructor, the children would be destroyed only after the page's
// members, with the controller already gone.
CEffectsPage::~CEffectsPage() {
    // The windows go first, while the controller they call is still here; the preview control
    // stops its own preview as it goes.
    DestroyChildren();
}

// The index selects the button's menu: 0 motion kind, 1 picture duration, 2 transition, 3
// transition duration. The same order is used in BindEvents and in PopupApplyMenu's kButtons, so
// the three must change together. Any other index gives null.
std::unique_ptr<wxMenu> CEffectsPage::LoadMenuPopup(int index) {
    wxMenu* sub = nullptr;
    const char* title = "";
    switch (index) {
        case 0:
            title = "Single effect apply";
            sub = Submenu(
                {{kMotionKindAll, "Apply to all images"}, {kMotionKindSelected, "Apply to selected images"}});
            break;
        case 1:
            title = "Single Effect time apply";
            sub = Submenu({{kPictureDurationAll, "Apply to all images"},
                           {kPictureDurationSelected, "Apply to selected images"}});
            break;
        case 2:
            title = "Transition effect apply";
            sub = Submenu(
                {{kTransitionAll, "Apply to all images"}, {kTransitionSelected, "Apply to selected images"}});
            break;
        case 3:
            title = "Transition effect time apply";
            sub = Submenu({{kTransitionDurationAll, "Apply to all imges"},
                           {kTransitionDurationSelected, "Apply to selected images"}});
            break;
        default:
            return nullptr;
    }
    sub->SetTitle(title);
    return std::unique_ptr<wxMenu>(sub);
}

// The page owns these windows as their wxWidgets parent, so the members are plain pointers that
// are not deleted by hand. The order of creation is also the order in which Tab moves through the
// controls.
void CEffectsPage::CreateControls() {
    m_photoDurationLabel = new wxStaticText(this, kPhotoDurationLabelId, "Photo Duration:");
    m_effectDurationLabel = new wxStaticText(this, kEffectDurationLabelId, "Effect Duration:");
    m_effectLabel = new wxStaticText(this, kEffectLabelId, "Effet:");
    m_groupBox = new wxStaticBox(this, kGroupBoxId, wxString());
    m_applyTransitionDuration = new CImageButton(this, kApplyTransitionDurationId, "Apply to ...");
    m_customButton = new CImageButton(this, kCustomButtonId, "Transition Effect Custom");
    m_applyTransition = new CImageButton(this, kApplyTransitionId, "Apply to ...");
    m_applyPictureDuration = new CImageButton(this, kApplyPictureDurationId, "Apply to ...");
    m_applyMotionKind = new CImageButton(this, kApplyMotionKindId, "Apply to ...");
    m_deleteSlideshow = new CImageButton(this, kDeleteSlideshowId);
    m_addSlideshow = new CImageButton(this, kAddSlideshowId);
    m_moveDownSlideshow = new CImageButton(this, kMoveDownSlideshowId);
    m_moveUpSlideshow = new CImageButton(this, kMoveUpSlideshowId);
    // This one is an editable field, unlike the two wxChoice lists after it: its value is read as
    // text, and OnCharHook lets its Enter key through.
    m_transitionSecondsCombo = new wxComboBox(this, kTransitionSecondsComboId);
    m_displaySecondsCombo = new wxChoice(this, kDisplaySecondsComboId);
    m_motionKindCombo = new wxChoice(this, kMotionKindComboId);
    m_tree = new CProjectTree(this, kTreeId, wxPoint(8, 57), wxSize(202, 361),
                              std::make_unique<ProjectManagerTreeProject>(m_project));
    m_list = new CTransitionList(this, kListId);
    CreateStrip();
    m_preview = new CTransitionPreview(this, sys::ProgramFolder(), kPreviewId);
}

// Must run before the controller is made, which takes a reference to the adapter created here.
void CEffectsPage::CreateStrip() {
    // The storyboard strip lies below the preset list.
    m_stripWindow = new CImageLine(this, m_project, kStripId, wxPoint(215, 300), wxSize(620, 120));
    m_strip = std::make_unique<StripOfImageLine>(*m_stripWindow);
}

// May run any number of times: places are worked out from the planned numbers, not from where the
// controls are now, so repeated calls do not make the rows drift.
void CEffectsPage::LayoutControls() {
    const wxColour key = ResourceKeyColour();
    for (const HiddenButton& b : kHiddenButtons) {
        CImageButton* button = GetButton(b.id);
        button->SetSize(b.x, 17, 25, 25);
        button->SetBitmaps(b.hover, key, b.normal, key, b.pressed, key);
        button->SetTooltipText(b.tooltip);
        button->SetHoverCursor(res::kHandCursor);
        button->Hide();
    }
    // GTK's controls may need more room than the plan gives them (a choice is not made 40
    // pixels wide, a caption may be wider than 80): the rows keep their order and gaps, the
    // top row stays left of the preview's frame and the right-hand rows inside the page.
    // A drop-down list here is as tall as its one line; the list opens below it.
    PlaceRow({{m_effectLabel, 150, 19, 30, 24},
              {m_motionKindCombo, 180, 17, 120, -1},
              {m_applyMotionKind, 305, 17, 80, 24},
              {m_photoDurationLabel, 395, 19, 80, 24},
              {m_displaySecondsCombo, 478, 17, 40, -1},
              {m_applyPictureDuration, 523, 17, 80, 24}},
             8, 603);
    // The list ends at y = 297, just above the strip that CreateStrip puts at 300.
    m_list->SetSize(220, 57, 380, 240);
    // This row and the next are planned to end at 745 + 80 = 825. They can grow by 15 pixels
    // before they pass 840 and start to shift, and the shift is at most 615 - 607 = 8 pixels.
    PlaceRow({{m_customButton, 615, 217, 120, 24}, {m_applyTransition, 745, 217, 80, 24}}, 607, 840);
    PlaceRow({{m_effectDurationLabel, 615, 262, 80, 24},
              {m_transitionSecondsCombo, 697, 262, 40, -1},
              {m_applyTransitionDuration, 745, 262, 80, 24}},
             607, 840);
    // ResetPreview repeats the places of the preview and its group box; a change here belongs
    // there too.
    m_preview->SetSize(610, 10, effects::kPreviewWidth, effects::kPreviewHeight);
    m_groupBox->SetSize(607, 2, 230, 179);
}

// Tells whether a control now needs more width than it has, which the idle handler takes as the
// sign to lay out again. The array names the controls of the three PlaceRow calls; one added to a
// row has to be added here as well, or its later growth goes unnoticed.
bool CEffectsPage::RowControlCut() const {
    wxWindow* const rows[] = {
        m_effectLabel,         m_motionKindCombo,        m_applyMotionKind,        m_photoDurationLabel,
        m_displaySecondsCombo, m_applyPictureDuration,   m_customButton,           m_applyTransition,
        m_effectDurationLabel, m_transitionSecondsCombo, m_applyTransitionDuration};
    for (wxWindow* control : rows) {
        control->InvalidateBestSize();
        if (control->GetBestSize().GetWidth() > control->GetSize().GetWidth()) return true;
    }
    return false;
}

// The lists are filled before a selection is set, since a selection is an index into existing
// entries.
void CEffectsPage::InitControls() {
    for (std::string_view name : MotionKindNames) m_motionKindCombo->Append(ToWx(std::string(name)));
    // Entry i reads kFirstDisplaySeconds + i, so the list's selection is an index and not the
    // number of seconds. The transition list below is built the same way.
    for (int s = effects::kFirstDisplaySeconds;
         s < effects::kFirstDisplaySeconds + effects::kDisplaySecondsCount; ++s)
        m_displaySecondsCombo->Append(std::to_string(s));
    for (int s = effects::kFirstTransitionSeconds;
         s < effects::kFirstTransitionSeconds + effects::kTransitionSecondsCount; ++s)
        m_transitionSecondsCombo->Append(std::to_string(s));
    const EffectsController::Entries entries = m_controller->DefaultEntries();
    m_motionKindCombo->SetSelection(entries.motionKind);
    m_displaySecondsCombo->SetSelection(entries.displaySeconds);
    m_transitionSecondsCombo->SetSelection(entries.transitionSeconds);
    // The sizes follow the entries GTK now measures.
    LayoutControls();

    m_list->FillTransitions(m_project.GetPresets());
    m_tree->Init();
    m_tree->Rebuild();
    m_tree->EnableContextMenu(false);
    for (const HiddenButton& b : kHiddenButtons) GetButton(b.id)->Disable();
    // Comes last, when the lists and selections that the page's getters return are in place.
    m_controller->InitRequest();
}

void CEffectsPage::BindEvents() {
    // The hook sees a key before the focused control handles it, so the page can hold back Enter
    // and Esc wherever the focus is among its children.
    Bind(wxEVT_CHAR_HOOK, &CEffectsPage::OnCharHook, this);
    m_customButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnTransitionCustom(); });
    // The numbers 0 to 3 passed by these four buttons pick both the menu and the button it opens
    // under.
    m_applyMotionKind->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PopupApplyMenu(0); });
    m_applyPictureDuration->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PopupApplyMenu(1); });
    m_applyTransition->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PopupApplyMenu(2); });
    m_applyTransitionDuration->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PopupApplyMenu(3); });
    m_list->SetClickHandler([this] { PreviewSelectedTransition(); });
    // A click previews at once, but an arrow key only queues a message: the preview then starts
    // after the key event has returned and uses the selection as it stands at that time.
    m_list->SetArrowKeyHandler(
        [this] { wxQueueEvent(this, ui::NewMessageEvent(ui::WM_PREVIEW_TRANSITION)); });
    // Selecting any other kind of node leaves the current slideshow as it is.
    m_tree->SetSelectionHandler([this](TreeNodeRef node) {
        if (node.kind == TreeNodeRef::kSlideshow) m_controller->OnSlideshowSelChanged(node.position);
    });
    using ui::WindowMessageEvent;
    Bind(*ui::MessageEventTag(ui::WM_STORYBOARD_CHANGED),
         [this](WindowMessageEvent&) { m_controller->OnStoryboardChanged(); });
    Bind(*ui::MessageEventTag(ui::WM_PREVIEW_TRANSITION),
         [this](WindowMessageEvent&) { PreviewSelectedTransition(); });
    Bind(*ui::MessageEventTag(ui::WM_RESET_PREVIEW_PICTURE),
         [this](WindowMessageEvent&) { m_preview->ResetPicture(); });
    // The event also comes when the page is hidden, which needs no layout or focus. CallAfter puts
    // the layout off until the current event is done, so that it measures controls already shown.
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        event.Skip();
        if (!event.IsShown()) return;
        // GTK measures its controls for good once they are shown.
        CallAfter([this] { LayoutControls(); });
        m_tree->SetFocus();
    });
    // On a busy machine GTK may measure a control only after that first layout.
    Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
        event.Skip();
        // Laying out only when a control is cut keeps idle time from moving windows over and over:
        // PlaceRow gives each control at least its best width, so the next check finds nothing to
        // do unless a measure changes again.
        if (IsShown() && RowControlCut()) LayoutControls();
    });
}

// A key that is not skipped ends here and does not reach the focused control.
void CEffectsPage::OnCharHook(wxKeyEvent& event) {
    // Enter and Esc leave the page as it is; the transition seconds' edit field keeps Enter.
    switch (event.GetKeyCode()) {
        case WXK_RETURN:
        case WXK_NUMPAD_ENTER:
            // The focus can be on the combo box itself or on a text field inside it, so the parent
            // is tested too.
            if (wxWindow::FindFocus() == m_transitionSecondsCombo ||
                (wxWindow::FindFocus() && wxWindow::FindFocus()->GetParent() == m_transitionSecondsCombo))
                event.Skip();
            return;
        case WXK_ESCAPE:
            return;
        default:
            event.Skip();
            return;
    }
}

// Gives null for an unknown id. LayoutControls, InitControls and PopupApplyMenu use the result
// directly, so each id they pass must have a case here.
CImageButton* CEffectsPage::GetButton(int id) const {
    switch (id) {
        case kCustomButtonId:
            return m_customButton;
        case kApplyMotionKindId:
            return m_applyMotionKind;
        case kApplyPictureDurationId:
            return m_applyPictureDuration;
        case kApplyTransitionDurationId:
            return m_applyTransitionDuration;
        case kApplyTransitionId:
            return m_applyTransition;
        case kAddSlideshowId:
            return m_addSlideshow;
        case kDeleteSlideshowId:
            return m_deleteSlideshow;
        case kMoveUpSlideshowId:
            return m_moveUpSlideshow;
        case kMoveDownSlideshowId:
            return m_moveDownSlideshow;
        default:
            return nullptr;
    }
}

// --- EffectsMainPage ---

void CEffectsPage::RebuildProjectTree() {
    m_tree->Rebuild();
}

wxWindow* CEffectsPage::GetProjectTreeWindow() {
    return m_tree;
}

void CEffectsPage::SetStoryboardSlideshow(std::shared_ptr<CSlideshow> slideshow) {
    // The caller's share of the slideshow is moved on to the strip, not copied.
    m_strip->SetSlideshow(std::move(slideshow));
}

void CEffectsPage::ClearStoryboardSlideshow() {
    m_strip->ClearSlideshow();
}

void CEffectsPage::OnThumbnailsReady(std::uintptr_t wParam, std::intptr_t) {
    // Only the first message value is used; the strip window is called directly, as the
    // EffectsStrip adapter has no such method.
    m_stripWindow->OnThumbnailsReady(wParam);
}

// Resets the two durations but leaves the chosen motion kind alone. The final TransitionSeconds
// call is made for its effect on the controller, and its result is dropped.
void CEffectsPage::ShowDefaultDurations() {
    const EffectsController::Entries entries = m_controller->DefaultEntries();
    m_displaySecondsCombo->SetSelection(entries.displaySeconds);
    m_transitionSecondsCombo->SetSelection(entries.transitionSeconds);
    // The seconds a preview and "Apply to" take follow the list.
    m_controller->TransitionSeconds();
}

// The controller resets its state first; then the preview and its box return to their planned
// places before the picture is reset.
void CEffectsPage::ResetPreview() {
    m_controller->ResetPreview();
    m_preview->SetSize(610, 10, effects::kPreviewWidth, effects::kPreviewHeight);
    m_groupBox->SetSize(607, 2, 230, 179);
    m_preview->ResetPicture();
}

// --- Commands ---

void CEffectsPage::OnTransitionCustom() {
    m_controller->TransitionCustom();
}

void CEffectsPage::PopupApplyMenu(int index) {
    static constexpr int kButtons[] = {kApplyMotionKindId, kApplyPictureDurationId, kApplyTransitionId,
                                       kApplyTransitionDurationId};
    std::unique_ptr<wxMenu> menu = LoadMenuPopup(index);
    if (!menu) return;
    // The rectangle is in page coordinates, as the popup point must be, so the menu opens at the
    // button's lower left corner: a button at y = 17 and 24 high opens it at y = 41.
    const wxRect rect = GetButton(kButtons[index])->GetRect();
    const int item = m_menuChooser(this, *menu, wxPoint(rect.x, rect.y + rect.height));
    // A dismissed menu, or an id that is not in this menu, ends without a command.
    if (item == wxID_NONE || !menu->FindItem(item)) return;
    RunCommand(item | 0x8000);
}

// Each case pair differs only in its reach: the comparison passes true for the "selected" command
// and false for the "all" one. An unknown command does nothing.
void CEffectsPage::RunCommand(int command) {
    switch (command) {
        case kMotionKindAll:
        case kMotionKindSelected:
            m_controller->ApplyMotionKind(command == kMotionKindSelected);
            break;
        case kPictureDurationAll:
        case kPictureDurationSelected:
            m_controller->ApplyPictureDuration(command == kPictureDurationSelected);
            break;
        case kTransitionAll:
        case kTransitionSelected:
            m_controller->ApplyTransition(command == kTransitionSelected);
            break;
        case kTransitionDurationAll:
        case kTransitionDurationSelected:
            m_controller->ApplyTransitionDuration(command == kTransitionDurationSelected);
            break;
        default:
            break;
    }
}

void CEffectsPage::PreviewSelectedTransition() {
    m_controller->PreviewSelectedTransition();
}

// --- EffectsPageView ---

int CEffectsPage::GetSelectionMark() const {
    // The selection mark and the first selected row are separate values in a list control and can
    // differ, for instance when the marked row is no longer selected.
    return m_list->GetSelectionMark();
}

int CEffectsPage::GetSelectedPreset() const {
    return m_list->GetFirstSelected();
}

// An index into MotionKindNames, whose order InitControls keeps when it fills the list; -1 when
// nothing is selected.
int CEffectsPage::GetMotionKindSelection() const {
    return m_motionKindCombo->GetSelection();
}

// An index, not seconds: 0 stands for kFirstDisplaySeconds.
int CEffectsPage::GetDisplaySecondsSelection() const {
    return m_displaySecondsCombo->GetSelection();
}

// Returns the text because the user can type a value that is not in the list and so has no index;
// it may be empty or not a number.
std::string CEffectsPage::GetTransitionSecondsText() const {
    return FromWx(m_transitionSecondsCombo->GetValue());
}
