// The figure's thirteen steps and its capture.
#include "figure.h"

#include "screen/Draw.h"

namespace wormfall {

void drawFigure(Screen& screen, float x, float y, float colour) {
    // The colour is the same whole number at every step; each point is a single-precision sum
    // that the service rounds to a pixel.
    const int c = roundToInt(colour);
    drawEllipse(screen, x, y, 10.0f, c, 1.3f); // the head's outline
    floodFill(screen, x, y, c);
    drawLine(screen, x - 5.0f, y + 5.0f, x - 3.0f, y + 15.0f, c); // the body's left side
    drawLineTo(screen, x, y + 18.0f, c);
    drawLineTo(screen, x + 1.0f, y + 25.0f, c); // the tip
    drawLineTo(screen, x + 3.0f, y + 18.0f, c);
    drawLineTo(screen, x + 4.0f, y + 15.0f, c);
    drawLineTo(screen, x + 5.0f, y + 5.0f, c); // back inside the solid head, closing the body
    floodFill(screen, x, y + 12.0f, c);
    drawEllipse(screen, x + 3.0f, y - 3.0f, 2.0f, 0); // the eyes, on the solid head
    drawEllipse(screen, x - 3.0f, y - 3.0f, 2.0f, 0);
    floodFill(screen, x + 3.0f, y - 3.0f, 0);
    floodFill(screen, x - 3.0f, y - 3.0f, 0);
}

void makeFigureSprite(Screen& screen, FigureSprite& sprite) {
    drawFigure(screen, 110.0f, 110.0f, 15.0f);
    // Ten columns either side of the head's centre, from the head's top to a row below the tip.
    captureBlock(screen, 100, 100, 120, 136, sprite);
}

} // namespace wormfall
