#include "editor/modify_picture_dlg.h"

#include <algorithm>

#include <wx/font.h>
#include <wx/utils.h>

#include "controls/wx_dialog_units.h"
#include "editor/photo_editor.h"
#include "model/picture_item.h"
#include "model/project_manager.h"
#include "model/slideshow.h"
#include "platform/sys/paths.h"
#include "platform/ui/ui.h"

namespace editor {

namespace {

struct ButtonPlace {
    CModifyPictureDlg::ControlId id;
    const char* label;
    int x, y;
};

constexpr ButtonPlace kButtons[] = {
    {CModifyPictureDlg::kReset, "Reset", 459, 7},
    {CModifyPictureDlg::kRemove, "Remove", 526, 7},
    {CModifyPictureDlg::kPrevious, "Previous Pic", 459, 29},
    {CModifyPictureDlg::kNext, "Next Pic", 526, 29},
    {CModifyPictureDlg::kSave, "Save", 463, 253},
    {CModifyPictureDlg::kCancel, "Cancel", 526, 253},
};

}  // namespace

CModifyPictureDlg::Services CModifyPictureDlg::ProjectServices(CProjectManager& project) {
    Services services;
    services.markProjectModified = [&project] { project.SetModified(); };
    services.tempFolder = project.GetDefaults().GetTempFolder();
    services.aspectPreference = project.GetPreferences().m_aspectRatio;
    services.programFolder = sys::ProgramFolder();
    return services;
}

CModifyPictureDlg::CModifyPictureDlg(wxWindow* parent, CSlideshow& slideshow, int index, Services services)
    : wxDialog(parent, wxID_ANY, "Modify", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE),
      m_slideshow(slideshow),
      m_index(index),
      m_picture(slideshow.GetPicture(index)),
      m_services(std::move(services)) {
    // The dialog font the template was laid out for (8 points): its captions and the tool
    // tabs then fit the places the template gives them.
    SetFont(wxFont(wxFontInfo(8).FaceName("Liberation Sans")));
    SetClientSize(DialogSize(581, 313));
    CreateControls();
    Bind(wxEVT_BUTTON, &CModifyPictureDlg::OnSave, this, kSave);
    Bind(wxEVT_BUTTON, &CModifyPictureDlg::OnCancelButton, this, kCancel);
    Bind(wxEVT_BUTTON, &CModifyPictureDlg::OnRemove, this, kRemove);
    Bind(wxEVT_BUTTON, &CModifyPictureDlg::OnReset, this, kReset);
    Bind(wxEVT_BUTTON, &CModifyPictureDlg::OnPrevious, this, kPrevious);
    Bind(wxEVT_BUTTON, &CModifyPictureDlg::OnNext, this, kNext);
    Bind(wxEVT_CHAR_HOOK, &CModifyPictureDlg::OnCharHook, this);
    Bind(wxEVT_CLOSE_WINDOW, &CModifyPictureDlg::OnClose, this);

    m_transform = new CTransformPage(this, *this);
    m_addText = new CAddTextPage(this, *this);
    m_addImage = new CAddImagePage(this, *this, m_services.programFolder);
    m_tabs->AddPage("Transform", 0, m_transform);
    m_tabs->AddPage("AddText", 1, m_addText);
    m_tabs->AddPage("AddImage", 2, m_addImage);
    // Built with the dialog and never shown, like their templates.
    m_adjust = new CAdjustPage(this, Canvas(), *this);
    m_displayEffect = new CDisplayEffectPage(this, *this);
    m_artFont = new CArtFontPage(this);
    m_tabs->SetActivePage(1);
    m_tabs->SetActivePage(0);
    m_openedFirst = OpenCurrent();
    CentreOnParent();
}

CModifyPictureDlg::~CModifyPictureDlg() = default;

void CModifyPictureDlg::CreateControls() {
    // The black work area; the canvas lies above it and centres itself in it when a picture
    // opens.
    m_frame = new wxWindow(this, kFrame, wxPoint(kWorkAreaLeft, kWorkAreaTop),
                           wxSize(kWorkAreaWidth, kWorkAreaHeight));
    m_frame->SetBackgroundColour(*wxBLACK);
    m_canvas = new PictureCanvasWindow(this, *this);
    m_canvas->SetSize(kWorkAreaLeft, kWorkAreaTop, kWorkAreaWidth, kWorkAreaHeight);
    int n = 0;
    for (const ButtonPlace& b : kButtons) {
        m_buttons[n++] =
            new wxButton(this, b.id, b.label, DialogPoint(b.x, b.y), DialogSize(50, 14), wxBU_EXACTFIT);
    }
    // A button is never smaller than GTK needs for its caption: a wider first button of a
    // pair pushes the second right, a pair that would pass the dialog's edge moves left
    // (not into the work area), and a taller row pushes what lies below it down.
    const int right = GetClientSize().x - 4;
    const int left = kWorkAreaLeft + kWorkAreaWidth + 4;
    int below = 0, tabsTop = 0;
    for (int pair = 0; pair < 3; ++pair) {
        wxButton* first = m_buttons[2 * pair];
        wxButton* second = m_buttons[2 * pair + 1];
        const wxSize planned = DialogSize(50, 14);
        const auto fit = [&](wxButton* button) {
            const wxSize best = button->GetBestSize();
            return wxSize(std::max(planned.x, best.x), std::max(planned.y, best.y));
        };
        const wxSize a = fit(first), b = fit(second);
        int x = first->GetPosition().x;
        int x2 = std::max(second->GetPosition().x, x + a.x + 4);
        const int shift = std::clamp(x2 + b.x - right, 0, std::max(0, x - left));
        x -= shift;
        x2 -= shift;
        const int y = pair < 2 ? std::max(first->GetPosition().y, below) : first->GetPosition().y;
        first->SetSize(x, y, a.x, a.y);
        second->SetSize(x2, y, b.x, b.y);
        below = y + std::max(a.y, b.y) + 4;
        if (pair == 1) tabsTop = below;
    }
    const wxRect tabs = DialogRect(463, 51, 113, 193);
    const int top = std::max(tabs.y, tabsTop);
    // The tabs take the whole column beside the work area, so that the three tool tabs fit
    // one row.
    m_tabs =
        new CPageTabCtrl(this, kTabs, wxPoint(left, top), wxSize(right - left, tabs.GetBottom() + 1 - top));
}

wxButton* CModifyPictureDlg::DialogButton(ControlId id) const {
    for (wxButton* button : m_buttons)
        if (button && button->GetId() == id) return button;
    return nullptr;
}

bool CModifyPictureDlg::IsRatioLocked() const {
    return m_transform && m_transform->IsRatioLocked();
}

void CModifyPictureDlg::SetAddTextText(const std::string& value) {
    if (m_addText) m_addText->SetText(value);
}

void CModifyPictureDlg::MarkPictureModified() {
    if (!m_picture) return;
    m_picture->SetModifiedInEditor(true);
    m_picture->SetEditsSaved(false);
}

void CModifyPictureDlg::PictureTimesChanged() {
    m_slideshow.UpdateTimes();
}

bool CModifyPictureDlg::OpenCurrent() {
    if (!m_picture) return false;
    wxBusyCursor wait;  // a camera picture and its replay take a noticeable moment
    return Canvas().OpenPicture(m_picture->GetOriginalPath());
}

bool CModifyPictureDlg::SaveNow() {
    if (!m_picture) return true;
    if (m_picture->IsModifiedInEditor()) {
        wxBusyCursor wait;
        if (!Canvas().SaveEdits()) return false;
        m_slideshow.RefreshCoverAfterEdit(m_index);
    }
    m_picture->SetModifiedInEditor(false);
    if (m_services.markProjectModified) m_services.markProjectModified();
    return true;
}

bool CModifyPictureDlg::AskToSave(bool stepping) {
    if (!m_picture || !m_picture->IsModifiedInEditor()) return true;
    if (stepping && m_picture->AreEditsSaved()) return true;
    const int answer = ui::MessageBox(kSaveQuestion, kSaveCaption, ui::kYesNoCancel | ui::kIconQuestion);
    if (answer == ui::kResultCancel) return false;
    // A save that failed keeps the changes and their flags: the user stays on the picture.
    if (answer == ui::kResultYes && !SaveNow()) return false;
    m_picture->SetModifiedInEditor(false);
    return true;
}

void CModifyPictureDlg::Step(int delta) {
    if (!AskToSave(true)) return;
    const int next = m_index + delta;
    if (delta < 0 && m_index == 0) {
        ui::MessageBox(kFirstPicture, "", ui::kOk);
        return;
    }
    if (delta > 0 && next >= m_slideshow.GetPictureCount()) {
        ui::MessageBox(kLastPicture, "", ui::kOk);
        return;
    }
    std::shared_ptr<CPictureItem> picture = m_slideshow.GetPicture(next);
    if (!picture) return;
    // The canvas reads the picture's edit list while it opens, so the picture goes first.
    m_picture = std::move(picture);
    m_index = next;
    OpenCurrent();
    // The box showed a text of the picture left behind; no text of this one is selected yet.
    SetAddTextText("");
}

void CModifyPictureDlg::Finish(int code) {
    if (IsModal()) {
        EndModal(code);
    } else {
        SetReturnCode(code);
        Hide();
    }
}

void CModifyPictureDlg::CloseAsking(int code) {
    if (!AskToSave(false)) return;
    Finish(code);
}

void CModifyPictureDlg::OnSave(wxCommandEvent&) {
    SaveNow();
}

void CModifyPictureDlg::OnCancelButton(wxCommandEvent&) {
    Finish(wxID_CANCEL);
}

void CModifyPictureDlg::OnRemove(wxCommandEvent&) {
    const bool any = !Canvas().Selection().empty();
    Canvas().DeleteSelectedItems();
    if (any) MarkPictureModified();
}

void CModifyPictureDlg::OnReset(wxCommandEvent&) {
    if (!m_picture) return;
    wxBusyCursor wait;
    Canvas().RemoveAllItems();
    Canvas().ReloadPicture(m_picture->GetOriginalPath());
    MarkPictureModified();
}

void CModifyPictureDlg::OnPrevious(wxCommandEvent&) {
    Step(-1);
}

void CModifyPictureDlg::OnNext(wxCommandEvent&) {
    Step(1);
}

void CModifyPictureDlg::OnCharHook(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    if (key == WXK_ESCAPE) {
        CloseAsking(wxID_CANCEL);
        return;
    }
    if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) &&
        !dynamic_cast<wxAnyButton*>(wxWindow::FindFocus())) {
        CloseAsking(wxID_OK);
        return;
    }
    event.Skip();
}

void CModifyPictureDlg::OnClose(wxCloseEvent& event) {
    if (!AskToSave(false)) {
        if (event.CanVeto()) {
            event.Veto();
            return;
        }
    }
    Finish(wxID_CANCEL);
}

}  // namespace editor

void RunPhotoEditor(wxWindow* parent, CProjectManager& project, CSlideshow& slideshow, int pictureIndex) {
    if (pictureIndex < 0 || pictureIndex >= slideshow.GetPictureCount()) return;
    editor::CModifyPictureDlg dialog(parent, slideshow, pictureIndex,
                                     editor::CModifyPictureDlg::ProjectServices(project));
    if (dialog.OpenedItsPicture()) dialog.ShowModal();
}
