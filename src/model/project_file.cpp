// The project file: writing the project as one XML document and reading it back.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <system_error>
#include <unordered_set>
#include <vector>

#include "model/edit_records.h"
#include "model/name_tables.h"
#include "model/project_manager.h"
#include "model/transition.h"
#include "model/xml_document.h"
#include "platform/sys/files.h"
#include "platform/sys/log.h"
#include "platform/sys/paths.h"
#include "platform/sys/text.h"
#include "platform/ui/ui.h"

namespace {

// A picture's display or transition time beyond an hour is no time a user gave it.
constexpr int kMaxSeconds = 3600;
constexpr std::size_t kFaceNameCharsRead = 30;

// --- Writing ---

bool AppendText(CXmlDocument& doc, const char* name, const std::string& text) {
    return doc.AppendElement(name, text.c_str(), false);
}

bool AppendNumber(CXmlDocument& doc, const char* name, long long value) {
    return AppendText(doc, name, std::to_string(value));
}

// Appends an element, enters it for the children `write` appends, and leaves it again.
template <class Write>
bool AppendWithChildren(CXmlDocument& doc, const char* name, Write write) {
    if (!doc.AppendElement(name, nullptr, false) || !doc.EnterElement()) return false;
    const bool written = write();
    return doc.LeaveElement() && written;
}

bool WriteEditRecord(CXmlDocument& doc, const CEditRecord& record) {
    const EditRecordKind kind = record.GetKind();
    const std::string name(EditRecordKindName(kind));
    if (name.empty()) return true;
    switch (kind) {
        case EditRecordKind::Text: {
            const auto* text = dynamic_cast<const CTextEditRecord*>(&record);
            if (!text) return true;
            return AppendWithChildren(doc, "Text", [&] {
                return AppendText(doc, "TextContent", text->text) && AppendNumber(doc, "x", text->x) &&
                       AppendNumber(doc, "y", text->y) && AppendNumber(doc, "cx", text->cx) &&
                       AppendNumber(doc, "cy", text->cy) && AppendText(doc, "FontName", text->faceName) &&
                       AppendNumber(doc, "FontHeight", text->height) &&
                       AppendNumber(doc, "FontColor", text->colour) &&
                       AppendNumber(doc, "FontItalic", text->italic != 0 ? 1 : 0) &&
                       AppendNumber(doc, "FontWeight", text->weight);
            });
        }
        case EditRecordKind::Image: {
            const auto* image = dynamic_cast<const CImageEditRecord*>(&record);
            if (!image) return true;
            return AppendWithChildren(doc, "Image", [&] {
                return AppendText(doc, "ImageName", image->path) && AppendNumber(doc, "x", image->x) &&
                       AppendNumber(doc, "y", image->y) && AppendNumber(doc, "cx", image->cx) &&
                       AppendNumber(doc, "cy", image->cy);
            });
        }
        case EditRecordKind::Crop: {
            const auto* crop = dynamic_cast<const CCropEditRecord*>(&record);
            if (!crop) return true;
            return AppendWithChildren(doc, "Crop", [&] {
                return AppendNumber(doc, "upleft.x", crop->upLeftX) &&
                       AppendNumber(doc, "upleft.y", crop->upLeftY) &&
                       AppendNumber(doc, "downright.x", crop->downRightX) &&
                       AppendNumber(doc, "downright.y", crop->downRightY);
            });
        }
        default:
            return doc.AppendElement(name.c_str(), nullptr, false);
    }
}

bool WritePicture(CXmlDocument& doc, const CPictureItem& picture) {
    return AppendWithChildren(doc, "pic", [&] {
        bool ok = AppendText(doc, "strOriginalFile", picture.GetOriginalPath()) &&
                  AppendText(doc, "m_strTempFile", picture.GetWorkingCopyPath()) &&
                  picture.GetSetting().WriteXml(doc) && AppendWithChildren(doc, "General", [&] {
                      const PictureAdjustments& a = picture.GetAdjustments();
                      const std::pair<const char*, int> values[] = {
                          {"BrightnessPos", a.brightness},
                          {"ContrastPos", a.contrast},
                          {"SharpenTimes", a.sharpen},
                          {"SoftenTimes", a.soften},
                      };
                      bool written = true;
                      for (const auto& [name, value] : values)
                          if (value > 0) written = written && AppendNumber(doc, name, value);
                      return written;
                  });
        for (const auto& record : picture.GetEditRecords())
            if (record) ok = ok && WriteEditRecord(doc, *record);
        return ok;
    });
}

// Where kept elements go: behind the element they followed, or (when that one has gone) behind
// where the kept elements before them went; nullptr stands for "before the first". In file
// order within each place.
using KeptPlaces = std::multimap<const void*, const std::string*>;

template <class Kept, class Item>
KeptPlaces PlaceKept(const std::vector<Kept>& kept, const std::vector<std::shared_ptr<Item>>& items) {
    KeptPlaces places;
    if (kept.empty()) return places;
    std::unordered_set<const void*> present;
    for (const auto& item : items) present.insert(item.get());
    const void* place = nullptr;
    for (const Kept& k : kept) {
        if (k.atStart) {
            place = nullptr;
        } else if (const auto after = k.after.lock(); after && present.contains(after.get())) {
            place = after.get();
        }
        places.emplace(place, &k.xml);
    }
    return places;
}

// Writes each item through `write`, with the kept elements back in their places among them.
template <class Kept, class Item, class Write>
bool WriteAmongKept(CXmlDocument& doc, const std::vector<Kept>& kept,
                    const std::vector<std::shared_ptr<Item>>& items, Write write) {
    const KeptPlaces places = PlaceKept(kept, items);
    bool ok = true;
    auto writeKept = [&](const void* after) {
        for (auto [it, end] = places.equal_range(after); ok && it != end; ++it)
            ok = doc.AppendElementsText(*it->second);
    };
    writeKept(nullptr);
    for (const auto& item : items) {
        ok = ok && write(*item);
        writeKept(item.get());
    }
    return ok;
}

bool WriteSlideshow(CXmlDocument& doc, const CSlideshow& slideshow) {
    return AppendWithChildren(doc, "slideshow", [&] {
        bool ok = AppendText(doc, "name", slideshow.GetName()) &&
                  AppendNumber(doc, "cover index", slideshow.GetCoverIndex());
        for (int i = 0; ok && i < slideshow.GetAudioCount(); ++i) {
            const CAudioTrack& track = *slideshow.GetAudio(i);
            ok = AppendWithChildren(doc, "audio",
                                    [&] { return AppendText(doc, "originalFileName", track.GetPath()); });
        }
        if (ok && !slideshow.GetKeptAudioElements().empty())
            ok = doc.AppendElementsText(slideshow.GetKeptAudioElements());
        return ok && WriteAmongKept(doc, slideshow.GetKeptPictureElements(), slideshow.GetPictures(),
                                    [&](const CPictureItem& picture) { return WritePicture(doc, picture); });
    });
}

bool BuildProjectDocument(CXmlDocument& doc, const CProjectManager& project) {
    const CPreferences& preferences = project.GetPreferences();
    const CProjectSetting& defaults = project.GetDefaults();
    return doc.AppendElement("veladvd", nullptr, false) && doc.EnterElement() &&
           AppendText(doc, "Preference File", preferences.m_preferencesFile) &&
           AppendText(doc, "Working Path", preferences.m_workingFolder) &&
           AppendText(doc, "Temp Path", defaults.GetTempFolder()) &&
           AppendText(doc, "OutPut Path", defaults.GetOutputFolder()) &&
           AppendWithChildren(
               doc, "velaslideshows",
               [&] {
                   return WriteAmongKept(
                       doc, project.GetKeptSlideshows(), project.GetSlideshows(),
                       [&](const CSlideshow& slideshow) { return WriteSlideshow(doc, slideshow); });
               }) &&
           AppendWithChildren(doc, "velaMenu", [] { return true; }) && doc.LeaveElement();
}

// --- Reading ---

// The first element of the current level with the name (matched by its first word).
bool FindElement(CXmlDocument& doc, const char* name) {
    doc.RewindLevel();
    return doc.NextElement(name);
}

bool ReadChildText(CXmlDocument& doc, const char* name, std::string& text) {
    if (!FindElement(doc, name)) return false;
    text = doc.ReadText();
    return true;
}

// Reads required children of the current level, remembering the first that is missing.
struct Children {
    CXmlDocument& doc;
    const char* missing = nullptr;

