/*
 * Puts the program's own rules on top of the platform's image, file and message-box code. The
 * probe, the add's check and the content test all end at IsProgramPictureType, so one list decides
 * which formats are accepted. LoadPictureAtSize does not consult that list; a caller that needs
 * the refusal has to probe or check first. The other helpers build dialog filters, read
 * extensions, delete folders, format sizes and look up link.ini, and none of them keeps state
 * between calls.
 */
#include "model/file_helpers.h"

#include <cstdio>

#include "platform/image/image_file.h"
#include "platform/sys/files.h"
#include "platform/sys/log.h"
#include "platform/sys/paths.h"
#include "platform/sys/text.h"
#include "platform/ui/ui.h"

// Dialogs show the rows in this order. The WMF row is not writable, so save filters leave it out.
// The length 8 also stands in the header's extern declaration, and the two must change together.
const std::array<ImageFileType, 8> g_imageFileTypes = {{
    {true, true, "Supported files", "*.bmp;*.gif;*.jpg;*.jpeg;*.png;*.ico;*.tif;*.tiff;*.wmf"},
    {true, true, "BMP files", "*.bmp"},
    {true, true, "GIF files", "*.gif"},
    {true, true, "JPG files", "*.jpg;*.jpeg"},
    {true, true, "PNG files", "*.png"},
    {true, true, "TIF files", "*.tif;*.tiff"},
    {true, true, "ICON files", "*.ico"},
    {true, false, "WMF files", "*.wmf"},
}};

std::string GetProgramFolder() {
    return sys::ProgramFolder();
}

// Narrower than GetImageTypeFromExtension: "tga" gets kImageTypeTga there but is refused here, so
// a known extension does not mean an accepted picture.
bool IsProgramPictureType(int type) {
    switch (type) {
        case kImageTypeBmp:
        case kImageTypeGif:
        case kImageTypeJpeg:
        case kImageTypePng:
        case kImageTypeIco:
        case kImageTypeTiff:
        case kImageTypeWmf:
            return true;
        default:
            return false;
    }
}

namespace {

// A picture the kit read (or probed) in a format the program does not take is refused; the
// error then starts with the path, as the kit's own do.
void RefuseOtherFormats(image::ImageInfo& info, const std::string& path) {
    // An info that has already failed keeps its own error and failure code.
    if (!info.Ok() || IsProgramPictureType(info.type)) return;
    info.error = path + ": the program does not read " + image::ImageTypeName(info.type) + " pictures";
    info.failure = image::ImageFailure::kUnsupported;
}

}  // namespace

image::ImageInfo ProbePictureFile(const std::string& path) {
    image::ImageInfo info = image::ProbeImage(path, GetImageTypeOfPath(path));
    RefuseOtherFormats(info, path);
    return info;
}

image::ImageInfo CheckPictureFile(const std::string& path) {
    return CheckPictureFile(path, image::CheckDecode{});
}

image::ImageInfo CheckPictureFile(const std::string& path, const image::CheckDecode& decode) {
    image::ImageInfo info = image::CheckImageFile(path, GetImageTypeOfPath(path), decode);
    if (info.Ok() && !IsProgramPictureType(info.type)) {
        RefuseOtherFormats(info, path);
        // Cuts the path and the two characters ": " that RefuseOtherFormats has just put in front.
        // This must stay inside the branch, as the kit's own errors are not to be shortened here.
        info.error.erase(0, path.size() + 2);
    }
    return info;
}

image::LoadedImage LoadPictureAtSize(const std::string& path, int width, int height,
                                     image::ResampleMode mode) {
    image::LoadedImage loaded = image::LoadImageAtSize(path, width, height, mode, GetImageTypeOfPath(path));
    // A load can succeed and still report damage. That is only logged, and the picture is returned
    // unchanged; a failed load gets no log line here.
    if (loaded.Ok() && !loaded.damage.empty())
        WriteLog("The picture " + path + " is damaged (" + loaded.damage +
                 "): it shows as far as it decodes");
    return loaded;
}

bool IsImageFile(const std::string& path) {
    const int type = image::DetectImageFileType(path);
    // The type number alone cannot tell EMF from WMF, so a file with that number gets a second
    // test.
    return IsProgramPictureType(type) && !(type == kImageTypeWmf && image::IsEmfFile(path));
}

std::string BuildImageFileFilter(bool forOpen) {
    std::string filter;
    for (const ImageFileType& row : g_imageFileTypes) {
        if (!(forOpen ? row.readable : row.writable)) continue;
        std::string lower = row.patterns;
        std::string upper = lower;
        for (char& c : upper)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        // The bar goes between rows only, so the filter has no empty field at either end. The BMP
        // row comes out as "BMP files|*.bmp;*.BMP".
        if (!filter.empty()) filter += '|';
        filter += row.description;
        filter += '|';
        filter += lower;
        filter += ';';
        filter += upper;
    }
    return filter;
}

