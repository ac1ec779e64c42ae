/*
 * Keeps the ordered list of slideshows that make up a project, along with its selection, its
 * length and size totals and the folders it works in. Adding pictures runs in two halves around a
 * file chooser: an empty slideshow is put in the list first, then filled from the chosen files,
 * and it is taken out again if nothing stays in it. Edits to the list end by giving the slideshows
 * their positions again, while edits to times or settings end in a recount that adds up the
 * slideshows and estimates megabytes from the output profile's bitrates. The folder code at the
 * end creates, adopts, moves and removes working folders, and rewrites picture paths when their
 * files move.
 */
#include "model/project_manager.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <set>
#include <system_error>

#include "model/file_helpers.h"
#include "model/picture_refusals.h"
#include "platform/sys/files.h"
#include "platform/sys/log.h"
#include "platform/sys/paths.h"
#include "platform/sys/random15.h"
#include "platform/sys/text.h"
#include "platform/ui/messages.h"
#include "platform/ui/ui.h"

namespace fs = std::filesystem;

// Only the user-interface thread changes m_slideshows, so it reads the vector without the
// lock; every change, and every read through a public getter, takes it.

CProjectManager theProjectManager;

// Kilobits become megabytes by dividing by 8192 (8 bits times 1024), after five percent is added
// to the two streams. For example, 8000 + 192 kbps gives 8192 * 1.05 / 8192 = 1.05 MB per second,
// so 600 seconds come to about 630 MB.
float EstimateProjectSizeMB(int seconds, long long videoKbps, long long audioKbps) {
    const float rate = static_cast<float>(videoKbps + audioKbps);
    const float perSecond = rate * 1.05f * (1.0f / 8192.0f);
    return static_cast<float>(seconds) * perSecond;
}

// The limit counts UTF-8 characters, not bytes: each step takes one byte and up to three
// continuation bytes (10xxxxxx) after it, so a cut never splits a character. A name within the
// limit comes back unchanged, blanks at its end included; one cut down to nothing but blanks comes
// back empty, which IsUsableSlideshowName then refuses.
std::string CutSlideshowName(std::string_view name) {
    std::size_t end = 0;
    for (int chars = 0; chars < CProjectManager::kMaxSlideshowNameChars && end < name.size(); ++chars) {
        ++end;
        for (int k = 0; k < 3 && end < name.size() && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80;
             ++k)
            ++end;
    }
    // A name cut in the middle of its words keeps no blank at its end: nothing shows it, and the
    // slideshow's files would take it.
    if (end < name.size())
        while (end > 0 && name[end - 1] == ' ') --end;
    return std::string(name.substr(0, end));
}

// The name becomes part of file names, where a slash would be read as a folder separator.
bool IsUsableSlideshowName(std::string_view name) {
    return !name.empty() && name.find('/') == std::string_view::npos;
}

