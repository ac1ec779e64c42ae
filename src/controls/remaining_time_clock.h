#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>

#include <wx/bitmap.h>
#include <wx/control.h>
#include <wx/dcmemory.h>
#include <wx/timer.h>

/// The bitmap-digit clock that counts down the time an export has left: hours and minutes
/// in big digits and seconds in small ones over a face bitmap. While it runs, a 100 ms
/// timer on the user-interface thread runs the refresh step (remaining_clock::Refresh) from
/// the elapsed time and the latest progress. Every operation but SetProgress belongs to the
/// user-interface thread. Pixels of the key colour (magenta) in the face show the parent's
/// background; in the digit strips they show the face.
class CRemainingTimeClock : public wxControl {
public:
    /// Milliseconds from a fixed point in the past, never going backwards.
    using TickSource = std::function<std::uint64_t()>;

    /// Results of SetBitmaps and Start.
    enum Result : int { kDone = 0, kCannotLoad = 1, kCannotStart = 2 };

    CRemainingTimeClock();
    CRemainingTimeClock(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                        const wxSize& size = wxDefaultSize, long style = 0);
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0);
    ~CRemainingTimeClock() override;

    /// Loads the face and the two digit strips by resource id. Ignored (kDone) while the
    /// clock runs. Any picture missing, or a strip smaller than its ten cells: all pictures
    /// are let go and the result is kCannotLoad. Else the window takes the face's size (not
    /// moving), the day style is kept (it changes nothing shown), the digits become 0.
    int SetBitmaps(int backgroundId, int bigDigitsId, int smallDigitsId, int dayStyle);
    /// The same with bitmaps in hand (the key colour masked out here).
    int SetBitmapHandles(const wxBitmap& background, const wxBitmap& bigDigits, const wxBitmap& smallDigits,
                         int dayStyle);

    /// Progress, elapsed and remaining time become 0; the expected total becomes
    /// `expectedSeconds`, or 20 when that is under 60.
    void Reset(int expectedSeconds);
    /// Starts counting: kDone and nothing else when already running or without bitmaps.
    /// Records the start, runs the first refresh, starts the timer and shows the window;
    /// kCannotStart (bitmaps let go) when the timer cannot be started.
    int Start();
    /// The export's progress, 0..ui::kProgressMax. Safe from any thread.
    void SetProgress(int progress);
    /// Stops the timer and hides the window; returns at once when not running.
    void Stop();

    /// One refresh step now, as the timer runs it: elapsed, remaining, maybe a new total,
    /// the digits and the window text ("hh:mm:ss"); the window is repainted.
    void RefreshStep();

    bool IsRunning() const { return m_running; }
    bool HasBitmaps() const { return m_smallDigits.IsOk(); }
    int GetTotal() const { return m_total; }
    int GetElapsed() const { return m_elapsed; }
    int GetRemaining() const { return m_remaining; }
    int GetProgress() const { return m_progress.load(std::memory_order_relaxed); }
    int GetDayStyle() const { return m_dayStyle; }
    const std::array<std::uint8_t, 6>& GetDigits() const { return m_digits; }

    /// Replaces the time source (sys::TickCountMs by default); for tests.
    void SetTickSource(TickSource source);

    /// Paints the clock into `dc` (client coordinates): the face with the six digit cells
    /// over the parent's background, or the window text as a plain static control when no
    /// bitmaps are loaded.
    void DrawClock(wxDC& dc);

protected:
    wxSize DoGetBestSize() const override;

private:
    void FreeBitmaps();
    void OnPaint(wxPaintEvent& event);
    void OnTimer(wxTimerEvent& event);

    wxBitmap m_background;  ///< keyed: its magenta pixels show the parent
    wxBitmap m_bigDigits;   ///< keyed: its magenta pixels show the face
    wxBitmap m_smallDigits;
    wxBitmap m_face;  ///< the picture each paint composes, then copies out
    wxMemoryDC m_backgroundDc;
    wxMemoryDC m_bigDc;
    wxMemoryDC m_smallDc;
    wxMemoryDC m_faceDc;

    std::array<std::uint8_t, 6> m_digits{};
    int m_dayStyle = 0;
    bool m_running = false;
    std::uint64_t m_startTick = 0;
    int m_elapsed = 0;
    int m_remaining = 0;
    int m_total = 0;
    std::atomic<int> m_progress{0};
    TickSource m_tick;
    wxTimer m_timer;
};
