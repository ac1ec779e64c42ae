/*
 * Shows one tip at a time on a panel that it paints itself, white with a shadow-coloured strip
 * behind the bulb. The constructor opens the tip source, builds the labels empty and lets ShowTip
 * fill them from the current tip; the next-tip command advances the source and calls ShowTip
 * again. The startup box is stored in OnOK alone, while Esc leads to wxID_CANCEL and bypasses it.
 */
#include "app/dialogs/tip_dlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/stattext.h>

#include "controls/resource_bitmaps.h"
#include "controls/resource_ids.h"
#include "controls/wx_text.h"

namespace {

constexpr int kInset = 6;
// Text runs from 62 to 380 in a panel 400 wide, which keeps it inside the white area ending at
// 394.
constexpr int kTextLeft = 62;
constexpr int kTextWidth = 318;

}  // namespace

CTipDlg::CTipDlg(wxWindow* parent, const std::string& tipsPath, tips::TipStore& store, bool showAtStartup,
                 std::function<void(int)> showHelp)
    : wxDialog(parent, wxID_ANY, "Tip of Today", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE),
      m_showHelp(std::move(showHelp)) {
    m_tip = std::make_unique<tips::TipOfTheDay>(tipsPath, store);

    SetClientSize(420, 250);
    m_frame = new wxPanel(this, kFrameId, wxPoint(10, 10), wxSize(400, 184), wxBORDER_NONE);
    // Tells wx not to erase the background itself, so PaintFrame has to cover the whole panel on
    // each paint.
    m_frame->SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_frame->Bind(wxEVT_PAINT, [this](wxPaintEvent&) { PaintFrame(m_frame); });
    // Stays hidden and only marks the bulb's place: PaintFrame takes the position from it, and its
    // width when the bitmap does not load.
    m_bulbPlace = new wxWindow(m_frame, kBulbId, wxPoint(16, 16), wxSize(32, 32));
    m_bulbPlace->Hide();

    // The three labels keep their given size when their text changes; without wxST_NO_AUTORESIZE
    // each new tip would resize them.
    m_header = new wxStaticText(m_frame, kHeaderId, wxString(), wxPoint(kTextLeft, 16),
                                wxSize(kTextWidth, 24), wxST_NO_AUTORESIZE);
    wxFont bold = m_header->GetFont();
    bold.SetWeight(wxFONTWEIGHT_BOLD);
    bold.SetPointSize(bold.GetPointSize() + 3);
    m_header->SetFont(bold);
    m_text = new wxStaticText(m_frame, kTipTextId, wxString(), wxPoint(kTextLeft, 50),
                              wxSize(kTextWidth, 100), wxST_NO_AUTORESIZE);
    m_footer = new wxStaticText(m_frame, kFooterId, wxString(), wxPoint(kTextLeft, 154),
                                wxSize(kTextWidth, 20), wxST_NO_AUTORESIZE);
    // The labels lie on the painted white area, so their own background must match it.
    for (wxStaticText* text : {m_header, m_text, m_footer}) text->SetBackgroundColour(*wxWHITE);

    m_showAtStart = new wxCheckBox(this, kShowAtStartId, "&Show Tips on StartUp", wxPoint(12, 212));
    m_showAtStart->SetValue(showAtStartup);
    m_next = new wxButton(this, kNextTipId, "&Next Tip", wxPoint(230, 208), wxSize(86, 30));
    auto* close = new wxButton(this, wxID_OK, "&Close", wxPoint(324, 208), wxSize(86, 30));
    close->SetDefault();
    close->SetFocus();
    // Esc and the close box end the dialog without storing the box: there is no Cancel
    // button for them to press, and "&Close" stores it.
    SetEscapeId(wxID_CANCEL);
    // The hook sees keys before the focused control does. Skip passes on everything but Esc,
    // without which the keyboard would be dead in this dialog. EndModal is valid only inside a
    // modal loop, hence the check.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() != WXK_ESCAPE) {
            event.Skip();
            return;
        }
        if (IsModal()) EndModal(wxID_CANCEL);
    });

    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnNextTip(); }, kNextTipId);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);

    // Without a tips file there is nothing to step through, but ShowTip still runs and shows
    // whatever the source holds as current.
    if (!m_tip->HasFile()) m_next->Disable();
    ShowTip();
    CentreOnParent();
}

CTipDlg::~CTipDlg() = default;

void CTipDlg::ShowTip() {
    const tips::TipFields& tip = m_tip->Current();
    // SetLabelText shows an "&" in the tip as it is, where SetLabel would take it for a mnemonic
    // mark.
    m_header->SetLabelText(ToWx(tip.header));
    m_text->SetLabelText(ToWx(tip.text));
    // Wrap puts line breaks into the label's present text, so it must run again after each new
    // text.
    m_text->Wrap(kTextWidth);
    m_footer->SetLabelText(ToWx(tip.footer));
    m_frame->Refresh();
}

void CTipDlg::OnNextTip() {
    m_tip->NextTip();
    ShowTip();
}

void CTipDlg::OnOK() {
    m_tip->StoreShowAtStartup(GetShowAtStartup());
    if (IsModal()) {
        EndModal(wxID_OK);
    } else {
        // Outside a modal loop the return code is set by hand and the window hidden, so callers
        // can read the same result.
        SetReturnCode(wxID_OK);
        Hide();
    }
}

void CTipDlg::ShowTipHelp() {
    // Calling an empty std::function throws, and the constructor's default is an empty one.
    if (m_showHelp) m_showHelp(m_tip->Current().helpContext);
}

bool CTipDlg::GetShowAtStartup() const {
    return m_showAtStart->GetValue();
}

void CTipDlg::PaintFrame(wxPanel* frame) {
    wxPaintDC dc(frame);
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
    // In a panel of 400 x 184 this leaves 388 x 172 pixels starting at (6, 6).
    const wxRect inner = wxRect(wxPoint(0, 0), frame->GetClientSize()).Deflate(kInset);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(inner);
    // The bulb's strip: from the frame's left to the bulb's right edge, in the shadow colour.
    const wxBitmap bulb = LoadKeyedResourceBitmap(res::kTipBulb);
    const wxPoint bulbAt = m_bulbPlace->GetPosition();
    const int stripRight = bulbAt.x + (bulb.IsOk() ? bulb.GetWidth() : m_bulbPlace->GetSize().GetWidth());
    dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
    // Drawn over the white rectangle, so it must come after it. With the 32-pixel fallback the
    // strip runs from x = 6 to 16 + 32 = 48, short of the text at 62.
    dc.DrawRectangle(inner.x, inner.y, stripRight - inner.x, inner.height);
    if (bulb.IsOk()) dc.DrawBitmap(bulb, bulbAt, true);
}