    bool Text(const char* name, std::string& text) {
        if (ReadChildText(doc, name, text)) return true;
        if (!missing) missing = name;
        return false;
    }
    bool Number(const char* name, std::int32_t& value) {
        std::string text;
        if (!Text(name, text)) return false;
        value = sys::ParseInt32(text);
        return true;
    }
};

// Enters the current element, lets `read` take its children and leaves it again.
template <class Read>
bool InElement(CXmlDocument& doc, Read read) {
    if (!doc.EnterElement()) return false;
    const bool ok = read();
    doc.LeaveElement();
    return ok;
}

bool IsReadableFile(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec) && ::access(path.c_str(), R_OK) == 0;
}

bool InRange(int value, int low, int high) {
    return value >= low && value <= high;
}

// Values the renderers and the frame count can work with; anything else is a damaged file.
bool IsUsableSetting(const CProjectSetting& setting) {
    const CPictureEffect& effect = setting.GetEffect();
    return InRange(effect.GetPictureSeconds(), 0, kMaxSeconds) &&
           InRange(effect.GetTransitionSeconds(), 0, kMaxSeconds) &&
           InRange(effect.GetMotionEffect(), 0, kMotionEffectNone) &&
           InRange(effect.GetMotionKind(), kMotionKindNone, kMotionKindPanZoomRotate) &&
           InRange(setting.GetTvStandard(), kTvNtsc, kTvPal);
}

