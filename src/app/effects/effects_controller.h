#pragma once

#include <memory>
#include <string>

#include "render/preview_requests.h"

class CProjectManager;
class CSlideshow;
class CTransition;

/// The storyboard strip as the effects page uses it. Each Apply does nothing while no
/// slideshow is bound; `selectedOnly` limits it to the strip's selected pictures.
class EffectsStrip {
public:
    virtual ~EffectsStrip() = default;
    virtual void SetSlideshow(std::shared_ptr<CSlideshow> slideshow) = 0;
    virtual void ClearSlideshow() = 0;
    virtual void ApplyMotionKind(bool selectedOnly, int motionKind) = 0;
    virtual void ApplyPictureDuration(bool selectedOnly, int seconds) = 0;
    virtual void ApplyTransition(bool selectedOnly, const CTransition& preset) = 0;
    virtual void ApplyTransitionDuration(bool selectedOnly, int seconds) = 0;
};

/// The effects page's windows as the controller reads and drives them.
class EffectsPageView {
public:
    virtual ~EffectsPageView() = default;
    /// The preset list's selection mark (the item last clicked or moved to), -1 for none.
    virtual int GetSelectionMark() const = 0;
    /// The preset list's selected item, -1 for none.
    virtual int GetSelectedPreset() const = 0;
    /// The selections of the motion kind and display seconds combos (-1 for none).
    virtual int GetMotionKindSelection() const = 0;
    virtual int GetDisplaySecondsSelection() const = 0;
    /// What the transition seconds combo shows, an entry or typed text.
    virtual std::string GetTransitionSecondsText() const = 0;
    /// Rebuilds the page's project tree.
    virtual void RebuildProjectTree() = 0;
};

/// The preview thread as the page reaches it.
class EffectsPreviewer {
public:
    virtual ~EffectsPreviewer() = default;
    virtual bool IsStopping() const = 0;
    /// Stops any running preview and returns when it has ended.
    virtual void Stop() = 0;
    /// Starts a transition preview of the request into the page's preview; 0 started.
    virtual int Start(TransitionPreviewRequest& request) = 0;
};

/// What the effects page decides: the preview request and when a preview starts, the "Apply
/// to ..." commands on the strip, "Transition Effect Custom", the slideshow the tree picks and
/// what follows a change of the storyboard. The messages go through the user interface
/// (WM_PROJECT_SIZE_CHANGED and WM_SELECT_SLIDESHOW to the main window, which hands the
/// latter to the slideshow page's tree). User-interface thread only.
class EffectsController {
public:
    /// The combos' entries at start-up.
    struct Entries {
        int motionKind = 0;
        int displaySeconds = 0;
        int transitionSeconds = 0;
    };

    EffectsController(CProjectManager& project, EffectsPageView& view, EffectsStrip& strip,
                      EffectsPreviewer& previewer, const std::string& programFolder);

    /// The entries that show the project defaults (the nearest one for a default outside a
    /// list).
    Entries DefaultEntries() const;

    /// The request's start-up values (the project's TV standard, 4:3, the two sample pictures,
    /// no motion, no transition, the default transition seconds); stops any preview.
    void InitRequest();

    /// Previews the marked preset with the combos' values; nothing without a mark or while a
    /// preview is being stopped. The Random preset previews a concrete one drawn anew.
    void PreviewSelectedTransition();

    void ApplyMotionKind(bool selectedOnly);
    /// Sets the display seconds, then as OnStoryboardChanged.
    void ApplyPictureDuration(bool selectedOnly);
    /// The selected preset to the pictures; nothing without a selected preset.
    void ApplyTransition(bool selectedOnly);
    /// Sets the transition seconds, then as OnStoryboardChanged.
    void ApplyTransitionDuration(bool selectedOnly);

    /// Runs the marked preset's settings dialog; without a mark says "No select Transtion
    /// Effect in list!".
    void TransitionCustom();

    /// The user picked slideshow `index` in the tree: a valid index other than the current one
    /// becomes current and the strip shows it; any valid index then posts WM_SELECT_SLIDESHOW
    /// with the current index.
    void OnSlideshowSelChanged(int index);

    /// Recounts the project's size, posts WM_PROJECT_SIZE_CHANGED, rebuilds the tree.
    void OnStoryboardChanged();

    /// After the aspect ratio changed: stops any preview; the request takes the project's TV
    /// standard again and 4:3.
    void ResetPreview();

    /// The transition seconds the combo gives: its leading number within 0..10, else the last
    /// value that was valid.
    int TransitionSeconds();

    const TransitionPreviewRequest& Request() const { return m_request; }

private:
    CProjectManager& m_project;
    EffectsPageView& m_view;
    EffectsStrip& m_strip;
    EffectsPreviewer& m_previewer;
    std::string m_programFolder;
    TransitionPreviewRequest m_request;
    int m_lastTransitionSeconds = 0;
};
