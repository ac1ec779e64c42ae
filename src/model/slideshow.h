#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "model/audio_track.h"
#include "model/frame_timing.h"
#include "model/picture_item.h"
#include "platform/image/raster.h"

class CProjectSetting;
class CTransition;
class ProjectContext;

/// One slideshow of the project: its pictures in show order with their timing, its music
/// tracks in play order, its cover picture and the names of its intermediate and output
/// files. Every operation that changes pictures or tracks marks the project modified.
///
/// Changes happen on the user-interface thread. Pictures are held by std::shared_ptr and
/// the list itself is guarded, so a preview, export or thumbnail-loader thread may call
/// GetPictureCount, GetPicture, GetPictures, GetTotalFrames, GetFrameRate and
/// GetTotalSeconds at any time and keep the pictures it got, even after they left the
/// slideshow. Frame rates follow the first picture's TV standard (30000/1001, or 25).
class CSlideshow {
public:
    /// An empty slideshow of a project. Its joined music path is "<working>/temp/<name>.mp2",
    /// its video output path "<working>/temp/<name>.mpg" and its cover picture path
    /// "<working>/temp/cover_<name>.bmp"; the default music is menu_pic/default.mp3 of the
    /// program folder. The project must outlive the slideshow.
    CSlideshow(ProjectContext& project, std::string name, std::string programFolder,
               std::string workingFolder);
    CSlideshow(const CSlideshow&) = delete;
    CSlideshow& operator=(const CSlideshow&) = delete;

    const std::string& GetName() const { return m_name; }
    /// Sets the name alone; the file names follow at the next SetTempFolder,
    /// SetVideoOutputName or SetAudioPieceNames. For a project being read.
    void SetName(std::string name) { m_name = std::move(name); }
    /// Renames the slideshow and moves its own file names with it, in the folders they are
    /// in: the cover picture (rewritten under the new name, the old file removed), the music
    /// pieces, and the joined music and video files where they were named after the old name.
    /// So a later slideshow given the old name shares no file with this one.
    void Rename(std::string name);
    void SetIndex(int index) { m_index = index; }
    int GetIndex() const { return m_index; }

    int GetPictureCount() const;
    int GetAudioCount() const { return static_cast<int>(m_tracks.size()); }

    // --- Pictures (indices from 0) ---

    /// The picture at an index; null outside the list.
    std::shared_ptr<CPictureItem> GetPicture(int index) const;
    /// The pictures in show order, as they are now.
    std::vector<std::shared_ptr<CPictureItem>> GetPictures() const;

    /// Adds a picture file with a copy of the project defaults (random choices drawn anew)
    /// and recounts the times; the first picture becomes the cover. 0 added; 1 for an empty
    /// path, a path that a picture of the list already has as its working copy, a file that
    /// is not a picture or cannot be opened.
    int AddPicture(const std::string& path, const CProjectSetting& defaults);
    /// While a project file fills the slideshow: AddPicture tests repeats against a set of
    /// the working copies and recounts no times; EndLoading recounts once. So a load of n
    /// pictures costs n steps, not n * n.
    void BeginLoading();
    void EndLoading();
    /// Gives a picture of the slideshow another working copy, the repeat test following it.
    void SetWorkingCopy(CPictureItem& picture, std::string path);
    /// AddPicture for a record that takes an existing thumbnail made for a size index; with an
    /// empty thumbnail (none was made), AddPicture itself.
    int AddPictureWithThumbnail(const std::string& path, const CProjectSetting& defaults,
                                const image::Raster& thumbnail, int sizeIndex);
    /// Appends a picture file as it is: no duplicate or picture test, no defaults, no recount.
    /// 0 added, 1 when the file cannot be opened.
    int AddPictureUnchecked(const std::string& path);
    /// 1 for an index outside the list; else removes the picture, recounts and gives 0.
    int RemovePicture(int index);
    /// Removes a picture without recounting the times; 1 for an index outside the list.
    int RemovePictureKeepTimes(int index);
    /// Removes the listed pictures (duplicates and indices outside the list are ignored) and
    /// recounts. When the cover was among them and pictures remain, picture 0 becomes the
    /// cover; otherwise the cover index stays as it was.
    void RemovePictures(std::span<const int> indices);
    /// Replaces the picture at an index by a new record of another picture's working copy
    /// that takes over that picture's file name. 1 for an index outside the list or a file
    /// that cannot be opened, else 0.
    int ReplacePicture(int index, const CPictureItem& source);

