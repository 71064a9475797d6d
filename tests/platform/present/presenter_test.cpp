#include "platform/present/presenter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "destinationColours.h"
#include "platform/present/convert.h"
#include "screen/touchedTiles.h"

namespace wormfall {
namespace {

bool marked(const TileMarks& marks, int column, int band) {
    return (marks[static_cast<std::size_t>(band)] >> column & 1) != 0;
}

// A screen drawn at random, its marks kept as the pixel services keep them, and destinations of
// 640 x 480 pixels that a backend brings up to it through the presenter, as a window surface or
// one of several buffers used in turn. Beside each, the tiles written since it was last given a
// frame, which is what it may be sent.
struct Fixture {
    std::unique_ptr<Screen> screen = std::make_unique<Screen>();
    std::unique_ptr<Presenter> presenter;
    std::array<std::uint32_t, 16> colours = distinctColours();
    std::vector<std::vector<std::uint32_t>> buffers;
    std::vector<TileMarks> writtenSince;
    std::mt19937 random{11};
    bool sentOnlyWritten = false; // of the last frame presented

    explicit Fixture(int destinations)
        : presenter(std::make_unique<Presenter>(destinations)),
          buffers(static_cast<std::size_t>(destinations),
                  std::vector<std::uint32_t>(screenWidth * screenHeight, untouched)),
          writtenSince(static_cast<std::size_t>(destinations)) {
        presenter->reset();
    }

    // Scattered pixels and short lines, some of them the colour already there.
    void draw() {
        std::uniform_int_distribution<int> x(0, screenWidth - 8), y(0, screenHeight - 1), c(0, 15),
            length(1, 8);
        for (int i = 0; i < 40; ++i) {
            const int left = x(random), top = y(random), width = length(random);
            const auto colour = static_cast<std::uint8_t>(c(random));
            for (int k = 0; k < width; ++k)
                screen->pixels[static_cast<std::size_t>(top * screenWidth + left + k)] = colour;
            markInside(*screen, left, top, left + width - 1, top);
        }
        const TileMarks marks = touchedTilesOf(*screen);
        for (TileMarks& since : writtenSince)
            for (int band = 0; band < tileRows; ++band)
                since[static_cast<std::size_t>(band)] |= marks[static_cast<std::size_t>(band)];
    }

    // Hands the screen to the presenter for `destination`, converts what it says into that
    // destination when `given`, and accepts. Returns the update.
    Update present(int destination, bool given = true) {
        const Update update = presenter->newFrame(*screen, destination);
        sentOnlyWritten = withinWritten(destination, update);
        if (given) convertInto(destination, update);
        presenter->accept(*screen, given);
        clearMarks(*screen);
        if (given) writtenSince[static_cast<std::size_t>(destination)] = {};
        return update;
    }

    void convertInto(int destination, const Update& update) {
        auto& buffer = buffers[static_cast<std::size_t>(destination)];
        for (int i = 0; i < update.count; ++i)
            convertArea(update.pixels, update.areas[i], colours, buffer.data(), screenWidth * 4,
                        screenWidth, screenHeight, Placement{}, update.held);
    }

    // Whether the destination shows the screen, pixel for pixel.
    bool shows(int destination) const {
        const auto& buffer = buffers[static_cast<std::size_t>(destination)];
        for (std::size_t at = 0; at < buffer.size(); ++at)
            if (buffer[at] != colours[screen->pixels[at]]) return false;
        return true;
    }

