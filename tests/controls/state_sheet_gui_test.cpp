// Draws every control in each of its states onto one picture, control_states.png in the
// test output folder, for a person to look at.

#include <gtest/gtest.h>

#include <functional>

#include <wx/dcmemory.h>
#include <wx/gauge.h>

#include "controls/hyperlink_static.h"
#include "controls/image_button.h"
#include "controls/remaining_time_clock.h"
#include "controls/resource_ids.h"
#include "controls/size_meter.h"
#include "platform/sys/paths.h"
#include "support/gui/gui_support.h"

namespace {

using State = CImageButton::ItemState;

// Lays pictures out from left to right in rows. (m_x, m_y) is the top left corner of the next cell
// and m_rowHeight the height of the tallest cell so far in the row. Nothing wraps or grows: what
// runs past the fixed bitmap is cut off.
class Sheet {
public:
    Sheet(int width, int height, const wxColour& background) : m_bitmap(width, height, 24), m_dc(m_bitmap) {
        m_dc.SetBackground(wxBrush(background));
        m_dc.Clear();
        m_background = background;
    }
    // Closes the row above by moving down past its tallest cell, plus a gap of 14 that the first
    // row goes without. With letters 15 high, the first title is at y = 0 and its cells at 17; a
    // picture 33 high makes the row 52 high, so the next title is at 17 + 52 + 14 = 83.
    void Row(const wxString& title) {
        m_x = 10;
        m_y += m_rowHeight + (m_y ? 14 : 0);
        m_rowHeight = 0;
        m_dc.SetTextForeground(*wxBLACK);
        m_dc.DrawText(title, m_x, m_y);
        m_y += m_dc.GetCharHeight() + 2;
    }
    void Cell(wxWindow* window, const wxString& label, const std::function<void(wxDC&)>& paint) {
        const wxImage image = gui::Render(window, paint, m_background);
        m_dc.DrawBitmap(wxBitmap(image), m_x, m_y);
        m_dc.SetTextForeground(wxColour(70, 70, 70));
        m_dc.DrawText(label, m_x, m_y + image.GetHeight() + 2);
        m_rowHeight = std::max(m_rowHeight, image.GetHeight() + m_dc.GetCharHeight() + 4);
        // The wider of picture and label sets the step, so a long label does not run into the next
        // cell.
        m_x += std::max(image.GetWidth(), m_dc.GetTextExtent(label).x) + 16;
    }
    /// Saves the part drawn so far.
    bool Save(const std::string& path) {
        // The bitmap has to leave the DC before its pixels are copied; after this the sheet can no
        // longer be drawn on.
        m_dc.SelectObject(wxNullBitmap);
        // GetSubBitmap needs a rectangle that lies inside the bitmap, hence the limit.
        const int used = std::min(m_bitmap.GetHeight(), m_y + m_rowHeight + 10);
        return m_bitmap.GetSubBitmap(wxRect(0, 0, m_bitmap.GetWidth(), used))
            .SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG);
    }

private:
    wxBitmap m_bitmap;
    // Has m_bitmap selected into it, so it is declared second: built after the bitmap and
    // destroyed before it.
    wxMemoryDC m_dc;
    wxColour m_background;
    int m_x = 10, m_y = 0, m_rowHeight = 0;
};

State MakeState(bool selected, bool focused, bool disabled) {
    State s;
    s.selected = selected;
    s.focused = focused;
    s.disabled = disabled;
    return s;
}

}  // namespace

class StateSheetTest : public gui::FrameTest {};

