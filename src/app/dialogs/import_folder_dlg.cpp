/*
 * Puts the check tree into a dialog and hands out its result as a plain list of paths. The tree
 * holds the marks while the dialog is open, and OnOK copies the checked folders into m_folders
 * before the dialog ends. Cancel has no handler here: wxDialog itself closes the dialog, and
 * m_folders stays as it was.
 */
#include "app/dialogs/import_folder_dlg.h"

#include <wx/button.h>
#include <wx/sizer.h>

#include "app/dialogs/folder_check_tree.h"

CImportFolderDlg::CImportFolderDlg(wxWindow* parent, const std::vector<folders::FolderEntry>& places)
    : wxDialog(parent, wxID_ANY, "Import photos from folder", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_tree = new CFolderCheckTree(this, kTreeId, wxDefaultPosition, wxSize(380, 400));
    sizer->Add(m_tree, 1, wxEXPAND | wxALL, 10);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* clear = new wxButton(this, kClearAllId, "Clear All Select");
    auto* ok = new wxButton(this, wxID_OK, "OK");
    auto* cancel = new wxButton(this, wxID_CANCEL, "Cancel");
    buttons->Add(clear, 0, wxRIGHT, 8);
    buttons->AddStretchSpacer();
    buttons->Add(ok, 0, wxRIGHT, 8);
    buttons->Add(cancel, 0);
    sizer->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(sizer);
    ok->SetDefault();

    // The pictures go in before Fill, whose nodes refer to them by index.
    m_tree->InitImageLists();
    m_tree->Fill(places);
    m_tree->SetFocus();
    CentreOnParent();

    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnClearAll(); }, kClearAllId);
}

CImportFolderDlg::~CImportFolderDlg() = default;

void CImportFolderDlg::OnOK() {
    m_folders = m_tree->GetCheckedFolders();
    // EndModal is valid only while ShowModal runs; otherwise the result goes into the return code.
    if (IsModal()) {
        EndModal(wxID_OK);
    } else {
        SetReturnCode(wxID_OK);
        Hide();
    }
}

void CImportFolderDlg::OnClearAll() {
    m_tree->ClearChecks();
}

std::vector<std::string> RunImportFolderDialog(wxWindow* parent) {
    CImportFolderDlg dialog(parent);
    if (dialog.ShowModal() != wxID_OK) return {};
    // Returns a copy, since the dialog and its list are destroyed here.
    return dialog.GetFolders();
}
