/*
 * Keeps one picture's file facts, its working copy, its thumbnail and the list of edits made to
 * it. A turn loads the current working copy, saves the turned pixels in the "temp" subfolder and
 * then points the working copy path at that file; thumbnails and the scaled BMP are rendered from
 * the same path. m_mutex guards the working copy path and the thumbnail with its size index, and
 * is held only briefly. m_buildMutex lets one thumbnail build run at a time and is taken before
 * m_mutex, an order that new code has to keep.
 */
#include "model/picture_item.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "model/file_helpers.h"
#include "model/time_text.h"
#include "model/unique_path.h"
#include "platform/image/image_file.h"
#include "platform/image/transform.h"
#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "platform/sys/text.h"

namespace fs = std::filesystem;

namespace {

// The name part of a path: everything after its last '/'.
std::string NamePart(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "a/b.jpg" gives "a", but "/b.jpg" and "b.jpg" both give an empty string.
std::string FolderPart(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Expects the extension in lower case and without its dot, as the table is matched exactly. One
// that is not listed is shown in capitals: "webp" becomes "WEBP file".
std::string TypeNameOfExtension(const std::string& extension) {
    struct Row {
        const char* extension;
        const char* name;
    };
    static constexpr Row kRows[] = {
        {"bmp", "BMP image"},
        {"gif", "GIF image"},
        {"jpg", "JPEG image"},
        {"jpeg", "JPEG image"},
        {"jpe", "JPEG image"},
        {"png", "PNG image"},
        {"ico", "Icon"},
        {"tif", "TIFF image"},
        {"tiff", "TIFF image"},
        {"wmf", "Windows metafile"},
        {"emf", "Enhanced metafile"},
    };
    for (const Row& row : kRows)
        if (extension == row.extension) return row.name;
    if (extension.empty()) return "File";
    std::string upper = extension;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper + " file";
}

// The folders are cut off first, so that a dot in a folder's name, as in "/a.b/photo", is not
// taken for the start of an extension.
std::string LowerExtension(const std::string& path) {
    return sys::AsciiLower(GetFileExtension(NamePart(path)));
}

// The file's birth time where the file system records one, else its last status change.
std::time_t CreationTimeOf(int fd, const struct stat& status) {
#ifdef STATX_BTIME
    struct statx sx;
    // The call can succeed on a file system that keeps no birth time, so the returned mask has to
    // be tested before stx_btime is used.
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_BTIME, &sx) == 0 && (sx.stx_mask & STATX_BTIME))
        return static_cast<std::time_t>(sx.stx_btime.tv_sec);
#else
    (void)fd;
#endif
    return status.st_ctime;
}

}  // namespace

// Fills in the paths, the name, the type and a size text for 0 bytes before it opens the file, so
// an item whose file cannot be read still has something to show. The item is not yet shared with
// other threads here, so the path is written without m_mutex.
bool CPictureItem::ReadFileFacts(const std::string& path, std::string* error) {
    m_originalPath = path;
    m_workingCopyPath = path;
    m_fileName = NamePart(path);
    m_typeName = TypeNameOfExtension(LowerExtension(path));
    m_iconIndex = 0;
    m_fileSizeText = FormatFileSize(0);
    // O_NONBLOCK keeps the open of a named pipe from waiting for a writer; the S_ISREG test below
    // then refuses it. Using fstat on the descriptor makes the facts those of the very file that
    // was opened.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        if (error) *error = path + ": " + std::strerror(errno);
        return false;
    }
    struct stat status;
    bool ok = ::fstat(fd, &status) == 0;
    if (!ok) {
        if (error) *error = path + ": " + std::strerror(errno);
    } else if (!S_ISREG(status.st_mode)) {
        ok = false;
        if (error) *error = path + ": not a file";
    } else {
        m_creationTime = CreationTimeOf(fd, status);
        m_fileSize = static_cast<std::int64_t>(status.st_size);
        m_fileSizeText = FormatFileSize(m_fileSize);
    }
    ::close(fd);
    return ok;
}

std::shared_ptr<CPictureItem> CPictureItem::Open(const std::string& path, std::string* error) {
    std::shared_ptr<CPictureItem> item(new CPictureItem());
    if (!item->ReadFileFacts(path, error)) return nullptr;
    return item;
}

