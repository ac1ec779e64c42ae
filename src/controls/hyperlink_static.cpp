/*
 * Draws one line of text as a link and opens its address on a click. Create sets the address,
 * fonts, size and event handlers. Pointer movement starts a hover, which changes the colour and
 * perhaps the underline and runs a timer; the timer, a leave event or a click ends it through
 * EndHover, which stops the timer again. A release after a press inside reaches Click, which
 * passes the address to OpenUrl and turns the result code into the visited mark or an error
 * message.
 */
#include "controls/hyperlink_static.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include "controls/url_launcher.h"
#include "controls/wx_text.h"
#include "platform/ui/ui.h"

namespace {

// Codes without an entry give null, which HyperlinkErrorText turns into a text with the number:
// code 31 gets its own message, code 7 gives "Unknown Error (7) occurred."
const char* ResultMessage(int code) {
    switch (code) {
        case 0:
            return "The operating system is out\nof memory or resources.";
        case 2:
            return "The specified file was not found.";
        case 3:
            return "The specified path was not found.";
        case 5:
            return "The operating system denied\naccess to the specified file.";
        case 8:
            return "There was not enough memory to complete the operation.";
        case 11:
            return "The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image).";
        case 26:
            return "A sharing violation occurred. ";
        case 27:
            return "The filename association is\nincomplete or invalid.";
        case 28:
            return "The DDE transaction could not\nbe completed because the request timed out.";
        case 29:
            return "The DDE transaction failed.";
        case 30:
            return "The DDE transaction could not\nbe completed because other DDE transactions\nwere being "
                   "processed.";
        case 31:
            return "There is no application associated\nwith the given filename extension.";
        case 32:
            return "The specified dynamic-link library was not found.";
        default:
            return nullptr;
    }
}

}  // namespace

std::string HyperlinkErrorText(int code) {
    std::string text = "Unable to open hyperlink:\n\n";
    if (const char* message = ResultMessage(code))
        text += message;
    else
        text += "Unknown Error (" + std::to_string(code) + ") occurred.";
    return text;
}

// Works on edges and converts back to a size at the end. With a window at x 10, 100 wide, and 60
// wanted, centring gives half = -20, so the edges go from 10 and 110 to 30 and 90; right alignment
// gives 50 to 110, left 10 to 70. An odd difference is halved towards zero, so 61 wanted becomes
// 62 wide.
wxRect FitLinkRect(const wxRect& window, const wxSize& wanted, long style) {
    int left = window.x, top = window.y;
    int right = window.x + window.width, bottom = window.y + window.height;
    if (style & wxALIGN_CENTRE_VERTICAL) {
        const int half = (wanted.y - window.height) / 2;
        top -= half;
        bottom += half;
    } else {
        bottom = top + wanted.y;
    }
    if (style & wxALIGN_CENTRE_HORIZONTAL) {
        const int half = (wanted.x - window.width) / 2;
        left -= half;
        right += half;
    } else if (style & wxALIGN_RIGHT) {
        left = right - wanted.x;
    } else {
        right = left + wanted.x;
    }
    return wxRect(left, top, right - left, bottom - top);
}

CHyperlinkStatic::CHyperlinkStatic() {
    Init();
}

CHyperlinkStatic::CHyperlinkStatic(wxWindow* parent, wxWindowID id, const wxString& text, const wxPoint& pos,
                                   const wxSize& size, long style, const std::string& url) {
    Init();
    Create(parent, id, text, pos, size, style, url);
}

void CHyperlinkStatic::Init() {
    // Gives the timer the id that Create binds OnTimer to, so it has to run before Create.
    m_timer.SetOwner(this);
}

bool CHyperlinkStatic::Create(wxWindow* parent, wxWindowID id, const wxString& text, const wxPoint& pos,
                              const wxSize& size, long style, const std::string& url) {
    if (!wxControl::Create(parent, id, pos, size, style | wxBORDER_NONE, wxDefaultValidator, "hyperlink"))
        return false;
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_url = url.empty() ? FromWx(text) : url;
    SetLabel(text.empty() ? ToWx(m_url) : text);

    // Both fonts have to be in place before the sizing below, because DoGetBestSize and FitToText
    // measure with m_underlinedFont.
    m_plainFont = GetFont();
    m_underlinedFont = m_plainFont.Underlined();
    m_underlinedNow = m_underlineMode == kUnderlineAlways;
    SetInitialSize(size);
    // Auto size is on by default, so a size passed in serves as the box from which the alignment
    // styles place the fitted window.
    FitToText();
    SetLinkCursor();
    SetToolTip(ToWx(m_url));

    Bind(wxEVT_PAINT, &CHyperlinkStatic::OnPaint, this);
    Bind(wxEVT_MOTION, &CHyperlinkStatic::OnMotion, this);
    Bind(wxEVT_LEAVE_WINDOW, &CHyperlinkStatic::OnLeave, this);
    Bind(wxEVT_LEFT_DOWN, &CHyperlinkStatic::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CHyperlinkStatic::OnLeftUp, this);
    Bind(wxEVT_TIMER, &CHyperlinkStatic::OnTimer, this, m_timer.GetId());
    return true;
}

CHyperlinkStatic::~CHyperlinkStatic() {
    m_timer.Stop();
}

bool CHyperlinkStatic::Destroy() {
    m_timer.Stop();
    return wxControl::Destroy();
}

// Changes the address but not the label, even when the label showed the old address. An address
// given before Create is replaced there, since Create sets m_url from its own arguments.
void CHyperlinkStatic::SetUrl(const std::string& url) {
    m_url = url;
    if (!GetHandle()) return;
    FitToText();
    SetToolTip(ToWx(m_url));
}