std::shared_ptr<CEditRecord> ReadTextRecord(Children& in) {
    auto record = std::make_shared<CTextEditRecord>();
    std::string faceName;
    std::int32_t colour = 0, italic = 0;
    const bool read = InElement(in.doc, [&] {
        return in.Text("TextContent", record->text) && in.Number("x", record->x) &&
               in.Number("y", record->y) && in.Number("cx", record->cx) && in.Number("cy", record->cy) &&
               in.Text("FontName", faceName) && in.Number("FontHeight", record->height) &&
               in.Number("FontColor", colour) && in.Number("FontItalic", italic) &&
               in.Number("FontWeight", record->weight);
    });
    if (!read) return nullptr;
    record->font = text::LogFont{};
    record->font.SetFaceName(faceName, kFaceNameCharsRead);
    record->faceName = record->font.FaceName();
    record->italic = italic != 0 ? 1 : 0;
    record->colour = static_cast<ColourRef>(colour);
    record->font.height = record->height;
    record->font.weight = record->weight;
    record->font.italic = record->italic;
    return record;
}

std::shared_ptr<CEditRecord> ReadImageRecord(Children& in) {
    auto record = std::make_shared<CImageEditRecord>();
    const bool read = InElement(in.doc, [&] {
        return in.Text("ImageName", record->path) && in.Number("x", record->x) && in.Number("y", record->y) &&
               in.Number("cx", record->cx) && in.Number("cy", record->cy);
    });
    return read ? record : nullptr;
}

std::shared_ptr<CEditRecord> ReadCropRecord(Children& in) {
    auto record = std::make_shared<CCropEditRecord>();
    const bool read = InElement(in.doc, [&] {
        return in.Number("upleft.x", record->upLeftX) && in.Number("upleft.y", record->upLeftY) &&
               in.Number("downright.x", record->downRightX) && in.Number("downright.y", record->downRightY);
    });
    return read ? record : nullptr;
}

// The edit record the current element stores; null when one of its children is missing
// (named in `in.missing`).
std::shared_ptr<CEditRecord> ReadEditRecord(Children& in, EditRecordKind kind) {
    switch (kind) {
        case EditRecordKind::Text:
            return ReadTextRecord(in);
        case EditRecordKind::Image:
            return ReadImageRecord(in);
        case EditRecordKind::Crop:
            return ReadCropRecord(in);
        default:
            return std::make_shared<CEditRecord>(kind);
    }
}

PictureAdjustments ReadAdjustments(CXmlDocument& doc) {
    PictureAdjustments values;
    InElement(doc, [&] {
        while (doc.NextElement()) {
            const std::string name = doc.GetElementName();
            const int value = sys::ParseInt32(doc.ReadText());
            if (name == "BrightnessPos")
                values.brightness = value;
            else if (name == "ContrastPos")
                values.contrast = value;
            else if (name == "SharpenTimes")
                values.sharpen = value;
            else if (name == "SoftenTimes")
                values.soften = value;
        }
        return true;
    });
    return values;
}

