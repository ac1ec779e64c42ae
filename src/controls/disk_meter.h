#pragma once

#include <string>

#include "controls/size_meter.h"

/// The size meter showing how full a disk is: range 0..total megabytes, position the used
/// megabytes, with the text "Total". Its range is 32-bit, so large disks fit.
class CDiskMeter : public CSizeMeter {
public:
    CDiskMeter();
    CDiskMeter(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
               const wxSize& size = wxDefaultSize, long style = 0);

    /// Reads the size and free space of the disk holding `folder` and shows its use;
    /// false (meter unchanged) when the disk cannot be queried.
    bool ShowDiskUsage(const std::string& folder);
    const std::string& GetFolder() const { return m_folder; }

protected:
    int PaintText(wxGraphicsContext& gc, int percent, const wxRect& whole, const wxRect& empty,
                  const wxRect& filled, bool horizontal) override;

private:
    std::string m_folder;
};
