/*
 * Checks the layout and colour rules behind an image button: which image or icon a state shows,
 * where image and caption land, and how shifted, grey and darker colours are computed. The tests
 * feed plain values to free functions and compare exact integers, so they need no window and share
 * no state. The expected numbers fix the direction of rounding as well as the formula.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "controls/image_button_layout.h"

using namespace image_button;
using draw::IPoint;
using draw::IRect;
using draw::ISize;

namespace {

// The channels are not masked, so each must stay within 0 to 255 or it spills into its neighbour.
// Leaving out alpha gives an opaque colour.
constexpr std::uint32_t Argb(std::uint32_t red, std::uint32_t green, std::uint32_t blue,
                             std::uint32_t alpha = 0xFF) {
    return alpha << 24 | red << 16 | green << 8 | blue;
}

}  // namespace

TEST(ImageChoice, FollowsStateAndTheImagesGiven) {
    struct Case {
        bool normal, pressedImage, pressed, hovering;
        // Index of the expected image: 0 is the hover image, 1 the normal one, 2 the pressed one.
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
    // Without the first image the answer is -1, even though the other two are given.
    EXPECT_EQ(ChooseImage(false, true, true, false, false), -1);
}

TEST(ImageChoice, IconsRestOnTheSecondOnlyWhenIdle) {
    // Index 1 needs the first flag set and both others clear; any other combination here falls
    // back to 0.
    EXPECT_EQ(ChooseIcon(true, false, false), 1);
    EXPECT_EQ(ChooseIcon(true, true, false), 0);
    EXPECT_EQ(ChooseIcon(true, false, true), 0);
    EXPECT_EQ(ChooseIcon(false, false, false), 0);
}

TEST(ImagePlacement, PlacesTheImageAndMovesTheCaptionOutOfItsWay) {
    const IRect item{0, 0, 100, 40};
    const ISize image{20, 10};
    const IPoint margin{3, 3};
    struct Case {
        int placement;
        bool caption;
        IRect image, caption_;
    };
    // With a caption, kImageLeft puts the image at the margin, x = 3, and starts the caption at 3
    // + 20 = 23, leaving 100 - 23 = 77. kImageAbove lowers the caption by the image height 10
    // alone, without the margin. kImageRight gives x = 100 - 20 - 3 = 77 and a caption from 3 to
    // 77. Without a caption the image is centred at (100 - 20) / 2 = 40, but kImageRight keeps y
    // at 0.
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
    EXPECT_EQ((IPoint{odd.image.x, odd.image.y}), (IPoint{3, 2}));
    // (10 - 13) / 2 is -1.5 and becomes -1; rounding down would give -2.
    ImageLayout big = PlaceImage(kImageLeft, {0, 0, 10, 10}, {13, 13}, false, {3, 3}, 10, false, {1, 1});
    EXPECT_EQ((IPoint{big.image.x, big.image.y}), (IPoint{-1, -1}));
    // The offset is added after centring: 3 + 0 and 2 + 2.
    ImageLayout pressed = PlaceImage(kImageLeft, {0, 0, 27, 15}, {20, 10}, false, {3, 3}, 27, true, {0, 2});
    EXPECT_EQ((IPoint{pressed.image.x, pressed.image.y}), (IPoint{3, 4}));
}

TEST(CaptionPlacement, APressedTextButtonShiftsByOneOneAPictureButtonNot) {
    const IRect caption{0, 0, 60, 20};
    const ISize text{30, 10};
    const IRect resting = PlaceCaption(caption, text, false, {1, 1});
    EXPECT_EQ(resting, (IRect{15, 5, 30, 10}));
    // A text button keeps the pressed offset 1, 1; a picture button's setter makes it 0, 0.
    EXPECT_EQ(PlaceCaption(caption, text, true, {1, 1}), (IRect{16, 6, 30, 10}));
    EXPECT_EQ(PlaceCaption(caption, text, true, {0, 0}), resting);
}

TEST(StateColourShift, StaysInsideTheChannelRange) {
    // The shift is cut for all channels to what the tightest one allows, which keeps their
    // differences: 200 has room for 55, so 80 becomes 55 everywhere.
    EXPECT_EQ(ShiftShade(Argb(100, 200, 50), 80), Argb(155, 255, 105));
    EXPECT_EQ(ShiftShade(Argb(100, 200, 50), -80), Argb(50, 150, 0));
    EXPECT_EQ(ShiftShade(Argb(10, 20, 30, 0x80), 5), Argb(15, 25, 35, 0x80));
    // Red is already at 255, so the shift shrinks to 0 and no channel moves.
    EXPECT_EQ(ShiftShade(Argb(255, 0, 9), 40), Argb(255, 0, 9));
}

TEST(GreyAndDarkerCopies, KeepTheKeyColourAndTruncate) {
    EXPECT_EQ(GreyLevel(255, 255, 255), 255);
    EXPECT_EQ(GreyLevel(255, 0, 0), 76);  // 76.245
    EXPECT_EQ(GreyLevel(0, 0, 255), 29);  // 29.07
    EXPECT_EQ(DarkerChannel(255), 191);
    EXPECT_EQ(DarkerChannel(3), 2);

    // Two pixels: the magenta key and an orange-brown one.
    const std::vector<std::uint8_t> image = {255, 0, 255, 200, 100, 40};
    // Pixels of a key colour must stay unchanged; greyed like the rest, magenta would become 76 +
    // 29 = 105.
    const std::uint32_t key[] = {0xFF00FF};
    std::vector<std::uint8_t> grey = image;
    MakeGreyPixels(grey, key);
    EXPECT_EQ(grey[0], 255);
    EXPECT_EQ(grey[1], 0);
    EXPECT_EQ(grey[3], 123);  // 59.8 + 58.7 + 4.56
    EXPECT_EQ(grey[5], 123);
    std::vector<std::uint8_t> darker = image;
    MakeDarkerPixels(darker, key);
    EXPECT_EQ(darker[2], 255);
    EXPECT_EQ(darker[3], 150);
    EXPECT_EQ(darker[4], 75);
    EXPECT_EQ(darker[5], 30);
}
