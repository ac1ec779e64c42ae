#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "model/edit_records.h"
#include "model/picture_thumbnail.h"
#include "model/project_setting.h"
#include "platform/image/raster.h"

/// The photo editor's adjustment values of a picture.
struct PictureAdjustments {
    int brightness = 0;
    int contrast = 0;
    int sharpen = 0;
    int soften = 0;
    friend bool operator==(const PictureAdjustments&, const PictureAdjustments&) = default;
};

/// One picture of a slideshow: its file and working copy, the file's facts, its setting
/// and effect, its start time, its editing state with the edit list, and its thumbnail.
///
/// Records live in std::shared_ptr: a slideshow holds its pictures that way and the
/// preview, export and thumbnail-loader threads keep their own references, so a picture
/// removed from its slideshow stays valid for a thread still using it. Everything is changed
/// on the user-interface thread; the working-copy path and the thumbnail are guarded by
/// the record, so MakeThumbnail, GetThumbnail and GetWorkingCopyPath may run on any thread
/// at the same time as each other and as a turn.
class CPictureItem {
public:
    static constexpr int kNewThumbnailSizeIndex = 5;

    /// Makes the record of a picture file: reads the file's name, creation time, size and
    /// type; start 0, setting as constructed, no thumbnail. Null (with the reason in `error`)
    /// when the path is not a regular file that can be opened for reading.
    static std::shared_ptr<CPictureItem> Open(const std::string& path, std::string* error = nullptr);

    /// A record that takes an existing thumbnail (laid over white) made for a size index.
    /// The file's facts are read as far as they can be; never fails.
    static std::shared_ptr<CPictureItem> OpenWithThumbnail(const std::string& path,
                                                           const image::Raster& thumbnail, int sizeIndex);

    CPictureItem(const CPictureItem&) = delete;
    CPictureItem& operator=(const CPictureItem&) = delete;

    /// The index in its slideshow as the slideshow last stored it.
    int GetPosition() const { return m_position; }
    void SetPosition(int position) { m_position = position; }

    /// The picture file as the user added it.
    const std::string& GetOriginalPath() const { return m_originalPath; }
    /// The file that rendering, thumbnails and turns read: the original until a turn or an
    /// editor save puts a copy into the temp folder.
    std::string GetWorkingCopyPath() const;
    void SetWorkingCopyPath(std::string path);
    /// The name part of the original path.
    const std::string& GetFileName() const { return m_fileName; }
    void SetFileName(std::string name) { m_fileName = std::move(name); }
    /// The file's creation time (its birth time where the file system keeps one, else the
    /// time of its last change).
    std::time_t GetCreationTime() const { return m_creationTime; }
    void SetCreationTime(std::time_t time) { m_creationTime = time; }
    std::int64_t GetFileSize() const { return m_fileSize; }
    const std::string& GetFileSizeText() const { return m_fileSizeText; }
    /// A text that names the file's type, such as "JPEG image".
    const std::string& GetTypeName() const { return m_typeName; }
    int GetIconIndex() const { return m_iconIndex; }

    CProjectSetting& GetSetting() { return m_setting; }
    const CProjectSetting& GetSetting() const { return m_setting; }
    CPictureEffect& GetEffect() { return m_setting.GetEffect(); }
    const CPictureEffect& GetEffect() const { return m_setting.GetEffect(); }

    /// Stores where the picture starts in its slideshow and its "%02d:%02d:%02d" text.
    void SetStartTime(int seconds);
    int GetStartSeconds() const { return m_startSeconds; }
    const std::string& GetStartTimeText() const { return m_startText; }

    /// Set when the photo editor saved this picture.
    bool IsEdited() const { return m_edited; }
    void SetEdited(bool edited) { m_edited = edited; }
    /// The BMP file the editor's last save wrote.
    const std::string& GetEditedPicturePath() const { return m_editedPicturePath; }
    void SetEditedPicturePath(std::string path) { m_editedPicturePath = std::move(path); }
    bool IsModifiedInEditor() const { return m_modifiedInEditor; }
    void SetModifiedInEditor(bool modified) { m_modifiedInEditor = modified; }
    bool AreEditsSaved() const { return m_editsSaved; }
    void SetEditsSaved(bool saved) { m_editsSaved = saved; }
    const PictureAdjustments& GetAdjustments() const { return m_adjustments; }
    void SetAdjustments(const PictureAdjustments& values) { m_adjustments = values; }

