// What the web backend asks of the page (web/wormfall.js), imported from the module "page". The
// three waits return to the page while they last: binaryen's asyncify unwinds the module's stack
// into a buffer and winds it back when the page resumes the call, so the driver stays one
// blocking sequence.
#pragma once

#include <cstdint>

namespace wormfall::page {

// A keydown as the page hands it over: KeyboardEvent.code ("KeyA", "ArrowUp", "Pause"), its
// `key` in UTF-8 when that is one character (else empty), and the modifiers: either Ctrl, the
// left Alt (the right one is AltGr on many layouts), NumLock on. Both texts end with a zero.
struct KeyEvent {
    char code[24];
    char key[16];
    std::uint32_t modifiers;
};
inline constexpr std::uint32_t ctrlHeld = 1, leftAltHeld = 2, numLockOn = 4;

extern "C" {
// Puts the listed rectangles (x, y, width, height each) of the 640 x 480 RGBA picture on the
// canvas.
[[clang::import_module("page"), clang::import_name("showPicture")]] void
showPicture(const std::uint8_t* rgba, const std::int32_t* rectangles, int count);
// Waits until `seconds` after the previous paced frame's deadline (0: returns at once, unless
// the page's test hook holds the frame).
[[clang::import_module("page"), clang::import_name("waitFrame")]] void waitFrame(double seconds);
// Waits until a key event has arrived (returns at once when one is waiting).
[[clang::import_module("page"), clang::import_name("waitForKeyEvent")]] void waitForKeyEvent();
// Takes the oldest key event into `event`; 0 when none is waiting.
[[clang::import_module("page"), clang::import_name("nextKeyEvent")]] int
nextKeyEvent(KeyEvent* event);
// The seconds since midnight given in the address (?time-of-day=), or -1 when none is, after
// writing the browser's local time as hours, minutes, seconds and hundredths to clockParts.
[[clang::import_module("page"), clang::import_name("timeOfDay")]] double
timeOfDay(std::int32_t* clockParts);
[[clang::import_module("page"), clang::import_name("startTone")]] void startTone(int frequency,
                                                                                 double seconds);
// Waits until the tone started last has ended.
[[clang::import_module("page"), clang::import_name("waitForTone")]] void waitForTone();
[[clang::import_module("page"), clang::import_name("stopTone")]] void stopTone();
// The name of the moment the driver has reached ("crawl:120"), for the page's test hook only;
// the backend never calls it (see app/web).
[[clang::import_module("page"), clang::import_name("noteMoment")]] void noteMoment(const char* name,
                                                                                   int length);
}

} // namespace wormfall::page
