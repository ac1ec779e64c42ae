/*
 * Lays out the music page and turns its buttons into calls on the track list, the preview pane and
 * the project's audio. Construction has a fixed order: the controls are created, placed and
 * filled, and the handlers are bound last. The music commands first stop sound and preview through
 * StopPreviewAndMusic, act on the track list, then settle whether the preview buttons may be
 * pressed. While a preview runs, the music buttons are off and a timer polls for its end; once a
 * track plays, the preview buttons stay off until another music command turns them on.
 */
#include "app/pages/music_page.h"

#include <wx/statbox.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "app/music/music_layout.h"
#include "app/pages/audio_track_list.h"
#include "app/pages/page_keys.h"
#include "app/pages/project_tree.h"
#include "app/pages/slideshow_preview.h"
#include "controls/image_button.h"
#include "controls/resource_bitmaps.h"
#include "controls/resource_ids.h"
#include "controls/skin_library.h"
#include "model/project_manager.h"
#include "render/previews.h"

namespace {

wxRect ToWxRect(const draw::IRect& rect) {
    return {rect.x, rect.y, rect.width, rect.height};
}

// The slideshow commands of the other pages, kept here hidden: their bitmaps (hover, normal,
// pressed), tooltips and places.
struct SlideshowButton {
    // The id also gives the button its place in GetButton. The row's index ties it to the same
    // element of m_slideshowButtons, so the table and that array must keep the same length.
    int id;
    int hover, normal, pressed;
    const char* tooltip;
    int x;
};
constexpr SlideshowButton kSlideshowButtons[] = {
    {CMusicPage::kAddSlideshowId, 183, 181, 182, "Add Slideshow", 22},
    {CMusicPage::kDeleteSlideshowId, 185, 186, 187, "Delete Slideshow", 72},
    {CMusicPage::kMoveSlideshowUpId, 188, 189, 190, "Move Up Slideshow", 122},
    {CMusicPage::kMoveSlideshowDownId, 191, 192, 193, "Move Down Slideshow", 172},
};

// Captions and tooltips are matched by index with kMusicButtonIds and music::MusicButtonRect. A
// new or moved button has to change in each of them, or a button gets another one's text or place.
constexpr const char* kMusicCaptions[] = {"Add", "Del", "Up", "Down", "Play Music", "Stop Music Play"};
constexpr const char* kMusicTooltips[] = {"Add music file",          "Delete music file",
                                          "Move music file up",      "Move music file down",
                                          "Play the selected music", "Stop playing music"};

}  // namespace

CMusicPage::CMusicPage(wxWindow* parent, CProjectManager& project)
    : wxPanel(parent, kTemplateId, wxDefaultPosition, wxSize(kWidth, kHeight), wxTAB_TRAVERSAL),
      m_project(project),
      m_timer(this, kButtonTimerId) {
    // The page's places were made for an 8-point dialog font; its controls take it too.
    SetFont(wxFont(wxFontInfo(8).FaceName("Liberation Sans")));
    // The three steps depend on each other: LayoutControls sizes windows that CreateControls made,
    // and InitControls fills them once they have their places.
    CreateControls();
    LayoutControls();
    skin::RemoveWindowSkin(this);
    skin::SetWindowSkin(this, "back");
    InitControls();

    Bind(wxEVT_CHAR_HOOK, &CMusicPage::OnCharHook, this);
    Bind(
        wxEVT_TIMER, [this](wxTimerEvent&) { OnTimer(); }, kButtonTimerId);
    // Slideshows can be deleted on another page while this one is hidden, so the pane is told to
    // let go of a vanished one whenever the page appears.
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        if (event.IsShown()) {
            m_preview->ForgetGoneSlideshow();
            m_tree->SetFocus();
        }
        event.Skip();
    });
    // GetButton returns null for an id it does not know and the loop uses its result unchecked, so
    // each id listed here must belong to a button made in CreateControls.
    const std::pair<int, void (CMusicPage::*)()> commands[] = {
        {kAddMusicId, &CMusicPage::OnAddMusic},
        {kDeleteMusicId, &CMusicPage::OnDeleteMusic},
        {kMoveUpId, &CMusicPage::OnMoveMusicUp},
        {kMoveDownId, &CMusicPage::OnMoveMusicDown},
        {kPlayMusicId, &CMusicPage::OnPlayMusic},
        {kStopMusicId, &CMusicPage::OnStopMusic},
        {kPreviewSlideshowId, &CMusicPage::OnPreviewSlideshow},
        {kStopPreviewId, &CMusicPage::OnStopPreview},
    };
    // The handler is copied into the lambda because the table is local and ends with the
    // constructor.
    for (const auto& [id, handler] : commands)
        GetButton(id)->Bind(wxEVT_BUTTON, [this, handler = handler](wxCommandEvent&) { (this->*handler)(); });
    // Set after InitControls, so the first Rebuild of the tree does not reach OnTreeSelChanged.
    m_tree->SetSelectionHandler([this](TreeNodeRef) { OnTreeSelChanged(); });
}