// Reads the slideshows of a project document into slideshows of its own. What it cannot take
// (a picture whose file is missing, a damaged element, a slideshow it must refuse) is left
// out, named in the report and kept as text where a save writes it back; a damaged element
// (one that lacks a required child) also marks the file damaged.
class ProjectFileReader {
public:
    ProjectFileReader(CProjectManager& project, CXmlDocument& doc) : m_project(project), m_doc(doc) {}

    /// The root's folder texts, for the project to apply before the slideshows are read;
    /// false without the root element.
    bool ReadRoot();
    /// The slideshows, in the folders the project uses now.
    void ReadSlideshows();

    std::string workingFolder, tempFolder, outputFolder;
    std::vector<std::shared_ptr<CSlideshow>>& Slideshows() { return m_slideshows; }
    std::vector<CProjectManager::KeptSlideshow>& KeptSlideshows() { return m_keptSlideshows; }
    bool Damaged() const { return m_damaged; }
    /// Adds a line to the report (the first kLinesKept are kept and logged).
    void Tell(std::string line);
    std::vector<std::string>& Lines() { return m_lines; }
    std::size_t LineCount() const { return m_lineCount; }

private:
    bool ReadSlideshow();
    bool ReadPicture(CSlideshow& slideshow);
    void KeepSlideshow(std::string_view xml);
    bool KeepsNextLine() const { return m_lines.size() < ProjectLoadReport::kLinesKept; }
    void LeavePictureOut(const CSlideshow& slideshow, const std::string& path, const std::string& why);
    std::string WhyPictureIsRefused(const CSlideshow& slideshow, const std::string& path) const;

    CProjectManager& m_project;
    CXmlDocument& m_doc;
    std::string m_programFolder, m_workingFolder;
    std::vector<std::shared_ptr<CSlideshow>> m_slideshows;
    std::vector<CProjectManager::KeptSlideshow> m_keptSlideshows;
    bool m_damaged = false;
    bool m_toldLimit = false;
    std::vector<std::string> m_lines;
    std::size_t m_lineCount = 0;
    int m_skipped = 0;  // pictures of the current slideshow left out
    std::string m_firstSkipped;
};

void ProjectFileReader::Tell(std::string line) {
    ++m_lineCount;
    if (!KeepsNextLine()) return;
    WriteLog("Loading the project: " + line);
    m_lines.push_back(std::move(line));
}

// A picture left out: named in the report while it keeps lines (the reason costs a look at
// the file), counted for the slideshow's line in the log.
void ProjectFileReader::LeavePictureOut(const CSlideshow& slideshow, const std::string& path,
                                        const std::string& why) {
    if (m_skipped++ == 0) m_firstSkipped = path;
    if (!KeepsNextLine()) {
        ++m_lineCount;
        return;
    }
    Tell(slideshow.GetName() + ": " + (why.empty() ? WhyPictureIsRefused(slideshow, path) : why));
}

std::string ProjectFileReader::WhyPictureIsRefused(const CSlideshow& slideshow,
                                                   const std::string& path) const {
    std::string reason;
    if (path.empty()) return "a picture without a file name";
    if (!sys::CheckRegularFile(path, &reason)) return reason;
    for (const auto& picture : slideshow.GetPictures())
        if (picture->GetOriginalPath() == path) return "'" + path + "' is in the slideshow already";
    return "'" + path + "' is not a picture the program reads";
}

void ProjectFileReader::KeepSlideshow(std::string_view xml) {
    const std::shared_ptr<const CSlideshow> last = m_slideshows.empty() ? nullptr : m_slideshows.back();
    CProjectManager::KeptSlideshow kept;
    kept.xml.assign(xml);
    kept.xml += "\r\n";
    kept.after = last;
    kept.atStart = !last;
    m_keptSlideshows.push_back(std::move(kept));
}

bool ProjectFileReader::ReadRoot() {
    if (!m_doc.NextElement("veladvd") || !m_doc.EnterElement()) return false;
    // The run keeps its own preferences file; the folders are the project's.
    std::string preferencesFile;
    struct Text {
        const char* name;  // matched by its first word
        std::string* value;
    };
    const Text texts[] = {
        {"Preference File", &preferencesFile},
        {"Working Path", &workingFolder},
        {"Temp Path", &tempFolder},
        {"OutPut Path", &outputFolder},
    };
    for (const Text& t : texts) {
        if (ReadChildText(m_doc, t.name, *t.value)) continue;
        m_damaged = true;
        Tell(std::string("the project file holds no \"") + t.name + "\" element");
    }
    return true;
}