    /// Exchange the picture with its neighbour; 1 for an index outside the list, else 0
    /// (nothing moves for the first picture up or the last down). Times are not recounted.
    int MovePictureUp(int index);
    int MovePictureDown(int index);
    /// The drag-and-drop move: the listed pictures (ascending indices), one after another,
    /// go in front of the target picture (`before`: they keep their order as one block) or
    /// each directly behind it (so they end in reverse order). Rewrites each moved entry of
    /// the list with its picture's final position and recounts. Returns the target picture's
    /// final index, the target unchanged for an empty list, or -1 when an index or the target
    /// lies outside the pictures (the moves done until then stay).
    int MovePictures(std::span<int> indices, int target, bool before);
    /// Exchanges two pictures; 1 when either index is outside the list or they are equal.
    int SwapPictures(int i, int j);

    /// Stable sorts by file name (byte order, so capitals come first) or by file creation
    /// time. They renumber first, and neither recount the times nor move the cover index.
    void SortByNameAscending();
    void SortByNameDescending();
    void SortByTimeAscending();
    void SortByTimeDescending();
    /// Stores each picture's index into its position.
    void RenumberPictures();

    /// Each listed picture gets its own motion effect drawn for the motion kind; the
    /// pictures' motion kinds stay.
    void SetMotionEffect(std::span<const int> indices, int motionKind);
    /// Set the display or transition seconds of the listed pictures and recount.
    void SetPictureDuration(std::span<const int> indices, int seconds);
    void SetTransitionDuration(std::span<const int> indices, int seconds);
    /// Each listed picture gets a new transition made from the preset (a Random preset
    /// draws a type per picture).
    void SetTransition(std::span<const int> indices, const CTransition& preset);

    /// Recounts every picture's start time and the total frames with CountPictureFrames,
    /// from one running total of the typed seconds: each picture starts at the transition
    /// and display seconds of the pictures before it, the first included (a later one of an
    /// unresolved Random type takes none), and the total is the frames of all those seconds
    /// at the model's rate, truncated once. So the total is the frames the movie holds, each
    /// start time is the seconds as typed, and its picture's transition begins on the
    /// frame those seconds reach.
    void UpdateTimes();
    int GetTotalFrames() const { return m_totalFrames.load(std::memory_order_relaxed); }
    /// The seconds the pictures' transition and display seconds add up to, as UpdateTimes
    /// counted them; 0 for an empty slideshow.
    double GetTotalSeconds() const;
    /// The frames a second the model counts with: the first picture's TV standard (NTSC's
    /// 30000/1001, or 25); NTSC for an empty slideshow.
    FrameRate GetFrameRate() const;

    /// Makes a picture the cover (stored as given), marks the project modified and, for an
    /// index up to the last picture, writes the cover picture file and posts
    /// WM_REFRESH_CURRENT_TREE to the main window.
    void SetCover(int index);
    int GetCoverIndex() const { return m_coverIndex; }
    /// The cover picture with the cover index clamped into the list (and stored so); null
    /// for an empty slideshow.
    std::shared_ptr<CPictureItem> GetCoverPicture();
    /// Writes the cover picture fitted into 80x60 as a BMP to the cover picture path;
    /// false for an empty slideshow or when the file cannot be written.
    bool WriteCoverImage();
    /// After the picture at `index` was saved in the photo editor: when it is the cover, the
    /// cover picture file is written again from the picture as it now is (from its new
    /// 80x60 thumbnail when it has one, without reading the file) and the tree is told with
    /// WM_REFRESH_CURRENT_TREE. False when it is not the cover or the file cannot be written.
    bool RefreshCoverAfterEdit(int index);
    const std::string& GetCoverPicturePath() const { return m_coverPicturePath; }

    // --- Music ---

