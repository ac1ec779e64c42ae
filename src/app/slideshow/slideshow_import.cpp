/*
 * Turns folders of pictures into slideshows of a project. ImportFolders lists the picture files of
 * each folder, has one PictureRefusals check them all ahead, and passes both to
 * ImportListedFolders, which runs ImportFolder folder by folder and shows the closing boxes.
 * ImportFolder adds a slideshow, fetches it back through the project's current index, fills it,
 * and deletes it again if it stays empty. The PictureRefusals object is shared by the whole run,
 * so that unreadable files of all folders end up in a single box.
 */
#include "app/slideshow/slideshow_import.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>

#include "model/picture_refusals.h"
#include "model/project_manager.h"
#include "model/slideshow.h"
#include "platform/image/raster.h"
#include "platform/sys/text.h"
#include "platform/ui/ui.h"

namespace fs = std::filesystem;

namespace {

// The UTF-8 characters of a text, each as its bytes.
std::vector<std::string_view> Characters(std::string_view text) {
    std::vector<std::string_view> chars;
    for (std::size_t at = 0; at < text.size();) {
        // Bytes of the form 10xxxxxx continue a character and stay with the byte before them: C3
        // A9 comes out as one entry. Starting at at + 1 makes the loop advance even on a stray
        // continuation byte.
        std::size_t end = at + 1;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
        chars.push_back(text.substr(at, end - at));
        at = end;
    }
    return chars;
}

bool IsNameTaken(const CProjectManager& project, const std::string& name) {
    const std::string cut = CutSlideshowName(name);
    for (const auto& slideshow : project.GetSlideshows())
        if (slideshow->GetName() == cut) return true;
    return false;
}

}  // namespace

std::string GetExtensionLower(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    // Only the part after the last slash is searched for a dot, so "/a.b/photo" gives "photo" and
    // not "b/photo".
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    return sys::AsciiLower(dot == std::string_view::npos ? name : name.substr(dot + 1));
}

bool IsImageFileExtension(std::string_view path) {
    // No "emf": the image kit cannot draw EMF pictures.
    static constexpr std::array<std::string_view, 9> kExtensions = {"bmp", "gif",  "jpg", "jpeg", "png",
                                                                    "tif", "tiff", "ico", "wmf"};
    const std::string extension = GetExtensionLower(path);
    return std::find(kExtensions.begin(), kExtensions.end(), extension) != kExtensions.end();
}

std::vector<std::string> ListImageFiles(const std::string& folder) {
    std::vector<std::string> files;
    std::error_code ec;
    fs::directory_iterator it(fs::path(folder), ec);
    // increment(ec) reports a read error through ec instead of throwing; the loop then ends and
    // the files found so far are kept.
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        // A separate error code: an entry whose status cannot be read, such as a dangling link, is
        // left out without ending the loop.
        std::error_code statusError;
        // A link is judged by what it points to: links to folders go, links to files stay.
        if (it->is_directory(statusError) || !it->is_regular_file(statusError)) continue;
        const std::string name = it->path().filename().string();
        if (IsImageFileExtension(name)) files.push_back(it->path().string());
    }
    // A directory is read in no particular order, so sorting is what makes the picture order
    // repeatable. In byte order "img10.jpg" comes before "img2.jpg".
    std::sort(files.begin(), files.end());
    return files;
}

std::string GetFolderName(std::string_view folder) {
    std::size_t end = folder.size();
    while (end > 0 && folder[end - 1] == '/') --end;
    if (end == 0) return folder.empty() ? std::string() : std::string("root");
    // The search starts at the last character of the name, so trailing slashes are not found. For
    // "/a/b/" end is 4, the slash found is at 2, and one character from 3 gives "b".
    const std::size_t slash = folder.rfind('/', end - 1);
    const std::size_t start = slash == std::string_view::npos ? 0 : slash + 1;
    return std::string(folder.substr(start, end - start));
}

std::string SlideshowNameAttempt(std::string_view name, int attempt) {
    if (attempt < 0 || attempt >= kSlideshowNameAttempts) return {};
    const std::string cut = CutSlideshowName(name);
    const std::vector<std::string_view> chars = Characters(cut);
    const auto limit = static_cast<std::size_t>(CProjectManager::kMaxSlideshowNameChars);
    const auto pluses = static_cast<std::size_t>(attempt);
    // Counted in characters, not bytes, so that no UTF-8 sequence is split. If the limit were 10,
    // attempt 2 on a five-character name would give length 7 and keep 5; on a ten-character name,
    // length 10 and keep 8.
    const std::size_t length = std::min(chars.size() + pluses, limit);
    // The min keeps the unsigned subtraction from wrapping if there are more pluses than the limit
    // has room for.
    const std::size_t kept = length - std::min(length, pluses);
    std::string result;
    for (std::size_t i = 0; i < kept; ++i) result += chars[i];
    result.append(length - kept, '+');
    return result;
}

