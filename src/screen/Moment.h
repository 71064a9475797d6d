// Where the driver is in the run. The driver names each moment it reaches; the platform uses it
// to pace the frame (the crawl and the fall at one rate, the rise at another) and the memory
// backend to type scripted keys and take snapshots at exactly that point.
#pragma once

#include <string>

namespace wormfall {

enum class Phase {
    startUp,      // before the crawl
    primed,       // the priming sweep done: the worm table filled, the body ring primed
    figure,       // the figure drawn and captured, before the screen is cleared
    crawl,        // crawl frame `number`, counted from 1
    credit,       // the credit line drawn
    hop,          // the hop sweep drawn
    fall,         // fall sweep `number`, counted from 1
    rise,         // rise step `number`, counted from 1
    cleared,      // the final clear done ("end")
    closingWords, // a break's or a failure's words shown, waiting for their key ("ending")
};

struct Moment {
    Phase phase = Phase::startUp;
    int number = 0;
    bool operator==(const Moment&) const = default;
};

// "crawl:12", "credit", "fall:3": the names the recorder takes on its command line.
std::string momentName(Moment moment);

} // namespace wormfall
