#pragma once

#include <string>

#include <wx/panel.h>

class CImageButton;
class CProjectManager;
class wxChoice;
class wxListBox;
class wxTextCtrl;

/// The slideshow-setting page, a 365 x 426 child window: the default picture seconds with
/// the current slideshow's total time, the first slideshow's music (add, delete, play one
/// track, stop, move up and down) and a button that opens "Effect Setting".
class CSlideshowSettingPage : public wxPanel {
public:
    enum ControlId : int {
        kAddId = 1001,
        kDeleteId = 1002,
        kPlayId = 1003,
        kStopId = 1004,
        kUpId = 1005,
        kDownId = 1006,
        kPictureSecondsId = 1064,
        kTotalId = 1065,
        kTracksId = 1066,
        kTransitionEffectId = 1070,
        kResetId = 1071,
    };
    static constexpr int kWidth = 365;
    static constexpr int kHeight = 426;
    static constexpr int kMaxPictureSeconds = 99;

    CSlideshowSettingPage(wxWindow* parent, CProjectManager& project);

    /// The commands, as their controls give them (callable by tests).
    void OnPictureSecondsChosen();
    /// Picks one mp3 file and adds it to the first slideshow's music.
    void OnAdd();
    void OnDelete();
    /// Plays the selected track alone.
    void OnPlay();
    void OnStop();
    void OnUp();
    void OnDown();
    /// Opens "Effect Setting" modally.
    void OnTransitionEffect();

    wxChoice* PictureSecondsChoice() const { return m_pictureSeconds; }
    wxListBox* TrackList() const { return m_tracks; }
    const std::string& TotalText() const { return m_totalText; }

private:
    void RefreshTotal();
    void RefreshTracks(int select);

    CProjectManager& m_project;
    wxChoice* m_pictureSeconds = nullptr;
    wxTextCtrl* m_total = nullptr;
    wxListBox* m_tracks = nullptr;
    std::string m_totalText;
};
