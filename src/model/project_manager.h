#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "model/music_preview.h"
#include "model/owned_folders.h"
#include "model/preferences.h"
#include "model/profile_group_list.h"
#include "model/project_context.h"
#include "model/project_setting.h"
#include "model/slideshow.h"
#include "model/soundtrack_job.h"
#include "model/transition_presets.h"

namespace sys {
class AutoResetEvent;
}
class PictureRefusals;

/// The output size in MB of a project of `seconds` whole seconds at the given bit rates
/// (kbit/s): seconds * (rate * 1.05 / 8192), each step in single precision.
float EstimateProjectSizeMB(int seconds, long long videoKbps, long long audioKbps);

/// A slideshow name cut to its first kMaxSlideshowNameChars characters (never inside a
/// UTF-8 sequence); a name that is cut loses the spaces at its new end ("Summer holiday 2026"
/// becomes "Summer holiday").
std::string CutSlideshowName(std::string_view name);

/// True for a name a slideshow may be given by AddSlideshow and RenameSlideshow: not empty
/// and without '/'. A project file's names are kept whatever they hold (LoadProject); the
/// slideshow names its files safely either way.
bool IsUsableSlideshowName(std::string_view name);

/// What a load of the project file could not take, so that the user learns of it before a
/// save leaves it out of the file.
struct ProjectLoadReport {
    /// Why a file that is there could not be read (not a regular file, no permission, ...);
    /// empty when it was read or is not there at all.
    std::string error;
    /// How many lines leftOut keeps at most; the log has the same lines.
    static constexpr std::size_t kLinesKept = 100;
    /// One line for each picture and slideshow left out, each music file that does not play,
    /// each transition replaced and each folder of the file not used, naming it and saying why
    /// (the first kLinesKept of them).
    std::vector<std::string> leftOut;
    /// How many such lines there were in all.
    std::size_t leftOutCount = 0;
    /// The project file, when it is damaged (an element lacks a required part): the project
    /// then saves to `savesTo`, a new file, and never over the damaged one unasked.
    std::string damagedFile;
    std::string savesTo;

    /// The text of the one message box the window shows after the load: why the file could
    /// not be opened, or everything left out (the first lines of a long list, with the
    /// count of the rest) and that it is kept; empty when the whole file was taken.
    std::string MessageText() const;
};

/// The project document: the slideshows in order, the defaults new pictures copy, the
/// preferences, the transition presets, the output-profile catalogue, the current
/// slideshow, the project's frame total and size estimate, the modified flag and the
/// folders of this run. One instance, theProjectManager, lives for the whole program.
///
/// Threads: the project is changed on the user-interface thread only, and only while no
/// preview or export runs. Slideshows are held by std::shared_ptr and the list is guarded,
/// so a preview, export or thumbnail-loader thread may take GetSlideshow or GetSlideshows at
/// any time and keep what it got, even after the slideshow was deleted. The current index,
/// the frame total, the size estimate and the modified flag may be read (and the current
/// index set by the export) from any thread.
class CProjectManager final : public ProjectContext {
public:
    static constexpr int kMaxSlideshows = 50;
    static constexpr int kMaxSlideshowNameChars = 15;
    /// Above this estimate (MB) every re-estimate warns.
    static constexpr float kWarningSizeMB = 4000.0f;
    /// Above this estimate (MB) adding pictures from files or a folder is taken back.
    static constexpr float kMaxSizeMB = 4500.0f;

    /// An empty project with the defaults as constructed. The first one made seeds the
    /// program's random source from the clock, once for the run; touches no file.
    CProjectManager();
    CProjectManager(const CProjectManager&) = delete;
    CProjectManager& operator=(const CProjectManager&) = delete;
    ~CProjectManager() override;

    // --- Start-up and preferences ---

    /// Start-up with the program folder (no trailing '/') and the folder the run writes to
    /// (empty: the program folder): derives the paths, the resources from the program
    /// folder and the preferences, the log, the project files and the working folders from
    /// the data folder, points the log at the program's log file, has GetAudioDuration ask this program's
    /// audio converter module, reads (and rewrites) the preferences, makes this run's working and temp
    /// folders, picks the next free project file name, loads the output-profile catalogue and takes the TV
    /// standard from its current profile, applies the defaults and clears the modified flag. Returns 0.
    int Init(const std::string& programFolder, const std::string& dataFolder = {});

