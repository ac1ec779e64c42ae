/*
 * Shows a disk's used space on a size meter. ShowDiskUsage queries the disk holding a folder and
 * turns the byte counts into a megabyte range and position for the base class, while PaintText
 * replaces the base's label with a fixed word centred on the whole meter.
 */
#include "controls/disk_meter.h"

#include <cmath>

#include <wx/fontenum.h>
#include <wx/graphics.h>

#include "controls/wx_colour.h"
#include "controls/wx_text.h"
#include "platform/sys/disk_space.h"

namespace {

constexpr std::uint32_t kBarGreen = 0xFF00FF00;
constexpr std::uint32_t kEmptyDarkGreen = 0xFF008000;
constexpr int kTextPoints = 10;

wxFont LabelFont() {
    const wxString face = ToWx("\xE5\xAE\x8B\xE4\xBD\x93");  // U+5B8B U+4F53
    // The named face may not be installed, so a generic sans-serif of the same size stands in for
    // it.
    if (wxFontEnumerator::IsValidFacename(face))
        return wxFont(kTextPoints, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false,
                      face);
    return wxFont(kTextPoints, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
}

}  // namespace

CDiskMeter::CDiskMeter() {
    m_barColour = kEmptyDarkGreen;
    m_emptyColour = kBarGreen;
}

CDiskMeter::CDiskMeter(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
    : CDiskMeter() {
    Create(parent, id, pos, size, style);
}

bool CDiskMeter::ShowDiskUsage(const std::string& folder) {
    const std::optional<sys::DiskSpace> space = sys::QueryDiskSpace(folder);
    // Leaving before any setter runs is what keeps the old reading and folder intact on failure.
    if (!space) return false;
    const size_meter::DiskRange range = size_meter::DiskUsageRange(space->totalBytes, space->availableBytes);
    SetRange32(0, range.totalMegabytes);
    SetPos(range.usedMegabytes);
    m_folder = folder;
    SetBarColor(kBarGreen, true);
    SetEmptyColor(kEmptyDarkGreen, true);
    SetTooltipText("Horizontal", true);
    SetDrawTransparent(false);
    return true;
}

int CDiskMeter::PaintText(wxGraphicsContext& gc, int, const wxRect& whole, const wxRect&, const wxRect&,
                          bool) {
    if (!m_showText) return 0;
    wxWindow* grandParent = GetGrandParent();
    // The grandparent's font only decides whether text is drawn; the label itself uses LabelFont.
    if (!grandParent || !grandParent->GetFont().IsOk()) return 0;
    const wxString text = "Total";
    // The text colour carries its alpha in the top byte, which is passed on separately.
    gc.SetFont(LabelFont(),
               ToWxColour(draw::FromArgb(m_textColour), static_cast<std::uint8_t>(m_textColour >> 24)));
    double width = 0, height = 0;
    gc.GetTextExtent(text, &width, &height);
    // Truncating puts the text on whole pixels: a width of 100 and text 33 wide give an offset of
    // 33, not 33.5.
    gc.DrawText(text, whole.x + std::trunc((whole.width - width) / 2),
                whole.y + std::trunc((whole.height - height) / 2));
    return 0;
}