void ProjectFileReader::ReadSlideshows() {
    m_programFolder = m_project.GetPreferences().m_appFolder;
    m_workingFolder = m_project.GetPreferences().m_workingFolder;
    m_doc.RewindLevel();
    while (m_doc.NextElement("velaslideshows")) {
        InElement(m_doc, [&] {
            while (m_doc.NextElement("slideshow"))
                if (!ReadSlideshow()) KeepSlideshow(m_doc.CurrentElementText());
            return true;
        });
    }
}

// False when the slideshow is left out (the caller keeps its element).
bool ProjectFileReader::ReadSlideshow() {
    const CXmlDocument::Cursor at = m_doc.GetCursor();
    const bool read = InElement(m_doc, [&] {
        std::string text;
        Children in{m_doc};
        if (!in.Text("name", text)) {
            m_damaged = true;
            Tell("a slideshow without a \"name\" element");
            return false;
        }
        // Any name is kept as it is: the slideshow names its files safely.
        const std::string name = CutSlideshowName(text);
        if (name.empty()) {
            Tell("a slideshow without a name");
            return false;
        }
        if (std::any_of(m_slideshows.begin(), m_slideshows.end(),
                        [&](const auto& s) { return s->GetName() == name; })) {
            Tell("a second slideshow named '" + name + "'");
            return false;
        }
        if (static_cast<int>(m_slideshows.size()) >= CProjectManager::kMaxSlideshows) {
            if (!m_toldLimit)
                ui::MessageBox(
                    "get to Max slideshow count " + std::to_string(CProjectManager::kMaxSlideshows) + "!", "",
                    ui::kOk);
            m_toldLimit = true;
            Tell("the slideshow '" + name + "': a project holds at most " +
                 std::to_string(CProjectManager::kMaxSlideshows) + " slideshows");
            return false;
        }
        std::int32_t cover = 0;
        if (!in.Number("cover", cover)) {
            m_damaged = true;
            Tell(name + ": no \"cover index\" element; the first picture is the cover");
        }

        auto slideshow = std::make_shared<CSlideshow>(m_project, name, m_programFolder, m_workingFolder);
        const std::string temp = m_project.GetDefaults().GetTempFolder();
        if (temp != sys::JoinPath(m_workingFolder, "temp")) slideshow->SetTempFolder(temp);
        slideshow->SetCover(cover);
        m_doc.RewindLevel();
        while (m_doc.NextElement("audio")) {
            std::string path;
            Children track{m_doc};
            if (!InElement(m_doc, [&] { return track.Text("originalFileName", path); })) {
                m_damaged = true;
                Tell(name + ": a music element without \"originalFileName\"");
                slideshow->KeepAudioElement(m_doc.CurrentElementText());
                continue;
            }
            const CAudioTrack* added = slideshow->AddLoadedAudio(path, m_workingFolder);
            if (!added) {
                Tell(name + ": the music '" + path + "' a second time");
                slideshow->KeepAudioElement(m_doc.CurrentElementText());
            } else if (added->GetFileState() == CAudioTrack::FileState::kMissing) {
                Tell(name + ": " + added->GetProblem() + " (the music is kept and shown as missing)");
            } else if (added->GetFileState() == CAudioTrack::FileState::kUnreadable) {
                Tell(name + ": " + added->GetProblem() + " (the music is kept and shown as unreadable)");
            }
        }
        m_doc.RewindLevel();
        int pictures = 0;
        m_skipped = 0;
        slideshow->BeginLoading();
        while (m_doc.NextElement("pic")) {
            ++pictures;
            if (!ReadPicture(*slideshow)) slideshow->KeepPictureElement(m_doc.CurrentElementText());
        }
        slideshow->EndLoading();
        if (m_skipped > 0)
            WriteLog("Left out " + std::to_string(m_skipped) + " pictures of the slideshow " + name +
                     " (missing, unreadable, repeated, damaged or out of range), the first " +
                     m_firstSkipped);
        if (slideshow->GetPictureCount() == 0) {
            Tell("the slideshow '" + name +
                 "': " + (pictures > 0 ? "none of its pictures could be loaded" : "it holds no pictures"));
            return false;
        }
        slideshow->SetCover(cover);
        m_slideshows.push_back(std::move(slideshow));
        return true;
    });
    m_doc.SetCursor(at);
    return read;
}

