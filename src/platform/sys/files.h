#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace sys {

class MappedBuffer;

/// True when `path` names a regular file, following symbolic links to their target. False
/// with the reason in `reason` for anything else (missing, a folder, a FIFO, a device, a
/// socket): every reader of a picture, music or project file asks this before it opens the
/// path, so that a FIFO never blocks it and a device is never read.
bool CheckRegularFile(const std::string& path, std::string* reason = nullptr);

/// Opens a regular file for reading without ever blocking: CheckRegularFile first, then a
/// non-blocking open and a second look at what was opened (the path may have been swapped
/// in between), then the descriptor is made blocking again. The descriptor (close-on-exec),
/// or -1 with the reason in `reason`.
int OpenRegularFileForReading(const std::string& path, std::string* reason = nullptr);

/// OpenRegularFileForReading as a binary stdio stream; null with the reason in `reason`.
std::FILE* OpenRegularFileStream(const std::string& path, std::string* reason = nullptr);

/// Reads a whole regular file (OpenRegularFileForReading). False (with the reason in
/// `error`) when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& data, std::string* error = nullptr);
/// ReadWholeFile of a file that may hold at most `maxBytes` bytes. A larger one is refused as
/// soon as its size shows it, before it is read (or once it has grown past the bound while it
/// was read), with EFBIG in errno and the reason in `error`; `data` is then empty.
bool ReadWholeFile(const std::string& path, std::string& data, std::size_t maxBytes, std::string* error);

/// The same into a buffer of its own mapping (MappedBuffer), read straight from the file:
/// for files of megabytes, whose bytes then land in fresh huge pages rather than being
/// copied twice through pages that fault in one by one. `length` is the bytes read.
bool ReadWholeFile(const std::string& path, MappedBuffer& data, std::size_t& length,
                   std::string* error = nullptr);

/// What ReplaceFileContents does with a symbolic link at the path it is given.
enum class AtLink {
    /// The link itself is replaced by the new file; what it pointed at is left alone. For
    /// every file the program makes under a name of its own choosing (covers, edited copies,
    /// music, marks, preferences).
    kReplace,
    /// The link is followed to its final target, which is the file replaced (the link stays
    /// a link), but only a link that MayFollowLink's rule lets it follow: this user's own,
    /// or root's in a folder only this user or root can change; another user's link is
    /// refused (permission denied) in any folder others can write, sticky or not. Only for
    /// a file the user named (a project file saved by name).
    kFollowUsersOwn,
};

/// Replaces a file's content safely: writes a temporary file beside it, flushes it to disk
/// and renames it over the old one (FinishUnfinishedFile), so a failed write (full disk,
/// unwritable folder) leaves the old file as it was. A link at the path is replaced or
/// followed as `atLink` says. An existing regular file keeps its permission bits, a new one
/// (also one that takes a link's place) gets those of an ordinary new file. False with the
/// reason in `error`.
bool ReplaceFileContents(const std::string& path, std::string_view data, std::string* error = nullptr,
                         AtLink atLink = AtLink::kReplace);
/// ReplaceFileContents of the pieces one after the other, written without being joined first.
bool ReplaceFileContents(const std::string& path, const std::vector<std::string_view>& pieces,
                         std::string* error = nullptr, AtLink atLink = AtLink::kReplace);

/// Gives a complete unfinished file (CreateUnfinishedFile) its final name: renamed onto
/// `target` itself, so whatever is there (a file, a link someone put there) is replaced and
/// nothing is ever written through a link; a link's target stays as it was. The one way
/// every writer of the program finishes a file. False (errno set) when the rename fails; the
/// unfinished file is removed then.
bool FinishUnfinishedFile(const std::string& temp, const std::string& target);

/// The mode the program makes its own folders with: only this user can write them, whatever
/// the umask (which can only take bits away), and a default ACL of the folder above is held
/// to the same by it.
inline constexpr unsigned kOwnFolderMode = 0755;

/// "" when `folder` is this user's own to write into under names of the program's: a folder
/// owned by this user that no one else can write (no group or other write bit; an ACL that
/// lets anyone else write shows in the group bits), every folder above it owned by this user
/// or root and not writable by others unless sticky, and every link on the way this user's
/// or root's; the path as given and the folders it finally leads through are both looked at.
/// Else why not: "it is another user's folder", "others can write it", "the folder '<f>'
/// above it is another user's", "others can write the folder '<f>' above it", and the like.
std::string WhyNotThisUsersFolder(const std::string& folder);

