#pragma once

#include <string>
#include <vector>

#include "editor/canvas/picture_edit_host.h"

class CPictureEffect;

namespace editor {

/// The display-effect page's four lists without their window: "Display effect" (the motion
/// effects), "Display time" (1 to 60 seconds), "Transform effect" (the transitions) and
/// "Transform time" (1 to 10 seconds), the entry a picture's effect selects in each, and what
/// a choice writes into it.
class DisplayEffectChoices {
public:
    enum List { kDisplayEffect = 0, kDisplayTime = 1, kTransformEffect = 2, kTransformTime = 3 };
    static constexpr int kMaxDisplaySeconds = 60;
    static constexpr int kMaxTransformSeconds = 10;

    /// The texts of a list: the motion-effect names by code (the last, "random", draws one),
    /// "1 Sec" and up, the transition names by type (the last, "random", draws one).
    static std::vector<std::string> Entries(List list);
    /// The entry of a list that the effect stands at; -1 when its value has no entry (a
    /// display time of 0 or over 60 seconds, say).
    static int SelectedEntry(List list, const CPictureEffect& effect);

    /// The host must outlive the choices.
    explicit DisplayEffectChoices(PictureEditHost& host) : m_host(host) {}

    /// Entry `index` of a list was chosen: its value goes into the picture's effect (a new
    /// transition of the type with random parameters, a motion effect or a time), the picture
    /// is marked modified, a time change has the slideshow count its times again, and true is
    /// returned. An index outside the list, or no picture, changes nothing.
    bool Choose(List list, int index);

private:
    PictureEditHost& m_host;
};

}  // namespace editor