std::shared_ptr<CPictureItem> CPictureItem::OpenWithThumbnail(const std::string& path,
                                                              const image::Raster& thumbnail, int sizeIndex) {
    std::shared_ptr<CPictureItem> item(new CPictureItem());
    // The result is ignored on purpose: unlike Open, this returns an item even when the file
    // cannot be read.
    item->ReadFileFacts(path, nullptr);
    image::Raster flat = FlattenOntoWhite(thumbnail);
    if (!flat.IsEmpty()) {
        item->m_thumbnail = std::make_shared<const image::Raster>(std::move(flat));
        item->m_thumbnailSizeIndex = sizeIndex;
    }
    return item;
}

std::string CPictureItem::GetWorkingCopyPath() const {
    std::lock_guard lock(m_mutex);
    return m_workingCopyPath;
}

void CPictureItem::SetWorkingCopyPath(std::string path) {
    std::lock_guard lock(m_mutex);
    m_workingCopyPath = std::move(path);
}

void CPictureItem::SetStartTime(int seconds) {
    // The number and its text are set together, so that they cannot drift apart.
    m_startSeconds = seconds;
    m_startText = FormatHms(seconds);
}

void CPictureItem::AddEditRecord(std::shared_ptr<CEditRecord> record, EditRecordKind kind) {
    if (!record) return;
    record->SetKind(kind);
    m_editRecords.push_back(std::move(record));
}

// Kinds other than Text and Image add no record.
void CPictureItem::AddEditRecordFromCanvas(const CanvasItemFacts& item) {
    if (item.kind == EditRecordKind::Text) {
        auto record = std::make_shared<CTextEditRecord>();
        record->text = item.text;
        record->x = item.x;
        record->y = item.y;
        record->cx = item.cx;
        record->cy = item.cy;
        record->SetFont(item.font, 0, 0);
        record->colour = item.colour;
        AddEditRecord(std::move(record), item.kind);
    } else if (item.kind == EditRecordKind::Image) {
        AddEditRecord(std::make_shared<CImageEditRecord>(item.imagePath, item.x, item.y, item.cx, item.cy),
                      item.kind);
    }
}

int CPictureItem::RotateLeft(const std::string& folder) {
    return Turn(folder, true);
}

int CPictureItem::RotateRight(const std::string& folder) {
    return Turn(folder, false);
}

// Turns the picture by 90 degrees and returns 0, or -1 when the type is unknown or the load, the
// turn or the save fails. Each turn starts from the working copy, so turns add up.
int CPictureItem::Turn(const std::string& folder, bool left) {
    const std::string source = GetWorkingCopyPath();
    const int type = GetImageTypeOfPath(source);
    if (type == kImageTypeUnknown) return -1;
    image::LoadOptions options;
    options.type = type;
    image::LoadedImage loaded = image::LoadImage(source, options);
    if (!loaded.Ok()) return -1;
    if (!(left ? image::RotateLeft(loaded.raster) : image::RotateRight(loaded.raster))) return -1;

    // A type that can be read but not written is saved as PNG from here on.
    const int saveType = image::CanWriteImageType(type) ? type : kImageTypePng;
    const std::string tempFolder = sys::JoinPath(folder, "temp");
    std::string target;
    // Only a copy that already lies in this temp folder and keeps its type is overwritten. The
    // first turn of a picture thus makes a new file, and the second one reuses it; the original is
    // never the target.
    if (saveType == type && source != m_originalPath && FolderPart(source) == tempFolder) {
        target = source;  // this picture's own copy from an earlier turn or edit
    } else {
        std::string name = m_fileName;
        // Only the last extension is replaced: "a.b.gif" would become "a.b.png". A name without a
        // dot stays whole, as substr then gets npos for its length.
        if (saveType != type) name = name.substr(0, name.rfind('.')) + ".png";
        sys::MakeFolders(tempFolder);
        target = UniqueFilePathIn(tempFolder, name);
    }
    if (!image::SaveImage(loaded.raster, target, saveType)) return -1;
    // Reached only after a successful save, so a failed turn changes neither the path nor the edit
    // list.
    SetWorkingCopyPath(target);
    AddEditRecord(std::make_shared<CEditRecord>(),
                  left ? EditRecordKind::RotateLeft90 : EditRecordKind::RotateRight90);
    return 0;
}

