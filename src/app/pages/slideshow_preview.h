#pragma once

#include <memory>

#include "app/music/music_layout.h"
#include "app/pages/preview_pane.h"

class CProjectManager;
class CSlideshow;
struct SlideshowPreviewRequest;

/// The music page's preview pane: the chosen slideshow's first picture fitted on black
/// (224 x 168 for 4:3, 224 x 126 for 16:9), and that slideshow played as a preview with the
/// project's music. Its request names no window; the frames go to the pane's presenter,
/// which lives as long as the pane, and the preview copies the request when it starts, so
/// renewing the request takes nothing from a running preview thread. User-interface thread only.
class CSlideshowPreview final : public PreviewPane {
public:
    CSlideshowPreview(wxWindow* parent, wxWindowID id, CProjectManager& project, const wxPoint& pos,
                      const wxSize& size);
    ~CSlideshowPreview() override;

    /// Makes the pane's request: the project's TV standard, no slideshow, no window, opaque
    /// black, the frame size of the preferences' aspect ratio.
    void CreateRequest();
    /// Stops music and previews, renews the request for the aspect ratio now chosen, and
    /// shows the slideshow shown before again when it is still there.
    void ResetRequest();
    /// Stops music and previews and shows slideshow `index`'s first picture: 0 when shown,
    /// 1 when there is nothing to show (no slideshow, an index outside). A slideshow
    /// without pictures or a picture that cannot be read shows black.
    int ShowSlideshow(int index);
    /// Plays the slideshow shown as a preview with the project's music; 0 when it started,
    /// 1 when nothing was shown, the slideshow has no pictures, or the preview refused to start.
    int StartPreview();
    /// After the project's slideshows changed (a new or opened project): when the slideshow
    /// shown is no longer the project's at its place, stops music and previews and shows
    /// black with nothing shown, so that Preview never plays another slideshow than the
    /// picture shows.
    void ForgetGoneSlideshow();

    // --- What the tests look at ---
    int GetShownSlideshow() const { return m_shown; }
    const SlideshowPreviewRequest* GetRequest() const { return m_request.get(); }
    /// The visible part of the canvas; all 0 until a slideshow is shown.
    const draw::IRect& GetClipRect() const { return m_clip; }
    /// Where the picture was drawn in the canvas; all 0 when it was not.
    const draw::IRect& GetPlacedPicture() const { return m_placed; }

private:
    int Aspect() const;
    void StopPreviewAndMusic();

    CProjectManager& m_project;
    int m_shown = -1;
    std::weak_ptr<CSlideshow> m_shownSlideshow;
    draw::IRect m_clip;
    draw::IRect m_placed;
    std::unique_ptr<SlideshowPreviewRequest> m_request;
};
