// The figure's thirteen steps and its capture. One list of steps serves both entry points; the
// Services versions notice Ctrl+Break before every step, the Screen versions never look.
#include "figure.h"

#include "screen/Draw.h"

namespace wormfall {

namespace {

void noticeBreak(const Services* sv) {
    if (sv != nullptr) checkBreak(*sv);
}

void figureSteps(Screen& screen, const Services* sv, float x, float y, float colour) {
    // The colour is the same whole number at every step; each point is a single-precision sum
    // that the service rounds to a pixel.
    const int c = roundToInt(colour);
    noticeBreak(sv);
    drawEllipse(screen, x, y, 10.0f, c, 1.3f); // the head's outline
    noticeBreak(sv);
    floodFill(screen, x, y, c);
    noticeBreak(sv);
    drawLine(screen, x - 5.0f, y + 5.0f, x - 3.0f, y + 15.0f, c); // the body's left side
    noticeBreak(sv);
    drawLineTo(screen, x, y + 18.0f, c);
    noticeBreak(sv);
    drawLineTo(screen, x + 1.0f, y + 25.0f, c); // the tip
    noticeBreak(sv);
    drawLineTo(screen, x + 3.0f, y + 18.0f, c);
    noticeBreak(sv);
    drawLineTo(screen, x + 4.0f, y + 15.0f, c);
    noticeBreak(sv);
    drawLineTo(screen, x + 5.0f, y + 5.0f, c); // back inside the solid head, closing the body
    noticeBreak(sv);
    floodFill(screen, x, y + 12.0f, c);
    noticeBreak(sv);
    drawEllipse(screen, x + 3.0f, y - 3.0f, 2.0f, 0); // the eyes, on the solid head
    noticeBreak(sv);
    drawEllipse(screen, x - 3.0f, y - 3.0f, 2.0f, 0);
    noticeBreak(sv);
    floodFill(screen, x + 3.0f, y - 3.0f, 0);
    noticeBreak(sv);
    floodFill(screen, x - 3.0f, y - 3.0f, 0);
}

void spriteSteps(Screen& screen, const Services* sv, FigureSprite& sprite) {
    noticeBreak(sv);
    figureSteps(screen, sv, 110.0f, 110.0f, 15.0f);
    noticeBreak(sv);
    // Ten columns either side of the head's centre, from the head's top to a row below the tip.
    captureBlock(screen, 100, 100, 120, 136, sprite);
}

} // namespace

void drawFigure(Services& sv, float x, float y, float colour) {
    figureSteps(sv.screen, &sv, x, y, colour);
}

void drawFigure(Screen& screen, float x, float y, float colour) {
    figureSteps(screen, nullptr, x, y, colour);
}

void makeFigureSprite(Services& sv, FigureSprite& sprite) {
    spriteSteps(sv.screen, &sv, sprite);
}

void makeFigureSprite(Screen& screen, FigureSprite& sprite) {
    spriteSteps(screen, nullptr, sprite);
}

} // namespace wormfall
