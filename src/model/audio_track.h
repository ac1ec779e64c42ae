#pragma once

#include <string>

class CXmlDocument;

/// One music file of a slideshow's soundtrack, with where it starts and how long it plays.
class CAudioTrack {
public:
    CAudioTrack() = default;
    /// How the music file stood when the track was made.
    enum class FileState {
        kPlayable,    ///< there, and its duration could be read
        kMissing,     ///< not there (a drive unplugged, the file moved or deleted)
        kUnreadable,  ///< there, but no music the converter reads (its duration reads as 0)
    };

    /// A track of a music file; the path stays as given, also when the file is missing or
    /// unreadable (the track then lasts 0 seconds and is left out of the soundtrack and the
    /// music preview). The duration comes from GetAudioDuration; the track starts at 0.
    CAudioTrack(std::string path, std::string fileName, std::string piecePath);

    const std::string& GetPath() const { return m_path; }
    const std::string& GetFileName() const { return m_fileName; }
    /// Where the audio converter writes this track's piece of the soundtrack.
    const std::string& GetPiecePath() const { return m_piecePath; }
    /// The piece becomes `folder`/<stem>.<extension>, made safe as a file name. The stem is
    /// the base name, unless the slideshow gave the track one of its own (SetPieceStem): two
    /// tracks with one base name ("song.mp3", "song.wav") must not write one piece.
    void SetPieceName(const std::string& extension, const std::string& folder);
    void SetPieceStem(std::string stem) { m_pieceStem = std::move(stem); }
    /// The file name without the part from its last dot.
    std::string GetBaseName() const;

    FileState GetFileState() const { return m_state; }
    bool IsPlayable() const { return m_state == FileState::kPlayable; }
    /// Why the file does not play ("cannot open '<path>': <reason>", "'<path>' is no music
    /// the program reads"); "" for a playable track.
    const std::string& GetProblem() const { return m_problem; }

    int GetStartSeconds() const { return m_startSeconds; }
    const std::string& GetStartText() const { return m_startText; }
    void SetStartTime(int seconds);
    int GetDurationSeconds() const { return m_durationSeconds; }
    const std::string& GetDurationText() const { return m_durationText; }

    /// Appends "VELA_AUDIO_FILE_INFO" after the document's current element with the seven
    /// fields as attributes; afterwards it is the current element.
    bool WriteXml(CXmlDocument& doc) const;
    /// Takes the seven fields from the current element when it is "VELA_AUDIO_FILE_INFO";
    /// false (nothing changed) for any other element.
    bool ReadXml(const CXmlDocument& doc);

private:
    std::string m_path;
    std::string m_fileName;
    std::string m_piecePath;
    std::string m_pieceStem;
    FileState m_state = FileState::kPlayable;
    std::string m_problem;
    int m_startSeconds = 0;
    std::string m_startText = "00:00:00";
    int m_durationSeconds = 0;
    std::string m_durationText = "00:00:00";
};
