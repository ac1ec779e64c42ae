/*
 * Reads a profile file into eight option lists and a few texts, then lets one thread change the
 * choices while another copies them. Load walks the XML strictly forward, so the elements must
 * come in the order it asks for them. The selectors and TakeSnapshot share m_lock.
 */
#include "model/output_profile.h"

#include "model/xml_document.h"
#include "platform/sys/text.h"

namespace {

// The option elements of the "video" and then the "audio" element, in ProfileOption order.
constexpr const char* kVideoElements[] = {"codec", "size", "bitrate", "framerate"};
// These continue the numbering after the four video options: "bitrate" here is option 4 + 1 = 5,
// kAudioBitrate.
constexpr const char* kAudioElements[] = {"codec", "bitrate", "samplerate", "channel"};

}  // namespace

// Each field is stored as it is read, so a false return can leave the profile partly filled.
bool COutputProfile::Load(const std::string& path) {
    std::string text;
    if (!ReadXmlFileText(path, text, true)) return false;
    CXmlDocument doc;
    if (!doc.LoadText(std::move(text))) return false;
    if (!doc.NextElement("output_profile") || !doc.EnterElement()) return false;
    if (!doc.NextElement("format")) return false;
    m_format = doc.ReadAttribute("format");
    m_ext = doc.ReadAttribute("ext");
    m_descS = doc.ReadAttribute("desc_s");
    m_descL = doc.ReadAttribute("desc_l");
    m_listIndex = sys::ParseInt32(doc.ReadAttribute("list_index"));
    if (!doc.NextElement("parameters") || !doc.EnterElement()) return false;

    std::size_t option = 0;
    auto loadOptions = [&](const char* group, const auto& names) {
        if (!doc.NextElement(group) || !doc.EnterElement()) return false;
        for (const char* name : names) {
            if (!doc.NextElement(name) || !m_options[option++].Load(doc)) return false;
        }
        return doc.LeaveElement();
    };
    return loadOptions("video", kVideoElements) && loadOptions("audio", kAudioElements);
}

void COutputProfile::SelectTexts(const ProfileTexts& texts) {
    // Held over the whole loop, so that a snapshot sees all eight new choices or none of them.
    std::lock_guard lock(m_lock);
    for (std::size_t i = 0; i < m_options.size(); ++i) m_options[i].SelectText(texts.texts[i]);
}

void COutputProfile::SelectIndexes(const std::array<int, kProfileOptionCount>& indexes) {
    std::lock_guard lock(m_lock);
    for (std::size_t i = 0; i < m_options.size(); ++i) m_options[i].SelectIndex(indexes[i]);
}

OutputProfileSnapshot COutputProfile::TakeSnapshot() const {
    OutputProfileSnapshot snapshot;
    {
        std::lock_guard lock(m_lock);
        for (std::size_t i = 0; i < m_options.size(); ++i)
            snapshot.current.texts[i] = m_options[i].CurrentValue().text;
    }
    // The selectors change only the options, so these texts are copied after the lock is let go.
    snapshot.format = m_format;
    snapshot.ext = m_ext;
    snapshot.desc_s = m_descS;
    snapshot.desc_l = m_descL;
    return snapshot;
}
