#pragma once

#include <wx/frame.h>

class CImageButton;
class CHyperlinkStatic;
class CSizeMeter;

/// The window the program shows until its main dialog is built: the project's size meter
/// (0 to 4500 MB), the Open and Save buttons (off until projects can be read and written)
/// and a link to the home page. Closing it ends the run: the preferences file is written
/// and the folders of a project that was never saved are removed.
class CStandInWindow : public wxFrame {
public:
    /// The meter's capacity in MB.
    static constexpr int kMeterCapacityMB = 4500;

    CStandInWindow();

    CSizeMeter* Meter() const { return m_meter; }

private:
    void OnClose(wxCloseEvent& event);

    CSizeMeter* m_meter = nullptr;
    CImageButton* m_open = nullptr;
    CImageButton* m_save = nullptr;
    CHyperlinkStatic* m_link = nullptr;
};
