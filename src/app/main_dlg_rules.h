#pragma once

#include <string>

// Rules of the main window that need no window. No wx here.

/// The project file filter of the Open and Save As choosers.
inline constexpr const char* kProjectFileFilter = "Project Files (*.prg)|*.prg||";

/// The size meter's position for a size estimate in MB: the estimate limited to 0..`upper`
/// first (below 0 or not a number: 0), then truncated toward zero.
int MeterPositionForEstimate(float estimateMB, int upper);

/// The project file name Save As uses for a chosen path: the path itself when its file
/// name's extension (the text after its last dot) is exactly "prg", else the path with
/// ".prg" appended ("a.PRG" becomes "a.PRG.prg").
std::string WithProjectExtension(const std::string& chosen);
