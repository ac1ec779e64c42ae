#pragma once

#include <string>

#include <wx/bitmap.h>
#include <wx/cursor.h>
#include <wx/icon.h>

/// The path of a resource picture in the program folder's `res`; empty for an unknown id.
std::string ResourcePicturePath(int id);

/// The picture of a resource id as it is stored (no mask); an invalid bitmap when the id is
/// unknown or its file is missing or unreadable.
wxBitmap LoadResourceBitmap(int id);

/// The same picture with its key colour (magenta) masked out.
wxBitmap LoadKeyedResourceBitmap(int id);

/// A resource picture as an icon, magenta transparent; invalid when it cannot be loaded.
wxIcon LoadResourceIcon(int id);

/// The cursor of a cursor resource id (the hand for 184, the move and sizing cursors for 148
/// and 220 to 223); invalid for an unknown id.
wxCursor LoadResourceCursor(int id);

/// The key colour of the resource pictures.
wxColour ResourceKeyColour();
