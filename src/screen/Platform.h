// The one door between the services and the outside world. A backend shows the screen, gathers
// key input, tells the time of day and sounds a tone; nothing else of the program knows which
// backend it runs on, and no backend knows which part of the animation is playing.
//
//   openDisplay()                  opens a 640 x 480 picture; "" or the outside reason it failed;
//                                  an open one stays as it is
//   closeDisplay()                 puts the desktop back as it was; safe twice or unopened
//   present(screen, seconds, in)   shows the screen, then waits gathering input until `seconds`
//                                  after the previous frame's deadline
//   pumpInput(in)                  gathers what has arrived, without waiting
//   waitForKey(screen, in)         shows the screen, waits until a key, a break or a quit
//   timeOfDay()                    seconds since midnight, in hundredths
//   startTone(hz, seconds)         a square wave in the background; returns at once
//   waitForTone(), stopTone()      waits out or silences a tone still sounding
//
// The screen handed to present and waitForKey carries where it was written since it was last
// handed over (touchedTilesOf in touchedTiles.h): every pixel that changed lies in a marked
// tile, so a backend that shows only changes needs to look at those alone (the services clear
// the marks after).
//
// Input arrives only during present, pumpInput and waitForKey. A backend never ends the run
// itself: it sets Input's requests (a break, a quit, a script that ran out) and the services
// act on them.
#pragma once

#include <string>

#include "Input.h"
#include "Screen.h"

namespace wormfall {

class Platform {
  public:
    virtual ~Platform() = default;

    virtual std::string openDisplay() = 0;
    virtual void closeDisplay() = 0;

    // `seconds` is how long this frame lasts from the previous one's deadline (0: not paced,
    // return as soon as it is shown). Never blocks for much longer than that.
    virtual void present(const Screen& screen, double seconds, Input& input) = 0;
    virtual void pumpInput(Input& input) = 0;
    // Returns when a key is in the buffer, or at once when a break or a quit is requested, so
    // that the caller sees the request; it may also return early with nothing (the caller asks
    // again).
    virtual void waitForKey(const Screen& screen, Input& input) = 0;

    virtual double timeOfDay() = 0;

    virtual void startTone(int frequency, double seconds) = 0;
    virtual void waitForTone() = 0;
    virtual void stopTone() = 0;
};

} // namespace wormfall