    // Whether every area of the update lies in tiles written since the destination was given a
    // frame: no more is sent than it missed.
    bool withinWritten(int destination, const Update& update) const {
        const TileMarks& since = writtenSince[static_cast<std::size_t>(destination)];
        for (int i = 0; i < update.count; ++i) {
            const PixelRect& r = update.areas[i];
            for (int band = r.y / tileHeight; band <= (r.y + r.height - 1) / tileHeight; ++band)
                for (int column = r.x / tileWidth; column <= (r.x + r.width - 1) / tileWidth;
                     ++column)
                    if (!marked(since, column, band)) return false;
        }
        return true;
    }
};

// Each destination, whenever it is given a frame, shows that frame exactly and is sent only
// tiles written since it last was: the one that keeps its picture, buffers in turn (each holds
// the frame before last, or older), and a buffer that sits out several frames.
TEST(Presenter, EachDestinationGetsWhatItMissedPixelExact) {
    struct Case {
        const char* name;
        int destinations;
        std::vector<int> order; // the destination given each frame, over and over
    };
    const std::vector<Case> cases{
        {"one that keeps its picture", 1, {0}},
        {"two buffers in turn", 2, {0, 1}},
        {"three buffers in turn", 3, {0, 1, 2}},
        {"a buffer kept back for several frames", 3, {0, 1, 0, 1, 0, 2, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(c.destinations);
        std::vector<bool> given(static_cast<std::size_t>(c.destinations), false);
        for (int frame = 0; frame < 120; ++frame) {
            const int d = c.order[static_cast<std::size_t>(frame) % c.order.size()];
            f.draw();
            const Update update = f.present(d);
            ASSERT_TRUE(f.shows(d)) << "frame " << frame;
            // The first frame a destination gets is all of it; from then on only what it missed.
            ASSERT_EQ(update.everything, !given[static_cast<std::size_t>(d)]) << "frame " << frame;
            if (!update.everything) {
                ASSERT_TRUE(f.sentOnlyWritten) << "frame " << frame;
            }
            given[static_cast<std::size_t>(d)] = true;
        }
    }
}

// A frame a destination could not be given, a picture it lost, a redraw between frames: each
// leaves it showing the last frame exactly at the next chance, the others unaffected.
TEST(Presenter, LostPicturesAreGivenWhole) {
    Fixture f(2);
    for (int d : {0, 1}) {
        f.draw();
        f.present(d);
    }

    f.draw();
    f.present(0, false); // a minimised window, say
    EXPECT_TRUE(f.presenter->needsEverything(0));
    EXPECT_FALSE(f.presenter->needsEverything(1));
    f.buffers[0].assign(f.buffers[0].size(), untouched);
    f.draw();
    EXPECT_TRUE(f.present(0).everything);
    EXPECT_TRUE(f.shows(0));
    f.draw();
    const Update other = f.present(1);
    EXPECT_FALSE(other.everything);
    EXPECT_TRUE(f.shows(1));

    // Lost between frames: the last frame is drawn again whole, and the next is a change again.
    f.presenter->everythingNextTime(1);
    EXPECT_FALSE(f.presenter->needsEverything(0));
    f.buffers[1].assign(f.buffers[1].size(), untouched);
    const Update redraw = f.presenter->redraw();
    EXPECT_TRUE(redraw.everything);
    f.convertInto(1, redraw);
    f.presenter->gave(1);
    EXPECT_TRUE(f.shows(1));
    f.draw();
    EXPECT_FALSE(f.present(1).everything);
    EXPECT_TRUE(f.shows(1));

    // Nothing changed: nothing to send.
    EXPECT_EQ(f.present(1).count, 0);
}

// After a reset the last frame is black whatever the screen's marks say, and the screen that
// follows is taken whole.
TEST(Presenter, ResetStartsBlack) {
    Fixture f(1);
    f.draw();
    f.present(0);
    f.presenter->reset();
    const std::uint8_t* last = f.presenter->lastFrame();
    EXPECT_TRUE(std::all_of(last, last + screenWidth * screenHeight,
                            [](std::uint8_t p) { return p == 0; }));
    f.screen->pixels[5] = 9; // drawn without a mark
    EXPECT_TRUE(f.present(0).everything);
    EXPECT_EQ(f.presenter->lastFrame()[5], 9);
    EXPECT_TRUE(f.shows(0));
}

} // namespace
} // namespace wormfall
