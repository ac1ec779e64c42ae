/*
 * Builds a small frame with a fixed layout that shows the project's size on a meter beside two
 * disabled buttons and a link, and wraps up the session when it closes. The constructor reads the
 * size from theProjectManager once, so a later change shows only if someone sets it through
 * Meter(). Closing goes through the same manager before the frame is destroyed.
 */
#include "app/stand_in_window.h"

#include <wx/panel.h>

#include "app/main_app.h"
#include "controls/hyperlink_static.h"
#include "controls/image_button.h"
#include "controls/resource_bitmaps.h"
#include "controls/resource_ids.h"
#include "controls/size_meter.h"
#include "model/project_manager.h"

namespace {

enum : int { kMeterId = 1004, kSaveId = 1005, kOpenId = 1006, kLinkId = 1007 };

// The same bitmap and key colour fill all three slots of SetBitmaps, so the button's picture does
// not vary between them.
CImageButton* MakeProjectButton(wxWindow* parent, int id, int bitmapId, const wxString& tooltip,
                                const wxPoint& at) {
    auto* button = new CImageButton(parent, id, wxString(), at, wxSize(32, 32));
    const wxColour key = ResourceKeyColour();
    button->SetBitmaps(bitmapId, key, bitmapId, key, bitmapId, key);
    button->SetTooltipText(tooltip);
    button->SetHoverCursor(res::kHandCursor);
    return button;
}

}  // namespace

CStandInWindow::CStandInWindow()
    : wxFrame(nullptr, wxID_ANY, wxTheApp->GetAppDisplayName(), wxDefaultPosition, wxDefaultSize,
              wxDEFAULT_FRAME_STYLE & ~(wxRESIZE_BORDER | wxMAXIMIZE_BOX)) {
    SetIcon(LoadResourceIcon(res::kAppIcon));
    auto* panel = new wxPanel(this);

    m_meter = new CSizeMeter(panel, kMeterId, wxPoint(10, 12), wxSize(650, 32));
    m_meter->SetRange32(0, kMeterCapacityMB);
    m_meter->SetPos(static_cast<int>(theProjectManager.GetProjectSizeMB()));
    m_meter->SetBarColor(0xFF00FF00);
    m_meter->SetEmptyColor(0xFF008000);

    m_open = MakeProjectButton(panel, kOpenId, res::kOpenProject, "Open Project", wxPoint(670, 12));
    m_save = MakeProjectButton(panel, kSaveId, res::kSaveProject, "Save Project", wxPoint(715, 12));
    m_open->Disable();
    m_save->Disable();

    m_link =
        new CHyperlinkStatic(panel, kLinkId, wxString(), wxPoint(10, 56), wxDefaultSize, 0, g_strHomeUrl);

    // The Save button ends at 715 + 32 = 747, so a width of 757 leaves the same 10-pixel margin as
    // on the left.
    SetClientSize(757, 84);
    Bind(wxEVT_CLOSE_WINDOW, &CStandInWindow::OnClose, this);
}

// The event is not skipped, so the default handler does not run and the frame has to call Destroy
// itself.
void CStandInWindow::OnClose(wxCloseEvent&) {
    theProjectManager.WritePreferences();
    theProjectManager.RemoveUnsavedProjectFolders();
    Destroy();
}
