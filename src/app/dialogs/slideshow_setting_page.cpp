/*
 * Builds a panel at fixed pixel positions whose commands work on the project at once, with no Save
 * step. Changes to the duration and the music mark the project modified and then refill the
 * affected control from it. The list box mirrors the audio tracks of slideshow 0 in order, so a
 * list index serves directly as a track index, and the refill after each change keeps the two in
 * step. The total time comes from the current slideshow instead.
 */
#include "app/dialogs/slideshow_setting_page.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/dialogs/effect_setting_dialog.h"
#include "controls/image_button.h"
#include "controls/resource_ids.h"
#include "controls/wx_text.h"
#include "model/audio_track.h"
#include "model/project_manager.h"
#include "model/slideshow.h"
#include "platform/ui/messages.h"
#include "platform/ui/ui.h"

namespace {

constexpr int kRow = 24;
const wxColour kKey(res::kKeyRed, res::kKeyGreen, res::kKeyBlue);

}  // namespace

CSlideshowSettingPage::CSlideshowSettingPage(wxWindow* parent, CProjectManager& project)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxSize(kWidth, kHeight)), m_project(project) {
    new wxStaticText(this, wxID_ANY, "Photo Duration:", wxPoint(10, 10 + 4));
    m_pictureSeconds = new wxChoice(this, kPictureSecondsId, wxPoint(110, 10), wxSize(70, -1));
    new wxStaticText(this, wxID_ANY, "Seconds", wxPoint(190, 10 + 4));
    new wxStaticText(this, wxID_ANY, "Total Duration:", wxPoint(10, 10 + kRow + 12));
    m_total = new wxTextCtrl(this, kTotalId, wxString(), wxPoint(10, 10 + 2 * kRow + 8), wxSize(170, -1),
                             wxTE_READONLY);

    const char* const texts[] = {"Add", "Delete", "Play", "Stop"};
    // One index ties the ids, tooltips and bitmaps together: i = 2 gives kPlayId (1003), "Play"
    // and the bitmap kMusicButton + 2. Reordering one of them means reordering all three, and
    // kMusicButtons must not exceed the four texts.
    for (int i = 0; i < res::kMusicButtons; ++i) {
        auto* button =
            new CImageButton(this, kAddId + i, wxString(), wxPoint(10 + i * 34, 160), wxSize(30, 30));
        const int bitmap = res::kMusicButton + i;
        button->SetBitmaps(bitmap, kKey, bitmap, kKey, bitmap, kKey);
        button->SetTooltipText(texts[i]);
    }
    // The four image buttons take steps of 34 pixels from x = 10, so "up" starts at 156 and ends
    // at 206, four pixels before "down" at 210.
    new wxButton(this, kUpId, "up", wxPoint(10 + 4 * 34 + 10, 162), wxSize(50, 26));
    new wxButton(this, kDownId, "down", wxPoint(10 + 4 * 34 + 64, 162), wxSize(50, 26));
    m_tracks = new wxListBox(this, kTracksId, wxPoint(10, 195), wxSize(320, 140));
    auto* effect =
        new CImageButton(this, kTransitionEffectId, "Transition Effect", wxPoint(10, 345), wxSize(64, 25));
    effect->SetTooltipText("Setting Effect");
    effect->SetHoverCursor(res::kHandCursor);
    (new wxButton(this, kResetId, "Reset", wxPoint(90, 345), wxSize(64, 25)))->Hide();

    // Without a slideshow the duration list stays empty, so OnPictureSecondsChosen finds no
    // selection and returns.
    if (m_project.GetSlideshowCount() > 0) {
        for (int s = 1; s <= kMaxPictureSeconds; ++s) m_pictureSeconds->Append(wxString::Format("%d", s));
        const int seconds = m_project.GetDefaults().GetEffect().GetPictureSeconds();
        // Seconds become an index by subtracting 1, held within the list: 5 selects index 4, 0
        // selects "1" and 120 selects "99". SetSelection sends no event, so a clamped value is not
        // written back to the project here.
        m_pictureSeconds->SetSelection(std::clamp(seconds - 1, 0, kMaxPictureSeconds - 1));
        RefreshTotal();
        RefreshTracks(-1);
    }

    // Command events rise from the child controls to the panel, so one table of bindings by id
    // here serves them all.
    Bind(
        wxEVT_CHOICE, [this](wxCommandEvent&) { OnPictureSecondsChosen(); }, kPictureSecondsId);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnAdd(); }, kAddId);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnDelete(); }, kDeleteId);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnPlay(); }, kPlayId);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnStop(); }, kStopId);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnUp(); }, kUpId);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnDown(); }, kDownId);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnTransitionEffect(); }, kTransitionEffectId);
}

