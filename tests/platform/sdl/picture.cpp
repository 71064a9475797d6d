/*
 * Reads screenshots and judges them by exact colour. parsePpm turns the bytes of an image into a
 * Picture, and cropPicture can cut a part out of one, for instance at the box that programBox
 * finds. The checks then work in screen coordinates, which Picture's scale and origin map to
 * window pixels. Some look at one window pixel for each screen pixel, as countColours does;
 * others, through screenPixelIs, demand that the whole square has the colour. describe gathers the
 * results into one line of text.
 */
#include "picture.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "app/windowIcon.h"
#include "platform/present/palette.h"
#include "screen/font.h"

namespace wormfall::testing {
namespace {

// The block as the program captures it at start-up.
const FigureBlock& figurePattern() {
    // Built at the first call and kept, so the reference returned stays valid for callers that
    // hold on to it.
    static const FigureBlock block = figureBlock();
    return block;
}

} // namespace

Rgb windowColour(int index) {
    const VgaColour c = vgaPalette[static_cast<std::size_t>(index)];
    return {c.red, c.green, c.blue};
}

bool Picture::screenPixelIs(int x, int y, Rgb colour) const {
    // In a 1280 x 1024 window the scale is 2 and the origin (0, 32), so screen pixel (10, 5) is
    // the square x 20..21, y 42..43. One differing pixel in it is enough for false.
    const int s = scale();
    for (int dy = 0; dy < s; ++dy)
        for (int dx = 0; dx < s; ++dx)
            if (!(at(originX() + x * s + dx, originY() + y * s + dy) == colour)) return false;
    return true;
}

Picture cropPicture(const Picture& picture, int x, int y, int width, int height) {
    // Both edges are clamped separately and the size is taken from their difference: x = -10 with
    // width 30 gives left 0, right 20 and a width of 20, not 30. A part wholly outside comes out
    // empty.
    const int left = std::clamp(x, 0, picture.width), top = std::clamp(y, 0, picture.height);
    Picture part;
    part.width = std::clamp(x + width, 0, picture.width) - left;
    part.height = std::clamp(y + height, 0, picture.height) - top;
    for (int row = top; row < top + part.height; ++row)
        part.rgb.append(picture.rgb, static_cast<std::size_t>((row * picture.width + left) * 3),
                        static_cast<std::size_t>(part.width * 3));
    return part;
}

PictureBox programBox(const Picture& p) {
    const auto ours = [](Rgb c) {
        return c == black || c == cyan || c == red || c == magenta || c == brown;
    };
    // Starts inside out, with left and top at the far edges, so the first long run sets all four
    // sides through min and max. If there is none, the box comes back with right 0 and left at the
    // picture's width.
    PictureBox box{p.width, p.height, 0, 0};
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width;) {
            int end = x;
            while (end < p.width && ours(p.at(end, y)))
                ++end;
            // The run is measured in window pixels, so the least length is the same at each scale.
            // White is not among the colours, so a white pixel breaks a run.
            if (end - x >= screenWidth / 2) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, end);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y + 1);
            }
            // The pixel at `end` is either a foreign colour or past the row, so the next run can
            // start only after it.
            x = end + 1;
        }
    return box;
}

std::optional<Picture> parsePpm(const std::string& data) {
    std::size_t at = 0;
    // Gives the next word of the header, skipping white space and comments, which run from '#' to
    // the end of the line, in any mixture. At the end of the data it gives an empty string, which
    // the checks below reject.
    const auto field = [&]() -> std::string {
        for (;;) {
            while (at < data.size() && std::isspace(static_cast<unsigned char>(data[at])))
                ++at;
            if (at < data.size() && data[at] == '#')
                while (at < data.size() && data[at] != '\n')
                    ++at;
            else
                break;
        }
        const std::size_t start = at;
        while (at < data.size() && !std::isspace(static_cast<unsigned char>(data[at])))
            ++at;
        return data.substr(start, at - start);
    };
    if (field() != "P6") return std::nullopt;
    Picture picture;
    picture.width = std::atoi(field().c_str());
    picture.height = std::atoi(field().c_str());
    // atoi gives 0 for a word that is not a number, so such a size is refused here too.
    if (field() != "255" || picture.width <= 0 || picture.height <= 0) return std::nullopt;
    // field() stops on the white space behind a word without consuming it. Exactly one byte may be
    // skipped, since the first pixel bytes can themselves look like white space or '#'.
    ++at; // the one whitespace byte before the pixels
    const auto size = static_cast<std::size_t>(picture.width * picture.height * 3);
    // A picture cut short is refused, so at() finds three bytes for each pixel; bytes behind the
    // pixels are ignored. A 2 x 1 picture needs 6.
    if (data.size() < at + size) return std::nullopt;
    picture.rgb = data.substr(at, size);
    return picture;
}

ColourCount countColours(const Picture& picture, int x0, int y0, int width, int height) {
    ColourCount count;
    const int s = picture.scale();
    for (int y = y0; y < y0 + height; ++y)
        for (int x = x0; x < x0 + width; ++x) {
            // Only the top left window pixel of each square is looked at. A square of mixed
            // colours goes unnoticed here; atWholeScale is the check for that.
            const Rgb c = picture.at(picture.originX() + x * s, picture.originY() + y * s);
            if (c == black)
                ++count.black;
            else if (c == cyan)
                ++count.cyan;
            else if (c == red)
                ++count.red;
            else if (c == magenta)
                ++count.magenta;
            else if (c == brown)
                ++count.brown;
            else if (c == white)
                ++count.white;
            else
                ++count.other;
        }
    return count;
}

