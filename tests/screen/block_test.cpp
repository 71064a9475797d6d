// Pixel blocks: the planar format byte for byte, a capture and placement round trip, the five
// placement modes over hand-checked pixels, and the calls that are refused.
#include "screen/Draw.h"
#include "support/refusal.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace wormfall {
namespace {

// Pixels lie row by row, so with 640 columns (40, 50) is index 50 * 640 + 40 = 32040. The
// coordinates are not checked and must be on the screen.
void setPixel(Screen& screen, int x, int y, int colour) {
    screen.pixels[static_cast<std::size_t>(y * screenWidth + x)] =
        static_cast<std::uint8_t>(colour);
}

TEST(Block, CaptureWritesThePlanarFormatByteForByte) {
    auto screen = std::make_unique<Screen>();
    // 9 x 2 at (40, 50): two bytes per plane, the second holding only pixel 8.
    setPixel(*screen, 40, 50, 15);
    // Colour 5 is binary 0101, so pixel 8 of the row sets the second byte of planes 0 and 2 and
    // leaves it 0 in planes 1 and 3.
    setPixel(*screen, 48, 50, 5);
    // Colours 1, 2, 4 and 8 light one plane each, in neighbouring columns. The bytes 0x80, 0x40,
    // 0x20, 0x10 thus pin down both the order of the planes and that the leftmost pixel is the
    // highest bit.
    setPixel(*screen, 40, 51, 1);
    setPixel(*screen, 41, 51, 2);
    setPixel(*screen, 42, 51, 4);
    setPixel(*screen, 43, 51, 8);
    setPixel(*screen, 49, 50, 15); // just outside the block
    const std::vector<std::uint8_t> expected = {
        9,    0,    2,    0,                             // width, height
        0x80, 0x80, 0x80, 0x00, 0x80, 0x80, 0x80, 0x00,  // row 0, planes 0..3
        0x80, 0x00, 0x40, 0x00, 0x20, 0x00, 0x10, 0x00}; // row 1
    // 4 header bytes and 2 rows of 4 planes with 2 bytes each make 20.
    ASSERT_EQ(blockBytes(9, 2), expected.size());

    // The corners in either order give the same block; bytes past it stay as they were.
    for (const bool reversed : {false, true}) {
        // Three extra bytes, at 20 to 22, show a write past the block's end.
        std::vector<std::uint8_t> store(expected.size() + 3, 0xAA);
        if (reversed)
            captureBlock(*screen, 48, 51, 40, 50, store);
        else
            captureBlock(*screen, 40, 50, 48, 51, store);
        EXPECT_EQ(std::vector<std::uint8_t>(store.begin(), store.begin() + 20), expected);
        EXPECT_EQ(store[20], 0xAA);
        EXPECT_EQ(store[22], 0xAA);
        // The cursor ends on the second corner as passed, not on the lower right one.
        EXPECT_EQ(screen->graphicsCursor, reversed ? (Point{40, 50}) : (Point{48, 51}));
    }

    // Widths above 255 use the high byte of the header.
    std::vector<std::uint8_t> wide(blockBytes(300, 1));
    captureBlock(*screen, 0, 0, 299, 0, wide);
    // 300 is 0x012C, stored low byte first.
    EXPECT_EQ(wide[0], 0x2C);
    EXPECT_EQ(wide[1], 0x01);
    EXPECT_EQ(wide[2], 1);
    EXPECT_EQ(wide[3], 0);
}

TEST(Block, CaptureAndCopyPlaceTheSamePixelsElsewhere) {
    auto screen = std::make_unique<Screen>();
    // The colour moves by 7 per column and 3 per row, modulo 16, so a block placed one pixel off
    // cannot match: (300, 200) holds 12 and (301, 200) holds 3.
    for (int y = 200; y <= 236; ++y)
        for (int x = 300; x <= 320; ++x)
            setPixel(*screen, x, y, (x * 7 + y * 3) % 16);
    // 21 columns take 3 bytes per plane and leave 3 bits unused, so the width is not a whole
    // number of bytes.
    std::vector<std::uint8_t> store(blockBytes(21, 37));
    captureBlock(*screen, 320, 236, 300, 200, store);

    auto target = std::make_unique<Screen>();
    target->pixels.fill(6);                              // a copy replaces background pixels too
    putBlock(*target, 619, 443, store, BlockMode::copy); // ends on the last column and row
    for (int y = 0; y < screenHeight; ++y)
        for (int x = 0; x < screenWidth; ++x) {
            // Lower bounds are enough, since 619 + 21 = 640 and 443 + 37 = 480 end the block
            // exactly at the screen's edges.
            const bool inBlock = x >= 619 && y >= 443;
            // The block moved by 619 - 300 = 319 columns and 443 - 200 = 243 rows.
            const int want = inBlock ? pixelAt(*screen, x - 319, y - 243) : 6;
            ASSERT_EQ(pixelAt(*target, x, y), want) << x << "," << y;
        }
    EXPECT_EQ(target->graphicsCursor, (Point{619, 443}));
}

// The stored bytes read downwards: the top bits of 0x30, 0xB0, 0x20, 0xA0 are 0, 1, 0, 1 for
// planes 0 to 3, so the first pixel is 2 + 8 = 10.
TEST(Block, PutCombinesStoredAndScreenPixelsByMode) {
    // A 4 x 1 block holding 10, 0, 15, 3, written out by hand: planes 0..3 of the row.
    const std::vector<std::uint8_t> store = {4, 0, 1, 0, 0x30, 0xB0, 0x20, 0xA0};
    const int screenBefore[4] = {12, 7, 5, 3};
    struct Case {
        BlockMode mode;
        int after[4];
    };
    // For the first pixel, 10 meets 12 on the screen: or gives 14, and 8, xor 6, copy 10, and the
    // inverted copy 15 - 10 = 5.
    const Case cases[] = {
        {BlockMode::orWith, {14, 7, 15, 3}},       {BlockMode::andWith, {8, 0, 5, 3}},
        {BlockMode::invertedCopy, {5, 15, 0, 12}}, {BlockMode::copy, {10, 0, 15, 3}},
        {BlockMode::xorWith, {6, 7, 10, 0}},
    };
    for (const Case& c : cases) {
        auto screen = std::make_unique<Screen>();
        for (int i = 0; i < 4; ++i)
            setPixel(*screen, 10 + i, 20, screenBefore[i]);
        // Four pixels fill only half of each stored byte. This neighbour would change if the
        // unused bits were drawn too, to 0 by a copy or to 15 by an inverted copy.
        setPixel(*screen, 14, 20, 9);
        putBlock(*screen, 10, 20, store, c.mode);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(pixelAt(*screen, 10 + i, 20), c.after[i])
                << "mode " << static_cast<int>(c.mode) << " pixel " << i;
        EXPECT_EQ(pixelAt(*screen, 14, 20), 9) << "mode " << static_cast<int>(c.mode);
        EXPECT_EQ(pixelAt(*screen, 9, 20), 0) << "mode " << static_cast<int>(c.mode);
    }
}

TEST(Block, RefusedCallsFailWithIllegalFunctionCallAndLeaveTheScreen) {
    auto source = std::make_unique<Screen>();
    setPixel(*source, 5, 5, 11);
    std::vector<std::uint8_t> block(blockBytes(21, 37));
    captureBlock(*source, 0, 0, 20, 36, block);
    // Separate stores, each wrong in one way: a byte too small to capture into, cut inside the
    // 4-byte header, and with a whole header that promises one byte more than follows.
    std::vector<std::uint8_t> oneShort(block.size() - 1);
    const std::vector<std::uint8_t> headerOnly(block.begin(), block.begin() + 3);
    const std::vector<std::uint8_t> shortBlock(block.begin(), block.end() - 1);

    struct Case {
        const char* what;
        const char* where;
        std::function<void(Screen&)> call;
    };
    // The positions miss by a single pixel: column 640 is one past the last, 620 + 21 = 641 and
    // 444 + 37 = 481.
    const Case cases[] = {
        {"store one byte short", "captureBlock",
         [&](Screen& s) { captureBlock(s, 0, 0, 20, 36, oneShort); }},
        {"corner right of the screen", "captureBlock",
         [&](Screen& s) { captureBlock(s, 620, 0, 640, 36, block); }},
        {"corner above the screen", "captureBlock",
         [&](Screen& s) { captureBlock(s, 0, -1, 20, 35, block); }},
        {"store shorter than its header", "putBlock",
         [&](Screen& s) { putBlock(s, 0, 0, headerOnly, BlockMode::copy); }},
        {"store shorter than its block", "putBlock",
         [&](Screen& s) { putBlock(s, 0, 0, shortBlock, BlockMode::copy); }},
        {"one column past the right edge", "putBlock",
         [&](Screen& s) { putBlock(s, 620, 0, block, BlockMode::copy); }},
        {"one row past the bottom", "putBlock",
         [&](Screen& s) { putBlock(s, 0, 444, block, BlockMode::copy); }},
        {"left of the screen", "putBlock",
         [&](Screen& s) { putBlock(s, -1, 0, block, BlockMode::copy); }},
        {"mode 5", "putBlock",
         [&](Screen& s) { putBlock(s, 0, 0, block, static_cast<BlockMode>(5)); }},
        {"mode -1", "putBlock",
         [&](Screen& s) { putBlock(s, 0, 0, block, static_cast<BlockMode>(-1)); }},
    };
    for (const Case& c : cases) {
        auto target = std::make_unique<Screen>();
        // Colour 2 occurs nowhere in the block, which holds 11 and background, so even a partly
        // drawn block would show in the comparison with the pixels before the call.
        target->pixels.fill(2);
        const auto before = target->pixels;
        const auto failure = refusalOf([&] { c.call(*target); });
        // Stops the whole test, as the checks below read the failure and need one to be there.
        ASSERT_TRUE(failure) << c.what << ": not refused";
        EXPECT_EQ(failure->message, "Illegal function call") << c.what;
        EXPECT_EQ(failure->where, c.where) << c.what;
        EXPECT_TRUE(target->pixels == before) << c.what;
    }
}

} // namespace
} // namespace wormfall
