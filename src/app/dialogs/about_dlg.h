#pragma once

#include <string>

#include <wx/dialog.h>

class CHyperlinkStatic;
class wxStaticText;

/// The about box: the title with the version, a line on the libraries the program is built
/// on, and the link to the home page; OK and Esc close it. While the program has no home
/// address, the link line is plain text and opens nothing. User-interface thread only.
class CAboutDlg : public wxDialog {
public:
    static constexpr int kTemplateId = 133;
    /// Control ids; OK is wxID_OK.
    enum ControlId : int {
        kLinkId = 1012,
        kNoticeId = 1013,
        kTitleId = 1135,
    };
    /// The program's name, followed by a blank and the version in the title.
    static constexpr const char* kTitleText = "Slideshow Studio";
    /// The link's text before the address.
    static constexpr const char* kLinkText = "Official web site ";
    static constexpr const char* kNotice =
        "Built on wxWidgets (wxWindows Library Licence), FFmpeg (LGPL 2.1 or later), GraphicsMagick "
        "(MIT licence), libjpeg-turbo (IJG and BSD licences), libpng (libpng licence), SDL2 (zlib "
        "licence), Pango and Cairo (LGPL 2.1 or later).";

    CAboutDlg(wxWindow* parent, const std::string& version, const std::string& homeLink);

    std::string GetTitleText() const;
    /// The link; null while there is no home address.
    CHyperlinkStatic* GetLink() const { return m_link; }
    /// The link line as shown.
    std::string GetLinkText() const;

private:
    wxStaticText* m_title = nullptr;
    CHyperlinkStatic* m_link = nullptr;
    wxStaticText* m_plainLink = nullptr;
};