    /// Reads the preferences file into the preferences, the defaults and the presets and
    /// writes it anew. A missing file is written with the current values. An existing file
    /// that cannot be read, is cut short by a zero byte or does not parse gives -1 and is
    /// left as it is. 0 when the file was read completely, or read in part (another version,
    /// another program folder, a missing value) and written anew; -1 when that write failed.
    int ReadPreferences();
    /// Writes the preferences file; 0 when written, -1 when it cannot be written (the old
    /// file then stays). After a write the default effect is drawn afresh from the random
    /// flags.
    int WritePreferences();

    // --- Project file ---

    /// Writes the project to the preferences' project file (through a temporary file and a
    /// rename), clears the modified flag and shows "Save to '<path>' Success!". False, with
    /// nothing written, when the project is not modified; false when the file cannot be
    /// written: the old file then stays as it was and the flag stays set.
    bool SaveProject();
    /// SaveProject without the message.
    bool SaveProjectQuietly();
    /// Why the last save failed to write (the file and the system's reason); "" after a save
    /// that wrote or had nothing to write.
    const std::string& GetSaveError() const { return m_saveError; }
    /// Reads the preferences' project file into a fresh set of slideshows and puts them in
    /// place of the project's slideshows (the last one current), reads this run's own
    /// preferences file again and recounts the frame total once; the project then counts as
    /// modified. The run keeps its own preferences file. The file's working, temp and output
    /// folders become the project's where they can be used (UseLoadedFolders); each one that
    /// cannot keeps this run's, with a line in `report`. Pictures that are missing, not
    /// regular files, not pictures, repeated, whose setting holds values out of range or
    /// whose element is damaged, and slideshows without a name, with a name taken already,
    /// beyond kMaxSlideshows or that keep no picture, are left out: each is logged, named in
    /// `report` and kept as it was read, so that a save writes it back in its place (and a
    /// picture whose file is back loads at the next open). Music files that are missing or
    /// unreadable stay as tracks that do not play, each named in `report`; a transition that
    /// cannot be read becomes the defaults' transition, named in `report`. A name that
    /// cannot be a file name ("Summer/Winter") is kept; the slideshow's files are named
    /// safely (SafeFileName). True when the file was read whole. False when it cannot be
    /// opened (no message; why in `report` when the file is there); false after the message
    /// "can not set Doc!" and the reason when it is no XML document or has another root: the
    /// project is then as before. False, with everything that could be read in place, when
    /// the file is damaged: the project file then becomes a new free name, so that no save
    /// writes over the damaged file (`report` names both).
    bool LoadProject(ProjectLoadReport* report = nullptr);

    /// A slideshow element of the project file that the load left out, kept as its text for
    /// the next save, behind the slideshow it followed.
    struct KeptSlideshow {
        std::string xml;
        std::weak_ptr<const CSlideshow> after;
        bool atStart = false;  ///< it came before every slideshow
    };
    const std::vector<KeptSlideshow>& GetKeptSlideshows() const { return m_keptSlideshows; }

    // --- Soundtrack and music preview ---

