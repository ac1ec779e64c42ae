/*
 * Turns the effects page's selections into preview requests, strip commands and project changes.
 * One request object is kept across previews: InitRequest fills its fixed fields, and
 * PreviewSelectedTransition refreshes the fields that depend on the combos just before Start.
 * Preview and editing share the project's presets, so a running preview is stopped before either
 * goes on. Commands that change durations end in OnStoryboardChanged, which brings the project
 * size and the tree up to date.
 */
#include "app/effects/effects_controller.h"

#include "app/effects/effects_rules.h"
#include "model/name_tables.h"
#include "model/project_manager.h"
#include "model/transition_presets.h"
#include "platform/ui/messages.h"
#include "platform/ui/ui.h"

namespace {

constexpr const char* kNoPresetMarked = "No select Transtion Effect in list!";
// The motion code of no motion.

}  // namespace

EffectsController::EffectsController(CProjectManager& project, EffectsPageView& view, EffectsStrip& strip,
                                     EffectsPreviewer& previewer, const std::string& programFolder)
    : m_project(project),
      m_view(view),
      m_strip(strip),
      m_previewer(previewer),
      m_programFolder(programFolder) {
    // The picture paths are made by plain appending, so a non-empty folder must end in a slash; an
    // empty one stays empty and gives relative paths.
    if (!m_programFolder.empty() && m_programFolder.back() != '/') m_programFolder += '/';
    // Seeds the fallback for TransitionSeconds before any combo text is read. DefaultEntries gives
    // a list position, so the first entry's seconds are added back.
    m_lastTransitionSeconds = DefaultEntries().transitionSeconds + effects::kFirstTransitionSeconds;
}

// Turns default values into zero-based combo positions: in a list that starts at 1 second, a
// default of 5 seconds is entry 4.
EffectsController::Entries EffectsController::DefaultEntries() const {
    const CPictureEffect& effect = m_project.GetDefaults().GetEffect();
    Entries entries;
    entries.motionKind =
        effects::NearestEntry(effect.GetMotionKind(), 0, static_cast<int>(MotionKindNames.size()));
    entries.displaySeconds = effects::NearestEntry(effect.GetPictureSeconds(), effects::kFirstDisplaySeconds,
                                                   effects::kDisplaySecondsCount);
    entries.transitionSeconds = effects::NearestEntry(
        effect.GetTransitionSeconds(), effects::kFirstTransitionSeconds, effects::kTransitionSecondsCount);
    return entries;
}

void EffectsController::InitRequest() {
    m_request = TransitionPreviewRequest{};
    m_request.tvStandard = m_project.GetDefaults().GetTvStandard();
    m_request.aspect = 0;
    m_request.pictureA = m_programFolder + "menu_pic/0.jpg";
    m_request.pictureB = m_programFolder + "menu_pic/1.jpg";
    m_request.motionEffect = kMotionEffectNone;
    m_request.transition = nullptr;
    m_request.background = 0xFF000000;
    m_previewer.Stop();
    // Reads the combo, so text without a number leaves the seconds found by the constructor.
    m_request.transitionSeconds = TransitionSeconds();
}

// The result is also remembered, so it becomes the next fallback: after "4" has been read, "abc"
// still gives 4.
int EffectsController::TransitionSeconds() {
    m_lastTransitionSeconds =
        effects::TransitionSecondsFromText(m_view.GetTransitionSecondsText(), m_lastTransitionSeconds);
    return m_lastTransitionSeconds;
}

void EffectsController::PreviewSelectedTransition() {
    const int mark = m_view.GetSelectionMark();
    if (mark < 0 || mark >= CTransitionPresets::kCount) return;
    // Stop waits for the preview to end, so a call that arrives during a stop is dropped here
    // instead of waiting too.
    if (m_previewer.IsStopping()) return;
    m_previewer.Stop();
    // Without a selection, -1 is limited to entry 0 and the preview uses the shortest display
    // time.
    m_request.displaySeconds =
        effects::NearestEntry(m_view.GetDisplaySecondsSelection(), 0, effects::kDisplaySecondsCount) +
        effects::kFirstDisplaySeconds;
    m_request.transitionSeconds = TransitionSeconds();
    m_request.motionEffect = RandomMotionEffect(m_view.GetMotionKindSelection());
    // The request refers to the project's own preset, which is why TransitionCustom stops the
    // preview before editing one.
    m_request.transition = m_project.GetPresets().GetAt(effects::PresetToPreview(mark));
    m_previewer.Start(m_request);
}

void EffectsController::ApplyMotionKind(bool selectedOnly) {
    const int kind = m_view.GetMotionKindSelection();
    if (kind < 0) return;
    m_strip.ApplyMotionKind(selectedOnly, kind);
}

void EffectsController::ApplyPictureDuration(bool selectedOnly) {
    const int entry = m_view.GetDisplaySecondsSelection();
    // Without this test, -1 would be applied as one second less than the first entry.
    if (entry < 0) return;
    m_strip.ApplyPictureDuration(selectedOnly, entry + effects::kFirstDisplaySeconds);
    OnStoryboardChanged();
}

void EffectsController::ApplyTransition(bool selectedOnly) {
    // Uses the selected item, whereas previewing and editing use the selection mark; the two can
    // differ.
    const CTransition* preset = m_project.GetPresets().GetAt(m_view.GetSelectedPreset());
    if (!preset) return;
    m_strip.ApplyTransition(selectedOnly, *preset);
}

void EffectsController::ApplyTransitionDuration(bool selectedOnly) {
    // Needs no selection test, because typed text counts and unreadable text gives the last valid
    // seconds.
    m_strip.ApplyTransitionDuration(selectedOnly, TransitionSeconds());
    OnStoryboardChanged();
}

void EffectsController::TransitionCustom() {
    const int mark = m_view.GetSelectionMark();
    // Leaves before Stop, so a running preview goes on when no preset is marked.
    if (mark < 0 || mark >= CTransitionPresets::kCount) {
        ui::MessageBox(kNoPresetMarked, "", ui::kOk);
        return;
    }
    // A preset changes only while no preview runs.
    m_previewer.Stop();
    m_project.GetPresets().EditSettings(mark);
}

void EffectsController::OnSlideshowSelChanged(int index) {
    if (index < 0 || index >= m_project.GetSlideshowCount()) return;
    if (index != m_project.GetCurrentSlideshowIndex()) {
        // Must come before SetSlideshow, which is given whatever is current by then.
        m_project.SetCurrentSlideshow(index);
        m_strip.SetSlideshow(m_project.GetCurrentSlideshow());
    }
    ui::PostMessage(ui::WM_SELECT_SLIDESHOW,
                    static_cast<std::uintptr_t>(m_project.GetCurrentSlideshowIndex()));
}

void EffectsController::OnStoryboardChanged() {
    // The size is recounted first, so the handler of the posted message finds the new value.
    m_project.UpdateProjectSize();
    ui::PostMessage(ui::WM_PROJECT_SIZE_CHANGED);
    m_view.RebuildProjectTree();
}

// Only the TV standard and aspect are reset; the pictures, motion and transition of the last
// request stay.
void EffectsController::ResetPreview() {
    m_previewer.Stop();
    m_request.tvStandard = m_project.GetDefaults().GetTvStandard();
    m_request.aspect = 0;
}
