// The services the driver, the worm step and the figure call: screen, text, keys, random source,
// clock, tone and program end. They work on this one plain struct; a test makes a fresh one with
// a memory platform and nothing is shared between tests.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Input.h"
#include "Moment.h"
#include "Platform.h"
#include "ProgramEnd.h"
#include "Screen.h"

namespace wormfall {

inline constexpr std::uint32_t randomStartState = 327680;

struct Services {
    Screen screen;
    std::uint32_t randomState = randomStartState; // 24-bit
    Input input;
    Platform* platform = nullptr;
    Moment moment;            // where the driver is, for pacing, scripts and messages
    bool displayOpen = false; // set by setGraphicsMode
};

// Screen mode (mode.cpp). setGraphicsMode throws ServiceFailure when no display can be had.
void setGraphicsMode(Services& sv);
void clearScreen(Screen& screen);

// Text (text.cpp).
void setTextColour(Screen& screen, int colour);
void printLine(Screen& screen, std::string_view text); // text in code page 437

// Keyboard (keys.cpp). pollKey never waits; waitKey returns the first character of one key.
std::string pollKey(Services& sv);
char waitKey(Services& sv);

// Random source (random.cpp): exactly the 24-bit linear congruential rule.
float random(std::uint32_t& state);
void seedRandom(std::uint32_t& state, double value);
inline float random(Services& sv) {
    return random(sv.randomState);
}
inline void seedRandom(Services& sv, double value) {
    seedRandom(sv.randomState, value);
}

// Clock (clock.cpp): seconds since midnight in hundredths, as a single.
float timeOfDay(Services& sv);
float timeOfDayFromParts(int hours, int minutes, int seconds, int hundredths);
// The local wall clock, for the platforms' timeOfDay.
double systemTimeOfDay();

// Tone and program end (tone.cpp).
void playTone(Services& sv, int frequency, float duration);
[[noreturn]] void endProgram(Services& sv, EndReason reason = EndReason::cleared);

// Ctrl+Break is noticed here, before each numbered step of the driver, the worm step and the
// figure drawing; it only tests a flag that the platform sets while input is gathered.
inline void checkBreak(const Services& sv) {
    if (sv.input.breakPending) [[unlikely]]
        throw BreakRequested{};
}

// Gathers input at a poll and ends the run at once when the window was closed.
void pumpInput(Services& sv);
// Presents the screen at this moment (and paces the frame), then notices a break.
void presentFrame(Services& sv, Moment moment);
// The same without the break check, for the closing words after a break or failure.
void showFrame(Services& sv, Moment moment);

} // namespace wormfall
