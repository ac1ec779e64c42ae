#pragma once

class CPictureItem;

namespace editor {

/// What the editor's spare pages reach in the photo editor dialog besides the canvas.
class PictureEditHost {
public:
    virtual ~PictureEditHost() = default;
    /// The picture being edited; null while there is none.
    virtual CPictureItem* GetPicture() = 0;
    /// Sets the picture's modified-in-editor flag and clears its edits-saved flag.
    virtual void MarkPictureModified() = 0;
    /// The picture's display or transition seconds changed: the slideshow counts its times
    /// again.
    virtual void PictureTimesChanged() = 0;
};

}  // namespace editor
