#include "Moment.h"
#include "ProgramEnd.h"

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
    case Phase::end:
        return "end";
    case Phase::ending:
        return "ending";
    }
    return "?";
}

const char* endReasonName(EndReason reason) {
    switch (reason) {
    case EndReason::cleared:
        return "cleared";
    case EndReason::keyDuringRise:
        return "key during the rise";
    case EndReason::crawlEnded:
        return "crawl ended";
    case EndReason::breakKey:
        return "break";
    case EndReason::closed:
        return "closed";
    case EndReason::failure:
        return "failure";
    case EndReason::scriptEnded:
        return "script ended";
    }
    return "?";
}

} // namespace wormfall
