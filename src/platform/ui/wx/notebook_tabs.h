#pragma once

class wxNotebook;

namespace ui {

/// The width `notebook` needs to show every tab whole, side by side, as the toolkit measures
/// it (GTK scrolls the tabs of a narrower notebook and cuts the labels at its edges); its
/// current width where the toolkit cannot tell. User-interface thread only.
int NotebookWidthForAllTabs(wxNotebook& notebook);

}  // namespace ui
