/*
 * Builds the dialog as one column in the constructor; after that the code only reads text back
 * from the controls. An empty home address decides which of m_link and m_plainLink is created, and
 * GetLinkText relies on exactly one of them being set. The controls are children of the dialog, so
 * wxWidgets destroys them with it and the raw pointers are never deleted here.
 */
#include "app/dialogs/about_dlg.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "controls/hyperlink_static.h"
#include "controls/skin_library.h"
#include "controls/wx_text.h"

CAboutDlg::CAboutDlg(wxWindow* parent, const std::string& version, const std::string& homeLink)
    : wxDialog(parent, wxID_ANY, "About Slideshow Studio", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_title = new wxStaticText(this, kTitleId, ToWx(std::string(kTitleText) + " " + version),
                               wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL);
    // GetFont gives a copy, so nothing changes until SetFont. That comes before SetSizerAndFit,
    // which then measures the larger title.
    wxFont big = m_title->GetFont();
    big.SetWeight(wxFONTWEIGHT_BOLD);
    big.SetPointSize(big.GetPointSize() + 4);
    m_title->SetFont(big);
    sizer->Add(m_title, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 16);

    auto* notice = new wxStaticText(this, kNoticeId, kNotice, wxDefaultPosition, wxDefaultSize,
                                    wxALIGN_CENTRE_HORIZONTAL);
    // Without the wrap, the fit below would make the dialog as wide as the whole notice on one
    // line.
    notice->Wrap(360);
    sizer->Add(notice, 0, wxALIGN_CENTRE_HORIZONTAL | wxLEFT | wxRIGHT | wxTOP, 16);

    const std::string linkText = kLinkText + homeLink;
    if (homeLink.empty()) {
        m_plainLink = new wxStaticText(this, kLinkId, ToWx(linkText));
        sizer->Add(m_plainLink, 0, wxALIGN_CENTRE_HORIZONTAL | wxLEFT | wxRIGHT | wxTOP, 16);
    } else {
        m_link = new CHyperlinkStatic(this, kLinkId, ToWx(linkText), wxDefaultPosition, wxDefaultSize,
                                      wxALIGN_CENTRE_HORIZONTAL, homeLink);
        m_link->SetUnderline(CHyperlinkStatic::kUnderlineAlways);
        skin::RemoveWindowSkin(m_link);
        sizer->Add(m_link, 0, wxALIGN_CENTRE_HORIZONTAL | wxLEFT | wxRIGHT | wxTOP, 16);
    }

    auto* ok = new wxButton(this, wxID_OK, "OK");
    ok->SetDefault();
    sizer->Add(ok, 0, wxALIGN_CENTRE_HORIZONTAL | wxALL, 16);
    SetSizerAndFit(sizer);
    ok->SetFocus();
    CentreOnParent();
}

std::string CAboutDlg::GetTitleText() const {
    return FromWx(m_title->GetLabelText());
}

std::string CAboutDlg::GetLinkText() const {
    return m_link ? FromWx(m_link->GetLabel()) : FromWx(m_plainLink->GetLabelText());
}
