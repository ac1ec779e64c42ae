#pragma once

#include <array>

#include <wx/panel.h>
#include <wx/timer.h>

#include "app/pages/main_page.h"

class CAudioTrackList;
class CImageButton;
class CProjectManager;
class CProjectTree;
class CSlideshowPreview;
class wxStaticBox;

/// The music page (template 273): the project tree without its menu, the preview pane with
/// its frame and its two buttons, the six music buttons and the track list of the first
/// slideshow's music. Choosing a slideshow in the tree shows its first picture in the pane;
/// Preview Slideshow plays it there with the music. Music and a preview never play at once:
/// every command stops both first. User-interface thread only.
class CMusicPage final : public wxPanel, public MusicMainPage {
public:
    static constexpr int kTemplateId = 273;
    static constexpr int kWidth = 848;
    static constexpr int kHeight = 428;
    /// Gives the music buttons back once a preview has ended.
    static constexpr int kButtonTimerId = 4097;

    enum ControlId : int {
        kAddMusicId = 1001,
        kDeleteMusicId = 1107,
        kMoveUpId = 1109,
        kPlayMusicId = 1112,
        kTreeId = 1315,
        kAddSlideshowId = 1316,
        kDeleteSlideshowId = 1317,
        kMoveSlideshowUpId = 1318,
        kMoveSlideshowDownId = 1319,
        kPreviewPaneId = 1320,
        kMoveDownId = 1321,
        kStopMusicId = 1322,
        kTrackListId = 1324,
        kPreviewSlideshowId = 1325,
        kStopPreviewId = 1326,
        kPaneFrameId = 1337,
    };
    /// The music buttons in their order.
    static constexpr std::array<int, 6> kMusicButtonIds = {kAddMusicId, kDeleteMusicId, kMoveUpId,
                                                           kMoveDownId, kPlayMusicId,   kStopMusicId};

    CMusicPage(wxWindow* parent, CProjectManager& project);
    ~CMusicPage() override;

    // --- MusicMainPage: what the main window calls ---

    wxWindow* GetWindow() override { return this; }
    void RebuildProjectTree() override;
    wxWindow* GetProjectTreeWindow() override;
    /// CAudioTrackList::Fill.
    void FillTrackList() override;
    /// The pane shows that slideshow, by its index in the project; nothing for one that is
    /// not the project's.
    void ShowSlideshowPreview(std::shared_ptr<CSlideshow> slideshow) override;
    /// Places the pane and its frame for the aspect ratio now chosen and renews its request.
    void RelayoutPreview() override;

    // --- The page's handlers ---

    void OnAddMusic();
    void OnDeleteMusic();
    void OnMoveMusicUp();
    void OnMoveMusicDown();
    void OnPlayMusic();
    void OnStopMusic();
    void OnPreviewSlideshow();
    void OnStopPreview();
    void OnTreeSelChanged();
    void OnTimer();
    /// The project's music stops, then any preview (returning once its thread has ended).
    void StopPreviewAndMusic();

    // --- Its windows, for the tests ---

    CProjectTree* GetTree() const { return m_tree; }
    CSlideshowPreview* GetPreview() const { return m_preview; }
    CAudioTrackList* GetTrackList() const { return m_trackList; }
    wxStaticBox* GetPaneFrame() const { return m_paneFrame; }
    /// A button of the page by its id; null for another id.
    CImageButton* GetButton(int id) const;
    bool IsButtonTimerRunning() const { return m_timer.IsRunning(); }

private:
    void CreateControls();
    void LayoutControls();
    void PlacePreview();
    void InitControls();
    void EnableMusicButtons(bool enable);
    void EnablePreviewButtons(bool enable);
    void OnCharHook(wxKeyEvent& event);

    CProjectManager& m_project;
    wxStaticBox* m_paneFrame = nullptr;
    std::array<CImageButton*, 4> m_slideshowButtons{};
    std::array<CImageButton*, 6> m_musicButtons{};
    CImageButton* m_previewButton = nullptr;
    CImageButton* m_stopPreviewButton = nullptr;
    CProjectTree* m_tree = nullptr;
    CSlideshowPreview* m_preview = nullptr;
    CAudioTrackList* m_trackList = nullptr;
    wxTimer m_timer;
};
