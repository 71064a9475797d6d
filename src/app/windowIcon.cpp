/*
 * Renders the figure's sprite on a private screen, reads its colour indexes back, then enlarges
 * them and looks each up in the palette to make opaque RGBA pixels.
 */
#include "windowIcon.h"

#include <memory>
#include <span>

#include "driver/AnimationState.h"
#include "figure/figure.h"
#include "platform/present/palette.h"
#include "screen/Draw.h"

namespace wormfall {

FigureBlock figureBlock() {
    // Drawn and captured as at start-up, then put down on the cleared screen and read back.
    auto screen = std::make_unique<Screen>();
    FigureSprite sprite{};
    makeFigureSprite(*screen, sprite);
    screen->pixels.fill(0);
    putBlock(*screen, 0, 0, std::span<const std::uint8_t>(sprite), BlockMode::copy);
    // The sprite begins with its width and height, two bytes each, low byte first: 21, 0 reads as
    // 21.
    FigureBlock block{sprite[0] | sprite[1] << 8, sprite[2] | sprite[3] << 8, {}};
    for (int y = 0; y < block.height; ++y)
        for (int x = 0; x < block.width; ++x)
            block.colours.push_back(pixelAt(*screen, x, y));
    return block;
}

RgbaImage figureIcon() {
    const FigureBlock block = figureBlock();
    RgbaImage icon{block.width * iconScale, block.height * iconScale, {}};
    icon.pixels.reserve(static_cast<std::size_t>(icon.width * icon.height * 4));
    for (int y = 0; y < icon.height; ++y)
        for (int x = 0; x < icon.width; ++x) {
            // Dividing before multiplying repeats each source pixel: with a block 21 wide, x = 5,
            // y = 3 reads index 1 * 21 + 2 = 23.
            const std::size_t at =
                static_cast<std::size_t>(y / iconScale * block.width + x / iconScale);
            const VgaColour c = vgaPalette[block.colours[at]];
            icon.pixels.insert(icon.pixels.end(), {c.red, c.green, c.blue, 255});
        }
    return icon;
}

} // namespace wormfall