    /// The job the export hands to PrepareSoundtrack: the first slideshow's tracks, its
    /// joined music path and how much music the project's movies play (an empty job without
    /// slideshows).
    SoundtrackJob NewSoundtrackJob(sys::AutoResetEvent* stopEvent) const;
    /// Converts each track of the job to its piece with the audio converter module (loaded
    /// and freed per track), as far as the movies play it (SoundtrackJob::playMilliseconds:
    /// a track that the tracks before it cover is not converted, the one that reaches the end
    /// only so far), then joins the pieces byte for byte into the job's file: once, or, with
    /// LoopAudio and music of more than 0 seconds, total seconds / music seconds + 1 times.
    /// Then the pieces are deleted. 0 done; 1 when the module cannot be loaded or a
    /// file cannot be opened or written; 2 when the stop event was set (looked at, not
    /// reset, after each conversion and each copied piece); the converter's own non-zero
    /// result. Pieces and a partial soundtrack stay after a failure. Runs on the export worker
    /// while the project does not change. After a failure (neither 0 nor 2) `failure`, when
    /// given, says for the user what failed: the music file or the module, and why.
    int PrepareSoundtrack(const SoundtrackJob& job, std::string* failure = nullptr);
    /// The audio converter module of the program folder.
    std::string AudioModulePath() const;
    /// The soundtrack of the export: the first slideshow's joined music path when it has
    /// music, else the program's silent track; "" without slideshows.
    std::string GetSoundtrackPath() const;
    /// Every slideshow takes the first slideshow's joined music path.
    void ShareSoundtrackPath();
    /// A music file's whole seconds by the audio converter module (AudioDurationFromModule):
    /// 1 for every file when the module is missing, 0 for a file it cannot read.
    int GetAudioDuration(const std::string& path) const;
    /// Plays the tracks one after another for preview (MusicPreview::Play); nothing while a
    /// playback runs or has ended without StopAudio.
    void PlayAudio(const std::vector<CAudioTrack>& tracks);
    /// The music preview's timer: the next track, from the first again with LoopAudio.
    void AudioPlayerTimerProc();
    /// Stops the music preview; nothing when none runs.
    void StopAudio();
    const MusicPreview& GetMusicPreview() const { return m_musicPreview; }

    // --- Slideshows ---

    /// "Slideshow_<n>" for the first n from the slideshow count whose name is free.
    std::string MakeSlideshowName() const;
    /// The add-slideshow command: a new slideshow with the default music and the picture
    /// files the user picks. Each picture that takes the estimate above kMaxSizeMB is taken
    /// out again. Posts WM_REFRESH_PICTURES, WM_REBUILD_PROJECT_TREE and
    /// WM_PROJECT_SIZE_CHANGED in every case. 0 when a slideshow with pictures was added,
    /// else 1 (nothing added).
    int AddSlideshowFromFiles();

    /// AddSlideshowFromFiles in two halves, so that the picked pictures can be checked in
    /// between without holding the window (PictureCheck). The first makes the slideshow with
    /// its music and runs the chooser: the slideshow and the picked paths, or a null slideshow
    /// when none was made or the chooser was cancelled (the whole command is then done, its
    /// messages posted). The second takes the pictures the check admits (each with the
    /// thumbnail the check made, when it made one), shows the box of refusals and posts.
    struct FilesForSlideshow {
        std::shared_ptr<CSlideshow> slideshow;
        std::vector<std::string> paths;
    };
    FilesForSlideshow BeginSlideshowFromFiles();
    int FinishSlideshowFromFiles(const FilesForSlideshow& begun, PictureRefusals& refused,
                                 int thumbnailSizeIndex = -1);
    /// Appends an empty slideshow, cut to its first 15 characters, and makes it current. 1
    /// for an empty name, a name that holds '/', a name another slideshow has, or when 50
    /// slideshows exist (the last after a message); else 0.
    int AddSlideshow(const std::string& name);
    /// Takes a slideshow out of the list (a thread holding it keeps it); a current index at
    /// or after it moves back by one unless it is 0, and is -1 once the list is empty. The
    /// project's music, the first slideshow's, stays in first place: the first one deleted
    /// leaves its tracks to the next, in place of that one's own. 1 for an index outside the
    /// list, else 0.
    int DeleteSlideshow(int index);
    void DeleteAllSlideshows();
    /// Stores each slideshow's position into it.
    void RenumberSlideshows();
    /// Exchange with the neighbour, the current index following the moved slideshow; the
    /// project's music stays in first place (the two exchange their music lists when one of
    /// them is first). 1 for an index outside the list, else 0 (also when nothing can move).
    int MoveSlideshowUp(int index);
    int MoveSlideshowDown(int index);
    /// Gives the first slideshow named `oldName` the new name (CSlideshow::Rename, so its files
    /// follow). -1 when no slideshow has the old name, another has the new one, or the new
    /// name is empty, holds '/' or is longer than kMaxSlideshowNameChars; else 0.
    int RenameSlideshow(const std::string& oldName, const std::string& newName);