namespace {

// "/pics/a.jpg" gives "/pics", "/a.jpg" gives "/", and a bare "a.jpg" gives an empty string. The
// root needs its own case because cutting at position 0 would leave nothing.
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return std::string();
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string NamePart(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A lone "/" is kept, since without it the root would turn into an empty path.
std::string WithoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace

// The once_flag is shared by all instances, so the generator is seeded a single time per process
// and a second manager does not restart its sequence.
CProjectManager::RandomSeed::RandomSeed() {
    static std::once_flag seeded;
    std::call_once(seeded, [] { sys::SeedRandom15(static_cast<std::uint32_t>(std::time(nullptr))); });
}

CProjectManager::CProjectManager() = default;

CProjectManager::~CProjectManager() = default;

// --- Slideshows ---

bool CProjectManager::HasSlideshowNamed(const std::string& name) const {
    return std::any_of(m_slideshows.begin(), m_slideshows.end(),
                       [&](const auto& s) { return s->GetName() == name; });
}

// Counting starts at the list's size, not at 0, and goes up past names in use. With two slideshows
// called Slideshow_1 and Slideshow_2, it tries 2, finds it taken and returns Slideshow_3.
std::string CProjectManager::MakeSlideshowName() const {
    for (int n = static_cast<int>(m_slideshows.size());; ++n) {
        std::string name = "Slideshow_" + std::to_string(n);
        if (!HasSlideshowNamed(name)) return name;
    }
}

// Returns 0 when the slideshow was added and 1 when it was refused; the project is marked modified
// in both cases. The name is cut before it is compared, so two long names that differ only past
// the limit count as the same one.
int CProjectManager::AddSlideshow(const std::string& requested) {
    const std::string name = CutSlideshowName(requested);
    SetModified();
    if (!IsUsableSlideshowName(name) || HasSlideshowNamed(name)) return 1;
    if (static_cast<int>(m_slideshows.size()) >= kMaxSlideshows) {
        ui::MessageBox("get to Max slideshow count " + std::to_string(kMaxSlideshows) + "!", "", ui::kOk);
        return 1;
    }
    // Built before the lock is taken, so readers on other threads wait only for the push_back.
    auto slideshow =
        std::make_shared<CSlideshow>(*this, name, m_preferences.m_appFolder, m_preferences.m_workingFolder);
    {
        std::lock_guard lock(m_slideshowsMutex);
        m_slideshows.push_back(std::move(slideshow));
    }
    // The new slideshow becomes the current one. The index is stored after the push, so a reader
    // between the two steps still gets the old index, which the longer list also covers.
    m_currentSlideshow.store(static_cast<int>(m_slideshows.size()) - 1);
    RenumberSlideshows();
    return 0;
}

int CProjectManager::AddSlideshowFromFiles() {
    // A null slideshow means that Begin has already cleaned up and posted its messages, so there
    // is nothing left to finish.
    const FilesForSlideshow begun = BeginSlideshowFromFiles();
    if (!begun.slideshow) return 1;
    PictureRefusals refused;
    refused.CheckAhead(begun.paths);
    return FinishSlideshowFromFiles(begun, refused);
}

namespace {

// Step 6 of the add-slideshow command, in every case.
void PostSlideshowAdded() {
    ui::PostMessage(ui::WM_REFRESH_PICTURES, 0, 0);
    ui::PostMessage(ui::WM_REBUILD_PROJECT_TREE, 0, 0);
    ui::PostMessage(ui::WM_PROJECT_SIZE_CHANGED, 0, 0);
}

}  // namespace

// When the result holds a slideshow, the window messages have not been posted yet and the caller
// must go on to FinishSlideshowFromFiles. When it holds none, the add failed or no file was
// chosen, and this method has done the closing steps itself.
CProjectManager::FilesForSlideshow CProjectManager::BeginSlideshowFromFiles() {
    FilesForSlideshow begun;
    if (AddSlideshow(MakeSlideshowName()) != 0) {
        ui::MessageBox("Slideshow name conflict or is NULL!", "", ui::kOk | ui::kIconQuestion);
    } else {
        // AddSlideshow appends, so the last entry is the one just made.
        std::shared_ptr<CSlideshow> slideshow = m_slideshows.back();
        slideshow->AddDefaultAudio();
        ui::OpenFilesRequest request;
        request.filter = BuildImageFileFilter(true);
        request.initialFolder = m_preferences.m_lastPictureFolder;
        request.multiSelect = true;
        begun.paths = ui::ChooseFilesToOpen(request);
        if (!begun.paths.empty()) {
            begun.slideshow = std::move(slideshow);
            return begun;
        }
        // No file was chosen: the empty slideshow is taken out, and the totals are counted again
        // without it.
        DeleteSlideshow(static_cast<int>(m_slideshows.size()) - 1);
        RecountProjectSize();
    }
    PostSlideshowAdded();
    RenumberSlideshows();
    return begun;
}

// Needs a result of BeginSlideshowFromFiles whose slideshow is not null, as it is dereferenced at
// once. Returns 0 when at least one picture stayed in the slideshow, else 1.
int CProjectManager::FinishSlideshowFromFiles(const FilesForSlideshow& begun, PictureRefusals& refused,
                                              int thumbnailSizeIndex) {
    int result = 1;
    CSlideshow& slideshow = *begun.slideshow;
    for (const std::string& path : begun.paths) {
        // The folder is remembered even when the picture is then refused, so the next chooser
        // opens where the user last looked. A path without a slash leaves the old folder in place.
        if (path.find('/') != std::string::npos) m_preferences.m_lastPictureFolder = FolderOf(path);
        image::Raster thumbnail;
        if (!refused.Admit(path, &thumbnail)) continue;
        if (slideshow.AddPictureWithThumbnail(path, m_defaults, thumbnail, thumbnailSizeIndex) != 0) continue;
        // The size has to include the new picture before the limit is checked. A picture that goes
        // over it is removed from the end of the list and the totals are counted again with
        // RecountProjectSize, which shows no warning. The loop then goes on, so the files after it
        // still get their try.
        UpdateProjectSize();
        if (IsOverSizeLimit()) {
            slideshow.RemovePicture(slideshow.GetPictureCount() - 1);
            RecountProjectSize();
        }
    }
    refused.ShowBox();
    if (slideshow.GetPictureCount() > 0) {
        WriteLog("Add Slideshow named " + slideshow.GetName());
        SetModified();
        result = 0;
    } else {
        // Searched by pointer, not by a remembered index, so the right slideshow goes even if
        // positions have changed since Begin. The reference above stays valid after the erase
        // because begun still shares ownership.
        for (std::size_t i = 0; i < m_slideshows.size(); ++i)
            if (m_slideshows[i] == begun.slideshow) DeleteSlideshow(static_cast<int>(i));
        RecountProjectSize();
    }
    PostSlideshowAdded();
    RenumberSlideshows();
    return result;
}

// Returns 1 for an index outside the list, with the project marked modified all the same. Code
// that got the slideshow from a getter keeps it alive through its shared_ptr after it leaves the
// list.
int CProjectManager::DeleteSlideshow(int index) {
    SetModified();
    if (index < 0 || index >= static_cast<int>(m_slideshows.size())) return 1;
    // The project's music is the first slideshow's list: it goes to the one that becomes first,
    // whose own list (never played) goes with the deleted one.
    if (index == 0 && m_slideshows.size() > 1) m_slideshows[1]->SwapAudio(*m_slideshows[0]);
    {
        std::lock_guard lock(m_slideshowsMutex);
        m_slideshows.erase(m_slideshows.begin() + index);
    }
    // Keeps the selection on the same slideshow when an earlier one goes: with current 2, deleting
    // 0 gives 1. Deleting the current one selects the one before it, or the new first one when it
    // was at 0. An empty list is marked by -1.
    int current = m_currentSlideshow.load();
    if (current >= index && current != 0) --current;
    if (m_slideshows.empty()) current = -1;
    m_currentSlideshow.store(current);
    RenumberSlideshows();
    return 0;
}

// Deleting from the front hands the project's music on at each step until the last slideshow goes,
// and leaves the current index at -1.
void CProjectManager::DeleteAllSlideshows() {
    while (!m_slideshows.empty()) DeleteSlideshow(0);
}

// Each slideshow stores its own position, so this must run after any insert, erase or swap;
// otherwise the stored index and the place in the vector disagree.
void CProjectManager::RenumberSlideshows() {
    for (std::size_t i = 0; i < m_slideshows.size(); ++i) m_slideshows[i]->SetIndex(static_cast<int>(i));
}

// Moving the first slideshow up is not an error: it returns 0 and the order stays the same. An
// index outside the list returns 1.
int CProjectManager::MoveSlideshowUp(int index) {
    SetModified();
    if (index < 0 || index >= static_cast<int>(m_slideshows.size())) return 1;
    if (index == 0) return 0;
    // The selection goes along with the slideshow being moved.
    if (m_currentSlideshow.load() == index) m_currentSlideshow.store(index - 1);
    // The project's music stays in first place.
    if (index == 1) m_slideshows[0]->SwapAudio(*m_slideshows[1]);
    {
        // With A first and B second, the audio swap above gives B the project's list, and this
        // swap then puts B first, so the list is back in first place.
        std::lock_guard lock(m_slideshowsMutex);
        std::swap(m_slideshows[static_cast<std::size_t>(index)],
                  m_slideshows[static_cast<std::size_t>(index - 1)]);
    }
    RenumberSlideshows();
    return 0;
}

// The mirror of MoveSlideshowUp: the last slideshow stays where it is and 0 is returned. That
// early return also guarantees that index + 1 exists in the swaps below.
int CProjectManager::MoveSlideshowDown(int index) {
    SetModified();
    const int count = static_cast<int>(m_slideshows.size());
    if (index < 0 || index >= count) return 1;
    if (index == count - 1) return 0;
    if (m_currentSlideshow.load() == index) m_currentSlideshow.store(index + 1);
    // The project's music stays in first place.
    if (index == 0) m_slideshows[0]->SwapAudio(*m_slideshows[1]);
    {
        std::lock_guard lock(m_slideshowsMutex);
        std::swap(m_slideshows[static_cast<std::size_t>(index)],
                  m_slideshows[static_cast<std::size_t>(index + 1)]);
    }
    RenumberSlideshows();
    return 0;
}

// Failure is -1 here, not 1, and leaves the project's modified state as it was. Renaming a
// slideshow to the name it already has also fails, because the search for duplicates finds the
// slideshow itself.
int CProjectManager::RenameSlideshow(const std::string& oldName, const std::string& newName) {
    // A longer name would be cut when the project is read again, and could meet another's.
    if (!IsUsableSlideshowName(newName) || CutSlideshowName(newName) != newName || HasSlideshowNamed(newName))
        return -1;
    auto it = std::find_if(m_slideshows.begin(), m_slideshows.end(),
                           [&](const auto& s) { return s->GetName() == oldName; });
    if (it == m_slideshows.end()) return -1;
    (*it)->Rename(newName);
    SetModified();
    return 0;
}

int CProjectManager::GetSlideshowCount() const {
    std::lock_guard lock(m_slideshowsMutex);
    return static_cast<int>(m_slideshows.size());
}

// Counts over a copy of the list, so the list's mutex is not held while the slideshows are asked
// for their counts.
int CProjectManager::GetPictureCount() const {
    int count = 0;
    for (const auto& slideshow : GetSlideshows()) count += slideshow->GetPictureCount();
    return count;
}

// An index outside the list, -1 included, gives null. The returned pointer shares ownership, so
// the slideshow outlives a deletion that happens while the caller uses it.
std::shared_ptr<CSlideshow> CProjectManager::GetSlideshow(int index) const {
    std::lock_guard lock(m_slideshowsMutex);
    if (index < 0 || index >= static_cast<int>(m_slideshows.size())) return nullptr;
    return m_slideshows[static_cast<std::size_t>(index)];
}

// Returns a copy, so a caller can loop over it while the interface thread adds or deletes; the
// copy does not follow those changes.
std::vector<std::shared_ptr<CSlideshow>> CProjectManager::GetSlideshows() const {
    std::lock_guard lock(m_slideshowsMutex);
    return m_slideshows;
}

int CProjectManager::SetCurrentSlideshow(int index) {
    if (index < 0 || index >= GetSlideshowCount()) return 1;
    m_currentSlideshow.store(index);
    return 0;
}

std::shared_ptr<CSlideshow> CProjectManager::GetCurrentSlideshow() const {
    return GetSlideshow(GetCurrentSlideshowIndex());
}

// --- Defaults and output names ---

void CProjectManager::ApplyDefaultsToAllPictures() {
    SetModified();
    for (const auto& slideshow : m_slideshows) {
        // Overwrites the settings of each picture, including any that were set for that picture
        // alone. The slideshow's times are updated after its pictures and before the size is
        // counted, because the count adds up the slideshows' totals.
        for (const auto& picture : slideshow->GetPictures()) picture->GetSetting().CopyFrom(m_defaults);
        slideshow->UpdateTimes();
    }
    UpdateProjectSize();
}

void CProjectManager::ApplyTvStandardToAllPictures() {
    SetModified();
    for (const auto& slideshow : m_slideshows) {
        for (const auto& picture : slideshow->GetPictures())
            picture->GetSetting().SetTvStandard(m_defaults.GetTvStandard());
        slideshow->UpdateTimes();
    }
    UpdateProjectSize();
}

// Only the exact texts "29.97" and "25" change the default. With another rate, or with no current
// profile, the default stays as it was and is still applied to the pictures. The project is not
// marked modified and the size is not recounted here, so a caller that needs fresh totals has to
// recount.
void CProjectManager::TakeProfileTvStandard() {
    if (const COutputProfile* profile = m_profiles.GetCurrentProfile()) {
        const std::string& rate = profile->CurrentText(ProfileOption::kFrameRate);
        if (rate == "29.97")
            m_defaults.SetTvStandard(kTvNtsc);
        else if (rate == "25")
            m_defaults.SetTvStandard(kTvPal);
    }
    for (const auto& slideshow : m_slideshows) {
        for (const auto& picture : slideshow->GetPictures())
            picture->GetSetting().SetTvStandard(m_defaults.GetTvStandard());
        slideshow->UpdateTimes();
    }
}

void CProjectManager::ApplyOutputProfileNames() {
    const COutputProfile* profile = m_profiles.GetCurrentProfile();
    if (!profile) return;
    // Names made safe may meet ("a/b" and "a_b"): a later slideshow then takes a number, so
    // no two movies share a file.
    std::set<std::string> taken;
    // The loop repeats until the path is new to the set. If three slideshows meet at one path, the
    // first keeps it, the second gets "_2", and the third tries "_2", finds it taken and gets
    // "_3".
    for (const auto& slideshow : m_slideshows) {
        slideshow->SetVideoOutputName(profile->ext(), m_defaults.GetOutputFolder());
        for (int n = 2; !taken.insert(slideshow->GetVideoOutputPath()).second; ++n)
            slideshow->SetVideoOutputName(profile->ext(), m_defaults.GetOutputFolder(),
                                          "_" + std::to_string(n));
    }
}

// --- Size ---

bool CProjectManager::RecountProjectSize() {
    // The sums use wider types than the stored totals, so adding many long slideshows cannot
    // overflow an int before the clamp below.
    long long frames = 0;
    double seconds = 0;
    for (const auto& slideshow : m_slideshows) {
        frames += slideshow->GetTotalFrames();
        seconds += slideshow->GetTotalSeconds();
    }
    // The clamps must come before the casts, as converting a double outside the range of int is
    // undefined. The cast drops fractions: 59.9 seconds are stored as 59.
    m_totalFrames.store(static_cast<int>(std::clamp<long long>(frames, INT_MIN, INT_MAX)));
    m_totalSeconds.store(static_cast<int>(std::clamp<double>(seconds, 0, INT_MAX)));
    const COutputProfile* profile = m_profiles.GetCurrentProfile();
    // Without a profile there are no bitrates: the length totals are new, but the size keeps its
    // last value, and false tells the caller not to rely on it.
    if (!profile) return false;
    const long long video = sys::ParseInt32(profile->CurrentText(ProfileOption::kVideoBitrate));
    const long long audio = sys::ParseInt32(profile->CurrentText(ProfileOption::kAudioBitrate));
    m_sizeMB.store(EstimateProjectSizeMB(GetTotalSeconds(), video, audio));
    return true;
}

// The recount with a warning box. The size is compared only after a successful recount, so a value
// left from an earlier profile raises no warning.
void CProjectManager::UpdateProjectSize() {
    if (RecountProjectSize() && GetProjectSizeMB() > kWarningSizeMB)
        ui::MessageBox(
            "Length Is over 4000M! Please delete some Image or change Image display time in Preference "
            "Screen!",
            "", ui::kOk);
}

int CProjectManager::GetTotalSeconds() const {
    return m_totalSeconds.load();
}

// --- Folders ---

bool CProjectManager::CreateOwnedFolder(const std::string& folder, std::string* error) {
    return m_folders.Create(folder, error);
}

void CProjectManager::CreateWorkingFolders(bool withOutput) {
    // The order matters: the working folder comes first because the others may lie inside it, and
    // because the loop recognises the folder to hold by its place at the front.
    std::vector<std::string> folders = {m_preferences.m_workingFolder, m_defaults.GetTempFolder()};
    if (withOutput) folders.push_back(m_defaults.GetOutputFolder());
    for (const std::string& folder : folders) {
        std::string error;
        // The working folder is held for the run: another start leaves it alone.
        if (m_folders.Create(folder, &error, folder == folders.front())) continue;
        WriteLog("Can not create the working folder " + error);
        ui::MessageBox("Can not create the working folder\n" + error, "", ui::kOk | ui::kIconError);
        return;  // the folders inside it cannot be made either
    }
}

void CProjectManager::NewWorkingFolder() {
    m_keptSlideshows.clear();
    // Each step uses the one before: the preferences get a new working folder, the defaults take
    // it as their base, and only then are the resulting folders created.
    m_preferences.NewWorkingFolder(m_preferences.m_dataFolder);
    m_defaults.SetBaseFolder(m_preferences.m_workingFolder);
    CreateWorkingFolders(true);
}

namespace {

// Why a folder a project file names cannot be taken; "" when it can. A load makes no folder,
// so one that is missing stays missing. A working or temp folder must be one the program made
// for this user (it carries the program's mark and is this user's own: OwnedFolders) and this
// user can write; an output folder must be a folder that can be written.
constexpr const char* kMissingFolder = "it does not exist";

// "" when this user may make and remove files in the folder, else why not.
std::string WhyFolderCannotBeWritten(const std::string& folder) {
    // Making or removing an entry in a folder needs both write and search permission on it, so
    // both are asked for.
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return std::string("it cannot be written (") + std::strerror(errno) + ")";
    return {};
}

// The checks run from the most basic to the most specific, and the first that fails gives the
// reason.
std::string WhyLoadedFolderIsRefused(const std::string& folder, bool mustBeTheProgramsOwn) {
    if (folder.empty()) return "the file names none";
    std::error_code ec;
    const fs::file_status status = fs::status(folder, ec);
    // A symbolic link whose target is gone is not reported as missing, but falls through to "it is
    // not a folder". The difference counts in UseLoadedFolders, which can accept an output folder
    // that is missing.
    if (!fs::exists(status) && !fs::is_symlink(fs::symlink_status(folder, ec))) return kMissingFolder;
    if (!fs::is_directory(status)) return "it is not a folder";
    if (mustBeTheProgramsOwn)
        if (std::string why = OwnedFolders::WhyNotTheProgramsOwn(folder); !why.empty()) return why;
    return WhyFolderCannotBeWritten(folder);
}

}  // namespace

// Judges the three folders one by one, so a refused one falls back to this run's folder while the
// others are still taken. Each refusal adds a line to lines. With a null lines, none of the file's
// folders is looked at, and only the clean-up and re-creation below take place.
void CProjectManager::UseLoadedFolders(const std::string& working, const std::string& temp,
                                       const std::string& output, std::vector<std::string>* lines) {
    const std::string runWorking = m_preferences.m_workingFolder;
    const std::string runTemp = m_defaults.GetTempFolder();
    const std::string runOutput = m_defaults.GetOutputFolder();
    if (lines) {
        std::error_code ec;
        auto tell = [&](const char* kind, const std::string& folder, const std::string& reason,
                        const std::string& kept) {
            lines->push_back("the " + std::string(kind) + " folder '" + folder + "' cannot be used (" +
                             reason + "); the project uses '" + kept + "'");
        };
        // A working folder chosen in the settings carries no mark of its own; the temp folder
        // the program made inside it does. It must be this user's own all the same.
        std::string workingRefused = WhyLoadedFolderIsRefused(working, true);
        if (!workingRefused.empty() && !working.empty() &&
            OwnedFolders::IsMarked(sys::JoinPath(working, "temp")) &&
            fs::is_directory(fs::status(working, ec))) {
            workingRefused = sys::WhyNotThisUsersFolder(working);
            if (workingRefused.empty()) workingRefused = WhyFolderCannotBeWritten(working);
        }
        if (workingRefused.empty())
            m_preferences.m_workingFolder = working;
        else
            tell("working", working, workingRefused, runWorking);
        if (const std::string reason = WhyLoadedFolderIsRefused(temp, true); reason.empty())
            m_defaults.SetTempFolder(temp);
        else
            tell("temp", temp, reason, runTemp);
        // The Output folder of a working folder the program made is made by the first export
        // that needs it: until then it is missing, and still the project's.
        std::string outputRefused = WhyLoadedFolderIsRefused(output, false);
        if (outputRefused == kMissingFolder && workingRefused.empty() &&
            fs::path(output).lexically_normal() ==
                fs::path(sys::JoinPath(working, "Output")).lexically_normal())
            outputRefused.clear();
        if (outputRefused.empty())
            m_defaults.SetOutputFolder(output);
        else
            tell("output", output, outputRefused, runOutput);
    }
    // Taken after the choices above, so it holds what the project will really use, whether from
    // the file or from this run.
    const std::string inUse[] = {m_preferences.m_workingFolder, m_defaults.GetTempFolder(),
                                 m_defaults.GetOutputFolder()};
    auto same = [](const std::string& a, const std::string& b) {
        return fs::path(a).lexically_normal() == fs::path(b).lexically_normal();
    };
    auto used = [&](const std::string& folder) {
        return std::any_of(std::begin(inUse), std::end(inUse),
                           [&](const std::string& f) { return same(f, folder); });
    };
    // Folders of this run that the project no longer uses are dropped if empty. The working folder
    // comes last, since it cannot be empty while the temp or output folder is still inside it.
    for (const std::string& folder : {runTemp, runOutput, runWorking})
        if (!used(folder)) m_folders.RemoveIfEmpty(folder);
    // Only this run's own folders are made again; a folder of the file is used as it is.
    for (const std::string& folder : {runWorking, runTemp}) {
        if (!same(folder, m_preferences.m_workingFolder) && !same(folder, m_defaults.GetTempFolder()))
            continue;
        std::string error;
        if (!m_folders.Create(folder, &error, folder == runWorking))
            WriteLog("Can not create the working folder " + error);
    }
}

// Moves the contents of the temp folder to "temp" under the new folder and points the pictures
// there. Returns false with nothing switched when the new temp folder cannot be made. If only some
// entries fail to move, the switch still happens and false is returned; the pictures left behind
// keep their old paths.
bool CProjectManager::ChangeWorkingFolder(const std::string& folder) {
    // Trailing slashes are removed because the paths are compared as text here, and
    // RebaseSlideshows compares this one with FolderOf, which gives "/w/temp" and not "/w/temp/".
    const std::string oldTemp = WithoutTrailingSlash(m_defaults.GetTempFolder());
    const std::string newTemp = sys::JoinPath(WithoutTrailingSlash(folder), "temp");
    std::error_code ec;
    // The second test catches one folder reached under two names, such as through a link, where
    // entries would be moved onto themselves.
    if (newTemp == oldTemp || fs::equivalent(newTemp, oldTemp, ec)) return true;
    if (!m_folders.Create(newTemp)) {
        WriteLog("Can not create the temp folder " + newTemp);
        return false;
    }

    // The names are collected before anything moves, as changing a folder during its iteration
    // leaves it unspecified which entries are seen. The marker file is left out of the move.
    std::vector<std::string> names;
    for (fs::directory_iterator it(oldTemp, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name != OwnedFolders::kMarkerName) names.push_back(std::move(name));
    }
    // An old temp folder that does not exist had nothing to move, so it counts as success. Another
    // read error makes the result false, but the names read so far are still moved.
    bool all = !ec || ec == std::errc::no_such_file_or_directory;

    std::vector<std::string> moved;
    for (const std::string& name : names) {
        std::string error;
        if (sys::MovePath(sys::JoinPath(oldTemp, name), sys::JoinPath(newTemp, name), &error)) {
            moved.push_back(name);
        } else {
            all = false;
            WriteLog("Can not move " + error);
        }
    }
    m_folders.RemoveIfEmpty(oldTemp);

    m_defaults.SetBaseFolder(folder);
    RebaseSlideshows(oldTemp, newTemp, moved);
    return all;
}

void CProjectManager::RebaseSlideshows(const std::string& oldTemp, const std::string& newTemp,
                                       const std::vector<std::string>& moved) {
    // A picture follows the move only when its copy was in the old temp folder and went.
    auto rebased = [&](const std::string& path, const std::string& original) {
        // With "/w/temp" as the old folder, "/w/temp/a.jpg" is rewritten if a.jpg was moved.
        // "/pics/a.jpg" stays as it is, and so does "/w/temp/sub/a.jpg", since only files directly
        // in the folder match. A path equal to the original is the source picture, not a copy, and
        // is kept.
        if (path.empty() || path == original || FolderOf(path) != oldTemp) return path;
        const std::string name = NamePart(path);
        if (std::find(moved.begin(), moved.end(), name) == moved.end()) return path;
        return sys::JoinPath(newTemp, name);
    };
    for (const auto& slideshow : m_slideshows) {
        struct Paths {
            std::shared_ptr<CPictureItem> picture;
            std::string working, edited;
        };
        // The paths are read before SetTempFolder and written back after it, so the result depends
        // on these saved values and not on what that call does to the pictures.
        std::vector<Paths> before;
        for (const auto& picture : slideshow->GetPictures())
            before.push_back({picture, picture->GetWorkingCopyPath(), picture->GetEditedPicturePath()});
        slideshow->SetTempFolder(newTemp);
        for (const Paths& p : before) {
            p.picture->SetWorkingCopyPath(rebased(p.working, p.picture->GetOriginalPath()));
            p.picture->SetEditedPicturePath(rebased(p.edited, p.picture->GetOriginalPath()));
        }
        std::error_code ec;
        // Writes the cover again when its file is not at the path now in use. A slideshow without
        // pictures is skipped.
        if (slideshow->GetPictureCount() > 0 && !fs::exists(slideshow->GetCoverPicturePath(), ec))
            slideshow->WriteCoverImage();
    }
}

// Does nothing once the project file exists; even a broken link at that path counts as existing.
// Otherwise the temp folder goes with its contents, while the output and working folders go only
// if empty, so exported movies stay. The working folder is last because the other two may be
// inside it.
void CProjectManager::RemoveUnsavedProjectFolders() {
    std::error_code ec;
    if (fs::exists(fs::symlink_status(m_preferences.m_projectFile, ec))) return;
    m_folders.DeleteTree(m_defaults.GetTempFolder());
    m_folders.RemoveIfEmpty(m_defaults.GetOutputFolder());
    m_folders.RemoveIfEmpty(m_preferences.m_workingFolder);
}