// False when the picture is left out (the caller keeps its element).
bool ProjectFileReader::ReadPicture(CSlideshow& slideshow) {
    const CXmlDocument::Cursor at = m_doc.GetCursor();
    const bool read = InElement(m_doc, [&] {
        Children in{m_doc};
        std::string original;
        if (!in.Text("strOriginalFile", original)) {
            m_damaged = true;
            LeavePictureOut(slideshow, "", "a picture element without \"strOriginalFile\"");
            return false;
        }
        const std::string quoted = "'" + original + "'";

        // Everything the element holds is read before the picture is made, so that a damaged
        // element leaves nothing behind in the slideshow.
        m_doc.RewindLevel();
        CProjectSetting setting;
        std::string transitionProblem;
        // A damaged element of a file that is not there is told as the missing file it names.
        auto damaged = [&](const std::string& why) {
            const bool there = sys::CheckRegularFile(original);
            m_damaged = m_damaged || there;
            LeavePictureOut(slideshow, original, there ? why : "");
            return false;
        };
        // A number that is no whole number ("NaN", "1e308") is out of range as -5 is: the
        // picture is left out and its element kept as the file has it.
        bool allWhole = true;
        if (!setting.ReadXml(m_doc, &transitionProblem, &allWhole))
            return damaged(quoted + " has a damaged \"VELA_SETTING\" element");
        if (!allWhole || !IsUsableSetting(setting)) {
            LeavePictureOut(slideshow, original, quoted + " has settings out of range");
            return false;
        }
        std::vector<std::pair<std::shared_ptr<CEditRecord>, EditRecordKind>> records;
        m_doc.RewindLevel();
        while (m_doc.NextElement()) {
            EditRecordKind kind;
            const std::string element = m_doc.GetElementName();
            if (!EditRecordKindFromName(element, kind)) continue;
            Children fields{m_doc};
            std::shared_ptr<CEditRecord> record = ReadEditRecord(fields, kind);
            if (!record)
                return damaged(quoted + " has a damaged \"" + element + "\" record (no \"" +
                               (fields.missing ? fields.missing : "?") + "\")");
            records.emplace_back(std::move(record), kind);
        }

        if (slideshow.AddPicture(original, m_project.GetDefaults()) != 0) {
            LeavePictureOut(slideshow, original, "");
            return false;
        }
        const std::shared_ptr<CPictureItem> picture = slideshow.GetPicture(slideshow.GetPictureCount() - 1);
        std::string working;
        if (ReadChildText(m_doc, "m_strTempFile", working) && !working.empty() && working != original) {
            if (IsReadableFile(working))
                slideshow.SetWorkingCopy(*picture, working);
            else
                WriteLog("The working copy " + working + " is missing; " + original + " is shown as it is");
        }
        m_doc.RewindLevel();
        picture->GetSetting().ReadXml(m_doc, &transitionProblem);
        if (!transitionProblem.empty())
            Tell(slideshow.GetName() + ": " + quoted + " has " + transitionProblem +
                 "; it takes the default transition");
        CPictureEffect& effect = picture->GetEffect();
        if (!IsConcreteTransitionType(effect.GetTransition().GetType()))
            effect.SetTransition(NewTransitionFromPreset(effect.GetTransition()));
        if (FindElement(m_doc, "General")) picture->SetAdjustments(ReadAdjustments(m_doc));
        for (auto& [record, kind] : records) picture->AddEditRecord(std::move(record), kind);
        return true;
    });
    m_doc.SetCursor(at);
    return read;
}

}  // namespace

bool CProjectManager::SaveProject() {
    return WriteProjectFile(true);
}

bool CProjectManager::SaveProjectQuietly() {
    return WriteProjectFile(false);
}

