#pragma once

class CProjectManager;
class CSlideshow;
class wxWindow;

/// Runs the photo editor modally over picture `pictureIndex` of `slideshow`, one of `project`'s;
/// returns when the user closes it. An index that names no picture opens nothing.
void RunPhotoEditor(wxWindow* parent, CProjectManager& project, CSlideshow& slideshow, int pictureIndex);
