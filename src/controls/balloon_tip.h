#pragma once

#include <string>
#include <vector>

#include <wx/font.h>
#include <wx/popupwin.h>
#include <wx/region.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include "controls/balloon_tip_geometry.h"

/// A small popup shaped like a speech balloon: a rounded light-yellow body with a black
/// border, red text, and a pointer whose tip touches a given screen point. It stays for a
/// given number of seconds or until it is clicked with either button, never takes the focus,
/// and hides when the top-level window of its parent moves. At most one is shown at a time.
///
/// The balloon deletes itself when it goes. A caller that keeps the pointer from `Show` may
/// pass it to `Hide` at any time; better still, keep it in a wxWeakRef<CBalloonTip>, which
/// turns null when the balloon has gone.
class CBalloonTip : public wxPopupWindow {
public:
    /// Shows a balloon of `width` by `height` pixels whose pointer tip is at the screen point
    /// (x, y), standing above the point (`above`) or below it, with `text` (UTF-8) in `font`,
    /// for `seconds`. Returns the balloon, or null without showing anything when a balloon is
    /// already shown (or the window cannot be made).
    static CBalloonTip* Show(wxWindow* parent, int x, int y, int width, int height, const std::string& text,
                             const wxFont& font, int seconds, bool above);

    /// Hides and destroys `balloon` when it is the balloon shown now; anything else (null, a
    /// balloon that has gone, another balloon) is left alone.
    static void Hide(CBalloonTip* balloon);

    /// The balloon shown now, or null.
    static CBalloonTip* Current();

    /// The program's balloon font: bold, 16 pixels high, in the Arial-metric face.
    static wxFont DefaultFont();

    const std::string& GetText() const { return m_text; }
    bool IsAbove() const { return m_above; }
    const balloon_tip::Shape& GetShape() const { return m_shape; }
    /// The window's outline (body and pointer), made once when the balloon was made.
    const wxRegion& GetOutline() const { return m_outline; }

    /// Paints the balloon into `dc` (client coordinates).
    void DrawBalloon(wxDC& dc);

private:
    static constexpr int kTimerId = 100;

    CBalloonTip(wxWindow* parent, const std::string& text, const wxFont& font, bool above);
    ~CBalloonTip() override;
    bool MakeShape(const draw::EdgeRect& screen);
    /// Stops the timer, hides the window and leaves it to be deleted once the events in
    /// hand are done; from here on no balloon is shown.
    void Close();

    void OnPaint(wxPaintEvent& event);
    void OnTimer(wxTimerEvent& event);
    void OnClick(wxMouseEvent& event);
    void OnOwnerMoved(wxMoveEvent& event);

    std::string m_text;
    bool m_above = true;
    balloon_tip::Shape m_shape;
    wxFont m_font;
    wxRegion m_outline;
    std::vector<balloon_tip::Span> m_outlineSpans;
    std::vector<balloon_tip::Span> m_borderSpans;
    wxTimer m_timer;
    wxWeakRef<wxWindow> m_topLevel;

    static CBalloonTip* s_shown;
};
