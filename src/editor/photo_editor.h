#pragma once

class CSlideshow;
class wxWindow;

/// Runs the photo editor modally over picture `pictureIndex` of `slideshow`; returns when the
/// user closes it. An index that names no picture opens nothing.
void RunPhotoEditor(wxWindow* parent, CSlideshow& slideshow, int pictureIndex);
