#include "WebPlatform.h"

#include "browserKeys.h"
#include "page.h"
#include "platform/present/convert.h"
#include "platform/present/palette.h"
#include "screen/Services.h"

namespace wormfall {

// The canvas's ImageData is bytes R, G, B, A, which a little-endian word holds in reverse.
WebPlatform::WebPlatform() : colours_(colourTable({0, 8, 16, 0xff000000u})) {}

std::string WebPlatform::openDisplay() {
    presenter_.reset();
    return {};
}

// The page blanks the canvas once the program is over; a display opened again is drawn afresh.
void WebPlatform::closeDisplay() {
    presenter_.everythingNextTime();
}

void WebPlatform::show(const Screen& screen) {
    const Update update = presenter_.newFrame(screen, 0);
    int sent = 0;
    for (int i = 0; i < update.count; ++i) {
        const PixelRect done =
            convertArea(update.pixels, update.areas[i], colours_, rgba_.data(), screenWidth * 4,
                        screenWidth, screenHeight, Placement{}, update.held);
        for (const int value : {done.x, done.y, done.width, done.height})
            rectangles_[static_cast<std::size_t>(sent++)] = value;
    }
    presenter_.accept(screen, true);
    if (sent > 0)
        page::showPicture(reinterpret_cast<const std::uint8_t*>(rgba_.data()), rectangles_.data(),
                          sent / 4);
}

bool WebPlatform::gatherInput(Input& input) {
    bool breakSeen = false;
    page::KeyEvent event{};
    while (page::nextKeyEvent(&event)) {
        const KeyModifiers held{(event.modifiers & page::ctrlHeld) != 0,
                                (event.modifiers & page::leftAltHeld) != 0,
                                (event.modifiers & page::numLockOn) != 0};
        breakSeen |= applyBrowserKey({event.code, event.key, held}, input);
    }
    return breakSeen;
}

void WebPlatform::present(const Screen& screen, double seconds, Input& input) {
    show(screen);
    page::waitFrame(seconds);
    gatherInput(input);
}

void WebPlatform::pumpInput(Input& input) {
    gatherInput(input);
}

void WebPlatform::waitForKey(const Screen& screen, Input& input) {
    show(screen);
    if (gatherInput(input) || input.keys.count > 0) return;
    page::waitForKeyEvent();
    gatherInput(input);
}

double WebPlatform::timeOfDay() {
    std::int32_t parts[4] = {0, 0, 0, 0};
    const double given = page::timeOfDay(parts);
    // The browser's clock read as the desktop reads its own, so both round alike.
    return given >= 0 ? given : timeOfDayFromParts(parts[0], parts[1], parts[2], parts[3]);
}

void WebPlatform::startTone(int frequency, double seconds) {
    page::startTone(frequency, seconds);
}

void WebPlatform::waitForTone() {
    page::waitForTone();
}

void WebPlatform::stopTone() {
    page::stopTone();
}

} // namespace wormfall
