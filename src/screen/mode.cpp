// The screen mode: opening the display and clearing the screen to its starting state.
#include <string>
#include <utility>

#include "Services.h"
#include "touchedTiles.h"

namespace wormfall {

namespace {

void resetScreen(Screen& screen) {
    screen.pixels.fill(0);
    markWholeScreen(screen);
    screen.textRow = 1;
    screen.textColumn = 1;
    screen.graphicsCursor = {screenWidth / 2, screenHeight / 2};
}

} // namespace

void setGraphicsMode(Services& sv) {
    if (sv.platform != nullptr) {
        std::string reason = sv.platform->openDisplay();
        if (!reason.empty())
            failService("Illegal function call", "setGraphicsMode", std::move(reason));
    }
    resetScreen(sv.screen);
    sv.screen.textColour = 15;
    sv.displayOpen = true;
}

void clearScreen(Screen& screen) {
    resetScreen(screen);
}

} // namespace wormfall
