/*
 * Shows a still picture in the preview pane and, once a transition has started, polls with a timer
 * until the pane no longer shows it, then brings the still picture back. The constructor and a
 * queued window message both go through ResetPicture, which reads the picture from disk again.
 * Start and OnEndWatch share the timer, which a successful start sets going and the first tick
 * without a preview stops.
 */
#include "app/pages/transition_preview.h"

#include "app/effects/effects_rules.h"
#include "platform/draw/draw_image.h"
#include "platform/draw/fill.h"
#include "platform/image/image_file.h"
#include "platform/ui/messages.h"
#include "platform/ui/wx/window_message_event.h"
#include "render/previews.h"

namespace {

constexpr std::uint32_t kLightGrey = 0xFFD3D3D3;
// How often a running preview is looked at for its end.
constexpr int kEndWatchMilliseconds = 50;

}  // namespace

CTransitionPreview::CTransitionPreview(wxWindow* parent, const std::string& programFolder, wxWindowID id,
                                       const wxPoint& pos, const wxSize& size)
    : PreviewPane(parent, id, pos, size), m_programFolder(programFolder), m_endWatch(this) {
    // ResetPicture appends a relative path to this. An empty folder stays empty, as a lone slash
    // would point at the root directory.
    if (!m_programFolder.empty() && m_programFolder.back() != '/') m_programFolder += '/';
    SetToolTip(kTooltip);
    ResetPicture();
    Bind(wxEVT_TIMER, &CTransitionPreview::OnEndWatch, this);
    Bind(*ui::MessageEventTag(ui::WM_RESET_PREVIEW_PICTURE),
         [this](ui::WindowMessageEvent&) { ResetPicture(); });
}

CTransitionPreview::~CTransitionPreview() {
    m_endWatch.Stop();
}

image::Raster CTransitionPreview::MakeIdlePicture(const std::string& path) {
    image::Raster idle =
        image::Raster::Create(effects::kPreviewWidth, effects::kPreviewHeight, image::PixelFormat::kBgr24);
    if (idle.IsEmpty()) return idle;
    draw::Clear(idle, kLightGrey);
    const image::LoadedImage picture = image::LoadImage(path);
    if (!picture.Ok()) return idle;
    draw::DrawImageRect(idle, picture.raster,
                        effects::IdlePictureRect(picture.raster.Width(), picture.raster.Height()));
    return idle;
}

void CTransitionPreview::ResetPicture() {
    SetIdlePicture(MakeIdlePicture(m_programFolder + "menu_pic/0.jpg"));
}

int CTransitionPreview::Start(TransitionPreviewRequest& request) {
    const int result = StartTransition(request);
    // Only a result of 0 starts the watch; a timer still running from an earlier preview is simply
    // restarted.
    if (result == 0) m_endWatch.Start(kEndWatchMilliseconds);
    return result;
}

void CTransitionPreview::OnEndWatch(wxTimerEvent&) {
    if (IsShowingPreview()) return;
    m_endWatch.Stop();
    // Ended, or another window's preview has started since: the idle picture again.
    ShowIdle();
}
