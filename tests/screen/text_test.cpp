// Text and screen mode: glyph cells, wrapping, scrolling, the text colour, and the state that
// setGraphicsMode and clearScreen leave.
#include <gtest/gtest.h>

#include <bit>
#include <string>

#include "platform/memory/MemoryPlatform.h"
#include "screen/Services.h"
#include "screen/font.h"
#include "support/refusal.h"

namespace wormfall {
namespace {

// Thirty characters, so printed from column 1 it fits on one row of 80 and the wrapping rules play
// no part.
constexpr const char* credit = "Sia programa parase Quorvintas";

// Empty when the cell at (row, column) shows the glyph of `code` in `colour` on 0; otherwise
// the first pixel that differs.
std::string cellDiff(const Screen& screen, int row, int column, unsigned char code, int colour) {
    // Background pixels are compared as well as lit ones, so a cell that leaves an old pixel
    // standing fails too. Stopping at the first difference keeps a failure message to one line.
    for (int y = 0; y < cellHeight; ++y)
        for (int x = 0; x < cellWidth; ++x) {
            // The top bit of a font byte is the leftmost pixel: 0x80 >> 0 tests x = 0 and 0x80 >>
            // 7 tests x = 7.
            const int want = (vgaFont[code][y] & (0x80 >> x)) != 0 ? colour : 0;
            // Text rows and columns count from 1, pixels from 0: cell (2, 3) starts at pixel x =
            // 16, y = 16.
            const int px = (column - 1) * cellWidth + x;
            const int py = (row - 1) * cellHeight + y;
            if (pixelAt(screen, px, py) != want)
                return "cell " + std::to_string(row) + "," + std::to_string(column) + " pixel " +
                       std::to_string(x) + "," + std::to_string(y) + " is " +
                       std::to_string(pixelAt(screen, px, py)) + ", not " + std::to_string(want);
        }
    return {};
}

// Counts pixels that are not 0, whatever their colour, so text painted in colour 0 would add
// nothing.
int litCount(const Screen& screen) {
    int n = 0;
    for (const auto p : screen.pixels)
        n += p != 0 ? 1 : 0;
    return n;
}

// The number of pixels the text lights when each glyph lands in a cell of its own on black.
// Compared with litCount, it shows that nothing was drawn outside the expected cells. The cast to
// unsigned char keeps codes above 127 from becoming negative indexes where char is signed.
int glyphBits(std::string_view text) {
    int n = 0;
    for (const char ch : text)
        for (const auto bits : vgaFont[static_cast<unsigned char>(ch)])
            n += std::popcount(static_cast<unsigned>(bits));
    return n;
}

// Neighbouring letters differ, and since 80 % 26 is 2 a second full row starts with C, not A, so
// text shifted by a cell or a row shows up.
std::string letters(int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += static_cast<char>('A' + i % 26);
    return text;
}

TEST(Text, CreditLineInRedAtTheTopLeft) {
    Services sv;
    setGraphicsMode(sv);
    setTextColour(sv.screen, 4);
    printLine(sv.screen, credit);
    const std::string text = credit;
    for (std::size_t i = 0; i < text.size(); ++i)
        EXPECT_EQ(
            cellDiff(sv.screen, 1, static_cast<int>(i) + 1, static_cast<unsigned char>(text[i]), 4),
            "")
            << "character " << i;
    // Nothing else is drawn, and the glyphs are not blank.
    EXPECT_EQ(litCount(sv.screen), glyphBits(text));
    // Guards the checks above: with an empty font every cell would match and both counts would be
    // 0.
    EXPECT_GT(litCount(sv.screen), 300);
    EXPECT_EQ(sv.screen.textRow, 2);
    EXPECT_EQ(sv.screen.textColumn, 1);
}

// The screen starts in colour 7 so that untouched pixels can be told from painted background: the
// space must turn its box to 0, while the pixels just right of the third cell and just below the
// first stay 7.
TEST(Text, CellsPaintTheirWholeBoxAndNothingBeside) {
    Screen screen;
    screen.pixels.fill(7);
    setTextColour(screen, 2);
    printLine(screen, "\xDB \xDB"); // full block, space, full block
    for (int y = 0; y < cellHeight; ++y)
        for (int x = 0; x < 3 * cellWidth; ++x)
            EXPECT_EQ(pixelAt(screen, x, y), x / cellWidth == 1 ? 0 : 2) << x << "," << y;
    EXPECT_EQ(pixelAt(screen, 3 * cellWidth, 0), 7);
    EXPECT_EQ(pixelAt(screen, 0, cellHeight), 7);
}

// From column 75 six cells are left, 75 to 80, so six characters stay and seven move down whole. A
// text longer than a row also starts on a fresh row unless it is already at column 1: 100
// characters from column 40 fill row 6, put 20 on row 7 and leave the cursor on row 8.
TEST(Text, WrapsBeforeATextThatDoesNotFitAndAfterAFullRow) {
    struct Case {
        int column;   // the cursor's column before, on row 5
        int length;   // characters printed
        int firstRow; // where the text starts
        int firstColumn;
        int rowAfter; // the cursor after, always column 1
        const char* what;
    } cases[] = {
        {75, 6, 5, 75, 6, "fills the row exactly: one new row, not two"},
        {75, 7, 6, 1, 7, "one too many: starts on the next row"},
        {1, 80, 5, 1, 6, "a whole row"},
        {1, 81, 5, 1, 7, "a row and one character"},
        {1, 0, 5, 1, 6, "an empty text at column 1"},
        {40, 0, 5, 40, 6, "an empty text in mid row"},
        {40, 100, 6, 1, 8, "a long text from mid row"},
    };
    for (const Case& c : cases) {
        Screen screen;
        screen.textRow = 5;
        screen.textColumn = c.column;
        const std::string text = letters(c.length);
        printLine(screen, text);
        int row = c.firstRow;
        int column = c.firstColumn;
        for (const char ch : text) {
            ASSERT_EQ(cellDiff(screen, row, column, static_cast<unsigned char>(ch), 15), "")
                << c.what;
            // Follows the expected position cell by cell, apart from the cursor that printLine
            // keeps; after column 80 the next character belongs at column 1 one row down.
            if (++column > textColumns) {
                column = 1;
                ++row;
            }
        }
        EXPECT_EQ(litCount(screen), glyphBits(text)) << c.what;
        EXPECT_EQ(screen.textRow, c.rowAfter) << c.what;
        EXPECT_EQ(screen.textColumn, 1) << c.what;
    }
}

// Every pixel row gets its own pattern, so a scroll by anything but 16 rows shows.
struct ScrollFixture : ::testing::Test {
    Screen screen;
    Screen before;
    void SetUp() override {
        // Values run from 1 to 15 and are never 0, so a row cleared by scrolling cannot be
        // mistaken for old content.
        for (int y = 0; y < screenHeight; ++y)
            for (int x = 0; x < screenWidth; ++x)
                screen.pixels[static_cast<std::size_t>(y * screenWidth + x)] =
                    static_cast<std::uint8_t>(1 + (x + 7 * y) % 15);
        before = screen;
        screen.textRow = textRows;
    }
    // The top `textRowsKept` text rows show what was `by` text rows lower before.
    void expectMovedUp(int by, int textRowsKept) {
        // The ASSERT leaves only this helper, so the calling test still goes on to its own checks
        // after a failure.
        for (int y = 0; y < textRowsKept * cellHeight; ++y)
            for (int x = 0; x < screenWidth; ++x)
                ASSERT_EQ(pixelAt(screen, x, y), pixelAt(before, x, y + by * cellHeight))
                    << x << "," << y;
    }
};

// Q is painted on row 30 and the line end then moves it to row 29. The rest of row 29 must still
// hold the old row 30, and the new last row must be 0.
TEST_F(ScrollFixture, EndingALineOnTheLastRowScrollsUpOneRow) {
    printLine(screen, "Q");
    expectMovedUp(1, 28);
    EXPECT_EQ(cellDiff(screen, 29, 1, 'Q', 15), "");
    for (int y = 28 * cellHeight; y < 29 * cellHeight; ++y)
        for (int x = cellWidth; x < screenWidth; ++x)
            ASSERT_EQ(pixelAt(screen, x, y), pixelAt(before, x, y + cellHeight)) << x << "," << y;
    for (int y = 29 * cellHeight; y < screenHeight; ++y)
        for (int x = 0; x < screenWidth; ++x)
            ASSERT_EQ(pixelAt(screen, x, y), 0) << x << "," << y;
    EXPECT_EQ(screen.textRow, textRows);
    EXPECT_EQ(screen.textColumn, 1);
}

// The first 80 letters fill row 30, a scroll makes room for the other 5, and the line end scrolls
// again. The text therefore ends on rows 28 and 29, with everything older two rows higher.
TEST_F(ScrollFixture, ALongTextOnTheLastRowScrollsAsItGoes) {
    const std::string text = letters(85);
    printLine(screen, text);
    expectMovedUp(2, 27);
    for (int i = 0; i < 85; ++i)
        ASSERT_EQ(cellDiff(screen, i < 80 ? 28 : 29, i % 80 + 1,
                           static_cast<unsigned char>(text[static_cast<std::size_t>(i)]), 15),
                  "");
    for (int column = 6; column <= textColumns; ++column)
        ASSERT_EQ(cellDiff(screen, 29, column, ' ', 15), "") << "the new row is cleared";
    for (int column = 1; column <= textColumns; ++column)
        ASSERT_EQ(cellDiff(screen, 30, column, ' ', 15), "");
    EXPECT_EQ(screen.textRow, textRows);
}

// Ten letters do not fit the six cells from column 75, so one scroll comes before the text and one
// after it, which leaves the letters on row 29 from column 1.
TEST_F(ScrollFixture, ATextThatDoesNotFitTheLastRowScrollsFirst) {
    screen.textColumn = 75;
    printLine(screen, "abcdefghij");
    expectMovedUp(2, 27);
    const std::string text = "abcdefghij";
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(cellDiff(screen, 29, i + 1, static_cast<unsigned char>(text[std::size_t(i)]), 15),
                  "");
    EXPECT_EQ(screen.textRow, textRows);
    EXPECT_EQ(screen.textColumn, 1);
}

TEST(Text, TextColourAboveFifteenIsWhiteAndNegativeIsRefused) {
    Screen screen;
    setTextColour(screen, 20);
    EXPECT_EQ(screen.textColour, 15);
    // Colour 0 is set first so that the last check can show that the refused call left the colour
    // alone.
    setTextColour(screen, 0);
    EXPECT_EQ(screen.textColour, 0);
    const auto failure = refusalOf([&] { setTextColour(screen, -1); });
    ASSERT_TRUE(failure) << "a negative colour was taken";
    EXPECT_EQ(failure->message, "Illegal function call");
    EXPECT_EQ(failure->where, "setTextColour");
    EXPECT_EQ(screen.textColour, 0);
}

// Each value differs from what a reset leaves (black, row 1, column 1, colour 15, cursor at
// 320,240), so a field that is not reset is noticed.
void dirty(Screen& screen) {
    screen.pixels.fill(9);
    screen.textRow = 17;
    screen.textColumn = 33;
    screen.textColour = 4;
    screen.graphicsCursor = {-5, 900};
}

TEST(ScreenMode, GraphicsModeOpensTheDisplayAndStartsClean) {
    MemoryPlatform platform{MemorySetup{}};
    Services sv;
    sv.platform = &platform;
    dirty(sv.screen);
    setGraphicsMode(sv);
    EXPECT_TRUE(platform.displayIsOpen());
    EXPECT_TRUE(sv.displayOpen);
    EXPECT_EQ(litCount(sv.screen), 0);
    EXPECT_EQ(sv.screen.textRow, 1);
    EXPECT_EQ(sv.screen.textColumn, 1);
    EXPECT_EQ(sv.screen.textColour, 15);
    EXPECT_EQ(sv.screen.graphicsCursor, (Point{320, 240}));
}

// The reason set up in the platform must reach the caller unchanged beside the general message,
// and the services must not count the display as open.
TEST(ScreenMode, NoDisplayIsAnIllegalFunctionCallWithTheReason) {
    MemorySetup setup;
    setup.displayFailure = "no video device";
    MemoryPlatform platform{setup};
    Services sv;
    sv.platform = &platform;
    const auto failure = refusalOf([&] { setGraphicsMode(sv); });
    ASSERT_TRUE(failure) << "setGraphicsMode went through without a display";
    EXPECT_EQ(failure->message, "Illegal function call");
    EXPECT_EQ(failure->where, "setGraphicsMode");
    EXPECT_EQ(failure->reason, "no video device");
    EXPECT_FALSE(sv.displayOpen);
}

// Unlike setGraphicsMode, which puts the text colour back to 15, clearing keeps the 4 set by dirty
// while the pixels and both cursors are reset.
TEST(ScreenMode, ClearScreenKeepsTheTextColour) {
    Screen screen;
    dirty(screen);
    clearScreen(screen);
    EXPECT_EQ(litCount(screen), 0);
    EXPECT_EQ(screen.textRow, 1);
    EXPECT_EQ(screen.textColumn, 1);
    EXPECT_EQ(screen.graphicsCursor, (Point{320, 240}));
    EXPECT_EQ(screen.textColour, 4);
}

} // namespace
} // namespace wormfall