TEST_F(StateSheetTest, DrawsEveryControlInEachState) {
    sys::SetProgramFolderForTesting(SLIDESHOW_PROGRAM_DIR);
    Sheet sheet(1120, 1400, frame->GetBackgroundColour());
    // Draws one button five times. Selected, focused and disabled go straight to DrawItem in the
    // State, while hover has to be brought about by a mouse event.
    auto buttonCells = [&](CImageButton* button) {
        auto cell = [&](const char* label, State state, bool hover) {
            if (hover) gui::SendMouse(button, wxEVT_MOTION, wxPoint(3, 3));
            sheet.Cell(button, label, [&](wxDC& dc) { button->DrawItem(dc, state); });
            // Sent after cells without hover too, so that each one starts with the pointer outside
            // the button.
            gui::SendMouse(button, wxEVT_LEAVE_WINDOW, wxPoint(-1, -1));
        };
        cell("normal", State(), false);
        cell("hover", State(), true);
        // Hover is on as well, since a mouse press happens with the pointer over the button.
        cell("pressed", MakeState(true, false, false), true);
        cell("focused", MakeState(false, true, false), false);
        cell("disabled", MakeState(false, false, true), false);
    };

    sheet.Row("Text button, flat");
    buttonCells(new CImageButton(frame, wxID_ANY, "Project", wxDefaultPosition, wxSize(81, 33)));

    sheet.Row("Text button, not flat (default button when focused)");
    auto* raised = new CImageButton(frame, wxID_ANY, "Help", wxDefaultPosition, wxSize(81, 33));
    raised->SetFlatLook(false);
    buttonCells(raised);

    sheet.Row("Picture button: Open (215), one bitmap for all three states");
    auto* open = new CImageButton(frame, wxID_ANY, "", wxDefaultPosition, wxSize(32, 32));
    const wxColour key(255, 0, 255);
    ASSERT_EQ(open->SetBitmaps(res::kOpenProject, key, res::kOpenProject, key, res::kOpenProject, key), 0);
    buttonCells(open);

    sheet.Row("Picture button: Save (216) with a grey resting copy and no pressed image");
    auto* save = new CImageButton(frame, wxID_ANY, "", wxDefaultPosition, wxSize(32, 32));
    // The second id asks for a grey copy of the first picture instead of a bitmap of its own; the
    // 0 in third place means no picture.
    ASSERT_EQ(save->SetBitmaps(res::kSaveProject, key, CImageButton::kGreyOfFirstId, key, 0, key), 0);
    buttonCells(save);

    for (int i = 0; i < res::kTabStripPages; ++i) {
        sheet.Row(wxString::Format("Tab strip picture %d on a picture button", res::kTabStrip + i));
        auto* strip = new CImageButton(frame, wxID_ANY, "", wxDefaultPosition, wxSize(524, 27));
        const int id = res::kTabStrip + i;
        ASSERT_EQ(strip->SetBitmaps(id, key, id, key, id, key), 0);
        // One cell only: five of these, each taking 524 + 16 pixels, would need 2710, far more
        // than the sheet's 1120.
        sheet.Cell(strip, wxString::Format("%d", id), [&](wxDC& dc) { strip->DrawItem(dc, State()); });
    }

    sheet.Row("Picture button with a caption: Browse (214)");
    auto* browse = new CImageButton(frame, wxID_ANY, "Browse...", wxDefaultPosition, wxSize(120, 32));
    ASSERT_EQ(browse->SetBitmaps(res::kBrowse, key, res::kBrowse, key, res::kBrowse, key), 0);
    buttonCells(browse);

    sheet.Row("Remaining-time clock (151, 150, 152): 1 h 2 min 5 s, 23 h 59 min 59 s, run past its estimate");
    for (int total : {3725, 86399, 20}) {
        auto* clock = new CRemainingTimeClock(frame, wxID_ANY);
        ASSERT_EQ(clock->SetBitmaps(res::kClockBackground, res::kClockBigDigits, res::kClockSmallDigits, 0),
                  0);
        // The clock reads this variable instead of the real time, so the picture comes out the
        // same on every run.
        std::uint64_t now = 0;
        clock->SetTickSource([&now] { return now; });
        clock->Reset(total);
        clock->Start();
        if (total == 20) {
            // Taken as milliseconds this is 30 s, 10 s more than the estimate of 20 s.
            now = 30'000;
            clock->RefreshStep();
        }
        sheet.Cell(clock, clock->GetLabel(), [&](wxDC& dc) { clock->DrawClock(dc); });
        // The tick source refers to `now`, which ends with this turn of the loop, so the clock is
        // stopped and destroyed before that.
        clock->Stop();
        clock->Destroy();
    }

    sheet.Row("Hyperlink");
    // Makes a new link for each cell, so hover and visited cannot carry over and no leave event is
    // needed.
    auto linkCell = [&](const char* label, int underline, bool hover, bool visited) {
        auto* link = new CHyperlinkStatic(frame, wxID_ANY, "Visit the home page", wxPoint(0, 200),
                                          wxDefaultSize, 0, "https://example.com");
        link->SetUnderline(underline);
        link->SetVisited(visited);
        if (hover) gui::SendMouse(link, wxEVT_MOTION, wxPoint(2, 2));
        sheet.Cell(link, label, [&](wxDC& dc) { link->DrawLink(dc); });
        link->Destroy();
    };
    linkCell("normal (-1)", CHyperlinkStatic::kUnderlineWhileHovered, false, false);
    linkCell("hover (-1)", CHyperlinkStatic::kUnderlineWhileHovered, true, false);
    linkCell("visited", CHyperlinkStatic::kUnderlineWhileHovered, false, true);
    linkCell("always (1)", CHyperlinkStatic::kUnderlineAlways, false, false);
    linkCell("never, hover (0)", CHyperlinkStatic::kUnderlineNever, true, false);

    sheet.Row("Size meter 0..4500 MB: 0, 45, 2250, 4500");
    for (int position : {0, 45, 2250, 4500}) {
        // Four meters side by side would end at 10 + 3 * 346 + 330 = 1378, past the sheet's width
        // of 1120. The last two go on a new row, where the upright one follows at x = 702.
        if (position == 2250) sheet.Row("Size meter 0..4500 MB: 2250, 4500; upright, 60 of 100");
        auto* meter = new CSizeMeter(frame, wxID_ANY, wxDefaultPosition, wxSize(330, 32));
        meter->SetRange32(0, 4500);
        meter->SetPos(position);
        meter->SetBarColor(0xFF00FF00);
        meter->SetEmptyColor(0xFF008000);
        sheet.Cell(meter, wxString::Format("%d MB", position), [&](wxDC& dc) { meter->DrawMeter(dc); });
    }
    auto* upright = new CSizeMeter(frame, wxID_ANY, wxDefaultPosition, wxSize(40, 90), wxGA_VERTICAL);
    // No range is set here, so 60 counts against the meter's default one.
    upright->SetPos(60);
    upright->SetShowText(false);
    sheet.Cell(upright, "upright 60 %", [&](wxDC& dc) { upright->DrawMeter(dc); });
    sys::SetProgramFolderForTesting("");

    const std::string path = sys::JoinPath(gui::OutputFolder(), "control_states.png");
    EXPECT_TRUE(sheet.Save(path)) << path;
}