    /// Lets the user pick music files (mp3, mp2, wav; wma is accepted too) and adds them
    /// with the project's working folder.
    void AddAudioFromDialog();
    /// Adds the program's default music (kept as a missing track when its file is gone).
    void AddDefaultAudio();
    /// Adds a music file; a file whose duration reads as 0 (also a missing one) is refused
    /// with a message. 0 when handled (also after the refusal), 1 for an empty path or folder
    /// or a path the list has already.
    int AddAudio(const std::string& path, const std::string& workingFolder);
    /// Adds a music file a project file names, also when it is missing or unreadable (its
    /// path is kept for the next save; see CAudioTrack::GetFileState), without a message. The
    /// new track; null for an empty path or folder or a path the list has already.
    const CAudioTrack* AddLoadedAudio(const std::string& path, const std::string& workingFolder);
    /// True when a track's file plays.
    bool HasPlayableAudio() const;
    /// 1 for an index outside the list; else removes the track, recounts the starts, 0.
    int RemoveAudio(int index);
    /// Exchange with the neighbour; nothing for an index outside, the first up, the last down.
    void MoveAudioUp(int index);
    void MoveAudioDown(int index);
    void RemoveAllAudio();
    /// Exchanges the music lists of two slideshows (the tracks with the music elements a load
    /// kept); each track's piece takes the name of its new slideshow.
    void SwapAudio(CSlideshow& other);
    /// The track at an index; null outside the list.
    const CAudioTrack* GetAudio(int index) const;
    /// Copies of the tracks in play order, for a soundtrack job or the music preview (which
    /// pass over the tracks that do not play).
    std::vector<CAudioTrack> GetAudioTracks() const;
    /// Each track starts where the ones before it end.
    void UpdateAudioStartTimes();
    /// Joined music path "<folder>/<name>.<extension>"; the pieces go into the folder too,
    /// named after the slideshow, the track's position and its base name, so no two
    /// pieces and no piece and the joined file ever share a path.
    void SetAudioPieceNames(const std::string& extension, const std::string& folder);
    /// The joined music path when a track of the slideshow plays, else "".
    std::string GetJoinedAudioPath() const;
    /// The joined music path whether or not the slideshow has tracks: where the soundtrack
    /// of an export is written.
    const std::string& GetJoinedAudioFile() const { return m_joinedAudioPath; }
    /// Makes the slideshow use another slideshow's soundtrack file (the export shares the
    /// first slideshow's).
    void SetJoinedAudioFile(std::string path) { m_joinedAudioPath = std::move(path); }

    // --- Parts of a project file kept as they were read ---

    /// Elements of the slideshow's part of a project file that a load could not take (a
    /// picture whose file is missing, a damaged picture or track element), kept as text so
    /// that a save writes them back in their place. They go with the slideshow.
    struct KeptElements {
        std::string xml;                          ///< whole elements, as read
        std::weak_ptr<const CPictureItem> after;  ///< the picture they followed
        bool atStart = false;                     ///< they came before every picture
    };
    /// Keeps a picture element behind the last picture now in the slideshow.
    void KeepPictureElement(std::string_view xml);
    /// Keeps a music element (written behind the tracks).
    void KeepAudioElement(std::string_view xml);
    const std::vector<KeptElements>& GetKeptPictureElements() const { return m_keptPictures; }
    const std::string& GetKeptAudioElements() const { return m_keptAudio; }

    // --- File names ---
    // The slideshow's own files are named after it. A name that cannot be a file name
    // ("Summer/Winter", "..") stays the slideshow's name; its files take SafeFileName of it
    // with a mark of the name after it ("Summer_Winter~1a2b3c4d.mp2"), so that they stay in
    // their folder and never meet the files of a slideshow named "Summer_Winter".

    /// Video output path "<folder>/<name><suffix>.<extension>", the file name made safe
    /// (SafeFileName), so that no name leads the movie out of the folder.
    void SetVideoOutputName(const std::string& extension, const std::string& folder,
                            std::string_view suffix = {});
    const std::string& GetVideoOutputPath() const { return m_videoOutputPath; }
    /// Points every intermediate name into a new temp folder: joined music "<name>.mp2",
    /// video "<name>.mpg", cover "cover_<name>.bmp", the music pieces, and the pictures'
    /// working copies (CPictureItem::RebaseWorkingCopy).
    void SetTempFolder(const std::string& folder);

private:
    /// WriteCoverImage from the cover picture's thumbnail when it has one at the cover's size
    /// (the same pixels, made from its file by the add's check or after an edit), without
    /// decoding the picture again.
    bool WriteCoverFromThumbnail();
    int AddRecord(std::shared_ptr<CPictureItem> item, const CProjectSetting& defaults);
    const CAudioTrack* AppendAudio(const std::string& path, const std::string& workingFolder);
    bool HasWorkingCopy(const std::string& path) const;
    void RenamePieces();
    template <class Less>
    void SortPictures(Less less);
    template <class Apply>
    void ForEachListed(std::span<const int> indices, Apply apply);

    ProjectContext& m_project;
    std::string m_name;
    std::string m_programFolder;

    mutable std::mutex m_picturesMutex;  // guards the vector, not the pictures
    std::vector<std::shared_ptr<CPictureItem>> m_pictures;
    bool m_loading = false;
    std::unordered_multiset<std::string> m_loadingCopies;  // the working copies while loading

    std::vector<std::unique_ptr<CAudioTrack>> m_tracks;
    std::vector<KeptElements> m_keptPictures;
    std::string m_keptAudio;
    std::string m_pieceFolder;
    std::string m_pieceExtension = "mp2";
    std::string m_joinedAudioPath;
    std::string m_videoOutputPath;
    std::atomic<int> m_totalFrames{0};
    std::atomic<long long> m_totalSeconds{0};
    int m_index = 0;
    int m_coverIndex = 0;
    std::string m_coverPicturePath;
};
