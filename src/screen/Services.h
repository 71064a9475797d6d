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
#include "RunEnd.h"
#include "Screen.h"
#include "StoryWatcher.h"

namespace wormfall {

inline constexpr std::uint32_t randomStartState = 327680;

struct Services {
    Screen screen;
    std::uint32_t randomState = randomStartState; // 24-bit
    Input input;
    Platform* platform = nullptr;
    StoryWatcher* watcher = nullptr; // the memory backend, when a run is scripted or recorded
    Moment moment;                   // where the driver is, for the watcher
    bool displayOpen = false;        // set by setGraphicsMode
};

// Screen mode (mode.cpp). setGraphicsMode fails the run when no display can be had.
void setGraphicsMode(Services& sv);
void clearScreen(Screen& screen);

// Text (text.cpp).
void setTextColour(Screen& screen, int colour);
void printLine(Screen& screen, std::string_view text); // text in code page 437

// Keyboard (keys.cpp). pollKey never waits; waitKey returns the first character of one key.
// Neither notices a break: see checkBreak.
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

// Tone (tone.cpp) and program end (endProgram.cpp).
void playTone(Services& sv, int frequency, float duration);
[[noreturn]] void endProgram(Services& sv, EndReason reason = EndReason::cleared);

// Frames (frames.cpp). presentFrame shows the screen at `moment` for `seconds` (0: unpaced) and
// then notices a break; markMoment only tells the watcher, for a screen nobody is shown (the
// figure before it is cleared), and notices a break too; showConsole shows the closing words,
// without a break check.
void presentFrame(Services& sv, Moment moment, double seconds);
void markMoment(Services& sv, Moment moment);
void showConsole(Services& sv);

// Ctrl+Break (checkBreak.cpp). Input, and so a break, arrives only while a frame is presented, the
// keyboard polled or a key awaited, so checking right after each of those places notices a
// break before the next step of the driver, the worm step and the figure, exactly as if every
// step were preceded by a check. waitKey does not check (it also serves the closing words).
void checkBreak(const Services& sv);

// Ends the run when the platform asked for it (a closed window, a script that ran out), and
// fails it in `where`, the service, when the display went away (checkBreak.cpp).
void endIfRequested(const Services& sv, const char* where);

} // namespace wormfall