CMusicPage::~CMusicPage() {
    m_timer.Stop();
}

// The controls are children of the page, which destroys them with itself; the members are plain
// pointers that own nothing. The order of creation is also the order in which Tab visits them.
void CMusicPage::CreateControls() {
    m_paneFrame = new wxStaticBox(this, kPaneFrameId, wxString());
    for (std::size_t i = 0; i < m_slideshowButtons.size(); ++i)
        m_slideshowButtons[i] = new CImageButton(this, kSlideshowButtons[i].id);
    // The tree takes ownership of an adapter over the project; the project itself must outlive the
    // page.
    m_tree = new CProjectTree(this, kTreeId, wxDefaultPosition, wxDefaultSize,
                              std::make_unique<ProjectManagerTreeProject>(m_project));
    m_preview = new CSlideshowPreview(this, kPreviewPaneId, m_project, wxDefaultPosition, wxDefaultSize);
    m_previewButton = new CImageButton(this, kPreviewSlideshowId, "Preview Slideshow");
    m_stopPreviewButton = new CImageButton(this, kStopPreviewId, "Stop Preview");
    for (std::size_t i = 0; i < m_musicButtons.size(); ++i)
        m_musicButtons[i] = new CImageButton(this, kMusicButtonIds[i], kMusicCaptions[i]);
    m_trackList = new CAudioTrackList(this, kTrackListId, m_project);
}

void CMusicPage::LayoutControls() {
    const wxColour key = ResourceKeyColour();
    // These four are placed like the others but hidden, and InitControls disables them too.
    for (std::size_t i = 0; i < m_slideshowButtons.size(); ++i) {
        const SlideshowButton& spec = kSlideshowButtons[i];
        CImageButton* button = m_slideshowButtons[i];
        button->SetBitmaps(spec.hover, key, spec.normal, key, spec.pressed, key);
        button->SetTooltipText(spec.tooltip);
        button->SetHoverCursor(res::kHandCursor);
        button->SetSize(spec.x, 17, 25, 25);
        button->Hide();
    }
    m_tree->SetSize(8, 57, 202, 361);
    PlacePreview();
    m_previewButton->SetTooltipText("Play slideshow preview");
    m_previewButton->SetHoverCursor(res::kHandCursor);
    m_previewButton->SetSize(680, 15, 100, 24);
    m_stopPreviewButton->SetTooltipText("Stop slideshow preview");
    m_stopPreviewButton->SetHoverCursor(res::kHandCursor);
    m_stopPreviewButton->SetSize(680, 45, 100, 24);
    // The rectangle comes from the index, so button 0 (Add) takes the first place and button 5
    // (Stop Music Play) the last.
    for (std::size_t i = 0; i < m_musicButtons.size(); ++i) {
        m_musicButtons[i]->SetTooltipText(kMusicTooltips[i]);
        m_musicButtons[i]->SetHoverCursor(res::kHandCursor);
        m_musicButtons[i]->SetSize(ToWxRect(music::MusicButtonRect(static_cast<int>(i))));
    }
    m_trackList->SetSize(230, 260, 600, 160);
}

// Frame and pane are both worked out from the same aspect ratio, read afresh at each call. Move
// them together, or the pane no longer sits within its frame.
void CMusicPage::PlacePreview() {
    const int aspect = m_project.GetPreferences().m_aspectRatio;
    m_paneFrame->SetSize(ToWxRect(music::PreviewFrameRect(aspect)));
    m_preview->SetSize(ToWxRect(music::PreviewPaneRect(aspect)));
}

void CMusicPage::InitControls() {
    m_tree->Init();
    m_tree->Rebuild();
    m_tree->EnableContextMenu(false);
    for (CImageButton* button : m_slideshowButtons) button->Enable(false);
    m_trackList->InitColumns();
    // Comes after LayoutControls, when the pane already has the size for the current aspect ratio.
    m_preview->CreateRequest();
}

// Looks through both button arrays after the two single buttons. The hidden slideshow buttons are
// found as well.
CImageButton* CMusicPage::GetButton(int id) const {
    if (id == kPreviewSlideshowId) return m_previewButton;
    if (id == kStopPreviewId) return m_stopPreviewButton;
    for (CImageButton* button : m_musicButtons)
        if (button->GetId() == id) return button;
    for (CImageButton* button : m_slideshowButtons)
        if (button->GetId() == id) return button;
    return nullptr;
}

// --- MusicMainPage ---