void CHyperlinkStatic::SetColours(const wxColour& link, const wxColour& visited, const wxColour& hover) {
    m_linkColour = link;
    m_visitedColour = visited;
    m_hoverColour = hover.IsOk() ? hover : wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
    if (GetHandle()) Refresh();
}

void CHyperlinkStatic::SetVisited(bool visited) {
    m_visited = visited;
    if (GetHandle()) Refresh();
}

void CHyperlinkStatic::SetLinkCursor(const wxCursor& cursor) {
    m_cursor = cursor.IsOk() ? cursor : wxCursor(wxCURSOR_HAND);
    if (GetHandle()) SetCursor(m_cursor);
}

void CHyperlinkStatic::SetUnderline(int mode) {
    if (mode == m_underlineMode) return;
    m_underlineMode = mode;
    m_underlinedNow = mode == kUnderlineAlways || (mode == kUnderlineWhileHovered && m_hovering);
    if (GetHandle()) Refresh();
}

void CHyperlinkStatic::SetAutoSize(bool autoSize) {
    m_autoSize = autoSize;
    FitToText();
}

void CHyperlinkStatic::SetTipText(const wxString& text) {
    SetToolTip(text);
}

wxColour CHyperlinkStatic::CurrentTextColour() const {
    // Hovering goes before the visited mark, so a visited link still lights up under the pointer.
    if (m_hovering) return m_hoverColour;
    return m_visited ? m_visitedColour : m_linkColour;
}

wxSize CHyperlinkStatic::DoGetBestSize() const {
    wxSize text;
    // Measured with the underlined font even while the plain one is drawn, so the size stays the
    // same as the underline comes and goes.
    GetTextExtent(GetLabelText(), &text.x, &text.y, nullptr, nullptr, &m_underlinedFont);
    return text + (GetSize() - GetClientSize());
}

void CHyperlinkStatic::FitToText() {
    if (!GetHandle() || !m_autoSize) return;
    wxSize text;
    GetTextExtent(GetLabelText(), &text.x, &text.y, nullptr, nullptr, &m_underlinedFont);
    const wxSize wanted = text + (GetSize() - GetClientSize());
    SetSize(FitLinkRect(GetRect(), wanted, GetWindowStyle()));
}

void CHyperlinkStatic::DrawLink(wxDC& dc) {
    const wxRect client(wxPoint(0, 0), GetClientSize());
    wxWindow* parent = GetParent();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(parent ? parent->GetBackgroundColour() : GetBackgroundColour()));
    // With wxBG_STYLE_PAINT nothing clears the window beforehand, so old text would show through
    // unless the whole client area is filled.
    dc.DrawRectangle(client);

    dc.SetFont(m_underlinedNow ? m_underlinedFont : m_plainFont);
    dc.SetTextForeground(CurrentTextColour());
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    int align = wxALIGN_LEFT | wxALIGN_TOP;
    const long style = GetWindowStyle();
    if (style & wxALIGN_CENTRE_HORIZONTAL)
        align = wxALIGN_CENTRE_HORIZONTAL;
    else if (style & wxALIGN_RIGHT)
        align = wxALIGN_RIGHT;
    align |= (style & wxALIGN_CENTRE_VERTICAL) ? wxALIGN_CENTRE_VERTICAL : wxALIGN_TOP;
    dc.DrawLabel(GetLabelText(), client, align);
}

void CHyperlinkStatic::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    DrawLink(dc);
}

void CHyperlinkStatic::OnMotion(wxMouseEvent& event) {
    event.Skip();
    // Further moves during a hover stop here, so the timer is not restarted by each one.
    if (m_hovering || !GetClientRect().Contains(event.GetPosition())) return;
    m_hovering = true;
    if (m_underlineMode == kUnderlineWhileHovered) m_underlinedNow = true;
    Refresh();
    m_timer.Start(kHoverCheckMs);
}

void CHyperlinkStatic::OnTimer(wxTimerEvent&) {
    // A second way out of the hover, for when the pointer leaves without a leave event reaching
    // the window.
    if (!GetClientRect().Contains(ScreenToClient(wxGetMousePosition()))) EndHover();
}

void CHyperlinkStatic::OnLeave(wxMouseEvent& event) {
    event.Skip();
    EndHover();
}

void CHyperlinkStatic::EndHover() {
    m_timer.Stop();
    if (!m_hovering) return;
    m_hovering = false;
    if (m_underlineMode != kUnderlineAlways) m_underlinedNow = false;
    Refresh();
}

void CHyperlinkStatic::OnLeftDown(wxMouseEvent& event) {
    event.Skip();
    m_leftDown = true;
}

void CHyperlinkStatic::OnLeftUp(wxMouseEvent& event) {
    event.Skip();
    // The flag is taken and cleared before Click, which may sit in a message box.
    const bool wasDown = m_leftDown;
    m_leftDown = false;
    if (wasDown && GetClientRect().Contains(event.GetPosition())) Click();
}

// A result of 32 or less also removes an earlier visited mark, then rings the bell and shows the
// message. The hover ends first, so the link is not left lit, with its timer running, behind that
// box.
void CHyperlinkStatic::Click() {
    if (m_url.empty()) return;
    EndHover();
    const int result = OpenUrl(m_url);
    m_visited = result > 32;
    Refresh();
    if (m_visited) return;
    wxBell();
    ui::MessageBox(HyperlinkErrorText(result), "", ui::kIconWarning);
}

int CHyperlinkStatic::OpenUrl(const std::string& url) {
    if (!IsOpenableWebAddress(url)) return UrlLauncher::kRefused;
    return CurrentUrlLauncher().Launch(url);
}
