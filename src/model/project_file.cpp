// The project file: writing the project as one XML document and reading it back.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "model/edit_records.h"
#include "model/name_tables.h"
#include "model/project_manager.h"
#include "model/transition.h"
#include "model/xml_document.h"
#include "platform/sys/files.h"
#include "platform/sys/log.h"
#include "platform/sys/text.h"
#include "platform/ui/ui.h"

namespace {

// A picture's display or transition time beyond an hour is no time a user gave it.
constexpr int kMaxSeconds = 3600;
constexpr int kMaxMotionKind = 3;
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

bool WriteSlideshow(CXmlDocument& doc, const CSlideshow& slideshow) {
    return AppendWithChildren(doc, "slideshow", [&] {
        bool ok = AppendText(doc, "name", slideshow.GetName()) &&
                  AppendNumber(doc, "cover index", slideshow.GetCoverIndex());
        for (int i = 0; ok && i < slideshow.GetAudioCount(); ++i) {
            const CAudioTrack& track = *slideshow.GetAudio(i);
            ok = AppendWithChildren(doc, "audio",
                                    [&] { return AppendText(doc, "originalFileName", track.GetPath()); });
        }
        for (const auto& picture : slideshow.GetPictures()) ok = ok && WritePicture(doc, *picture);
        return ok;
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
           AppendWithChildren(doc, "velaslideshows",
                              [&] {
                                  bool ok = true;
                                  for (const auto& slideshow : project.GetSlideshows())
                                      ok = ok && WriteSlideshow(doc, *slideshow);
                                  return ok;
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

bool ReadChildNumber(CXmlDocument& doc, const char* name, std::int32_t& value) {
    std::string text;
    if (!ReadChildText(doc, name, text)) return false;
    value = sys::ParseInt32(text);
    return true;
}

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
           InRange(effect.GetMotionKind(), 0, kMaxMotionKind) &&
           InRange(setting.GetTvStandard(), kTvNtsc, kTvPal);
}

std::shared_ptr<CEditRecord> ReadTextRecord(CXmlDocument& doc) {
    auto record = std::make_shared<CTextEditRecord>();
    std::string faceName;
    std::int32_t colour = 0, italic = 0;
    const bool read = InElement(doc, [&] {
        return ReadChildText(doc, "TextContent", record->text) && ReadChildNumber(doc, "x", record->x) &&
               ReadChildNumber(doc, "y", record->y) && ReadChildNumber(doc, "cx", record->cx) &&
               ReadChildNumber(doc, "cy", record->cy) && ReadChildText(doc, "FontName", faceName) &&
               ReadChildNumber(doc, "FontHeight", record->height) &&
               ReadChildNumber(doc, "FontColor", colour) && ReadChildNumber(doc, "FontItalic", italic) &&
               ReadChildNumber(doc, "FontWeight", record->weight);
    });
    if (!read) return nullptr;
    record->font = text::LogFont{};
    record->font.SetFaceName(faceName, kFaceNameCharsRead);
    record->faceName = record->font.FaceName();
    record->italic = italic != 0 ? 1 : 0;
    record->colour = static_cast<ColorRef>(colour);
    record->font.height = record->height;
    record->font.weight = record->weight;
    record->font.italic = record->italic;
    return record;
}

std::shared_ptr<CEditRecord> ReadImageRecord(CXmlDocument& doc) {
    auto record = std::make_shared<CImageEditRecord>();
    const bool read = InElement(doc, [&] {
        return ReadChildText(doc, "ImageName", record->path) && ReadChildNumber(doc, "x", record->x) &&
               ReadChildNumber(doc, "y", record->y) && ReadChildNumber(doc, "cx", record->cx) &&
               ReadChildNumber(doc, "cy", record->cy);
    });
    return read ? record : nullptr;
}

std::shared_ptr<CEditRecord> ReadCropRecord(CXmlDocument& doc) {
    auto record = std::make_shared<CCropEditRecord>();
    const bool read = InElement(doc, [&] {
        return ReadChildNumber(doc, "upleft.x", record->upLeftX) &&
               ReadChildNumber(doc, "upleft.y", record->upLeftY) &&
               ReadChildNumber(doc, "downright.x", record->downRightX) &&
               ReadChildNumber(doc, "downright.y", record->downRightY);
    });
    return read ? record : nullptr;
}

// The edit record the current element stores; null when one of its children is missing.
std::shared_ptr<CEditRecord> ReadEditRecord(CXmlDocument& doc, EditRecordKind kind) {
    switch (kind) {
        case EditRecordKind::Text:
            return ReadTextRecord(doc);
        case EditRecordKind::Image:
            return ReadImageRecord(doc);
        case EditRecordKind::Crop:
            return ReadCropRecord(doc);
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

// Reads a project document into slideshows of their own, which the project takes over only
// when the whole document was read.
class ProjectFileReader {
public:
    ProjectFileReader(CProjectManager& project, CXmlDocument& doc)
        : m_project(project),
          m_doc(doc),
          m_programFolder(project.GetPreferences().m_appFolder),
          m_workingFolder(project.GetPreferences().m_workingFolder) {}

    /// False when the root or a required element is missing.
    bool Read();

    std::vector<std::shared_ptr<CSlideshow>>& Slideshows() { return m_slideshows; }
    /// True when a slideshow of that name was made while reading (its cover file was written).
    bool MadeSlideshowNamed(const std::string& name) const { return m_namesMade.count(name) != 0; }
    /// The lines of what was left out (the first kLinesKept) and their whole count.
    std::vector<std::string>& LeftOut() { return m_leftOut; }
    std::size_t LeftOutCount() const { return m_leftOutCount; }

private:
    enum class Outcome { kRead, kSkipped, kFailed };

    bool ReadSlideshow();
    Outcome ReadPicture(CSlideshow& slideshow);
    bool HasSlideshowNamed(const std::string& name) const;
    bool KeepsNextLine() const { return m_leftOut.size() < ProjectLoadReport::kLinesKept; }
    void LeaveOut(std::string line);
    void LeavePictureOut(const CSlideshow& slideshow, const std::string& path, const char* why);
    std::string WhyPictureIsRefused(const CSlideshow& slideshow, const std::string& path) const;

    CProjectManager& m_project;
    CXmlDocument& m_doc;
    const std::string m_programFolder;
    const std::string m_workingFolder;
    std::vector<std::shared_ptr<CSlideshow>> m_slideshows;
    std::set<std::string> m_namesMade;
    bool m_toldLimit = false;
    std::vector<std::string> m_leftOut;
    std::size_t m_leftOutCount = 0;
    int m_skipped = 0;  // pictures of the current slideshow left out
    std::string m_firstSkipped;
};

void ProjectFileReader::LeaveOut(std::string line) {
    ++m_leftOutCount;
    if (!KeepsNextLine()) return;
    WriteLog("Left out of the project: " + line);
    m_leftOut.push_back(std::move(line));
}

// A picture left out: named in the report while it keeps lines (the reason costs a look at
// the file), counted for the slideshow's line in the log.
void ProjectFileReader::LeavePictureOut(const CSlideshow& slideshow, const std::string& path,
                                        const char* why) {
    if (m_skipped++ == 0) m_firstSkipped = path;
    if (!KeepsNextLine()) {
        ++m_leftOutCount;
        return;
    }
    LeaveOut(slideshow.GetName() + ": " +
             (why ? "'" + path + "' " + why : WhyPictureIsRefused(slideshow, path)));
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

bool ProjectFileReader::Read() {
    if (!m_doc.NextElement("veladvd") || !m_doc.EnterElement()) return false;
    // The run keeps its own preferences file and folders; these must be there all the same.
    std::string preferencesFile, workingFolder, tempFolder, outputFolder;
    if (!ReadChildText(m_doc, "Preference", preferencesFile) ||
        !ReadChildText(m_doc, "Working", workingFolder) || !ReadChildText(m_doc, "Temp", tempFolder) ||
        !ReadChildText(m_doc, "OutPut", outputFolder))
        return false;
    m_doc.RewindLevel();
    while (m_doc.NextElement("velaslideshows")) {
        const bool read = InElement(m_doc, [&] {
            while (m_doc.NextElement("slideshow"))
                if (!ReadSlideshow()) return false;
            return true;
        });
        if (!read) return false;
    }
    return true;
}

bool ProjectFileReader::HasSlideshowNamed(const std::string& name) const {
    for (const auto& slideshow : m_slideshows)
        if (slideshow->GetName() == name) return true;
    return false;
}

bool ProjectFileReader::ReadSlideshow() {
    return InElement(m_doc, [&] {
        std::string text;
        if (!ReadChildText(m_doc, "name", text)) return false;
        // Any name is kept as it is: the slideshow names its files safely.
        const std::string name = CutSlideshowName(text);
        if (name.empty()) {
            LeaveOut("a slideshow without a name");
            return true;
        }
        if (HasSlideshowNamed(name)) {
            LeaveOut("a second slideshow named '" + name + "'");
            return true;
        }
        if (static_cast<int>(m_slideshows.size()) >= CProjectManager::kMaxSlideshows) {
            if (!m_toldLimit)
                ui::MessageBox(
                    "get to Max slideshow count " + std::to_string(CProjectManager::kMaxSlideshows) + "!", "",
                    ui::kOk);
            m_toldLimit = true;
            LeaveOut("the slideshow '" + name + "': a project holds at most " +
                     std::to_string(CProjectManager::kMaxSlideshows) + " slideshows");
            return true;
        }
        std::int32_t cover = 0;
        if (!ReadChildNumber(m_doc, "cover", cover)) return false;

        auto slideshow = std::make_shared<CSlideshow>(m_project, name, m_programFolder, m_workingFolder);
        m_namesMade.insert(name);
        slideshow->SetCover(cover);
        m_doc.RewindLevel();
        while (m_doc.NextElement("audio")) {
            std::string path;
            if (!InElement(m_doc, [&] { return ReadChildText(m_doc, "originalFileName", path); }))
                return false;
            slideshow->AddAudio(path, m_workingFolder);
        }
        m_doc.RewindLevel();
        int pictures = 0;
        m_skipped = 0;
        while (m_doc.NextElement("pic")) {
            ++pictures;
            if (ReadPicture(*slideshow) == Outcome::kFailed) return false;
        }
        if (m_skipped > 0)
            WriteLog("Left out " + std::to_string(m_skipped) + " pictures of the slideshow " + name +
                     " (missing, unreadable, repeated or out of range), the first " + m_firstSkipped);
        if (slideshow->GetPictureCount() > 0) {
            slideshow->SetCover(cover);
            m_slideshows.push_back(std::move(slideshow));
        } else {
            LeaveOut("the slideshow '" + name + "': " +
                     (pictures > 0 ? "none of its pictures could be loaded" : "it holds no pictures"));
        }
        return true;
    });
}

ProjectFileReader::Outcome ProjectFileReader::ReadPicture(CSlideshow& slideshow) {
    Outcome outcome = Outcome::kRead;
    const bool entered = InElement(m_doc, [&] {
        std::string original;
        if (!ReadChildText(m_doc, "strOriginalFile", original)) return false;
        if (slideshow.AddPicture(original, m_project.GetDefaults()) != 0) {
            LeavePictureOut(slideshow, original, nullptr);
            outcome = Outcome::kSkipped;
            return true;
        }
        const int index = slideshow.GetPictureCount() - 1;
        const std::shared_ptr<CPictureItem> picture = slideshow.GetPicture(index);

        std::string working;
        if (ReadChildText(m_doc, "m_strTempFile", working) && !working.empty() && working != original) {
            if (IsReadableFile(working))
                picture->SetWorkingCopyPath(working);
            else
                WriteLog("The working copy " + working + " is missing; " + original + " is shown as it is");
        }

        m_doc.RewindLevel();
        if (!picture->GetSetting().ReadXml(m_doc)) return false;
        if (!IsUsableSetting(picture->GetSetting())) {
            LeavePictureOut(slideshow, original, "has settings out of range");
            slideshow.RemovePicture(index);
            outcome = Outcome::kSkipped;
            return true;
        }
        CPictureEffect& effect = picture->GetEffect();
        if (!IsConcreteTransitionType(effect.GetTransition().GetType()))
            effect.SetTransition(NewTransitionFromPreset(effect.GetTransition()));
        slideshow.UpdateTimes();

        if (FindElement(m_doc, "General")) picture->SetAdjustments(ReadAdjustments(m_doc));
        m_doc.RewindLevel();
        while (m_doc.NextElement()) {
            EditRecordKind kind;
            if (!EditRecordKindFromName(m_doc.GetElementName(), kind)) continue;
            std::shared_ptr<CEditRecord> record = ReadEditRecord(m_doc, kind);
            if (!record) return false;
            picture->AddEditRecord(std::move(record), kind);
        }
        return true;
    });
    return entered ? outcome : Outcome::kFailed;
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
    std::string error;
    if (!WriteXmlFile(path, doc, &error)) {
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
        return false;
    }
    const bool wasModified = IsModified();
    CXmlDocument doc;
    ProjectFileReader reader(*this, doc);
    if (!doc.LoadText(std::move(text)) || !reader.Read()) {
        // The project stays as it was: its flag, and the cover files that slideshows of
        // the same names wrote while the file was read.
        m_modified.store(wasModified);
        for (const auto& slideshow : m_slideshows)
            if (reader.MadeSlideshowNamed(slideshow->GetName())) slideshow->WriteCoverImage();
        WriteLog("Can not read the project file " + path + (doc.Error().empty() ? "" : ": " + doc.Error()));
        ui::MessageBox("can not set Doc!", "", ui::kOk);
        return false;
    }

    ReadPreferences();
    {
        std::lock_guard lock(m_slideshowsMutex);
        m_slideshows.swap(reader.Slideshows());
    }
    m_currentSlideshow.store(static_cast<int>(m_slideshows.size()) - 1);
    RenumberSlideshows();
    RecountProjectSize();
    SetModified();
    report->leftOut = std::move(reader.LeftOut());
    report->leftOutCount = reader.LeftOutCount();
    return true;
}

std::string ProjectLoadReport::MessageText() const {
    constexpr std::size_t kLinesShown = 15;
    if (!error.empty()) return "Can not open the project file: " + error;
    if (leftOut.empty() && leftOutCount == 0) return {};
    std::string text =
        "Some of the project could not be loaded and is left out; saving the project now "
        "leaves it out of the file:\n";
    std::size_t shown = 0;
    for (; shown < leftOut.size() && shown < kLinesShown; ++shown) text += "\n" + leftOut[shown];
    const std::size_t rest = std::max(leftOutCount, leftOut.size()) - shown;
    if (rest > 0) text += "\n... and " + std::to_string(rest) + " more (see the log)";
    return text;
}
