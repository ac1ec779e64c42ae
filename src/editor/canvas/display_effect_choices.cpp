/*
 * Turns the four lists of the display-effect page into values of a picture's effect and back.
 * Entries gives the texts, SelectedEntry maps an effect to a list index, and Choose maps an index
 * to a value that it writes through the host's picture. Effects use their code as the index, while
 * times start at one second and so sit one above theirs.
 */
#include "editor/canvas/display_effect_choices.h"

#include "model/name_tables.h"
#include "model/picture_effect.h"
#include "model/picture_item.h"
#include "model/transition.h"

namespace editor {
namespace {

// The last name stands for a random pick and not for a type, so only lower indexes can be shown as
// selected.
constexpr int kRandomTransition = static_cast<int>(TransitionNames.size()) - 1;

std::vector<std::string> Seconds(int count) {
    std::vector<std::string> texts;
    for (int s = 1; s <= count; ++s) texts.push_back(std::to_string(s) + " Sec");
    return texts;
}

// With a count of 60, 3 seconds gives entry 2, while 0 and 61 give -1.
int SecondsEntry(int seconds, int count) {
    return seconds >= 1 && seconds <= count ? seconds - 1 : -1;
}

}  // namespace

std::vector<std::string> DisplayEffectChoices::Entries(List list) {
    switch (list) {
        case kDisplayEffect:
            return {MotionEffectNames.begin(), MotionEffectNames.end()};
        case kDisplayTime:
            return Seconds(kMaxDisplaySeconds);
        case kTransformEffect:
            return {TransitionNames.begin(), TransitionNames.end()};
        case kTransformTime:
            return Seconds(kMaxTransformSeconds);
    }
    return {};
}

int DisplayEffectChoices::SelectedEntry(List list, const CPictureEffect& effect) {
    switch (list) {
        case kDisplayEffect: {
            const int code = effect.GetMotionEffect();
            // The random entry is never reported as selected, because Choose stores the effect
            // that was drawn and not the random code.
            return code >= 0 && code < kMotionEffectRandom ? code : -1;
        }
        case kDisplayTime:
            return SecondsEntry(effect.GetPictureSeconds(), kMaxDisplaySeconds);
        case kTransformEffect: {
            const int type = effect.GetTransition().GetType();
            return type >= 0 && type < kRandomTransition ? type : -1;
        }
        case kTransformTime:
            return SecondsEntry(effect.GetTransitionSeconds(), kMaxTransformSeconds);
    }
    return -1;
}

bool DisplayEffectChoices::Choose(List list, int index) {
    CPictureItem* picture = m_host.GetPicture();
    // The bound comes from the list's own texts, so the switch below only meets indexes that have
    // an entry.
    if (!picture || index < 0 || index >= static_cast<int>(Entries(list).size())) return false;
    CPictureEffect& effect = picture->GetEffect();
    switch (list) {
        case kDisplayEffect:
            // "random" draws among every moving effect, as a random motion kind does.
            effect.SetMotionEffect(index == kMotionEffectRandom ? RandomMotionEffect(kMotionKindPanZoomRotate)
                                                                : index);
            break;
        case kDisplayTime:
            effect.SetPictureSeconds(index + 1);
            break;
        case kTransformEffect:
            // Unlike the motion effect, a random index is not resolved here but handed on as it
            // is.
            effect.SetTransition(NewTransitionOfType(index));
            break;
        case kTransformTime:
            effect.SetTransitionSeconds(index + 1);
            break;
    }
    m_host.MarkPictureModified();
    // Only the two time lists alter how long the picture lasts, so an effect choice skips the
    // recount.
    if (list == kDisplayTime || list == kTransformTime) m_host.PictureTimesChanged();
    return true;
}

}  // namespace editor
