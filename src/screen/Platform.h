// The one door between the services and the outside world. A backend shows the screen, gathers
// key input, tells the time of day and sounds a tone; nothing else of the program knows which
// backend it runs on. Backends: platform/sdl (window, keys, audio) and platform/memory (tests
// and the recorder: scripted keys, a fixed clock, snapshots, no pacing).
#pragma once

#include <string>

#include "Input.h"
#include "Moment.h"
#include "Screen.h"

namespace wormfall {

class Platform {
  public:
    virtual ~Platform() = default;

    // Opens the display for a 640 x 480 picture. Returns an empty string on success, otherwise
    // the outside reason it could not (which setGraphicsMode reports).
    virtual std::string openDisplay() = 0;
    // Closes the display again; the desktop is as it was. Safe to call twice or unopened.
    virtual void closeDisplay() = 0;

    // Shows the screen as it stands at this moment, then waits out the moment's frame period
    // (Pacing.h), gathering input all the while. Never blocks for longer than one period.
    virtual void present(const Screen& screen, Moment moment, Input& input) = 0;
    // Gathers whatever input has arrived, without waiting. `moment` is the poll's own moment.
    virtual void pumpInput(Input& input, Moment moment) = 0;
    // Shows the screen, then blocks until a key is in the buffer (or a quit arrives).
    virtual void waitForKey(const Screen& screen, Input& input, Moment moment) = 0;

    // Seconds since midnight, in hundredths.
    virtual double timeOfDay() = 0;

    // Starts a square-wave tone in the background and returns at once.
    virtual void startTone(int frequency, double seconds) = 0;
    // Blocks until a tone still sounding has ended (returns at once when none sounds).
    virtual void waitForTone() = 0;
    virtual void stopTone() = 0;
};

} // namespace wormfall
