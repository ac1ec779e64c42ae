// The program's message box is as wide as its caption needs, and the window tests' check of
// cut texts refuses what does not fit and passes what does.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include "platform/ui/ui.h"
#include "platform/ui/wx/message_box_dialog.h"
#include "platform/ui/wx/wx_user_interface.h"
#include "support/gui/gui_support.h"

namespace {

// Once a box of ours is up and laid out, notes whether its caption fits its width, then
// answers it with OK; every few milliseconds while it lives.
class MeasureEveryBox final {
public:
    // What one box showed: its caption, and the check's complaint about it, which is empty when
    // the caption fits.
    struct Seen {
        std::string caption;
        std::string cut;
    };
    MeasureEveryBox() {
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            // The box is found among the top-level windows because MessageBox hands out no pointer
            // to it. Only a box in its modal loop is taken, as EndModal requires one.
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* box = dynamic_cast<ui::MessageBoxDialog*>(window); box && box->IsModal()) {
                    // Noted before EndModal, while the box still has the width it was shown with.
                    seen.push_back({box->GetTitle().utf8_string(), gui::CaptionCut(box)});
                    box->EndModal(wxID_OK);
                }
        });
        m_timer.Start(50);
    }
    std::vector<Seen> seen;

private:
    wxTimer m_timer;
};

}  // namespace

TEST(WxMessageBox, IsAtLeastAsWideAsItsCaptionNeedsWhateverItsText) {
    // The second argument is the title used when a call gives no caption of its own.
    ui::WxUserInterface boxes(nullptr, "Slideshow Studio");
    const std::pair<const char*, const char*> cases[] = {
        {"STOPED!", ""},
        {"Rotate successful!", ""},
        {"OK", "Information"},
        {"", "A caption as long as a sentence that a person would still read whole"},
    };
    for (const auto& [text, caption] : cases) {
        SCOPED_TRACE(text);
        // Must exist before the call below, which returns only once the timer has answered the
        // box.
        MeasureEveryBox measure;
        EXPECT_EQ(boxes.MessageBox(text, caption, ui::kOk | ui::kIconInformation), ui::kResultOk);
        // Exactly one entry: a box that has been ended is no longer modal, so a later tick passes
        // over it.
        ASSERT_EQ(measure.seen.size(), 1u) << "no box of ours came up";
        EXPECT_EQ(measure.seen[0].caption, *caption ? caption : "Slideshow Studio");
        EXPECT_EQ(measure.seen[0].cut, "");
    }
}

TEST(WindowTestLayoutCheck, RefusesACutLabelListEntryOrCaptionAndPassesWhatFits) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "S", wxPoint(0, 0), wxSize(400, 200));
    // The fixed 40-pixel width holds because wxST_NO_AUTORESIZE keeps the label from growing to
    // its text.
    auto* label = new wxStaticText(frame, wxID_ANY, "Free space on a long folder name", wxPoint(5, 5),
                                   wxSize(40, 20), wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_MIDDLE);
    // At 40 pixels even the entry "Short" does not fit, so both entries are reported, not just the
    // long one.
    auto* list = new wxChoice(frame, wxID_ANY, wxPoint(5, 40), wxSize(40, -1));
    list->Append("Short");
    list->Append("Super Video CD NTSC 480x480 (MPEG-2, 29.97 frames/s)");
    frame->Show();
    gui::PumpUntilIdle();
    const std::vector<std::string> cut = gui::TextsThatDoNotFit(frame);
    // One label and two list entries; an assertion, since the lines below index into the result.
    ASSERT_EQ(cut.size(), 3u);
    // A search for the prefix that may match only at position 0; the widths that follow depend on
    // the font and are not compared.
    EXPECT_EQ(cut[0].rfind("Free space on a long folder name: needs ", 0), 0u) << cut[0];
    EXPECT_EQ(cut[1].rfind("Short: needs ", 0), 0u) << cut[1];
    EXPECT_EQ(cut[2].rfind("Super Video CD NTSC", 0), 0u) << cut[2];

    frame->SetTitle("A caption far wider than a window of a hundred pixels");
    frame->SetSize(100, 200);
    gui::PumpUntilIdle();
    EXPECT_NE(gui::CaptionCut(frame), "");

    // Now each control gets the room its text asks for, and the same two checks must find nothing.
    label->SetSize(label->GetTextExtent(label->GetLabel()).GetWidth() + 4, 20);
    list->SetSize(list->GetBestSize().GetWidth(), -1);
    frame->SetTitle("S");
    frame->SetSize(400, 200);
    gui::PumpUntilIdle();
    EXPECT_EQ(gui::TextsThatDoNotFit(frame), std::vector<std::string>{});
    EXPECT_EQ(gui::CaptionCut(frame), "");
    // Destroy only queues a top-level window for deletion; the pump afterwards gives wx the chance
    // to carry it out.
    frame->Destroy();
    gui::Pump();
}