// Fractions of a second are dropped and the fields are not padded: 3725 seconds give "1:2:5".
// Without a current slideshow the text is "0:0:0".
void CSlideshowSettingPage::RefreshTotal() {
    const auto slideshow = m_project.GetCurrentSlideshow();
    const int total = slideshow ? static_cast<int>(slideshow->GetTotalSeconds()) : 0;
    char text[40];
    std::snprintf(text, sizeof text, "%d:%d:%d", total / 3600, total / 60 % 60, total % 60);
    m_totalText = text;
    m_total->ChangeValue(ToWx(m_totalText));
}

// Clears first, so the list ends up empty when there is no slideshow. A `select` outside the new
// list, such as -1, leaves nothing selected, so callers may pass count - 1 even for an empty list.
void CSlideshowSettingPage::RefreshTracks(int select) {
    m_tracks->Clear();
    const auto slideshow = m_project.GetSlideshow(0);
    if (!slideshow) return;
    for (const CAudioTrack& track : slideshow->GetAudioTracks()) m_tracks->Append(ToWx(track.GetFileName()));
    if (select >= 0 && select < static_cast<int>(m_tracks->GetCount())) m_tracks->SetSelection(select);
}

void CSlideshowSettingPage::OnPictureSecondsChosen() {
    const int choice = m_pictureSeconds->GetSelection();
    if (choice < 0) return;
    // The index turns back into seconds here: index 4 stores 5.
    m_project.GetDefaults().GetEffect().SetPictureSeconds(choice + 1);
    m_project.SetModified();
    m_project.ApplyDefaultsToAllPictures();
    // Comes after the defaults have been applied to the pictures, so that the total is computed
    // from the new durations.
    RefreshTotal();
    ui::PostMessage(ui::WM_SLIDESHOW_CHANGED, static_cast<std::uintptr_t>(-1));
}

void CSlideshowSettingPage::OnAdd() {
    const auto slideshow = m_project.GetSlideshow(0);
    if (!slideshow) return;
    ui::OpenFilesRequest request;
    request.filter = "Mp3 Files (*.mp3)|*.mp3;*.MP3||";
    request.multiSelect = false;
    request.owner = this;
    const std::vector<std::string> picked = ui::ChooseFilesToOpen(request);
    if (picked.empty()) return;
    // A result of 0 counts as success, and only then is the project marked modified. The list is
    // refilled either way and its last track selected.
    if (slideshow->AddAudio(picked.front(), m_project.GetWorkingFolder()) == 0) m_project.SetModified();
    RefreshTracks(slideshow->GetAudioCount() - 1);
}

void CSlideshowSettingPage::OnDelete() {
    const auto slideshow = m_project.GetSlideshow(0);
    const int index = m_tracks->GetSelection();
    if (!slideshow || index == wxNOT_FOUND) return;
    // The music preview plays copies of the tracks, so a track that sounds may go.
    if (slideshow->RemoveAudio(index) == 0) m_project.SetModified();
    // The same index now holds the track that followed, or the new last one if the end was
    // removed. With three tracks, deleting index 2 selects 1; deleting the only track gives min(0,
    // -1) = -1, no selection.
    RefreshTracks(std::min(index, slideshow->GetAudioCount() - 1));
}

void CSlideshowSettingPage::OnPlay() {
    const auto slideshow = m_project.GetSlideshow(0);
    const int index = m_tracks->GetSelection();
    // The list may have no selection, or the index no track; both end in a null pointer and leave
    // any music that is playing alone.
    const CAudioTrack* track = slideshow && index != wxNOT_FOUND ? slideshow->GetAudio(index) : nullptr;
    if (!track) return;
    // Stops whatever sounds before the single track starts; the list passed on holds a copy of
    // that track.
    m_project.StopAudio();
    m_project.PlayAudio({*track});
}

void CSlideshowSettingPage::OnStop() {
    m_project.StopAudio();
}

void CSlideshowSettingPage::OnUp() {
    const auto slideshow = m_project.GetSlideshow(0);
    const int index = m_tracks->GetSelection();
    // The top track cannot move up, and returning here also keeps the project from being marked
    // modified for nothing.
    if (!slideshow || index == wxNOT_FOUND || index == 0) return;
    slideshow->MoveAudioUp(index);
    m_project.SetModified();
    // The selection follows the moved track, so repeated presses carry the same track further up.
    RefreshTracks(index - 1);
}

void CSlideshowSettingPage::OnDown() {
    const auto slideshow = m_project.GetSlideshow(0);
    const int index = m_tracks->GetSelection();
    // Refuses the last track: with three tracks, index 2 gives 2 + 1 >= 3.
    if (!slideshow || index == wxNOT_FOUND || index + 1 >= slideshow->GetAudioCount()) return;
    slideshow->MoveAudioDown(index);
    m_project.SetModified();
    RefreshTracks(index + 1);
}

void CSlideshowSettingPage::OnTransitionEffect() {
    CEffectSettingDlg dialog(this, m_project);
    dialog.ShowModal();
    // The dialog is given the project itself, so the total is worked out anew whichever way the
    // dialog was closed.
    RefreshTotal();
}
