/*
 * Turns resource ids into wxWidgets bitmaps, icons and cursors. A picture id goes through the
 * res::kPictures table to a PNG path under the program folder, and the file is read again on each
 * call, since nothing is cached here. Icons build on the keyed bitmap, so they inherit its mask.
 * Cursors skip the files and map to system cursors.
 */
#include "controls/resource_bitmaps.h"

#include <wx/image.h>
#include <wx/log.h>

#include "controls/resource_ids.h"
#include "controls/wx_text.h"
#include "platform/sys/paths.h"

namespace {

bool LoadPicture(int id, wxImage& image) {
    std::string path = ResourcePicturePath(id);
    if (path.empty()) return false;
    // wxWidgets owns the handler once it is added; looking it up first keeps repeated loads from
    // registering it again.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    wxLogNull quiet;  // a missing picture is the caller's to handle, not a log window
    return image.LoadFile(ToWx(path), wxBITMAP_TYPE_PNG) && image.IsOk();
}

}  // namespace

std::string ResourcePicturePath(int id) {
    const res::Picture* picture = res::FindPicture(id);
    if (!picture) return {};
    return sys::JoinPath(sys::JoinPath(sys::ProgramFolder(), res::kFolder), picture->file);
}

wxBitmap LoadResourceBitmap(int id) {
    wxImage image;
    if (!LoadPicture(id, image)) return wxNullBitmap;
    return wxBitmap(image);
}

wxBitmap LoadKeyedResourceBitmap(int id) {
    wxImage image;
    if (!LoadPicture(id, image)) return wxNullBitmap;
    // The mask has to be on the image before the conversion, as the bitmap takes it over from
    // there.
    image.SetMaskColour(res::kKeyRed, res::kKeyGreen, res::kKeyBlue);
    return wxBitmap(image);
}

wxIcon LoadResourceIcon(int id) {
    wxBitmap bitmap = LoadKeyedResourceBitmap(id);
    wxIcon icon;
    if (bitmap.IsOk()) icon.CopyFromBitmap(bitmap);
    return icon;
}

wxCursor LoadResourceCursor(int id) {
    if (id == res::kHandCursor) return wxCursor(wxCURSOR_HAND);
    if (id == res::kMoveCursor) return wxCursor(wxCURSOR_SIZING);
    if (id == res::kSizeDiagonalDownCursor) return wxCursor(wxCURSOR_SIZENWSE);
    if (id == res::kSizeLeftRightCursor) return wxCursor(wxCURSOR_SIZEWE);
    if (id == res::kSizeUpDownCursor) return wxCursor(wxCURSOR_SIZENS);
    if (id == res::kSizeDiagonalUpCursor) return wxCursor(wxCURSOR_SIZENESW);
    return wxNullCursor;
}

wxColour ResourceKeyColour() {
    return wxColour(res::kKeyRed, res::kKeyGreen, res::kKeyBlue);
}
