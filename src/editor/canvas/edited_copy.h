#pragma once

#include <string>

class CPictureItem;

namespace editor {

/// Makes a picture's edited copy afresh from its original file and its edit list, exactly as
/// the photo editor opens the picture and a save writes it: the same pixels, the same records
/// and a new thumbnail. A turn appended after the last save thus shows the texts and
/// decorations upright at their turned places, as the editor shows them. The copy goes where
/// the editor writes it, in `tempFolder`. False, with the picture unchanged, when the original
/// cannot be loaded or the copy cannot be written (the reason goes to the log).
bool RemakeEditedCopy(CPictureItem& picture, const std::string& tempFolder);

}  // namespace editor
