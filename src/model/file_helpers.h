#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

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

/// True when the image kit's probe recognises the file's content as one of the picture
/// formats of the open dialogs: BMP, GIF, JPEG, PNG, ICO, TIFF or WMF (placeable or plain),
/// whatever the extension. EMF, which the kit cannot draw, and missing or unreadable files
/// give false.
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
