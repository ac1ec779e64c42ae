#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/image/image_file.h"
#include "platform/image/image_type.h"

/// One row of the picture filters of the file dialogs.
struct ImageFileType {
    bool readable;  ///< open dialogs list the row
    bool writable;  ///< save dialogs list the row
    const char* description;
    const char* patterns;  ///< lower-case patterns separated by ';'
};

extern const std::array<ImageFileType, 8> g_imageFileTypes;

/// Image-kit format numbers (kImageTypeBmp, ...), as the kit defines them.
using image::ImageType;
using enum image::ImageType;

/// The folder of the running program, ending with '/'.
std::string GetProgramFolder();

/// Whether the program reads pictures of an image-kit format: the formats of the open
/// dialogs, BMP, GIF, JPEG, PNG, ICO, TIFF and WMF (EMF, which shares WMF's number, the kit
/// refuses itself). The kit reads more (TGA, PCX, PNM, ...); the program takes none of them,
/// so that the add, the thumbnails, the previews and the export all read the same files.
bool IsProgramPictureType(int type);

/// The image kit's probe of a picture file (the content's format, else the one its extension
/// names), refused with a reason when that format is not the program's. What the thumbnails,
/// the previews and the export ask before they load a picture.
image::ImageInfo ProbePictureFile(const std::string& path);

/// The add's check of a picture file: the image kit's CheckImageFile (a decode where the
/// header cannot vouch for the data), refused the same way for a format that is not the
/// program's. The error holds the reason alone, without the path.
image::ImageInfo CheckPictureFile(const std::string& path);
/// CheckPictureFile, decoding at the size `decode` names (image::CheckImageFile).
image::ImageInfo CheckPictureFile(const std::string& path, const image::CheckDecode& decode);

/// The picture decoded to exactly width x height (image::LoadImageAtSize with the format its
/// extension names). A damaged picture that still decoded (a JPEG with garbled or missing
/// data) is named in the log with its damage, and shown as far as it decodes.
image::LoadedImage LoadPictureAtSize(const std::string& path, int width, int height,
                                     image::ResampleMode mode);

/// True when the file's content starts as a picture of one of the program's formats
/// (IsProgramPictureType), whatever the extension; EMF, missing and unreadable files give
/// false. CheckPictureFile answers true only for such a file.
bool IsImageFile(const std::string& path);

/// The wildcard of a file dialog ("description|patterns|..."), from the rows that are
/// readable (forOpen) or writable. Each row also lists the upper-case spellings, so that
/// PHOTO.JPG shows beside photo.jpg.
std::string BuildImageFileFilter(bool forOpen);

/// The text after the last '.' of the path; empty when there is none.
std::string GetFileExtension(std::string_view path);

/// The image-kit format number of a lower-case extension without its dot; 0 when unknown
/// (upper-case spellings included).
int GetImageTypeFromExtension(std::string_view extension);

/// The format number of the extension of a path's file name in any letter case, by
/// GetImageTypeFromExtension; 0 when the name has no dot or the extension is unknown.
int GetImageTypeOfPath(std::string_view path);

/// Deletes everything below a folder, then the folder (sys::RemoveFolderTree). Symbolic
/// links are removed, never followed; a link named as the folder (with or without a
/// trailing '/') removes nothing. Returns 1 when the folder went at the first attempt, else 0.
int DeleteFolderTree(const std::string& folder);

/// A short size text: "0KB", "1KB" up to 1024 bytes, then whole KB, MB or GB (truncated).
std::string FormatFileSize(std::int64_t size);

/// Reads `key` of the section "Link" of link.ini in the program folder (at most 255 bytes).
/// Returns 0, or 1 after telling the user the file is missing or holds no such value.
int ReadLinkIni(const std::string& key, std::string& value);