void CMusicPage::RebuildProjectTree() {
    m_tree->Rebuild();
    // The rebuild may follow a deletion, so the slideshow in the pane may no longer be in the
    // project.
    m_preview->ForgetGoneSlideshow();
}

wxWindow* CMusicPage::GetProjectTreeWindow() {
    return m_tree;
}

void CMusicPage::FillTrackList() {
    m_trackList->Fill();
}

void CMusicPage::ShowSlideshowPreview(std::shared_ptr<CSlideshow> slideshow) {
    if (!slideshow) return;
    // The pane works with indexes, so the slideshow is looked up by identity: the project's third
    // one becomes ShowSlideshow(2). An equal copy does not match, and without a match the pane
    // keeps what it shows.
    for (int i = 0; i < m_project.GetSlideshowCount(); ++i)
        if (m_project.GetSlideshow(i) == slideshow) {
            m_preview->ShowSlideshow(i);
            return;
        }
}

void CMusicPage::RelayoutPreview() {
    // The new size must be set before the request is renewed. The whole page is then repainted,
    // since a smaller frame uncovers background that the old one had covered.
    PlacePreview();
    m_preview->ResetRequest();
    Refresh();
}

// --- handlers ---

void CMusicPage::StopPreviewAndMusic() {
    // The track list is changed only after this has run, so no music or preview is playing from
    // the list while tracks are added, moved or deleted.
    m_project.StopAudio();
    StopPreview();
    // The still picture takes the stopped preview's place.
    m_preview->ShowIdle();
}

void CMusicPage::EnableMusicButtons(bool enable) {
    // Includes Stop Music, so during a preview Stop Preview is the button that ends it.
    for (CImageButton* button : m_musicButtons) button->Enable(enable);
}

void CMusicPage::EnablePreviewButtons(bool enable) {
    m_previewButton->Enable(enable);
    m_stopPreviewButton->Enable(enable);
}

void CMusicPage::OnAddMusic() {
    // The busy cursor lasts until the handler returns, over both the stopping and the adding.
    wxBusyCursor wait;
    StopPreviewAndMusic();
    m_trackList->AddTracks();
    EnablePreviewButtons(true);
}

void CMusicPage::OnDeleteMusic() {
    StopPreviewAndMusic();
    m_trackList->DeleteTrack();
    // An earlier OnPlayMusic may have turned the preview buttons off. The music is stopped by now,
    // so they are given back; adding and moving tracks do the same.
    EnablePreviewButtons(true);
}

void CMusicPage::OnMoveMusicUp() {
    StopPreviewAndMusic();
    m_trackList->MoveUp();
    EnablePreviewButtons(true);
}

void CMusicPage::OnMoveMusicDown() {
    StopPreviewAndMusic();
    m_trackList->MoveDown();
    EnablePreviewButtons(true);
}

void CMusicPage::OnPlayMusic() {
    StopPreviewAndMusic();
    if (m_trackList->Play() == 0) {
        // Nothing plays (no track chosen, or it cannot be played): the preview is free.
        EnablePreviewButtons(true);
        return;
    }
    // Nothing here turns these on again when the track reaches its end; the next music command
    // does.
    EnablePreviewButtons(false);
    // With no preview running, the first tick, after 500 ms, enables the music buttons and stops
    // the timer.
    m_timer.Start(500);
}

void CMusicPage::OnStopMusic() {
    StopPreviewAndMusic();
    EnablePreviewButtons(true);
}

void CMusicPage::OnPreviewSlideshow() {
    // Polls ten times a second for the end of the preview. If StartPreview starts nothing, the
    // next tick finds no preview and OnTimer gives the music buttons back, so they cannot stay
    // off.
    m_timer.Start(100);
    EnableMusicButtons(false);
    m_preview->StartPreview();
}

void CMusicPage::OnStopPreview() {
    StopPreviewAndMusic();
    // The buttons come back at once. The timer may still be running; its next tick finds no
    // preview and stops it.
    EnableMusicButtons(true);
}

void CMusicPage::OnTreeSelChanged() {
    const int index = m_tree->GetSelectedSlideshow();
    // An index outside the project, such as a negative one or 3 with three slideshows, leaves the
    // pane as it is.
    if (index >= 0 && index < m_project.GetSlideshowCount()) m_preview->ShowSlideshow(index);
}

void CMusicPage::OnTimer() {
    // The timer keeps ticking while the preview runs, so the buttons return within about one
    // interval of its end.
    if (IsPreviewRunning()) return;
    EnableMusicButtons(true);
    m_timer.Stop();
}

void CMusicPage::OnCharHook(wxKeyEvent& event) {
    // Enter and Esc reach only a label being edited in the tree and a focused button.
    HandlePageEnterEsc(event, IsTextControlFocused());
}