bool crawling(const Picture& picture) {
    // The limit is in screen pixels, so it means the same at each scale. Red counts as a worm's
    // colour, and so do the red pixels of the credit line.
    return countColours(picture, 0, 0, screenWidth, screenHeight).worms() >= 300;
}

bool wormsLanded(const Picture& picture, int groundTop) {
    // A single worm-coloured pixel above `groundTop` is enough for false, and the red credit line
    // at the top of the screen is one such case.
    return countColours(picture, 0, 0, screenWidth, groundTop).worms() == 0 &&
           countColours(picture, 0, groundTop, screenWidth, screenHeight - groundTop).worms() >=
               300;
}

bool atWholeScale(const Picture& picture) {
    const int s = picture.scale(), left = picture.originX(), top = picture.originY();
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const bool inPicture =
                x >= left && x < left + screenWidth * s && y >= top && y < top + screenHeight * s;
            // Each pixel is compared with the top left one of its square: at scale 2 with origin
            // (0, 32), pixel (21, 43) is held against (20, 42). Outside the picture black is
            // expected. At scale 1 a pixel inside is compared with itself, so only the surround
            // can fail.
            const Rgb corner =
                inPicture ? picture.at(x - (x - left) % s, y - (y - top) % s) : black;
            if (!(picture.at(x, y) == corner)) return false;
        }
    return true;
}

CreditSight lookForCredit(const Picture& picture) {
    CreditSight sight;
    const int length = static_cast<int>(std::strlen(creditLine));
    for (int column = 0; column < length; ++column) {
        // The cast keeps a character above 127 from becoming a negative index.
        const std::uint8_t* glyph = vgaFont[static_cast<unsigned char>(creditLine[column])];
        for (int y = 0; y < cellHeight; ++y)
            for (int x = 0; x < cellWidth; ++x) {
                const int screenX = column * cellWidth + x;
                // A glyph row is one byte with its leftmost pixel in the highest bit: 0x80 >> x
                // picks column x.
                const bool inGlyph = (glyph[y] & (0x80u >> x)) != 0;
                if (inGlyph) {
                    ++sight.glyphPixels;
                    sight.redGlyphPixels += picture.screenPixelIs(screenX, y, red);
                }
                // Counts a screen pixel once, however many window pixels of its square are off.
                // Background pixels are tested as well, so anything drawn over the line's cells
                // shows up here even when all glyph pixels are red.
                sight.wrongPixels += !picture.screenPixelIs(screenX, y, inGlyph ? red : black);
            }
    }
    return sight;
}

std::optional<Point> findFigure(const Picture& picture) {
    const std::vector<std::uint8_t>& pattern = figurePattern().colours;
    // Nothing else on the screen is white: the block's first white pixel, row by row, gives
    // the only place where it can be.
    int firstX = -1, firstY = -1;
    // The loop ends at the first white pixel, as firstX is then no longer negative. Index 50, for
    // example, would be column 50 % 21 = 8, row 50 / 21 = 2.
    for (std::size_t i = 0; i < pattern.size() && firstX < 0; ++i)
        if (pattern[i] == 15) {
            firstX = static_cast<int>(i) % figureWidth;
            firstY = static_cast<int>(i) / figureWidth;
        }
    const int s = picture.scale();
    for (int y = 0; y < screenHeight; ++y)
        for (int x = 0; x < screenWidth; ++x) {
            if (!(picture.at(picture.originX() + x * s, picture.originY() + y * s) == white))
                continue;
            // The first white pixel on the screen is taken for the first one of the block. With
            // that one at (8, 2) in the block, white at (100, 60) puts the corner at (92, 58).
            const Point corner{x - firstX, y - firstY};
            // The block must lie wholly on the screen before its pixels are compared. A failure
            // here or below ends the search, because a later white pixel cannot be the block's
            // first.
            if (corner.x < 0 || corner.y < 0 || corner.x + figureWidth > screenWidth ||
                corner.y + figureHeight > screenHeight)
                return std::nullopt;
            for (int by = 0; by < figureHeight; ++by)
                for (int bx = 0; bx < figureWidth; ++bx)
                    if (!picture.screenPixelIs(
                            corner.x + bx, corner.y + by,
                            windowColour(pattern[static_cast<std::size_t>(by * figureWidth + bx)])))
                        return std::nullopt;
            return corner;
        }
    return std::nullopt;
}

int figureWhitePixels() {
    int count = 0;
    for (const std::uint8_t colour : figurePattern().colours)
        count += colour == 15;
    // Counted in block pixels, so it can be compared with ColourCount::white directly; an enlarged
    // figure has this many times the square of its scale.
    return count;
}

// Only reports and judges nothing, so it can be used on a picture that failed any of the checks.
// The figure is "not seen" also when it is there but partly covered or altered, since findFigure
// wants an exact match.
std::string describe(const Picture& p) {
    const ColourCount all = countColours(p, 0, 0, screenWidth, screenHeight);
    const CreditSight credit = lookForCredit(p);
    const auto figure = findFigure(p);
    return std::to_string(p.width) + "x" + std::to_string(p.height) + ", worm pixels " +
           std::to_string(all.worms()) + ", white " + std::to_string(all.white) + ", other " +
           std::to_string(all.other) + ", credit glyph pixels red " +
           std::to_string(credit.redGlyphPixels) + " of " + std::to_string(credit.glyphPixels) +
           " (cell pixels wrong " + std::to_string(credit.wrongPixels) + "), figure " +
           (figure ? "at " + std::to_string(figure->x) + "," + std::to_string(figure->y)
                   : std::string("not seen"));
}

} // namespace wormfall::testing
