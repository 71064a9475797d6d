/*
 * Turns a moment into a short text label; only the crawl, fall and rise phases add the moment's
 * number, so a crawl numbered 3 gives "crawl:3".
 */
#include "Moment.h"

namespace wormfall {

std::string momentName(Moment moment) {
    switch (moment.phase) {
    case Phase::startUp:
        return "startup";
    case Phase::primed:
        return "primed";
    case Phase::figure:
        return "figure";
    case Phase::crawl:
        return "crawl:" + std::to_string(moment.number);
    case Phase::credit:
        return "credit";
    case Phase::hop:
        return "hop";
    case Phase::fall:
        return "fall:" + std::to_string(moment.number);
    case Phase::rise:
        return "rise:" + std::to_string(moment.number);
    case Phase::cleared:
        return "end";
    case Phase::closingWords:
        return "ending";
    }
    // Reached only if phase holds a value that no case names.
    return "?";
}

} // namespace wormfall