    /// What was done to the picture, in order. The records may be shared with the editor.
    const std::vector<std::shared_ptr<CEditRecord>>& GetEditRecords() const { return m_editRecords; }
    /// Stores the kind into the record and appends it; a null record is ignored.
    void AddEditRecord(std::shared_ptr<CEditRecord> record, EditRecordKind kind);
    /// Appends a record made from an editor item: a text gives a CTextEditRecord (face name,
    /// height, weight and italic taken from its font), a decoration a CImageEditRecord;
    /// other kinds add nothing.
    void AddEditRecordFromCanvas(const CanvasItemFacts& item);
    void ClearEditRecords() { m_editRecords.clear(); }

    /// Writes a copy of the working copy turned a quarter left (counter-clockwise) or right
    /// into "<folder>/temp" and makes it the working copy, then appends a RotateLeft90 or
    /// RotateRight90 record. The copy gets a name of its own in the temp folder (the file
    /// name, made unique), which later turns of the picture rewrite. A format that cannot be
    /// written (icons, metafiles) is turned into a PNG copy. Result 0, or -1 when the
    /// extension names no picture format or loading, turning or saving fails; then nothing
    /// changes.
    int RotateLeft(const std::string& folder);
    int RotateRight(const std::string& folder);

    /// Re-points a working copy (and the editor's copy) that is not the original file to the
    /// same file name in another temp folder, after the project manager moved the files.
    void RebaseWorkingCopy(const std::string& tempFolder);

    /// True when a thumbnail exists.
    bool HasThumbnail() const;
    /// The current thumbnail (24-bit, white background) and the size index it was made
    /// for; null before the first MakeThumbnail. The raster never changes; a rebuild
    /// replaces it, so a holder may keep using its snapshot.
    std::shared_ptr<const image::Raster> GetThumbnail() const;
    int GetThumbnailSizeIndex() const;
    /// Makes the thumbnail for a row of g_thumbnailSizes from the working copy, unless one
    /// made for that row exists and `rebuild` is false. A picture that cannot be read gives a
    /// broken-picture mark on white. False only for a size index outside the table or when memory is
    /// short. Safe to call from several threads for the same record.
    bool MakeThumbnail(int sizeIndex, bool rebuild);
    /// Makes the thumbnail for a row of g_thumbnailSizes from a picture in memory that is
    /// the working copy's content (the editor's save has it at hand), without reading the
    /// file. False for a size index outside the table or when memory is short.
    bool MakeThumbnailFrom(const image::Raster& picture, int sizeIndex);
    /// Writes the working copy fitted into 80x60 on white as a BMP file (the broken-picture
    /// mark when the picture cannot be read). The thumbnail is not changed. False when the file
    /// cannot be written.
    bool SaveScaledBmp(const std::string& path) const;

private:
    CPictureItem() = default;
    bool ReadFileFacts(const std::string& path, std::string* error);
    int Turn(const std::string& folder, bool left);

    int m_position = 0;
    std::string m_originalPath;
    std::string m_fileName;
    std::time_t m_creationTime = 0;
    CProjectSetting m_setting;
    int m_startSeconds = 0;
    std::string m_startText = "00:00:00";
    bool m_edited = false;
    std::string m_editedPicturePath;
    std::vector<std::shared_ptr<CEditRecord>> m_editRecords;
    PictureAdjustments m_adjustments;
    bool m_modifiedInEditor = false;
    bool m_editsSaved = false;
    std::int64_t m_fileSize = 0;
    std::string m_fileSizeText;
    std::string m_typeName;
    int m_iconIndex = 0;

    // Guarded by m_mutex: read by the thumbnail loader and the renderers while the
    // user-interface thread may turn the picture or rebuild its thumbnail.
    mutable std::mutex m_mutex;
    std::string m_workingCopyPath;
    std::shared_ptr<const image::Raster> m_thumbnail;
    int m_thumbnailSizeIndex = kNewThumbnailSizeIndex;
    // Held while a thumbnail is made, so that two threads never build one twice at once.
    std::mutex m_buildMutex;
};
