#pragma once

#include <array>

#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/slider.h>
#include <wx/textctrl.h>

#include "controls/tab_page.h"
#include "editor/canvas/adjust_sliders.h"
#include "editor/canvas/display_effect_choices.h"

// The three pages the photo editor builds with its dialog and never shows: they stay hidden
// children of the dialog for its whole life.

namespace editor {

/// Template 237: brightness, contrast ("Saturation") and soften/sharpen sliders over the
/// canvas.
class CAdjustPage : public CTabPage {
public:
    static constexpr int kTemplateId = 237;
    enum ControlId : int {
        kBrightness = 1114,
        kSaturation = 1115,
        kSharpness = 1116,
    };

    /// The canvas and the host must outlive the page.
    CAdjustPage(wxWindow* parent, CPictureCanvas& canvas, PictureEditHost& host);

    wxSlider* Slider(AdjustSliders::Slider slider) const { return m_sliders[slider]; }
    const AdjustSliders& Rules() const { return m_rules; }

private:
    AdjustSliders m_rules;
    std::array<wxSlider*, 3> m_sliders = {};
};

/// Template 236: the picture's motion effect and display time ("Display"), its transition
/// and transition time ("Transform").
class CDisplayEffectPage : public wxPanel {
public:
    static constexpr int kTemplateId = 236;
    /// Our own ids: the template's are not known.
    enum ControlId : int {
        kDisplayGroup = 1301,
        kDisplayEffect = 1302,
        kDisplayTime = 1303,
        kTransformGroup = 1304,
        kTransformEffect = 1305,
        kTransformTime = 1306,
    };

    /// The host must outlive the page; the lists show its picture's effect.
    CDisplayEffectPage(wxWindow* parent, PictureEditHost& host);

    wxChoice* List(DisplayEffectChoices::List list) const { return m_lists[list]; }

private:
    PictureEditHost& m_host;
    DisplayEffectChoices m_rules;
    std::array<wxChoice*, 4> m_lists = {};
};

/// Template 234: a list, "Add ArtFont", "Del ArtFont", "Font" and an edit box, with no
/// handlers.
class CArtFontPage : public wxPanel {
public:
    static constexpr int kTemplateId = 234;
    /// Our own ids: the template's are not known.
    enum ControlId : int {
        kList = 1311,
        kAdd = 1312,
        kDelete = 1313,
        kFont = 1314,
        kEdit = 1315,
    };

    explicit CArtFontPage(wxWindow* parent);
};

}  // namespace editor
