// Screenshots of the program's window, and what can be told from one whatever the seed: the
// colours shown, the credit line drawn exactly as the font draws it, and the figure found
// wherever it is. Coordinates are the screen's (640 x 480); the window shows each screen pixel
// as a square of `scale()` pixels, centred.
#pragma once

#include <algorithm>
#include <optional>
#include <string>

#include "screen/Screen.h"

namespace wormfall::testing {

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};
constexpr Rgb black{0, 0, 0}, cyan{0, 170, 170}, red{170, 0, 0}, magenta{170, 0, 170},
    brown{170, 85, 0}, white{255, 255, 255};

// The window colour of screen colour `index` (0..15).
Rgb windowColour(int index);

struct Picture {
    int width = 0, height = 0;
    std::string rgb; // 3 bytes a pixel
    Rgb at(int x, int y) const {
        const auto i = static_cast<std::size_t>((y * width + x) * 3);
        return {static_cast<unsigned char>(rgb[i]), static_cast<unsigned char>(rgb[i + 1]),
                static_cast<unsigned char>(rgb[i + 2])};
    }
    // The screen's scale and top left in the window, as the window shows it.
    int scale() const { return std::max(1, std::min(width / 640, height / 480)); }
    int originX() const { return (width - 640 * scale()) / 2; }
    int originY() const { return (height - 480 * scale()) / 2; }
    // True when every window pixel of screen pixel (x, y) is `colour`.
    bool screenPixelIs(int x, int y, Rgb colour) const;
};

// The part of `picture` from (x, y), `width` x `height` pixels, cut at its edges.
Picture cropPicture(const Picture& picture, int x, int y, int width, int height);

// Where the program's picture lies on a compositor's output that shows more than it: the box
// around the long runs (half a screen wide or more) of pixels that are black or of a worm's
// colour, right and bottom exclusive. Panels, backgrounds and title bars have none, only a few
// black pixels here and there.
struct PictureBox {
    int left = 0, top = 0, right = 0, bottom = 0;
};
PictureBox programBox(const Picture& picture);

// A binary PPM (P6, 8 bits a channel), as `import ... ppm:-` writes it.
std::optional<Picture> parsePpm(const std::string& data);

// Counts of the colours in a window picture, over the whole screen or a part of it (in screen
// pixels; each counts once, however large the scale).
struct ColourCount {
    int black = 0, cyan = 0, red = 0, magenta = 0, brown = 0, white = 0, other = 0;
    int worms() const { return cyan + red + magenta + brown; }
};
ColourCount countColours(const Picture& picture, int x0, int y0, int width, int height);

// The crawl is on: at least a few hundred pixels of worms, anywhere.
bool crawling(const Picture& picture);

// Worms only below `groundTop`, and at least a few hundred pixels of them: all have landed.
bool wormsLanded(const Picture& picture, int groundTop);

// Each screen pixel shown as a whole square of scale() pixels of one colour, and black all
// around the picture.
bool atWholeScale(const Picture& picture);

// The credit line as the font draws it in red on text row 1 from column 1: how many of its
// glyph pixels show red, and how many window pixels of its 30 cells differ from the font's
// red-on-black (0 when the line is shown exactly).
struct CreditSight {
    int glyphPixels = 0;
    int redGlyphPixels = 0;
    int wrongPixels = 0;
};
inline constexpr const char* creditLine = "Sia programa parase Quorvintas";
CreditSight lookForCredit(const Picture& picture);

// The figure's 21 x 37 block as the rise places it (top left of the block), when the picture
// shows it exactly somewhere.
inline constexpr int figureWidth = 21;
inline constexpr int figureHeight = 37;
std::optional<Point> findFigure(const Picture& picture);
// The white pixels of the block, for a picture that shows it.
int figureWhitePixels();

std::string describe(const Picture& picture);

} // namespace wormfall::testing
