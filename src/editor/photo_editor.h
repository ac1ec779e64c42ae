#pragma once

class CProjectManager;
class CSlideshow;
class wxWindow;

/// Runs the photo editor modally over picture `pictureIndex` of `slideshow`, one of `project`'s;
/// returns when the user closes it. An index that names no picture opens nothing, and neither
/// does a picture that cannot be loaded (after its "Can not load file" box).
void RunPhotoEditor(wxWindow* parent, CProjectManager& project, CSlideshow& slideshow, int pictureIndex);
