#pragma once

#include <string>

#include <wx/control.h>
#include <wx/cursor.h>
#include <wx/font.h>
#include <wx/timer.h>

/// A line of text that works as a web link: drawn in link colours (unvisited, visited,
/// hovered), underlined always, never or only while hovered, with the hand cursor and a
/// tooltip naming its address; it fits itself to its text and opens its address on a click.
/// Alignment styles: wxALIGN_CENTRE_HORIZONTAL, wxALIGN_RIGHT, wxALIGN_CENTRE_VERTICAL.
class CHyperlinkStatic : public wxControl {
public:
    /// Underline modes.
    static constexpr int kUnderlineAlways = 1;
    static constexpr int kUnderlineWhileHovered = -1;
    static constexpr int kUnderlineNever = 0;
    /// How often a hovered link checks whether the pointer has left it.
    static constexpr int kHoverCheckMs = 100;

    CHyperlinkStatic();
    /// `url` empty: the text is the address; `text` empty: the address is shown.
    CHyperlinkStatic(wxWindow* parent, wxWindowID id, const wxString& text,
                     const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                     long style = 0, const std::string& url = {});
    bool Create(wxWindow* parent, wxWindowID id, const wxString& text, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0, const std::string& url = {});
    ~CHyperlinkStatic() override;

    /// Stores the address; a live control fits itself again and shows it as its tooltip.
    void SetUrl(const std::string& url);
    const std::string& GetUrl() const { return m_url; }

    /// An invalid hover colour takes the system highlight colour.
    void SetColours(const wxColour& link, const wxColour& visited, const wxColour& hover = wxNullColour);
    wxColour GetLinkColour() const { return m_linkColour; }
    wxColour GetVisitedColour() const { return m_visitedColour; }
    wxColour GetHoverColour() const { return m_hoverColour; }

    void SetVisited(bool visited);
    bool GetVisited() const { return m_visited; }

    /// An invalid cursor takes the hand.
    void SetLinkCursor(const wxCursor& cursor = wxNullCursor);
    wxCursor GetLinkCursor() const { return m_cursor; }

    /// 1 always underlined, -1 only while hovered, any other value never.
    void SetUnderline(int mode);
    int GetUnderline() const { return m_underlineMode; }

    void SetAutoSize(bool autoSize);
    bool GetAutoSize() const { return m_autoSize; }

    void SetTipText(const wxString& text);

    bool IsHovering() const { return m_hovering; }
    /// Whether the text is drawn underlined right now.
    bool IsUnderlinedNow() const { return m_underlinedNow; }
    /// The colour the text is drawn in right now.
    wxColour CurrentTextColour() const;

    /// Opens a web address in the desktop's browser. Only absolute http and https addresses
    /// without blanks, quotes, backslashes or control characters are handed on (see
    /// IsOpenableWebAddress); others are refused with UrlLauncher::kRefused. Above 32 is
    /// success.
    static int OpenUrl(const std::string& url);

    /// Paints the link into `dc` (client coordinates).
    void DrawLink(wxDC& dc);
    /// What a click does: opens the address, marks the link visited or reports the failure.
    void Click();

    bool Destroy() override;

protected:
    wxSize DoGetBestSize() const override;

private:
    void Init();
    void FitToText();
    void EndHover();
    void OnPaint(wxPaintEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeave(wxMouseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnTimer(wxTimerEvent& event);

    wxColour m_linkColour{0, 0, 238};
    wxColour m_visitedColour{85, 26, 139};
    wxColour m_hoverColour{255, 0, 0};
    bool m_hovering = false;
    bool m_visited = false;
    int m_underlineMode = kUnderlineWhileHovered;
    bool m_autoSize = true;
    std::string m_url;
    wxFont m_underlinedFont;
    wxFont m_plainFont;
    bool m_underlinedNow = false;
    wxCursor m_cursor;
    wxTimer m_timer;
    bool m_leftDown = false;
};

/// The text reported when a link cannot be opened: "Unable to open hyperlink:\n\n" and the
/// message of the result code.
std::string HyperlinkErrorText(int code);

/// Where a link's window goes when it is fitted to `wanted` (its text plus the window's
/// border): the alignment edge or middle stays put.
wxRect FitLinkRect(const wxRect& window, const wxSize& wanted, long style);
