#pragma once

#include <string>
#include <string_view>
#include <vector>

class CProjectManager;
class PictureRefusals;

// Slideshows made from whole folders: which files of a folder are pictures, the name a
// folder's slideshow takes, the retry when that name is taken, and the import itself with
// its size and count limits. User-interface thread; boxes go through ui.

/// The text after the last '.' of the path's file name in lower case (ASCII); a name without
/// a dot is taken whole.
std::string GetExtensionLower(std::string_view path);

/// True when the extension is one of bmp, gif, jpg, jpeg, png, tif, tiff, ico, wmf, in any
/// letter case (EMF pictures cannot be drawn).
bool IsImageFileExtension(std::string_view path);

/// The picture files of a folder ("<folder>/<name>"), sorted by name in byte order: regular
/// files and links to them whose extension IsImageFileExtension holds; sub-folders and links
/// to folders are left out. Never changes the working directory. Empty for a folder that
/// cannot be read.
std::vector<std::string> ListImageFiles(const std::string& folder);

/// The last component of a folder path, trailing '/' left out; "root" for "/".
std::string GetFolderName(std::string_view folder);

/// How many names a folder's slideshow tries before the folder is skipped.
inline constexpr int kSlideshowNameAttempts = 15;

/// The name of attempt `attempt` (0 .. kSlideshowNameAttempts - 1): the name cut to the
/// slideshow name length, then one "+" more for each attempt, appended while the name is
/// shorter than that length and otherwise in place of its last characters. Empty for an
/// attempt outside the range.
std::string SlideshowNameAttempt(std::string_view name, int attempt);

/// What ImportFolder did with one folder.
enum ImportFolderResult : int {
    kFolderImported = 0,         ///< a slideshow was made
    kFolderSkipped = 1,          ///< nothing to import: no picture was taken
    kSizeLimitReached = 2,       ///< a slideshow was made; some pictures did not fit the size limit
    kSlideshowLimitReached = 3,  ///< the project holds its most slideshows (the model has said so)
    kNoFreeName = 4,             ///< every name attempt was taken
};

/// Makes a slideshow named after the folder from its files, in order: a file the slideshow
/// refuses is skipped, a picture that takes the estimate above the size limit is taken out
/// again (every file is tried). An empty slideshow is removed again; a kept one gets the
/// default music and becomes the current one. The estimate is recounted without warnings.
/// A file that cannot be read is refused and kept in `refused` when given (which takes the
/// results of a check ahead; with a thumbnail of a picture from that check at
/// `thumbnailSizeIndex`, the picture takes it).
int ImportFolder(CProjectManager& project, const std::string& folder, const std::vector<std::string>& files,
                 PictureRefusals* refused = nullptr, int thumbnailSizeIndex = -1);

/// What ImportFolders did.
struct FolderImportOutcome {
    /// At least one slideshow was made.
    bool imported = false;
    /// The size limit was reached (and said).
    bool sizeLimitReached = false;
    /// The import ended at a limit before the last folder.
    bool ended = false;
    /// The folders skipped because no name was free.
    std::vector<std::string> unnamed;
};

/// A folder and its picture files (ListImageFiles).
struct ListedFolder {
    std::string folder;
    std::vector<std::string> files;
};
std::vector<ListedFolder> ListFolders(const std::vector<std::string>& folders);
/// Every file of the listed folders, in order: what an import checks ahead.
std::vector<std::string> FilesOf(const std::vector<ListedFolder>& listed);

/// Imports the listed folders in order (ImportFolder). At the size limit it shows "Add too
/// many images then output disk can contain!" and ends; at the slideshow limit it ends after
/// the model's box. Pictures that cannot be read (`refused`, which may hold the results of a
/// check ahead) are named in one box, then folders without a free name in another, at the end.
FolderImportOutcome ImportListedFolders(CProjectManager& project, const std::vector<ListedFolder>& listed,
                                        PictureRefusals& refused, int thumbnailSizeIndex = -1);

/// ImportListedFolders of the folders listed, their files checked ahead side by side first.
FolderImportOutcome ImportFolders(CProjectManager& project, const std::vector<std::string>& folders);

/// "Total Duration %02d:%02d:%02d" of whole seconds (the hours not limited to two digits).
std::string TotalDurationText(int seconds);