int ImportFolder(CProjectManager& project, const std::string& folder, const std::vector<std::string>& files,
                 PictureRefusals* refused, int thumbnailSizeIndex) {
    const std::string name = GetFolderName(folder);
    if (files.empty()) return kFolderSkipped;

    bool added = false;
    for (int attempt = 0; attempt < kSlideshowNameAttempts && !added; ++attempt) {
        const std::string candidate = SlideshowNameAttempt(name, attempt);
        // Zero means added. A refusal counts as the slideshow limit only if the project is full
        // and the candidate is free; otherwise the next name is tried.
        if (project.AddSlideshow(candidate) == 0) {
            added = true;
        } else if (project.GetSlideshowCount() >= CProjectManager::kMaxSlideshows &&
                   !IsNameTaken(project, candidate)) {
            return kSlideshowLimitReached;  // refused for the count, after the model's box
        }
    }
    if (!added) return kNoFreeName;

    const int index = project.GetCurrentSlideshowIndex();
    std::shared_ptr<CSlideshow> slideshow = project.GetSlideshow(index);
    bool overflow = false;
    for (const std::string& file : files) {
        image::Raster thumbnail;
        if (refused && !refused->Admit(file, &thumbnail)) continue;
        // After a refusal nothing was appended, so the removal below must not be reached: it would
        // take out an earlier picture.
        if (slideshow->AddPictureWithThumbnail(file, project.GetDefaults(), thumbnail, thumbnailSizeIndex) !=
            0)
            continue;
        project.UpdateProjectSizeQuietly();
        if (project.IsOverSizeLimit()) {
            // The picture just added is the last one. The loop goes on after the removal, since a
            // later, smaller picture may still fit.
            slideshow->RemovePicture(slideshow->GetPictureCount() - 1);
            project.UpdateProjectSizeQuietly();
            overflow = true;
        }
    }
    if (slideshow->GetPictureCount() == 0) {
        project.DeleteSlideshow(index);
        project.UpdateProjectSizeQuietly();
        // A folder whose pictures none fitted has reached the limit too.
        return overflow ? kSizeLimitReached : kFolderSkipped;
    }
    slideshow->AddDefaultAudio();
    return overflow ? kSizeLimitReached : kFolderImported;
}

std::vector<ListedFolder> ListFolders(const std::vector<std::string>& folders) {
    std::vector<ListedFolder> listed;
    for (const std::string& folder : folders) listed.push_back({folder, ListImageFiles(folder)});
    return listed;
}

std::vector<std::string> FilesOf(const std::vector<ListedFolder>& listed) {
    std::vector<std::string> files;
    for (const ListedFolder& each : listed) files.insert(files.end(), each.files.begin(), each.files.end());
    return files;
}

FolderImportOutcome ImportFolders(CProjectManager& project, const std::vector<std::string>& folders) {
    const std::vector<ListedFolder> listed = ListFolders(folders);
    PictureRefusals refused;
    refused.CheckAhead(FilesOf(listed));
    return ImportListedFolders(project, listed, refused);
}

FolderImportOutcome ImportListedFolders(CProjectManager& project, const std::vector<ListedFolder>& listed,
                                        PictureRefusals& refused, int thumbnailSizeIndex) {
    FolderImportOutcome outcome;
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const std::string& folder = listed[i].folder;
        const int before = project.GetSlideshowCount();
        const int result = ImportFolder(project, folder, listed[i].files, &refused, thumbnailSizeIndex);
        // The count is compared because the result does not tell: kSizeLimitReached is returned
        // both when a slideshow was kept and when it was deleted as empty.
        if (project.GetSlideshowCount() > before) outcome.imported = true;
        if (result == kNoFreeName) outcome.unnamed.push_back(folder);
        if (result == kSizeLimitReached) {
            ui::MessageBox("Add too many images then output disk can contain!", "", ui::kOk);
            outcome.sizeLimitReached = true;
            // True only if folders remain: of three folders, stopping at i = 1 gives 2 < 3, while
            // stopping at the last one gives 3 < 3.
            outcome.ended = i + 1 < listed.size();
            break;
        }
        if (result == kSlideshowLimitReached) {
            outcome.ended = i + 1 < listed.size();
            break;
        }
    }
    refused.ShowBox();
    if (!outcome.unnamed.empty()) {
        std::string text = "No free slideshow name was found for these folders; they were not imported:";
        for (const std::string& folder : outcome.unnamed) text += "\n" + folder;
        ui::MessageBox(text, "", ui::kOk | ui::kIconWarning);
    }
    return outcome;
}

std::string TotalDurationText(int seconds) {
    seconds = std::max(seconds, 0);
    char text[64];
    // 3725 seconds give 01:02:05, and 360000 give 100:00:00, since %02d sets only a least width.
    std::snprintf(text, sizeof text, "Total Duration %02d:%02d:%02d", seconds / 3600, seconds / 60 % 60,
                  seconds % 60);
    return text;
}