    int GetSlideshowCount() const;
    /// All pictures of all slideshows.
    int GetPictureCount() const;
    /// The slideshow at an index; null outside the list. Safe from any thread.
    std::shared_ptr<CSlideshow> GetSlideshow(int index) const;
    /// The slideshows in order, as they are now. Safe from any thread.
    std::vector<std::shared_ptr<CSlideshow>> GetSlideshows() const;

    /// -1 when there is no current slideshow.
    int GetCurrentSlideshowIndex() const { return m_currentSlideshow.load(); }
    /// Makes a slideshow current; 1 for an index outside the list, else 0.
    int SetCurrentSlideshow(int index);
    /// The current slideshow; null when there is none.
    std::shared_ptr<CSlideshow> GetCurrentSlideshow() const;

    // --- Defaults and output names ---

    /// Every picture takes a copy of the defaults (random choices drawn per picture); the
    /// times and the estimate are recounted.
    void ApplyDefaultsToAllPictures();
    /// Every picture takes the defaults' TV standard; times and estimate are recounted.
    void ApplyTvStandardToAllPictures();
    /// The defaults take the TV standard of the current profile's frame rate ("29.97" NTSC,
    /// "25" PAL; another rate, or no profile, keeps theirs), and so does every picture, its
    /// slideshow's times recounted: the model counts at the rate the movies will have. No
    /// estimate and no box; the modified flag stays as it was.
    void TakeProfileTvStandard();
    /// Every slideshow's movie file becomes "<output folder>/<name>.<ext>" with the current
    /// profile's extension, the file name made safe (SafeFileName); a slideshow whose safe
    /// name an earlier one has already gets "_2", "_3", ... after its name. Nothing without a
    /// current profile.
    void ApplyOutputProfileNames();

    // --- Size ---

    /// Recounts the frame total and, when there is a current profile, the size estimate;
    /// warns when the estimate is above kWarningSizeMB.
    void UpdateProjectSize();
    /// UpdateProjectSize without the warning, for a run of additions that warns once at its end.
    void UpdateProjectSizeQuietly() { RecountProjectSize(); }
    /// The slideshows' seconds as their pictures' transition and display seconds add up, as
    /// the last recount found them (held in the int range).
    int GetTotalSeconds() const;
    int GetTotalFrames() const { return m_totalFrames.load(); }
    float GetProjectSizeMB() const { return m_sizeMB.load(); }
    /// True when the estimate is above kMaxSizeMB.
    bool IsOverSizeLimit() const { return GetProjectSizeMB() > kMaxSizeMB; }

    // --- Folders ---

    /// A new working folder "Project_<n>" under the data folder with its temp and Output
    /// folders, all made now and owned by the program; the defaults point into it. A new
    /// project: nothing is kept of a file loaded before.
    void NewWorkingFolder();
    /// The folders a loaded project names become the project's, each only as it is on disk
    /// (none is made, so a file never chooses where the program writes): the working and
    /// temp folders when they exist, carry the program's mark (a working folder chosen in
    /// the settings: when the temp folder inside it does), are this user's own
    /// (sys::WhyNotThisUsersFolder: a marked folder of another user's, or one others can
    /// write, is refused) and this user can write them, the output folder when it exists
    /// and is a folder that can be written, or when it is the Output folder of that working
    /// folder, which the first export makes. Each that cannot keeps the one in use, with a
    /// line in `lines` saying why. This run's own folders that are no longer used go when
    /// empty, and those still in use are made again when missing.
    void UseLoadedFolders(const std::string& working, const std::string& temp, const std::string& output,
                          std::vector<std::string>* lines);
    /// Moves the temp folder to "<folder>/temp": every entry that can be moved goes (across
    /// file systems by copy and delete); what cannot be moved stays where it was, and so do
    /// the pictures whose working copies are among it. The old temp folder is removed only
    /// when it is the program's own and empty. The defaults and every slideshow then point
    /// at the new folders. Nothing happens for the current temp folder. True when every
    /// entry moved; false when some stayed or the new temp folder cannot be made (then
    /// nothing changes).
    bool ChangeWorkingFolder(const std::string& folder);
    /// When the project file does not exist (the project was never saved): deletes the temp
    /// folder with its contents and removes the Output and working folders when they are
    /// empty. Only folders the program made in this run are touched.
    void RemoveUnsavedProjectFolders();
    /// Removes what an export that was ended in the middle (killed) left in the project's
    /// folders: the unfinished files of the program's own form (sys::RemoveUnfinishedFiles:
    /// this user's regular files only, never a link's target) in the output folder, and in
    /// the temp folder when it is the program's own, each logged. A file of the user's of any
    /// other name stays. Run when a project is opened and before an export writes.
    void RemoveUnfinishedExportFiles();
    /// Makes a folder for the project's files (the output folder before an export), owned
    /// by the program when made now. True when the folder exists afterwards; false with
    /// "<folder>: <the system's reason>" in `error`.
    bool CreateOwnedFolder(const std::string& folder, std::string* error = nullptr);