/// Makes a folder and every missing folder above it with kOwnFolderMode. True when it is a
/// folder afterwards (one that was there is taken as it is); false with "<folder>: <the
/// system's reason>" in `error`.
bool MakeFolders(const std::string& folder, std::string* error = nullptr);

/// The mark in the name of every unfinished file the program writes (a rewrite's temporary
/// file, a movie, a soundtrack, a music piece); no file of a user's carries it.
inline constexpr std::string_view kReplacementMark = "slideshow-studio-unfinished";

/// Creates the file that an unfinished `target` is written in, beside it, always new:
/// ".<name>.<kReplacementMark>-XXXXXX.tmp" (hidden, six random letters or digits), opened
/// with O_CREAT | O_EXCL | O_NOFOLLOW, so whatever someone put in the folder is never
/// opened, followed or truncated. The name fits the folder's own limit on a file name
/// (`nameMax`, 0: the folder's as the system tells it): a long name of the target is cut,
/// between two characters, never the mark. For writing only, close-on-exec, with `mode`
/// less the umask. The descriptor with its path in `temp`, or -1 (errno set). The writer
/// renames it to `target` once it is complete, or removes it.
int CreateUnfinishedFile(const std::string& target, std::string& temp, unsigned mode = 0666,
                         std::size_t nameMax = 0);

/// CreateUnfinishedFile for a rewrite of `target` (ReplaceFileContents): mode 0600.
int CreateReplacementFile(const std::string& target, std::string& temp, std::size_t nameMax = 0);

/// True when `name` is one that CreateUnfinishedFile makes for a file named `file`, and
/// nothing else: a name a user gave ("holiday.prg.backup") never is.
bool IsReplacementName(std::string_view name, std::string_view file);

/// True when `name` is one that CreateUnfinishedFile makes for any file.
bool IsUnfinishedName(std::string_view name);

/// Removes the temporary files that ReplaceFileContents of the same path left when the
/// program was ended during a write: names IsReplacementName takes beside the file the path
/// finally names, regular files of this user only. Returns how many went.
int RemoveStaleReplacements(const std::string& path);

/// Removes the unfinished files that a writer ended during its write (a killed export) left
/// in a folder: names IsUnfinishedName takes, regular files of this user only (a symbolic
/// link is never followed, nor removed). Returns how many went; each one's path is added to
/// `removed` when given.
int RemoveUnfinishedFiles(const std::string& folder, std::vector<std::string>* removed = nullptr);

/// Appends bytes to a file in one write, creating it when missing. A link at the path is
/// followed only as AtLink::kFollowUsersOwn follows it. False on failure.
bool AppendToFile(const std::string& path, std::string_view data);

/// Removes the entry at `path` when it is a regular file (a symbolic link is never
/// followed). True when no entry is left there (also when there was none); false when the
/// entry is something else (a folder, a link, a device) or cannot be removed.
bool RemoveRegularFile(const std::string& path);

/// Whether a file renamed onto `path` would take the place of what is there: true when
/// there is nothing, or a regular file that this user may replace (its folder writable, not
/// a sticky folder's file of someone else's, not marked immutable or append-only). False
/// for anything else (a folder, a link, a device) with the reason in `reason` (for the log)
/// and in `plainReason` in words for a person ("it is a link", "it is a folder"). Nothing is
/// changed.
bool CanReplaceFile(const std::string& path, std::string* reason = nullptr,
                    std::string* plainReason = nullptr);

/// Removes a folder with everything inside it, walking by folder descriptors, so that a
/// symbolic link is removed and never followed: not when `folder` itself is a link (also
/// written with a trailing '/'; nothing is removed then), and not when a sub-folder is
/// swapped for a link while the walk runs. True when the folder is gone.
bool RemoveFolderTree(const std::string& folder);

/// For tests: called with each sub-folder's path just before RemoveFolderTree opens it
/// (null: nothing is called).
void SetBeforeEnteringFolderHookForTesting(void (*hook)(const std::string& folder));

/// Moves a file, folder or symbolic link to a path that does not exist yet (an existing
/// entry there is never replaced). Within one file system this is a rename; across file
/// systems it is CopyThenRemovePath. False with the reason in `error` when the entry could
/// not be moved; the original is then where and what it was.
bool MovePath(const std::string& from, const std::string& to, std::string* error = nullptr);

/// Copies an entry to a path that does not exist yet (folders with everything inside,
/// symbolic links as links, never followed) and removes the original only once the whole
/// copy is made. A copy that fails part-way is removed again and the original stays. True
/// when the copy is complete, even if some of the original could not be removed.
bool CopyThenRemovePath(const std::string& from, const std::string& to, std::string* error = nullptr);

}  // namespace sys