std::string GetFileExtension(std::string_view path) {
    std::size_t dot = path.rfind('.');
    return dot == std::string_view::npos ? std::string() : std::string(path.substr(dot + 1));
}

int GetImageTypeFromExtension(std::string_view ext) {
    struct Row {
        const char* names[3];
        int type;
    };
    static const Row rows[] = {
        {{"bmp"}, kImageTypeBmp},
        {{"jpg", "jpeg"}, kImageTypeJpeg},
        {{"gif"}, kImageTypeGif},
        {{"png"}, kImageTypePng},
        {{"ico"}, kImageTypeIco},
        {{"tiff", "tif"}, kImageTypeTiff},
        {{"tga"}, kImageTypeTga},
        {{"pcx"}, kImageTypePcx},
        {{"wbmp"}, kImageTypeWbmp},
        {{"wmf", "emf"}, kImageTypeWmf},
        {{"jp2", "j2k"}, kImageTypeJp2},
        {{"jpc", "j2c"}, kImageTypeJpc},
        {{"pgx"}, kImageTypePgx},
        {{"ras"}, kImageTypeRas},
        {{"pnm", "pgm", "ppm"}, kImageTypePnm},
    };
    // Rows with fewer than three names end in null pointers, which must be skipped before the
    // comparison. It is exact, so callers pass lower case.
    for (const Row& row : rows)
        for (const char* name : row.names)
            if (name && ext == name) return row.type;
    return kImageTypeUnknown;
}

int GetImageTypeOfPath(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    // The folder part is dropped first, then the case: "old.set/IMG.JPG" becomes "IMG.JPG", then
    // "jpg", which gives kImageTypeJpeg.
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    return GetImageTypeFromExtension(sys::AsciiLower(GetFileExtension(name)));
}

int DeleteFolderTree(const std::string& folder) {
    if (sys::RemoveFolderTree(folder)) return 1;
    // A second try removes what it still can, but its result is not reported: 0 does not prove
    // that the folder is still there.
    sys::RemoveFolderTree(folder);
    return 0;
}

std::string FormatFileSize(std::int64_t size) {
    char text[32];
    if (size < 0 || size == 0) {
        std::snprintf(text, sizeof text, "0%s", "KB");
    } else if (size > (std::int64_t{1} << 30)) {
        std::snprintf(text, sizeof text, "%d%s", static_cast<int>(size >> 30), "GB");
    } else if (size > (std::int64_t{1} << 20)) {
        std::snprintf(text, sizeof text, "%d%s", static_cast<int>(size >> 20), "MB");
    } else if (size > 1024) {
        std::snprintf(text, sizeof text, "%d%s", static_cast<int>(size >> 10), "KB");
    } else {
        std::snprintf(text, sizeof text, "1%s", "KB");
    }
    return text;
}

namespace {

// A carriage return is stripped at the end only, which handles lines ending in CR LF after the
// split at the line feed.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// The value of key in section of an INI text; section and key compare without case.
std::string IniValue(std::string_view text, std::string_view section, std::string_view key) {
    bool inSection = false;
    const std::string wantSection = sys::AsciiLower(section), wantKey = sys::AsciiLower(key);
    while (!text.empty()) {
        std::size_t eol = text.find('\n');
        std::string_view line = Trim(text.substr(0, eol));
        // Each pass takes one line off the front. A last line without a line feed empties the text
        // and so ends the loop.
        text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
        if (line.empty() || line.front() == ';') continue;
        if (line.front() == '[') {
            std::size_t close = line.find(']');
            // A header without its closing bracket matches nothing and also ends the section
            // before it.
            inSection = close != std::string_view::npos &&
                        sys::AsciiLower(Trim(line.substr(1, close - 1))) == wantSection;
            continue;
        }
        std::size_t eq = line.find('=');
        if (!inSection || eq == std::string_view::npos) continue;
        if (sys::AsciiLower(Trim(line.substr(0, eq))) != wantKey) continue;
        // The first matching key wins. Blanks are trimmed before the quotes come off, so blanks
        // inside quotes survive.
        std::string_view value = Trim(line.substr(eq + 1));
        // The length test keeps a lone quote from counting as both ends of a pair; unlike quotes
        // at the two ends stay as they are.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        return std::string(value);
    }
    return {};
}

}  // namespace

int ReadLinkIni(const std::string& key, std::string& value) {
    const std::string path = sys::JoinPath(GetProgramFolder(), "link.ini");
    std::string text;
    if (!sys::ReadWholeFile(path, text)) {
        ui::MessageBox("Could not find file " + path + "!");
        return 1;
    }
    value = std::string(sys::Utf8Prefix(IniValue(text, "Link", key), 255));
    // A missing key and an empty value look the same here and give the same message. By now the
    // caller's value has been overwritten with an empty string, whereas a file that cannot be read
    // leaves it untouched.
    if (value.empty()) {
        ui::MessageBox("File " + path + " is incorrect!");
        return 1;
    }
    return 0;
}
