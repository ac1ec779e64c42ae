// The detail list on a test frame: its columns and widths, the rows' texts and icons, and
// moving rows; a screenshot goes to build/screenshots.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <wx/settings.h>

#include "app/pages/picture_detail_list.h"
#include "app/slideshow/picture_detail_text.h"
#include "controls/wx_text.h"
#include "platform/sys/paths.h"
#include "slideshow_fixtures.h"
#include "support/gui/gui_support.h"

namespace {

// Each test gets a list that fills a 720 by 240 client area, with its columns made and no rows
// yet. The frame is its parent window and destroys it, so the pointer is not deleted here.
class PictureDetailListTest : public gui::FrameTest {
protected:
    void SetUp() override {
        gui::FrameTest::SetUp();
        sys::SetProgramFolderForTesting(SLIDESHOW_PROGRAM_DIR);
        frame->SetClientSize(720, 240);
        list = new CPictureDetailList(frame, CPictureDetailList::kControlId, wxPoint(0, 0), wxSize(720, 240));
        list->InitColumns();
    }
    void TearDown() override {
        sys::SetProgramFolderForTesting("");
        gui::FrameTest::TearDown();
    }
    // The first column from the top row to the bottom one, with a blank after every name, the last
    // included; the expected strings must end with that blank too.
    std::string Names() const {
        std::string names;
        for (int r = 0; r < list->GetItemCount(); ++r) names += list->GetCellText(r, 0) + " ";
        return names;
    }

    CPictureDetailList* list = nullptr;
};

}  // namespace

TEST_F(PictureDetailListTest, SevenColumnsTakeTheirSharesOfTheWidthBesideAScrollBar) {
    ASSERT_EQ(list->GetColumnCount(), 7);
    // The 720 must stay the list width given in SetUp. With a scroll bar of 15 pixels, for
    // example, 703 would remain, as UsableWidth takes off 2 more.
    const int usable = picture_details::UsableWidth(720, wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, list));
    const auto widths = picture_details::ColumnWidths(usable, list->TimeTextWidth());
    for (int c = 0; c < 7; ++c) {
        SCOPED_TRACE(c);
        wxListItem column;
        // The mask tells GetColumn which fields to fill in, so the header text has to be asked for
        // here and the alignment further down.
        column.SetMask(wxLIST_MASK_TEXT);
        list->GetColumn(c, column);
        EXPECT_EQ(FromWx(column.GetText()), picture_details::kHeaders[static_cast<std::size_t>(c)]);
        EXPECT_EQ(list->GetColumnWidth(c), widths[static_cast<std::size_t>(c)]);
    }
    wxListItem time;
    time.SetMask(wxLIST_MASK_FORMAT);
    list->GetColumn(2, time);
    EXPECT_EQ(time.GetAlign(), wxLIST_FORMAT_RIGHT);
}

TEST_F(PictureDetailListTest, FillWritesEachPicturesRowWithItsIcon) {
    slideshow_test::PictureSlideshow show(3);
    EXPECT_EQ(list->Fill(&show.slideshow), 3);
    ASSERT_EQ(list->GetItemCount(), 3);
    const auto pictures = show.Pictures();
    for (int r = 0; r < 3; ++r) {
        SCOPED_TRACE(r);
        const auto texts = picture_details::RowTexts(*pictures[static_cast<std::size_t>(r)]);
        for (int c = 0; c < 7; ++c)
            EXPECT_EQ(list->GetCellText(r, c), texts[static_cast<std::size_t>(c)]) << c;
        EXPECT_EQ(list->GetCellText(r, 4), "2sec.");
        // The whole time is shown, not only its month.
        EXPECT_LE(list->GetTextExtent(ToWx(texts[2])).GetWidth() + 12, list->GetColumnWidth(2)) << texts[2];
        EXPECT_EQ(list->GetItemImage(r), 0);
    }
    // Rows 0 to 2 exist; asking for the image of row 7 answers 0 instead of failing.
    EXPECT_EQ(list->GetItemImage(7), 0);
    // A null slideshow counts as one without pictures: the rows of the earlier fill go and 0 is
    // returned.
    EXPECT_EQ(list->Fill(nullptr), 0);
    EXPECT_EQ(list->GetItemCount(), 0);

    // The rows have to come back for the screenshot. Refresh only marks the list for painting,
    // Update paints it, and the pump lets pending events run before the screen is read.
    list->Fill(&show.slideshow);
    list->Refresh();
    list->Update();
    gui::Pump(300);
    std::filesystem::create_directories(SLIDESHOW_SCREENSHOT_DIR);
    gui::GrabScreen(list->GetScreenRect())
        .SaveFile(ToWx(std::string(SLIDESHOW_SCREENSHOT_DIR) + "/picture_detail_list.png"),
                  wxBITMAP_TYPE_PNG);
    list->Clear();
    EXPECT_EQ(list->GetItemCount(), 0);
}

TEST_F(PictureDetailListTest, RowsMoveUpAndDownButNotPastTheEnds) {
    slideshow_test::PictureSlideshow show(4);
    list->Fill(&show.slideshow);
    const std::string start = "pic0.jpg pic1.jpg pic2.jpg pic3.jpg ";
    list->MoveItemUp(0);
    EXPECT_EQ(Names(), start);
    list->MoveItemDown(3);
    EXPECT_EQ(Names(), start);
    // Row 9 does not exist and a move from 2 to 2 goes nowhere; both leave the order alone.
    list->MoveItem(9, 0);
    list->MoveItem(2, 2);
    EXPECT_EQ(Names(), start);
    // Down from 0 swaps pic0 and pic1, and up from 3 then swaps pic3 and pic2, so row 2 holds pic3
    // when its texts are read below.
    list->MoveItemDown(0);
    EXPECT_EQ(Names(), "pic1.jpg pic0.jpg pic2.jpg pic3.jpg ");
    list->MoveItemUp(3);
    EXPECT_EQ(Names(), "pic1.jpg pic0.jpg pic3.jpg pic2.jpg ");
    // A moved row keeps its texts and its icon.
    EXPECT_EQ(list->GetCellText(2, 4), "2sec.");
    EXPECT_EQ(list->GetItemImage(2), 0);
}