    // --- State ---

    bool IsModified() const { return m_modified.load(); }
    void SetModified() override { m_modified.store(true); }
    void ClearModified() { m_modified.store(false); }

    CProjectSetting& GetDefaults() { return m_defaults; }
    const CProjectSetting& GetDefaults() const { return m_defaults; }
    CPreferences& GetPreferences() { return m_preferences; }
    const CPreferences& GetPreferences() const { return m_preferences; }
    CTransitionPresets& GetPresets() { return m_presets; }
    CProfileGroupList& GetProfiles() { return m_profiles; }
    const CProfileGroupList& GetProfiles() const { return m_profiles; }

    // ProjectContext
    std::string GetWorkingFolder() const override { return m_preferences.m_workingFolder; }
    std::string GetDefaultMusicPath() const override { return m_preferences.m_defaultMusic; }

private:
    // Seeds the random source, once for the process, before the defaults draw their first
    // choices.
    struct RandomSeed {
        RandomSeed();
    };

    bool HasSlideshowNamed(const std::string& name) const;
    bool WriteProjectFile(bool tellUser);
    bool RecountProjectSize();
    void CreateWorkingFolders(bool withOutput);
    /// Start-up: tidies the working folders that earlier runs left in the data folder (a
    /// run that was killed never removed its own). Of each folder the program made that no
    /// running copy holds, what an export left unfinished (the unfinished files of the
    /// program's own form in it and in its temp and Output folders, the music pieces and the
    /// soundtrack in its temp folder, an earlier version's "<name>.part" in its Output folder)
    /// is removed; unless a saved project names the folder (a project file of the
    /// data folder, or one saved from that run), its temp folder is deleted and its Output
    /// and working folders are removed when empty. Finished movies always stay.
    void RemoveStaleWorkingFolders();
    /// Notes in the working folder that a project file was saved from it, so that a later
    /// start keeps the folder for that project.
    void NoteSavedProject(const std::string& path);
    void RebaseSlideshows(const std::string& oldTemp, const std::string& newTemp,
                          const std::vector<std::string>& moved);

    RandomSeed m_seed;
    mutable std::mutex m_slideshowsMutex;  // guards the vector; only this thread changes it
    std::vector<std::shared_ptr<CSlideshow>> m_slideshows;
    CProjectSetting m_defaults;
    CPreferences m_preferences;
    CTransitionPresets m_presets;
    std::atomic<int> m_currentSlideshow{-1};
    std::atomic<int> m_totalFrames{0};
    std::atomic<int> m_totalSeconds{0};
    std::atomic<float> m_sizeMB{0.0f};
    std::atomic<bool> m_modified{false};
    CProfileGroupList m_profiles;
    OwnedFolders m_folders;
    std::string m_saveError;
    std::vector<KeptSlideshow> m_keptSlideshows;
    MusicPreview m_musicPreview{[this] { return m_preferences.m_loopAudio; }};
};

/// The program's project.
extern CProjectManager theProjectManager;
