/*
 * Carries one soundtrack entry from a file on disk to the project document and back. The
 * constructor checks and measures the file, setters add a start time and an output path, and the
 * XML pair moves seven fields. Start and duration are kept twice, as seconds and as text: the
 * constructor and SetStartTime derive the text from the number, while ReadXml takes both as
 * stored.
 */
#include "model/audio_track.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "model/audio_duration.h"
#include "model/safe_file_name.h"
#include "model/time_text.h"
#include "model/xml_document.h"
#include "platform/sys/paths.h"
#include "platform/sys/text.h"

CAudioTrack::CAudioTrack(std::string path, std::string fileName, std::string piecePath)
    : m_path(std::move(path)), m_fileName(std::move(fileName)), m_piecePath(std::move(piecePath)) {
    struct stat status;
    // The checks use m_path, since the path argument has already been moved from.
    if (::stat(m_path.c_str(), &status) != 0) {
        m_state = FileState::kMissing;
        m_problem = "cannot open '" + m_path + "': " + std::strerror(errno);
    } else {
        const int duration = GetAudioDuration(m_path);
        // A negative duration is clamped to 0 and so counts as unreadable too; -5 gives 0 seconds
        // and kUnreadable.
        m_durationSeconds = duration > 0 ? duration : 0;
        if (m_durationSeconds == 0) {
            m_state = FileState::kUnreadable;
            m_problem = "'" + m_path + "' is no music the program reads";
        }
    }
    m_durationText = FormatHms(m_durationSeconds);
}

std::string CAudioTrack::GetBaseName() const {
    // Only the last dot counts: "a.b.mp3" gives "a.b", and ".mp3" gives an empty name.
    const std::size_t dot = m_fileName.rfind('.');
    return dot == std::string::npos ? m_fileName : m_fileName.substr(0, dot);
}

// The path is worked out at the time of the call, so a stem set afterwards has no effect until
// this runs again.
void CAudioTrack::SetPieceName(const std::string& extension, const std::string& folder) {
    m_piecePath =
        sys::JoinPath(folder, SafeFileName(m_pieceStem.empty() ? GetBaseName() : m_pieceStem, extension));
}

void CAudioTrack::SetStartTime(int seconds) {
    m_startSeconds = seconds;
    m_startText = FormatHms(seconds);
}

bool CAudioTrack::WriteXml(CXmlDocument& doc) const {
    if (!doc.AppendElement("VELA_AUDIO_FILE_INFO", nullptr, false)) return false;
    // Taken after the append, when the new element is the current one. The chain below stops at
    // the first attribute that fails, leaving the earlier ones written.
    const int e = doc.Current();
    return doc.WriteAttribute(e, "VELA_AUDIO_ORIGINAL_FILE_PATH", m_path.c_str()) &&
           doc.WriteAttribute(e, "VELA_AUDIO_ORIGINAL_FILE_NAME", m_fileName.c_str()) &&
           doc.WriteAttribute(e, "VELA_AUDIO_TEMP_MP2_FILE_PATH", m_piecePath.c_str()) &&
           doc.WriteAttribute(e, "VELA_AUDIO_ISTART_TIME", std::to_string(m_startSeconds).c_str()) &&
           doc.WriteAttribute(e, "VELA_AUDIO_CSSTART_TIME", m_startText.c_str()) &&
           doc.WriteAttribute(e, "VELA_AUDIO_IDURATION_TIME", std::to_string(m_durationSeconds).c_str()) &&
           doc.WriteAttribute(e, "VELA_AUDIO_CSDURATION_TIME", m_durationText.c_str());
}

// The file on disk is not looked at here; the state, problem text and stem keep the values they
// had before.
bool CAudioTrack::ReadXml(const CXmlDocument& doc) {
    if (doc.GetElementName() != "VELA_AUDIO_FILE_INFO") return false;
    m_path = doc.ReadAttribute("VELA_AUDIO_ORIGINAL_FILE_PATH");
    m_fileName = doc.ReadAttribute("VELA_AUDIO_ORIGINAL_FILE_NAME");
    m_piecePath = doc.ReadAttribute("VELA_AUDIO_TEMP_MP2_FILE_PATH");
    m_startSeconds = sys::ParseInt32(doc.ReadAttribute("VELA_AUDIO_ISTART_TIME"));
    m_startText = doc.ReadAttribute("VELA_AUDIO_CSSTART_TIME");
    m_durationSeconds = sys::ParseInt32(doc.ReadAttribute("VELA_AUDIO_IDURATION_TIME"));
    m_durationText = doc.ReadAttribute("VELA_AUDIO_CSDURATION_TIME");
    return true;
}
