#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <wx/gdicmn.h>
#include <wx/timer.h>

class wxDC;
class wxMenuEvent;
class wxWindow;

/// What one tool shows: a header, a line under it, the body (lines split at '\n') and,
/// when `coverPath` names a readable picture, that picture at the body's left. UTF-8.
struct SuperTooltipContent {
    std::string header;
    std::string body;
    std::string coverPath;
};

/// Paints a tooltip's background. The default is a plain vertical gradient
/// (super_tooltip::GradientColourAt); a painter of fill effects may take its place.
class SuperTooltipFill {
public:
    virtual ~SuperTooltipFill() = default;
    virtual void Fill(wxDC& dc, const wxRect& rect) = 0;
};

/// The default fill.
class GradientTooltipFill final : public SuperTooltipFill {
public:
    void Fill(wxDC& dc, const wxRect& rect) override;
};

/// A fill by the fill-effect painter: `effect` with three colours (ColourRefs, red in the low
/// byte), painted into a picture of the popup's size and copied onto it.
class EffectTooltipFill final : public SuperTooltipFill {
public:
    /// The project tree's look: the top half white to cream, the bottom half cream to tan.
    EffectTooltipFill(int effect = 6, std::uint32_t begin = 0xFFFFFF, std::uint32_t middle = 0xFBF6F2,
                      std::uint32_t end = 0xEFDACA);
    void Fill(wxDC& dc, const wxRect& rect) override;

private:
    int m_effect;
    std::uint32_t m_begin, m_middle, m_end;
};

/// From the first call on, every modal dialog (message boxes and choosers too) hides every
/// tooltip while it is open, the native one of the window under the pointer included. The
/// kit below calls it; a window with only native tooltips calls it itself.
void InstallTooltipDialogGuard();

/// Rich tooltips over the areas of one window: the window says which tool lies under a
/// point (ToolFinder) and the kit shows that tool's popup, 212 pixels wide, a moment after
/// the pointer rests over it, below-right of the pointer and kept on the pointer's display;
/// one that would reach below its monitor's foot shows above the pointer.
/// The kit watches the window's mouse events and passes every one on. A tooltip hides, and
/// none shows, while a menu of the window or any modal dialog is open; a shown one also goes
/// once its window is hidden (its page, say) or the pointer has left the window.
/// User-interface thread.
class SuperTooltip final {
public:
    /// The tool under a client point of the window; 0 for none.
    using ToolFinder = std::function<std::intptr_t(const wxPoint& client)>;

    explicit SuperTooltip(wxWindow* owner);
    ~SuperTooltip();
    SuperTooltip(const SuperTooltip&) = delete;
    SuperTooltip& operator=(const SuperTooltip&) = delete;

    void SetToolFinder(ToolFinder finder) { m_finder = std::move(finder); }
    void SetFill(std::unique_ptr<SuperTooltipFill> fill);
    /// Milliseconds the pointer rests before the tooltip shows.
    void SetDelay(int milliseconds) { m_delayMs = milliseconds; }

    /// Gives a tool (non-zero key) its content, replacing what it had.
    void AddTool(std::intptr_t key, SuperTooltipContent content);
    void RemoveAllTools();
    /// The content of a tool; null when there is none.
    const SuperTooltipContent* GetTool(std::intptr_t key) const;
    std::size_t GetToolCount() const { return m_tools.size(); }

    /// Shows a tool's popup for the pointer at a screen point; false for an unknown tool or
    /// while no tooltip may show.
    bool Show(std::intptr_t key, const wxPoint& screenPointer);
    void Hide();
    /// While held (a menu of the window is open, say) the tooltip is hidden and none shows.
    void SetHeld(bool held);
    bool IsHeld() const { return m_held; }
    /// The popup while it is shown; null otherwise.
    wxWindow* GetPopup() const;
    std::intptr_t GetShownTool() const { return m_shown; }

private:
    class Popup;
    void OnMotion(wxMouseEvent& event);
    void OnLeave(wxMouseEvent& event);
    void OnHideEvent(wxMouseEvent& event);
    void OnTimer(wxTimerEvent& event);
    void OnWatch(wxTimerEvent& event);
    void OnMenu(wxMenuEvent& event);
    /// Whether a tooltip may be up now: nothing holds it, no modal dialog is open and the
    /// window is on the screen.
    bool MayShow() const;
    bool PointerInside() const;

    wxWindow* m_owner;
    ToolFinder m_finder;
    std::unique_ptr<SuperTooltipFill> m_fill;
    std::map<std::intptr_t, SuperTooltipContent> m_tools;
    Popup* m_popup = nullptr;
    wxTimer m_timer;
    wxTimer m_watch;  ///< runs while a tooltip is shown
    bool m_held = false;
    bool m_byPointer = false;  ///< shown for a resting pointer, so it goes when the pointer goes
    std::intptr_t m_pending = 0;
    std::intptr_t m_shown = 0;
    wxPoint m_pointer;
    int m_delayMs = 500;
};
