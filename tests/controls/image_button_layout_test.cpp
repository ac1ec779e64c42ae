#include <gtest/gtest.h>

#include <wx/image.h>

#include "controls/image_button_layout.h"

using namespace image_button;

TEST(ImageChoice, FollowsStateAndTheImagesGiven) {
    struct Case {
        bool normal, pressedImage, pressed, hovering;
        int shown;
    };
    const Case cases[] = {
        // three images: pressed wins over hovering, hovering shows the hover image
        {true, true, false, false, 1},
        {true, true, false, true, 0},
        {true, true, true, false, 2},
        {true, true, true, true, 2},
        // two images: pressed and hovering both show the hover image
        {true, false, false, false, 1},
        {true, false, true, false, 0},
        {true, false, false, true, 0},
        // one image: always the hover image, also when a pressed image exists but is not pressed
        {false, false, false, false, 0},
        {false, false, true, true, 0},
        {false, true, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "normal " << c.normal << " pressedImage " << c.pressedImage
                                        << " pressed " << c.pressed << " hovering " << c.hovering);
        EXPECT_EQ(ChooseImage(true, c.normal, c.pressedImage, c.pressed, c.hovering), c.shown);
    }
    EXPECT_EQ(ChooseImage(false, true, true, false, false), -1);
}

TEST(ImageChoice, IconsRestOnTheSecondOnlyWhenIdle) {
    EXPECT_EQ(ChooseIcon(true, false, false), 1);
    EXPECT_EQ(ChooseIcon(true, true, false), 0);
    EXPECT_EQ(ChooseIcon(true, false, true), 0);
    EXPECT_EQ(ChooseIcon(false, false, false), 0);
}

TEST(ImagePlacement, PlacesTheImageAndMovesTheCaptionOutOfItsWay) {
    const wxRect item(0, 0, 100, 40);
    const wxSize image(20, 10);
    const wxPoint margin(3, 3);
    struct Case {
        int placement;
        bool caption;
        wxRect image, caption_;
    };
    const Case cases[] = {
        {kImageLeft, true, {3, 15, 20, 10}, {23, 0, 77, 40}},
        {kImageLeft, false, {40, 15, 20, 10}, {0, 0, 100, 40}},
        {kImageAbove, true, {40, 3, 20, 10}, {0, 10, 100, 30}},
        {kImageAbove, false, {40, 15, 20, 10}, {0, 0, 100, 40}},
        {kImageRight, true, {77, 15, 20, 10}, {3, 0, 74, 40}},
        {kImageRight, false, {40, 0, 20, 10}, {0, 0, 100, 40}},
        {kImageTopLeft, true, {0, 0, 20, 10}, {0, 0, 100, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "placement " << c.placement << " caption " << c.caption);
        ImageLayout layout =
            PlaceImage(c.placement, item, image, c.caption, margin, item.width, false, {1, 1});
        EXPECT_EQ(layout.image, c.image);
        EXPECT_EQ(layout.caption, c.caption_);
    }
}

TEST(ImagePlacement, CentringRoundsTowardZeroAndPressingShiftsTheImage) {
    // 7 spare pixels across, 5 down: 3 and 2; an image larger than the button goes negative by halves.
    ImageLayout odd = PlaceImage(kImageLeft, {0, 0, 27, 15}, {20, 10}, false, {3, 3}, 27, false, {1, 1});
    EXPECT_EQ(odd.image.GetTopLeft(), wxPoint(3, 2));
    ImageLayout big = PlaceImage(kImageLeft, {0, 0, 10, 10}, {13, 13}, false, {3, 3}, 10, false, {1, 1});
    EXPECT_EQ(big.image.GetTopLeft(), wxPoint(-1, -1));
    ImageLayout pressed = PlaceImage(kImageLeft, {0, 0, 27, 15}, {20, 10}, false, {3, 3}, 27, true, {0, 2});
    EXPECT_EQ(pressed.image.GetTopLeft(), wxPoint(3, 4));
}

TEST(CaptionPlacement, APressedTextButtonShiftsByOneOneAPictureButtonNot) {
    const wxRect caption(0, 0, 60, 20);
    const wxSize text(30, 10);
    const wxRect resting = PlaceCaption(caption, text, false, {1, 1});
    EXPECT_EQ(resting, wxRect(15, 5, 30, 10));
    // A text button keeps the pressed offset 1, 1; a picture button's setter makes it 0, 0.
    EXPECT_EQ(PlaceCaption(caption, text, true, {1, 1}), wxRect(16, 6, 30, 10));
    EXPECT_EQ(PlaceCaption(caption, text, true, {0, 0}), resting);
}

TEST(StateColourShift, StaysInsideTheChannelRange) {
    EXPECT_EQ(ShiftShade(wxColour(100, 200, 50), 80), wxColour(155, 255, 105));
    EXPECT_EQ(ShiftShade(wxColour(100, 200, 50), -80), wxColour(50, 150, 0));
    EXPECT_EQ(ShiftShade(wxColour(10, 20, 30), 5), wxColour(15, 25, 35));
    EXPECT_EQ(ShiftShade(wxColour(255, 0, 9), 40), wxColour(255, 0, 9));
}

TEST(GreyAndDarkerCopies, KeepTheKeyColourAndTruncate) {
    EXPECT_EQ(GreyLevel(255, 255, 255), 255);
    EXPECT_EQ(GreyLevel(255, 0, 0), 76);  // 76.245
    EXPECT_EQ(GreyLevel(0, 0, 255), 29);  // 29.07
    EXPECT_EQ(DarkerChannel(255), 191);
    EXPECT_EQ(DarkerChannel(3), 2);

    wxImage image(2, 1);
    image.SetRGB(0, 0, 255, 0, 255);
    image.SetRGB(1, 0, 200, 100, 40);
    wxImage grey = image.Copy();
    MakeGreyImage(grey, wxColour(255, 0, 255));
    EXPECT_EQ(grey.GetRed(0, 0), 255);
    EXPECT_EQ(grey.GetGreen(0, 0), 0);
    EXPECT_EQ(grey.GetRed(1, 0), 123);  // 59.8 + 58.7 + 4.56
    EXPECT_EQ(grey.GetBlue(1, 0), 123);
    wxImage darker = image.Copy();
    MakeDarkerImage(darker, wxColour(255, 0, 255));
    EXPECT_EQ(darker.GetBlue(0, 0), 255);
    EXPECT_EQ(darker.GetRed(1, 0), 150);
    EXPECT_EQ(darker.GetGreen(1, 0), 75);
    EXPECT_EQ(darker.GetBlue(1, 0), 30);
}
