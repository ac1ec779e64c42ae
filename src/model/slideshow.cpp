/*
 * Keeps an ordered list of pictures and an ordered list of music tracks, and derives from them the
 * start times, the totals, the cover file and the paths of the audio and video files. A picture
 * starts where the ones before it end, so a change in the list needs UpdateTimes afterwards; some
 * methods leave that call to their caller. A change in the order of the tracks likewise needs
 * RenamePieces and UpdateAudioStartTimes, as piece names contain the track's index. Between
 * BeginLoading and EndLoading, adding a picture leaves the times alone and duplicates are looked
 * up in a separate collection.
 */
#include "model/slideshow.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "model/file_helpers.h"
#include "model/frame_timing.h"
#include "model/name_tables.h"
#include "model/project_context.h"
#include "model/safe_file_name.h"
#include "model/transition.h"
#include "platform/image/image_file.h"
#include "platform/sys/files.h"
#include "platform/sys/log.h"
#include "platform/sys/paths.h"
#include "platform/sys/text.h"
#include "platform/ui/messages.h"
#include "platform/ui/ui.h"

// The user-interface thread is the only one that changes m_pictures, so it reads the vector
// without the lock; every change, and every read from another thread, takes it.

namespace {

// Truncation toward zero, held inside the int range so that absurd durations stay defined.
int TruncToInt(long double value) {
    // The tests are negated so that NaN, which fails every comparison, lands in this branch and
    // becomes 0. A value at or past a limit gives the limit, while -2.7 passes both tests and
    // gives -2.
    if (!(value > static_cast<long double>(INT_MIN))) return value != value ? 0 : INT_MIN;
    if (!(value < static_cast<long double>(INT_MAX))) return INT_MAX;
    return static_cast<int>(value);
}

std::string NamePart(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The start of the slideshow's own file names: the name itself when it can be one, else the
// name made safe with a mark of the original after it, so that the files of "a/b" and "a_b"
// never meet.
std::string FileBaseOf(const std::string& name) {
    const std::string safe = SafeFileName(name, "");
    if (safe == name) return safe;
    std::uint32_t hash = 2166136261u;
    // The cast keeps bytes above 0x7F from being sign-extended where char is signed. The result
    // becomes part of file names, so another calculation would give such slideshows other files.
    for (const char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    char mark[16];
    std::snprintf(mark, sizeof mark, "~%08x", static_cast<unsigned>(hash));
    return SafeFileName(safe + mark, "");
}

std::string FolderPart(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

bool IsMusicExtension(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos) return false;
    // A dot in a folder name does not count as an extension: "/a.mp3/song" gives "mp3/song", which
    // equals none of the four.
    const std::string ext = sys::AsciiLower(std::string_view(path).substr(dot + 1));
    return ext == "mp3" || ext == "mp2" || ext == "wav" || ext == "wma";
}

}  // namespace

// Uses the same names as SetTempFolder, so a change of scheme belongs in both. Rename also
// recognises the audio and video files by these names.
CSlideshow::CSlideshow(ProjectContext& project, std::string name, std::string programFolder,
                       std::string workingFolder)
    : m_project(project), m_name(std::move(name)), m_programFolder(std::move(programFolder)) {
    const std::string temp = sys::JoinPath(workingFolder, "temp");
    m_pieceFolder = temp;
    const std::string base = FileBaseOf(m_name);
    m_joinedAudioPath = sys::JoinPath(temp, SafeFileName(base, "mp2"));
    m_videoOutputPath = sys::JoinPath(temp, SafeFileName(base, "mpg"));
    m_coverPicturePath = sys::JoinPath(temp, SafeFileName("cover_" + base, "bmp"));
}

int CSlideshow::GetPictureCount() const {
    std::lock_guard lock(m_picturesMutex);
    return static_cast<int>(m_pictures.size());
}

std::shared_ptr<CPictureItem> CSlideshow::GetPicture(int index) const {
    std::lock_guard lock(m_picturesMutex);
    if (index < 0 || index >= static_cast<int>(m_pictures.size())) return nullptr;
    return m_pictures[static_cast<std::size_t>(index)];
}

// The vector is copied under the lock, so another thread can walk the result while the list
// changes. The pictures are shared, not copied, so later edits to them show through.
std::vector<std::shared_ptr<CPictureItem>> CSlideshow::GetPictures() const {
    std::lock_guard lock(m_picturesMutex);
    return m_pictures;
}

// Finds duplicates. During loading the lookup replaces a scan of the whole list for each added
// picture; it stays right as long as paths change through SetWorkingCopy.
bool CSlideshow::HasWorkingCopy(const std::string& path) const {
    if (m_loading) return m_loadingCopies.contains(path);
    return std::any_of(m_pictures.begin(), m_pictures.end(),
                       [&](const auto& picture) { return picture->GetWorkingCopyPath() == path; });
}

int CSlideshow::AddRecord(std::shared_ptr<CPictureItem> item, const CProjectSetting& defaults) {
    item->GetSetting().CopyFrom(defaults);
    {
        std::lock_guard lock(m_picturesMutex);
        // The path has to be read before the next line moves the item away and leaves it null.
        if (m_loading) m_loadingCopies.insert(item->GetWorkingCopyPath());
        m_pictures.push_back(std::move(item));
    }
    // UpdateTimes takes the same lock through GetFrameRate, so it runs after the block above has
    // released it. During loading the work is left to EndLoading, which does it once for the whole
    // list.
    if (!m_loading) UpdateTimes();
    if (m_pictures.size() == 1) SetCover(0);
    return 0;
}

// Starts the lookup with the pictures already present, so that loading into a slideshow that is
// not empty still finds duplicates. EndLoading has to follow, or the times stay as they were.
void CSlideshow::BeginLoading() {
    m_loading = true;
    m_loadingCopies.clear();
    for (const auto& picture : m_pictures) m_loadingCopies.insert(picture->GetWorkingCopyPath());
}

void CSlideshow::EndLoading() {
    m_loading = false;
    m_loadingCopies.clear();
    UpdateTimes();
}

// The lookup is changed before the picture, because the old path is read from the picture and the
// last line moves `path` away.
void CSlideshow::SetWorkingCopy(CPictureItem& picture, std::string path) {
    if (m_loading) {
        if (auto it = m_loadingCopies.find(picture.GetWorkingCopyPath()); it != m_loadingCopies.end())
            m_loadingCopies.erase(it);
        m_loadingCopies.insert(path);
    }
    picture.SetWorkingCopyPath(std::move(path));
}

int CSlideshow::AddPicture(const std::string& path, const CProjectSetting& defaults) {
    m_project.SetModified();
    if (path.empty() || HasWorkingCopy(path) || !IsImageFile(path)) return 1;
    std::shared_ptr<CPictureItem> item = CPictureItem::Open(path);
    if (!item) return 1;
    return AddRecord(std::move(item), defaults);
}

int CSlideshow::AddPictureWithThumbnail(const std::string& path, const CProjectSetting& defaults,
                                        const image::Raster& thumbnail, int sizeIndex) {
    if (thumbnail.IsEmpty()) return AddPicture(path, defaults);
    m_project.SetModified();
    if (path.empty() || HasWorkingCopy(path) || !IsImageFile(path)) return 1;
    return AddRecord(CPictureItem::OpenWithThumbnail(path, thumbnail, sizeIndex), defaults);
}

// Leaves out what AddRecord does: no defaults are copied, no cover is set and no times are
// computed. The totals keep their old values until UpdateTimes runs.
int CSlideshow::AddPictureUnchecked(const std::string& path) {
    std::shared_ptr<CPictureItem> item = CPictureItem::Open(path);
    if (!item) return 1;
    m_project.SetModified();
    std::lock_guard lock(m_picturesMutex);
    m_pictures.push_back(std::move(item));
    return 0;
}

// Leaves times and cover index as they are, so that RemovePictures can take out several pictures
// and compute the times once.
int CSlideshow::RemovePictureKeepTimes(int index) {
    if (index < 0 || index >= static_cast<int>(m_pictures.size())) return 1;
    m_project.SetModified();
    std::lock_guard lock(m_picturesMutex);
    m_pictures.erase(m_pictures.begin() + index);
    return 0;
}

int CSlideshow::RemovePicture(int index) {
    if (RemovePictureKeepTimes(index) != 0) return 1;
    UpdateTimes();
    return 0;
}

void CSlideshow::RemovePictures(std::span<const int> indices) {
    std::vector<int> sorted(indices.begin(), indices.end());
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    bool coverRemoved = false;
    // Going from the highest index down keeps the lower ones valid: {3, 1, 3} removes the picture
    // at 3, then the one at 1. If the duplicate were still there, the second 3 would remove the
    // picture that had slid into that place.
    for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) {
        if (RemovePictureKeepTimes(*it) == 0 && *it == m_coverIndex) coverRemoved = true;
    }
    UpdateTimes();
    if (coverRemoved && !m_pictures.empty()) SetCover(0);
}

// Opens a new item from the source's working copy instead of sharing the source object, so later
// edits to one do not reach the other. Just the file name is carried over, and the times are left
// to the caller.
int CSlideshow::ReplacePicture(int index, const CPictureItem& source) {
    if (index < 0 || index >= static_cast<int>(m_pictures.size())) return 1;
    std::shared_ptr<CPictureItem> item = CPictureItem::Open(source.GetWorkingCopyPath());
    if (!item) return 1;
    item->SetFileName(source.GetFileName());
    m_project.SetModified();
    std::lock_guard lock(m_picturesMutex);
    m_pictures[static_cast<std::size_t>(index)] = std::move(item);
    return 0;
}

// Equal indices count as an error. The start times move with the pictures until UpdateTimes runs,
// while m_coverIndex goes on naming the place, not the picture.
int CSlideshow::SwapPictures(int i, int j) {
    const int count = static_cast<int>(m_pictures.size());
    if (i < 0 || i >= count || j < 0 || j >= count || i == j) return 1;
    m_project.SetModified();
    std::lock_guard lock(m_picturesMutex);
    std::swap(m_pictures[static_cast<std::size_t>(i)], m_pictures[static_cast<std::size_t>(j)]);
    return 0;
}

// A picture already at the top is not an error: nothing moves and the result is 0.
int CSlideshow::MovePictureUp(int index) {
    if (index < 0 || index >= static_cast<int>(m_pictures.size())) return 1;
    if (index > 0) SwapPictures(index - 1, index);
    return 0;
}

int CSlideshow::MovePictureDown(int index) {
    if (index < 0 || index >= static_cast<int>(m_pictures.size())) return 1;
    if (index + 1 < static_cast<int>(m_pictures.size())) SwapPictures(index, index + 1);
    return 0;
}

// Moves the listed pictures one by one next to the picture at `target`, and returns that picture's
// final place. An index or target out of range ends the loop with -1, but moves already made stay.
// The corrections in the loop rely on `indices` being in ascending order; its moved entries are
// overwritten with their new places.
int CSlideshow::MovePictures(std::span<int> indices, int target, bool before) {
    if (indices.empty()) {
        UpdateTimes();
        return target;
    }
    m_project.SetModified();
    std::vector<const CPictureItem*> moved;
    bool ok = true;
    for (std::size_t k = 0; k < indices.size(); ++k) {
        const int e = indices[k];
        const int count = static_cast<int>(m_pictures.size());
        if (e < 0 || e >= count || target < 0 || target >= count) {
            ok = false;
            break;
        }
        const int insertAt = before ? target : target + 1;
        {
            std::lock_guard lock(m_picturesMutex);
            std::shared_ptr<CPictureItem> picture = m_pictures[static_cast<std::size_t>(e)];
            moved.push_back(picture.get());
            m_pictures.insert(m_pictures.begin() + insertAt, std::move(picture));
            // The insertion pushed everything from insertAt on back by one, so an old entry behind
            // it is now at e + 1. When e equals insertAt the two copies are neighbours, and
            // erasing either leaves the order unchanged.
            m_pictures.erase(m_pictures.begin() + (e > insertAt ? e + 1 : e));
        }
        // In A B C D E, moving {0, 1} before 3 first gives B C A D E, so B's index drops from 1 to
        // 0. The second move then gives C A B D E, and `indices` ends as {1, 2}.
        for (std::size_t later = k + 1; later < indices.size(); ++later)
            if (indices[later] < insertAt) --indices[later];
        // Both corrections keep `target` on the same picture: one fetched from behind and put
        // before it pushes it back, one fetched from in front and put after it lets it move
        // forward.
        if (before && e > target) ++target;
        if (!before && e < target) --target;
    }
    // Each moved entry gets its picture's final place (later moves shift earlier ones).
    for (std::size_t k = 0; k < moved.size(); ++k) {
        // The search finds each one, since moved pictures stay in the vector; that also keeps the
        // raw pointers in `moved` valid.
        const auto it = std::find_if(m_pictures.begin(), m_pictures.end(),
                                     [&](const auto& picture) { return picture.get() == moved[k]; });
        indices[k] = static_cast<int>(it - m_pictures.begin());
    }
    UpdateTimes();
    return ok ? target : -1;
}

void CSlideshow::RenumberPictures() {
    for (std::size_t i = 0; i < m_pictures.size(); ++i) m_pictures[i]->SetPosition(static_cast<int>(i));
}

template <class Less>
void CSlideshow::SortPictures(Less less) {
    // Done before the sort, so each picture records the place it had until now. The sort itself
    // leaves the start times alone; they match the new order after the next UpdateTimes.
    RenumberPictures();
    m_project.SetModified();
    std::lock_guard lock(m_picturesMutex);
    std::stable_sort(m_pictures.begin(), m_pictures.end(),
                     [&](const auto& a, const auto& b) { return less(*a, *b); });
}

void CSlideshow::SortByNameAscending() {
    SortPictures(
        [](const CPictureItem& a, const CPictureItem& b) { return a.GetFileName() < b.GetFileName(); });
}

void CSlideshow::SortByNameDescending() {
    // Swapping the operands keeps the comparison strict, as std::stable_sort requires; negating
    // the ascending one would make equal names less than each other.
    SortPictures(
        [](const CPictureItem& a, const CPictureItem& b) { return b.GetFileName() < a.GetFileName(); });
}

void CSlideshow::SortByTimeAscending() {
    SortPictures([](const CPictureItem& a, const CPictureItem& b) {
        return a.GetCreationTime() < b.GetCreationTime();
    });
}

void CSlideshow::SortByTimeDescending() {
    SortPictures([](const CPictureItem& a, const CPictureItem& b) {
        return b.GetCreationTime() < a.GetCreationTime();
    });
}

// Needs no lock, because the pictures change but the vector does not. Indices out of range are
// skipped, and a repeated index is applied again.
template <class Apply>
void CSlideshow::ForEachListed(std::span<const int> indices, Apply apply) {
    m_project.SetModified();
    for (int index : indices)
        if (index >= 0 && index < static_cast<int>(m_pictures.size()))
            apply(*m_pictures[static_cast<std::size_t>(index)]);
}

void CSlideshow::SetMotionEffect(std::span<const int> indices, int motionKind) {
    ForEachListed(indices,
                  [&](CPictureItem& p) { p.GetEffect().SetMotionEffect(RandomMotionEffect(motionKind)); });
}

void CSlideshow::SetPictureDuration(std::span<const int> indices, int seconds) {
    ForEachListed(indices, [&](CPictureItem& p) { p.GetEffect().SetPictureSeconds(seconds); });
    // A new duration moves the pictures behind it too, so the whole list is timed again, not just
    // the listed ones.
    UpdateTimes();
}

void CSlideshow::SetTransitionDuration(std::span<const int> indices, int seconds) {
    ForEachListed(indices, [&](CPictureItem& p) { p.GetEffect().SetTransitionSeconds(seconds); });
    UpdateTimes();
}

void CSlideshow::SetTransition(std::span<const int> indices, const CTransition& preset) {
    ForEachListed(indices,
                  [&](CPictureItem& p) { p.GetEffect().SetTransition(NewTransitionFromPreset(preset)); });
}

// The first picture's setting decides for the whole slideshow; without pictures it is the NTSC
// rate.
FrameRate CSlideshow::GetFrameRate() const {
    std::lock_guard lock(m_picturesMutex);
    return m_pictures.empty() ? ModelFrameRate(kTvNtsc) : m_pictures.front()->GetSetting().GetFrameRate();
}

void CSlideshow::UpdateTimes() {
    const FrameRate rate = GetFrameRate();
    long long seconds = 0;
    int frames = 0;
    for (std::size_t i = 0; i < m_pictures.size(); ++i) {
        CPictureItem& picture = *m_pictures[i];
        // The running sum stays a long long and is narrowed just for the stored start, so a
        // clamped start does not distort the ones after it.
        picture.SetStartTime(TruncToInt(static_cast<long double>(seconds)));
        const PictureFrames counted = CountPictureFrames(picture.GetEffect(), i == 0, seconds, rate);
        seconds = counted.endSeconds;
        // Overwritten, not added up: the end of the last picture is the total.
        frames = counted.end;
    }
    // The totals are atomic, so they can be read without the lock. The two stores are separate,
    // and a reader may briefly see new frames with old seconds.
    m_totalFrames.store(frames, std::memory_order_relaxed);
    m_totalSeconds.store(seconds, std::memory_order_relaxed);
}

double CSlideshow::GetTotalSeconds() const {
    // Matters after RemovePictureKeepTimes has emptied the list, when the stored total is still
    // the old one.
    if (GetPictureCount() == 0) return 0.0;
    return static_cast<double>(m_totalSeconds.load(std::memory_order_relaxed));
}

void CSlideshow::SetCover(int index) {
    m_coverIndex = index;
    m_project.SetModified();
    // The size is cast before the subtraction: with no pictures the test reads 0 > -1 and returns,
    // where unsigned arithmetic would wrap to a huge value. An index past the end stays stored
    // without a file being written.
    if (index > static_cast<int>(m_pictures.size()) - 1) return;
    WriteCoverFromThumbnail();
    ui::PostMessage(ui::WM_REFRESH_CURRENT_TREE, 0, 0);
}

std::shared_ptr<CPictureItem> CSlideshow::GetCoverPicture() {
    if (m_pictures.empty()) return nullptr;
    // Removals do not adjust the index, so it may point past the end: 5 with three pictures left
    // becomes 2. The clamp needs a list that is not empty, hence the test before it.
    m_coverIndex = std::clamp(m_coverIndex, 0, static_cast<int>(m_pictures.size()) - 1);
    return m_pictures[static_cast<std::size_t>(m_coverIndex)];
}

bool CSlideshow::WriteCoverImage() {
    std::shared_ptr<CPictureItem> cover = GetCoverPicture();
    if (!cover) return false;
    if (cover->SaveScaledBmp(m_coverPicturePath)) return true;
    WriteLog("Can not write the cover picture " + m_coverPicturePath);
    return false;
}

bool CSlideshow::RefreshCoverAfterEdit(int index) {
    // False means either that the edited picture is not the cover or that its file could not be
    // written.
    if (index != m_coverIndex || index < 0 || index >= GetPictureCount()) return false;
    const bool written = WriteCoverFromThumbnail();
    ui::PostMessage(ui::WM_REFRESH_CURRENT_TREE, 0, 0);
    return written;
}

bool CSlideshow::WriteCoverFromThumbnail() {
    const std::shared_ptr<CPictureItem> cover = GetCoverPicture();
    const std::shared_ptr<const image::Raster> thumbnail = cover ? cover->GetThumbnail() : nullptr;
    // Saving the thumbnail avoids scaling the picture again, but it fits just when it has the
    // cover's size. Without a cover the thumbnail is null as well, so `cover` is not dereferenced
    // here.
    if (!thumbnail || cover->GetThumbnailSizeIndex() != kCoverThumbnailSizeIndex) return WriteCoverImage();
    if (image::SaveImage(*thumbnail, m_coverPicturePath, image::kImageTypeBmp)) return true;
    WriteLog("Can not write the cover picture " + m_coverPicturePath);
    return false;
}

void CSlideshow::AddAudioFromDialog() {
    ui::OpenFilesRequest request;
    // GTK's choosers match the patterns case-sensitively.
    request.filter = "All Support Files (*.mp3 *.mp2 *.wav)|*.mp3;*.mp2;*.wav;*.MP3;*.MP2;*.WAV||";
    request.multiSelect = true;
    const std::string workingFolder = m_project.GetWorkingFolder();
    for (const std::string& path : ui::ChooseFilesToOpen(request)) {
        if (IsMusicExtension(path)) AddAudio(path, workingFolder);
        m_project.SetModified();
    }
}

void CSlideshow::AddDefaultAudio() {
    // The program's own music is never refused: without its file it shows as missing.
    AddLoadedAudio(sys::JoinPath(m_programFolder, "menu_pic/default.mp3"), m_project.GetWorkingFolder());
}

int CSlideshow::AddAudio(const std::string& path, const std::string& workingFolder) {
    const CAudioTrack* track = AppendAudio(path, workingFolder);
    if (!track) return 1;
    if (track->GetDurationSeconds() == 0) {
        ui::MessageBox("file:'" + path + "' is not a legal mp3 file, so it will not be added!", "", ui::kOk);
        // AppendAudio put the new track last, so this removes exactly that one. `track` points to
        // a destroyed object from here on.
        m_tracks.pop_back();
        RenamePieces();
    }
    UpdateAudioStartTimes();
    return 0;
}

// Unlike AddAudio, keeps a track of zero length, so a project's entry survives when its music file
// is gone. The result is null for an empty path or folder or a duplicate; otherwise m_tracks owns
// the track, and the pointer holds until that track is removed.
const CAudioTrack* CSlideshow::AddLoadedAudio(const std::string& path, const std::string& workingFolder) {
    const CAudioTrack* track = AppendAudio(path, workingFolder);
    UpdateAudioStartTimes();
    return track;
}

const CAudioTrack* CSlideshow::AppendAudio(const std::string& path, const std::string& workingFolder) {
    if (path.empty() || workingFolder.empty()) return nullptr;
    if (std::any_of(m_tracks.begin(), m_tracks.end(), [&](const auto& t) { return t->GetPath() == path; }))
        return nullptr;
    // Set before RenamePieces, which uses both for the piece names. This also undoes an earlier
    // choice made with SetAudioPieceNames.
    m_pieceFolder = sys::JoinPath(workingFolder, "temp");
    m_pieceExtension = "mp2";
    m_tracks.push_back(std::make_unique<CAudioTrack>(path, NamePart(path), std::string()));
    RenamePieces();
    m_project.SetModified();
    return m_tracks.back().get();
}

bool CSlideshow::HasPlayableAudio() const {
    return std::any_of(m_tracks.begin(), m_tracks.end(), [](const auto& t) { return t->IsPlayable(); });
}

int CSlideshow::RemoveAudio(int index) {
    if (index < 0 || index >= GetAudioCount()) return 1;
    m_tracks.erase(m_tracks.begin() + index);
    m_project.SetModified();
    // The tracks behind the removed one moved down by one, and the index is part of the piece
    // name.
    RenamePieces();
    UpdateAudioStartTimes();
    return 0;
}

void CSlideshow::MoveAudioUp(int index) {
    if (index <= 0 || index >= GetAudioCount()) return;
    std::swap(m_tracks[static_cast<std::size_t>(index - 1)], m_tracks[static_cast<std::size_t>(index)]);
    m_project.SetModified();
    RenamePieces();
    UpdateAudioStartTimes();
}

void CSlideshow::MoveAudioDown(int index) {
    if (index < 0 || index + 1 >= GetAudioCount()) return;
    // Moving a track down is the same as moving the one below it up.
    MoveAudioUp(index + 1);
}

void CSlideshow::RemoveAllAudio() {
    if (m_tracks.empty()) return;
    m_tracks.clear();
    m_project.SetModified();
}

void CSlideshow::SwapAudio(CSlideshow& other) {
    if (&other == this) return;
    std::swap(m_tracks, other.m_tracks);
    std::swap(m_keptAudio, other.m_keptAudio);
    // A slideshow that never had music has no piece folder yet: the pieces stay where they were.
    if (m_pieceFolder.empty()) m_pieceFolder = other.m_pieceFolder, m_pieceExtension = other.m_pieceExtension;
    if (other.m_pieceFolder.empty())
        other.m_pieceFolder = m_pieceFolder, other.m_pieceExtension = m_pieceExtension;
    for (CSlideshow* slideshow : {this, &other}) {
        // The tracks arrive with piece names made from the other slideshow's name, so both sides
        // name theirs again.
        slideshow->RenamePieces();
        slideshow->UpdateAudioStartTimes();
    }
    m_project.SetModified();
}

const CAudioTrack* CSlideshow::GetAudio(int index) const {
    if (index < 0 || index >= GetAudioCount()) return nullptr;
    return m_tracks[static_cast<std::size_t>(index)].get();
}

// Returns copies of the tracks, so the caller's list does not follow later changes to the music.
std::vector<CAudioTrack> CSlideshow::GetAudioTracks() const {
    std::vector<CAudioTrack> tracks;
    tracks.reserve(m_tracks.size());
    for (const auto& track : m_tracks) tracks.push_back(*track);
    return tracks;
}

void CSlideshow::UpdateAudioStartTimes() {
    int sum = 0;
    for (const auto& track : m_tracks) {
        track->SetStartTime(sum);
        // Added in long double and clamped, so that very long music stops at INT_MAX instead of
        // overflowing. Tracks of 200 and 180 seconds start at 0 and 200, and a third at 380.
        sum = TruncToInt(static_cast<long double>(sum) + track->GetDurationSeconds());
    }
}

// Has to run after each change of the slideshow's name, the track order, the piece folder or the
// extension. The index keeps tracks with the same base name from different folders apart: the
// second track of "Trip" gets a stem that begins with "Trip_1_".
void CSlideshow::RenamePieces() {
    for (std::size_t k = 0; k < m_tracks.size(); ++k) {
        CAudioTrack& track = *m_tracks[k];
        track.SetPieceStem(FileBaseOf(m_name) + "_" + std::to_string(k) + "_" + track.GetBaseName());
        track.SetPieceName(m_pieceExtension, m_pieceFolder);
    }
}

void CSlideshow::SetAudioPieceNames(const std::string& extension, const std::string& folder) {
    m_joinedAudioPath = sys::JoinPath(folder, SafeFileName(FileBaseOf(m_name), extension));
    m_pieceFolder = folder;
    m_pieceExtension = extension;
    RenamePieces();
}

// Without a playable track the path is empty, even though m_joinedAudioPath stays set.
std::string CSlideshow::GetJoinedAudioPath() const {
    return HasPlayableAudio() ? m_joinedAudioPath : std::string();
}

// Stores an XML element together with the picture it followed, so that its place is known later.
// Elements after the same picture are joined in their order of arrival. The link is weak and does
// not keep a removed picture alive; atStart is needed because an expired link and "before the
// first picture" would otherwise look alike.
void CSlideshow::KeepPictureElement(std::string_view xml) {
    const std::shared_ptr<const CPictureItem> last = m_pictures.empty() ? nullptr : m_pictures.back();
    if (!m_keptPictures.empty()) {
        KeptElements& previous = m_keptPictures.back();
        const bool sameAnchor =
            last ? (!previous.atStart && previous.after.lock() == last) : previous.atStart;
        if (sameAnchor) {
            previous.xml.append(xml);
            previous.xml += "\r\n";
            return;
        }
    }
    KeptElements kept;
    kept.xml.assign(xml);
    kept.xml += "\r\n";
    kept.after = last;
    kept.atStart = !last;
    m_keptPictures.push_back(std::move(kept));
}

void CSlideshow::KeepAudioElement(std::string_view xml) {
    m_keptAudio.append(xml);
    m_keptAudio += "\r\n";
}

// Starts from the plain name, not from FileBaseOf, which is why Rename compares against both
// forms. The suffix goes before the extension: "Trip", "_2" and "mpg" give "Trip_2.mpg".
void CSlideshow::SetVideoOutputName(const std::string& extension, const std::string& folder,
                                    std::string_view suffix) {
    m_videoOutputPath = sys::JoinPath(folder, SafeFileName(m_name + std::string(suffix), extension));
}

void CSlideshow::Rename(std::string name) {
    if (name == m_name) return;
    const std::string oldName = std::exchange(m_name, std::move(name));
    const std::string audioFolder = FolderPart(m_joinedAudioPath);
    // The path changes just when it still has the name derived from the old one; a name set in
    // another way is kept.
    if (m_joinedAudioPath == sys::JoinPath(audioFolder, SafeFileName(FileBaseOf(oldName), m_pieceExtension)))
        m_joinedAudioPath = sys::JoinPath(audioFolder, SafeFileName(FileBaseOf(m_name), m_pieceExtension));
    const std::string videoFolder = FolderPart(m_videoOutputPath);
    const std::string videoName = NamePart(m_videoOutputPath);
    const std::size_t dot = videoName.rfind('.');
    const std::string extension = dot == std::string::npos ? std::string() : videoName.substr(dot + 1);
    // The first form comes from the constructor or SetTempFolder, the second from
    // SetVideoOutputName without a suffix. A name that matches neither, such as one with a suffix,
    // stays.
    if (videoName == SafeFileName(FileBaseOf(oldName), extension))
        m_videoOutputPath = sys::JoinPath(videoFolder, SafeFileName(FileBaseOf(m_name), extension));
    else if (videoName == SafeFileName(oldName, extension))
        SetVideoOutputName(extension, videoFolder);
    RenamePieces();

    // The cover is written anew under its new name from the picture, and the old file is removed
    // afterwards.
    const std::string oldCover = m_coverPicturePath;
    m_coverPicturePath =
        sys::JoinPath(FolderPart(oldCover), SafeFileName("cover_" + FileBaseOf(m_name), "bmp"));
    if (!m_pictures.empty()) WriteCoverImage();
    sys::RemoveRegularFile(oldCover);
}

// Also resets the video name and the piece extension to their defaults, so SetVideoOutputName and
// SetAudioPieceNames have to come after this call to take effect.
void CSlideshow::SetTempFolder(const std::string& folder) {
    const std::string base = FileBaseOf(m_name);
    m_joinedAudioPath = sys::JoinPath(folder, SafeFileName(base, "mp2"));
    m_videoOutputPath = sys::JoinPath(folder, SafeFileName(base, "mpg"));
    m_coverPicturePath = sys::JoinPath(folder, SafeFileName("cover_" + base, "bmp"));
    m_pieceFolder = folder;
    m_pieceExtension = "mp2";
    RenamePieces();
    for (const auto& picture : m_pictures) picture->RebaseWorkingCopy(folder);
}
