#pragma once

#include <string>

#include <wx/timer.h>

#include "app/pages/preview_pane.h"

namespace ui {
class WindowMessageEvent;
}

/// The effects page's transition preview (control 1311, 224 x 168): the frames of the
/// transition preview it started while that runs, else its idle picture, sample picture
/// "menu_pic/0.jpg" covering the whole area (cut, not letterboxed) over light grey, which
/// shows only when the picture cannot be read. When its preview ends the idle picture comes
/// back. Handles WM_RESET_PREVIEW_PICTURE queued for it. User-interface thread only.
class CTransitionPreview final : public PreviewPane {
public:
    static constexpr int kControlId = 1311;
    static constexpr const char* kTooltip = "Click left list to preview Transition Effect!";

    /// `programFolder` holds "menu_pic"; the idle picture is made at once.
    CTransitionPreview(wxWindow* parent, const std::string& programFolder, wxWindowID id = kControlId,
                       const wxPoint& pos = wxPoint(610, 10), const wxSize& size = wxSize(224, 168));
    ~CTransitionPreview() override;

    /// Makes the idle picture afresh from the program folder's "menu_pic/0.jpg"; shown at the
    /// next paint.
    void ResetPicture();

    /// Starts a transition preview into this control and watches for its end.
    int Start(TransitionPreviewRequest& request);

    /// The idle picture of a picture file: 224 x 168, 24-bit, light grey under the picture drawn
    /// to cover it; all grey when the file cannot be read.
    static image::Raster MakeIdlePicture(const std::string& path);

private:
    void OnEndWatch(wxTimerEvent& event);

    std::string m_programFolder;
    wxTimer m_endWatch;
};
