/*
 * Keeps a still picture of one project slideshow in the pane and plays that slideshow on demand.
 * ShowSlideshow records the slideshow twice, as an index and as a weak pointer, and StartPreview
 * and ForgetGoneSlideshow go on only while both still name the same object. StartPreview also
 * needs a request, so CreateRequest or ResetRequest has to run before it. Showing, resetting and
 * forgetting stop music and preview first.
 */
#include "app/pages/slideshow_preview.h"

#include "app/music/preview_canvas.h"
#include "model/picture_item.h"
#include "model/project_manager.h"
#include "model/slideshow.h"
#include "platform/sys/log.h"
#include "render/preview_requests.h"
#include "render/previews.h"

CSlideshowPreview::CSlideshowPreview(wxWindow* parent, wxWindowID id, CProjectManager& project,
                                     const wxPoint& pos, const wxSize& size)
    : PreviewPane(parent, id, pos, size), m_project(project) {
    // Black until a slideshow is shown.
    SetIdlePicture(image::Raster::Create(music::kPaneWidth, music::PaneHeight(music::kAspect4x3),
                                         image::PixelFormat::kBgr24));
}

CSlideshowPreview::~CSlideshowPreview() = default;

int CSlideshowPreview::Aspect() const {
    return m_project.GetPreferences().m_aspectRatio;
}

void CSlideshowPreview::StopPreviewAndMusic() {
    m_project.StopAudio();
    StopPreview();
}

void CSlideshowPreview::CreateRequest() {
    auto request = std::make_unique<SlideshowPreviewRequest>();
    request->tvStandard = m_project.GetDefaults().GetTvStandard();
    request->slideshow = nullptr;
    request->notifyWindow = nullptr;
    request->background = 0xFF000000;
    request->width = music::kPaneWidth;
    request->height = music::PaneHeight(Aspect());
    m_request = std::move(request);
}

void CSlideshowPreview::ResetRequest() {
    StopPreviewAndMusic();
    CreateRequest();
    // m_shown outlives the reset, so the same slideshow comes back with a picture fitted to the
    // new aspect ratio. It is -1 before the first show, and may lie past the end once slideshows
    // were removed.
    if (m_shown >= 0 && m_shown < m_project.GetSlideshowCount()) ShowSlideshow(m_shown);
}

int CSlideshowPreview::ShowSlideshow(int index) {
    if (m_project.GetSlideshowCount() == 0) return 1;
    StopPreviewAndMusic();
    const std::shared_ptr<CSlideshow> slideshow = m_project.GetSlideshow(index);
    // By now playback has stopped, yet m_shown and the idle picture still belong to the slideshow
    // shown before. With an empty project the return above comes sooner and stops nothing.
    if (index < 0 || !slideshow) return 1;
    m_shown = index;
    m_shownSlideshow = slideshow;
    m_clip = {0, 0, music::kPaneWidth, music::PaneHeight(Aspect())};

    const std::shared_ptr<CPictureItem> first =
        slideshow->GetPictureCount() > 0 ? slideshow->GetPicture(0) : nullptr;
    music::PreviewCanvas canvas = music::MakePreviewCanvas(
        first ? first->GetWorkingCopyPath() : std::string(), m_clip.width, m_clip.height);
    if (first && !canvas.error.empty())
        WriteLog("Preview picture " + first->GetWorkingCopyPath() + " not shown: " + canvas.error);
    m_placed = canvas.placed;
    SetIdlePicture(std::move(canvas.canvas));
    ShowIdle();
    return 0;
}

void CSlideshowPreview::ForgetGoneSlideshow() {
    if (m_shown < 0) return;
    const std::shared_ptr<CSlideshow> shown = m_shownSlideshow.lock();
    // The index alone is not enough: with slideshow 2 shown and slideshow 0 deleted, index 2 holds
    // another slideshow or none, and the pointers differ.
    if (shown && m_project.GetSlideshow(m_shown) == shown) return;
    StopPreviewAndMusic();
    m_shown = -1;
    m_shownSlideshow.reset();
    m_clip = m_placed = {};
    SetIdlePicture(
        image::Raster::Create(music::kPaneWidth, music::PaneHeight(Aspect()), image::PixelFormat::kBgr24));
    ShowIdle();
}

int CSlideshowPreview::StartPreview() {
    const std::shared_ptr<CSlideshow> slideshow = m_project.GetSlideshow(m_shown);
    // A slideshow without pictures has nothing to play, nor music under it.
    if (m_shown < 0 || !slideshow || slideshow != m_shownSlideshow.lock() || !m_request ||
        slideshow->GetPictureCount() == 0)
        return 1;
    // The request borrows a raw pointer just for this call; the local shared_ptr keeps the
    // slideshow alive during it.
    m_request->slideshow = slideshow.get();
    const int result = StartSlideshow(*m_request);
    // The preview took the pictures it plays; the request keeps no pointer that may go.
    m_request->slideshow = nullptr;
    return result;
}
