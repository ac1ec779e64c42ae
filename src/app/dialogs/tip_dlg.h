#pragma once

#include <functional>
#include <memory>
#include <string>

#include <wx/dialog.h>

#include "app/tips/tip_of_the_day.h"

class wxButton;
class wxCheckBox;
class wxPanel;
class wxStaticText;

/// The modal dialog "Tip of Today": one tip of the tips file with its header and footer, the
/// box "&Show Tips on StartUp", "&Next Tip" and "&Close". Close stores the box's state; Esc
/// and the close box store nothing of it. When the dialog goes, where the tips file was left
/// is stored, so the next dialog, in this run or a later one, shows the tip after the last
/// one shown. User-interface thread only.
class CTipDlg : public wxDialog {
public:
    static constexpr int kTemplateId = 224;
    /// Control ids; "&Close" is wxID_OK.
    enum ControlId : int {
        kFrameId = 1140,
        kTipTextId = 1141,
        kNextTipId = 1142,
        kFooterId = 1143,
        kHeaderId = 1144,
        kShowAtStartId = 1145,
        kBulbId = 1146,
    };

    /// Reads the first tip of `tipsPath`; `showAtStartup` is the box's first state.
    /// `showHelp` (may be empty) opens the help at a help context.
    CTipDlg(wxWindow* parent, const std::string& tipsPath, tips::TipStore& store, bool showAtStartup,
            std::function<void(int helpContext)> showHelp = {});
    ~CTipDlg() override;

    /// "&Next Tip".
    void OnNextTip();
    /// "&Close": stores the box's state and ends the dialog with wxID_OK.
    void OnOK();
    /// Opens the help at the current tip's help context (nothing calls it yet).
    void ShowTipHelp();

    /// The box's state.
    bool GetShowAtStartup() const;
    const tips::TipFields& GetTip() const { return m_tip->Current(); }

private:
    void ShowTip();
    void PaintFrame(wxPanel* frame);

    std::unique_ptr<tips::TipOfTheDay> m_tip;
    std::function<void(int)> m_showHelp;
    wxPanel* m_frame = nullptr;
    wxWindow* m_bulbPlace = nullptr;
    wxStaticText* m_header = nullptr;
    wxStaticText* m_text = nullptr;
    wxStaticText* m_footer = nullptr;
    wxCheckBox* m_showAtStart = nullptr;
    wxButton* m_next = nullptr;
};
