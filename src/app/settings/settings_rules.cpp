#include "app/settings/settings_rules.h"

#include <algorithm>

#include "model/project_manager.h"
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

SettingsSaveResult ApplySettings(CProjectManager& project, SettingsValues& values) {
    StopPreview();
    CPreferences& preferences = project.GetPreferences();
    CProjectSetting& defaults = project.GetDefaults();
    CPictureEffect& effect = defaults.GetEffect();
    const int oldPictureSeconds = effect.GetPictureSeconds();
    const int oldTransitionSeconds = effect.GetTransitionSeconds();

    // Save always points the output folder back at the working folder's own.
    project.ChangeWorkingFolder(values.workingFolder);
    preferences.m_workingFolder = values.workingFolder;
    defaults.SetOutputFolder(values.workingFolder + "/Output");

    if (values.aspect == 0 || values.aspect == 1) preferences.m_aspectRatio = values.aspect;

    preferences.m_loopAudio = values.loopAudio;
    preferences.m_randomImageEffect = values.randomImageEffect;
    preferences.m_randomTransition = values.randomTransition;
    // The motion kind as well as the code: every picture draws its code from the kind.
    effect.ApplyRandomFlags(values.randomImageEffect, values.randomTransition);

    if (values.pictureSelection >= 0) effect.SetPictureSeconds(values.pictureSelection + 1);
    if (values.transitionSelection >= 0) effect.SetTransitionSeconds(values.transitionSelection + 1);
    project.ApplyDefaultsToAllPictures();

    SettingsSaveResult result;
    if (project.IsOverSizeLimit()) {
        effect.SetPictureSeconds(oldPictureSeconds);
        effect.SetTransitionSeconds(oldTransitionSeconds);
        values.pictureSelection = SecondsSelection(oldPictureSeconds, SettingsValues::kMaxPictureSeconds);
        values.transitionSelection =
            SecondsSelection(oldTransitionSeconds, SettingsValues::kMaxTransitionSeconds);
        project.ApplyDefaultsToAllPictures();
        result.durationsTakenBack = true;
    }

    ui::PostMessage(ui::WM_PROJECT_SIZE_CHANGED);
    result.preferencesWritten = project.WritePreferences();
    ui::PostMessage(ui::WM_ASPECT_CHANGED);
    return result;
}