bool CProjectManager::WriteProjectFile(bool tellUser) {
    m_saveError.clear();
    if (!IsModified()) return false;
    const std::string path = m_preferences.m_projectFile;
    CXmlDocument doc;
    if (!BuildProjectDocument(doc, *this)) {
        m_saveError = "the project document could not be built";
        WriteLog("Can not build the project document");
        return false;
    }
    // What an earlier save left when the program was ended in the middle of it.
    if (const int stale = sys::RemoveStaleReplacements(path); stale > 0)
        WriteLog("Removed " + std::to_string(stale) + " unfinished copies of the project file " + path);
    std::string error;
    // The file the user named: a link of the user's own there is followed to the file it names.
    if (!WriteXmlFile(path, doc, &error, sys::AtLink::kFollowUsersOwn)) {
        m_saveError = error;
        WriteLog("Can not write the project file " + path + ": " + error);
        return false;
    }
    ClearModified();
    NoteSavedProject(path);
    if (tellUser) ui::MessageBox("Save to '" + path + "' Success!", "", ui::kOk);
    return true;
}

bool CProjectManager::LoadProject(ProjectLoadReport* report) {
    ProjectLoadReport ignored;
    if (!report) report = &ignored;
    *report = {};
    const std::string path = m_preferences.m_projectFile;
    std::string text;
    std::string error;
    if (!ReadXmlFileText(path, text, false, &error)) {
        WriteLog("Can not open the project file " + path + ": " + error);
        // A file that is not there goes without a word; one that is there but cannot be
        // read (a FIFO, a device, no permission) is told.
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0)
            report->error = error.empty() ? "'" + path + "' cannot be read" : error;
        UseLoadedFolders({}, {}, {}, nullptr);
        return false;
    }
    CXmlDocument doc;
    ProjectFileReader reader(*this, doc);
    const bool parsed = doc.LoadText(std::move(text));
    if (!parsed || !reader.ReadRoot()) {
        // Nothing of the file can be taken: the project stays as it was.
        const std::string why = !parsed ? "it is no XML document the program reads (" + doc.Error() + ")"
                                        : "it holds no \"veladvd\" element";
        WriteLog("Can not read the project file " + path + ": " + why);
        UseLoadedFolders({}, {}, {}, nullptr);
        ui::MessageBox("can not set Doc!\n'" + path + "': " + why, "Open Project", ui::kOk | ui::kIconError);
        return false;
    }

    std::vector<std::string> folderLines;
    UseLoadedFolders(reader.workingFolder, reader.tempFolder, reader.outputFolder, &folderLines);
    for (std::string& line : folderLines) reader.Tell(std::move(line));
    // What an export of this project left when it was killed goes before anything is made.
    RemoveUnfinishedExportFiles();
    reader.ReadSlideshows();

    ReadPreferences();
    {
        std::lock_guard lock(m_slideshowsMutex);
        m_slideshows.swap(reader.Slideshows());
    }
    m_keptSlideshows = std::move(reader.KeptSlideshows());
    m_currentSlideshow.store(static_cast<int>(m_slideshows.size()) - 1);
    RenumberSlideshows();
    // The pictures were saved under the profile of their day: they count at the rate the
    // selected profile's movies will have, as the pages show them.
    TakeProfileTvStandard();
    RecountProjectSize();
    SetModified();
    report->leftOut = std::move(reader.Lines());
    report->leftOutCount = reader.LineCount();
    if (!reader.Damaged()) return true;
    // A damaged file is never written over by a later save unasked.
    WriteLog("The project file " + path + " is damaged");
    report->damagedFile = path;
    m_preferences.UpdateProjectFileName();
    report->savesTo = m_preferences.m_projectFile;
    return false;
}

std::string ProjectLoadReport::MessageText() const {
    constexpr std::size_t kLinesShown = 15;
    if (!error.empty()) return "Can not open the project file: " + error;
    if (leftOut.empty() && leftOutCount == 0 && damagedFile.empty()) return {};
    std::string text = "Some of the project could not be loaded as it was saved:\n";
    std::size_t shown = 0;
    for (; shown < leftOut.size() && shown < kLinesShown; ++shown) text += "\n" + leftOut[shown];
    const std::size_t rest = std::max(leftOutCount, leftOut.size()) - shown;
    if (rest > 0) text += "\n... and " + std::to_string(rest) + " more (see the log)";
    text +=
        "\n\nWhat was left out is kept: saving the project writes it back into the file as it was, "
        "so it loads again once its files are back.";
    if (!damagedFile.empty())
        text += "\nThe project file is damaged, so saving writes a new file, '" + savesTo +
                "', and leaves '" + damagedFile + "' as it is.";
    return text;
}