// Changes paths only and moves no files: with "/new/temp", "/old/temp/a.jpg" becomes
// "/new/temp/a.jpg". A path equal to the original is left alone, since that picture has no copy in
// the temp folder.
void CPictureItem::RebaseWorkingCopy(const std::string& tempFolder) {
    {
        std::lock_guard lock(m_mutex);
        if (m_workingCopyPath != m_originalPath)
            m_workingCopyPath = sys::JoinPath(tempFolder, NamePart(m_workingCopyPath));
    }
    if (!m_editedPicturePath.empty() && m_editedPicturePath != m_originalPath)
        m_editedPicturePath = sys::JoinPath(tempFolder, NamePart(m_editedPicturePath));
}

bool CPictureItem::HasThumbnail() const {
    std::lock_guard lock(m_mutex);
    return m_thumbnail != nullptr;
}

std::shared_ptr<const image::Raster> CPictureItem::GetThumbnail() const {
    std::lock_guard lock(m_mutex);
    // Builds replace the pointer and never alter the pixels, so a caller may go on using this
    // raster after a newer one is set.
    return m_thumbnail;
}

int CPictureItem::GetThumbnailSizeIndex() const {
    std::lock_guard lock(m_mutex);
    return m_thumbnailSizeIndex;
}

bool CPictureItem::MakeThumbnail(int sizeIndex, bool rebuild) {
    if (sizeIndex < 0 || sizeIndex >= static_cast<int>(g_thumbnailSizes.size())) return false;
    // Held for the whole build: a second caller asking for the same size waits here and then finds
    // the finished thumbnail below.
    std::lock_guard build(m_buildMutex);
    std::string path;
    {
        std::lock_guard lock(m_mutex);
        // Only the size index is compared, not the path, so after a turn the caller has to pass
        // `rebuild` to see the new pixels.
        if (m_thumbnail && !rebuild && m_thumbnailSizeIndex == sizeIndex) return true;
        path = m_workingCopyPath;
    }
    const draw::ISize box = g_thumbnailSizes[static_cast<std::size_t>(sizeIndex)];
    image::Raster raster = RenderFittedOnWhite(path, box.width, box.height);
    // A failed render leaves the former thumbnail in place.
    if (raster.IsEmpty()) return false;
    auto thumbnail = std::make_shared<const image::Raster>(std::move(raster));
    std::lock_guard lock(m_mutex);
    m_thumbnail = std::move(thumbnail);
    m_thumbnailSizeIndex = sizeIndex;
    return true;
}

bool CPictureItem::MakeThumbnailFrom(const image::Raster& picture, int sizeIndex) {
    if (sizeIndex < 0 || sizeIndex >= static_cast<int>(g_thumbnailSizes.size())) return false;
    const draw::ISize box = g_thumbnailSizes[static_cast<std::size_t>(sizeIndex)];
    image::Raster raster = RenderRasterFittedOnWhite(picture, box.width, box.height);
    if (raster.IsEmpty()) return false;
    auto thumbnail = std::make_shared<const image::Raster>(std::move(raster));
    // Waits for a MakeThumbnail under way, whose result would otherwise replace this one when it
    // ends.
    std::lock_guard build(m_buildMutex);
    std::lock_guard lock(m_mutex);
    m_thumbnail = std::move(thumbnail);
    m_thumbnailSizeIndex = sizeIndex;
    return true;
}

// Renders the working copy afresh, because the stored thumbnail may be missing or of another size.
bool CPictureItem::SaveScaledBmp(const std::string& path) const {
    const std::string source = GetWorkingCopyPath();
    const draw::ISize box = g_thumbnailSizes[kCoverThumbnailSizeIndex];
    const image::Raster raster = RenderFittedOnWhite(source, box.width, box.height);
    return !raster.IsEmpty() && image::SaveImage(raster, path, kImageTypeBmp);
}
