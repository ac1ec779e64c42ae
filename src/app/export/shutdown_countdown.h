#pragma once

/// The countdown box shown before the computer is powered off after an export: its text and
/// caption, and the seconds until its OK button presses itself.
class ShutdownCountdown {
public:
    static constexpr int kSeconds = 10;
    static constexpr const char* kText =
        "10s later will shutdown the computer!\nIf you do not want to shut down press cancel.";
    static constexpr const char* kCaption = "Slideshow Studio";

    /// One more second has passed; true when the time is up with this tick (and on every
    /// tick after it).
    bool Tick();
    int SecondsLeft() const { return m_left; }
    bool Expired() const { return m_left == 0; }

private:
    int m_left = kSeconds;
};
