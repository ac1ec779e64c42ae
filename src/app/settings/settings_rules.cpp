#include "app/settings/settings_rules.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "model/name_tables.h"
#include "model/project_manager.h"
#include "platform/sys/paths.h"
#include "platform/ui/messages.h"
#include "platform/ui/ui.h"
#include "render/previews.h"

int SecondsSelection(int seconds, int maxSeconds) {
    return std::clamp(seconds, 1, maxSeconds) - 1;
}

SettingsValues ReadSettingsValues(const CProjectManager& project) {
    const CPreferences& preferences = project.GetPreferences();
    const CPictureEffect& effect = project.GetDefaults().GetEffect();
    SettingsValues values;
    values.workingFolder = preferences.m_workingFolder;
    values.aspect =
        preferences.m_aspectRatio == 0 || preferences.m_aspectRatio == 1 ? preferences.m_aspectRatio : -1;
    values.loopAudio = preferences.m_loopAudio;
    values.randomTransition = preferences.m_randomTransition;
    values.randomImageEffect = preferences.m_randomImageEffect;
    values.pictureSelection =
        SecondsSelection(effect.GetPictureSeconds(), SettingsValues::kMaxPictureSeconds);
    values.transitionSelection =
        SecondsSelection(effect.GetTransitionSeconds(), SettingsValues::kMaxTransitionSeconds);
    return values;
}

namespace {

namespace fs = std::filesystem;

// Two spellings of one folder ("a/b" and "a/b/") are the same folder.
bool SameFolder(const std::string& a, const std::string& b) {
    std::error_code ec;
    return fs::path(a).lexically_normal() == fs::path(b).lexically_normal() || fs::equivalent(a, b, ec);
}

// Which of the defaults a Save changed; only those reach the pictures, so what was chosen
// for one picture on the effects page survives a Save that did not touch it.
struct ChangedDefaults {
    bool pictureSeconds = false;
    bool transitionSeconds = false;
    bool motion = false;
    bool transition = false;

    bool Any() const { return pictureSeconds || transitionSeconds || motion || transition; }
};

// Gives every picture the changed defaults: the durations as they are, the motion kind with
// a code drawn for each picture, a transition made from the default as a preset.
void ApplyChangedDefaults(CProjectManager& project, const ChangedDefaults& changed) {
    if (!changed.Any()) return;
    const CPictureEffect& defaults = project.GetDefaults().GetEffect();
    project.SetModified();
    for (const auto& slideshow : project.GetSlideshows()) {
        for (const auto& picture : slideshow->GetPictures()) {
            CPictureEffect& effect = picture->GetSetting().GetEffect();
            if (changed.pictureSeconds) effect.SetPictureSeconds(defaults.GetPictureSeconds());
            if (changed.transitionSeconds) effect.SetTransitionSeconds(defaults.GetTransitionSeconds());
            if (changed.motion) {
                effect.SetMotionKind(defaults.GetMotionKind());
                effect.SetMotionEffect(RandomMotionEffect(defaults.GetMotionKind()));
            }
            if (changed.transition) effect.SetTransition(NewTransitionFromPreset(defaults.GetTransition()));
        }
        slideshow->UpdateTimes();
    }
    project.UpdateProjectSize();
}

}  // namespace

SettingsSaveResult ApplySettings(CProjectManager& project, SettingsValues& values) {
    StopPreview();
    CPreferences& preferences = project.GetPreferences();
    CProjectSetting& defaults = project.GetDefaults();
    CPictureEffect& effect = defaults.GetEffect();
    const int oldPictureSeconds = effect.GetPictureSeconds();
    const int oldTransitionSeconds = effect.GetTransitionSeconds();

    // A new working folder brings its own Output folder; the same one keeps the output
    // folder the user chose on the output page.
    if (!SameFolder(values.workingFolder, preferences.m_workingFolder)) {
        project.ChangeWorkingFolder(values.workingFolder);
        preferences.m_workingFolder = values.workingFolder;
        defaults.SetOutputFolder(sys::JoinPath(values.workingFolder, "Output"));
    }

    if (values.aspect == 0 || values.aspect == 1) preferences.m_aspectRatio = values.aspect;

    ChangedDefaults changed;
    changed.motion = values.randomImageEffect != preferences.m_randomImageEffect;
    changed.transition = values.randomTransition != preferences.m_randomTransition;
    preferences.m_loopAudio = values.loopAudio;
    preferences.m_randomImageEffect = values.randomImageEffect;
    preferences.m_randomTransition = values.randomTransition;
    // A flag that did not change keeps the default motion or transition it stands for, which
    // the effect settings may have chosen since.
    if (changed.motion) {
        const int kind = values.randomImageEffect ? kMotionKindPanZoomRotate : kMotionKindNone;
        effect.SetMotionKind(kind);
        effect.SetMotionEffect(RandomMotionEffect(kind));
    }
    if (changed.transition) {
        if (values.randomTransition)
            effect.SetTransition(std::make_unique<CTransitionRandom>());
        else
            effect.SetTransition(std::make_unique<CTransitionAlpha>(true));
    }

    if (values.pictureSelection >= 0) effect.SetPictureSeconds(values.pictureSelection + 1);
    if (values.transitionSelection >= 0) effect.SetTransitionSeconds(values.transitionSelection + 1);
    changed.pictureSeconds = effect.GetPictureSeconds() != oldPictureSeconds;
    changed.transitionSeconds = effect.GetTransitionSeconds() != oldTransitionSeconds;

    // Each picture's own durations, for taking changed ones back.
    std::vector<std::pair<int, int>> ownDurations;
    for (const auto& slideshow : project.GetSlideshows())
        for (const auto& picture : slideshow->GetPictures())
            ownDurations.emplace_back(picture->GetSetting().GetEffect().GetPictureSeconds(),
                                      picture->GetSetting().GetEffect().GetTransitionSeconds());
    ApplyChangedDefaults(project, changed);

    SettingsSaveResult result;
    if ((changed.pictureSeconds || changed.transitionSeconds) && project.IsOverSizeLimit()) {
        effect.SetPictureSeconds(oldPictureSeconds);
        effect.SetTransitionSeconds(oldTransitionSeconds);
        values.pictureSelection = SecondsSelection(oldPictureSeconds, SettingsValues::kMaxPictureSeconds);
        values.transitionSelection =
            SecondsSelection(oldTransitionSeconds, SettingsValues::kMaxTransitionSeconds);
        std::size_t i = 0;
        for (const auto& slideshow : project.GetSlideshows()) {
            for (const auto& picture : slideshow->GetPictures()) {
                if (i >= ownDurations.size()) break;
                picture->GetSetting().GetEffect().SetPictureSeconds(ownDurations[i].first);
                picture->GetSetting().GetEffect().SetTransitionSeconds(ownDurations[i].second);
                ++i;
            }
            slideshow->UpdateTimes();
        }
        project.UpdateProjectSize();
        result.durationsTakenBack = true;
    }

    ui::PostMessage(ui::WM_PROJECT_SIZE_CHANGED);
    result.preferencesWritten = project.WritePreferences();
    ui::PostMessage(ui::WM_ASPECT_CHANGED);
    return result;
}
