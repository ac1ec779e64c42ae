#pragma once

#include <string>

class CProjectManager;

/// What the Settings dialog's two pages show: the "Normal" page's working folder and aspect
/// ratio, the "Option" page's three check boxes and two duration lists.
struct SettingsValues {
    /// The longest picture and transition durations the lists offer (from 1 second).
    static constexpr int kMaxPictureSeconds = 60;
    static constexpr int kMaxTransitionSeconds = 10;

    std::string workingFolder;
    /// 0 "4:3" checked, 1 "16:9" checked, -1 neither.
    int aspect = 0;
    bool loopAudio = false;
    bool randomTransition = false;
    bool randomImageEffect = false;
    /// The list positions (seconds - 1), -1 without a selection.
    int pictureSelection = -1;
    int transitionSelection = -1;

    friend bool operator==(const SettingsValues&, const SettingsValues&) = default;
};

/// The position a duration list of 1 to `maxSeconds` seconds selects for `seconds`: the
/// nearest entry, so a value outside the list (a hand-edited preferences file) still
/// selects one and Save never reads a missing selection.
int SecondsSelection(int seconds, int maxSeconds);

/// What the pages show when the dialog opens: the project's working folder, aspect ratio
/// (-1 for a stored value that is neither 0 nor 1), flags and default durations.
SettingsValues ReadSettingsValues(const CProjectManager& project);

/// What Save did beyond applying the values.
struct SettingsSaveResult {
    /// The new durations would have taken the project above the size limit: the old ones
    /// were put back (and are in `values`, for the lists to show).
    bool durationsTakenBack = false;
    /// WritePreferences' result: 0 written, -1 not (the log has why).
    int preferencesWritten = 0;
};

/// Save: stops a running preview (a slideshow preview reads the pictures' transitions),
/// then, in this order: a changed working folder with ChangeWorkingFolder and the output
/// folder "<folder>/Output" (an unchanged one keeps the output folder as it is); the aspect ratio (unchanged
/// when neither radio is checked); the loop and random flags; a random flag that changed gives the defaults
/// its motion kind (with a drawn code) or a new transition; the default durations (a list without a selection
/// keeps its value). Only the defaults this Save changed reach the pictures (a changed display time every
/// picture's display time, and so on; nothing when none changed), so each picture's own choices survive the
/// rest. When changed durations take the estimate past the size limit, both go back to what they were (into
/// `values` too), and so does every picture's own. Then WM_PROJECT_SIZE_CHANGED, WritePreferences and
/// WM_ASPECT_CHANGED. User-interface thread.
SettingsSaveResult ApplySettings(CProjectManager& project, SettingsValues& values);
