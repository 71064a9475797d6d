/*
 * Gives the time of day as a float, from the platform or from separate clock parts.
 */
#include "Services.h"

namespace wormfall {

float timeOfDayFromParts(int hours, int minutes, int seconds, int hundredths) {
    // Whole hundredths stay exact: 23:59:59.99 gives 8639999, below 2^24, so only the division
    // rounds.
    const int total = ((hours * 60 + minutes) * 60 + seconds) * 100 + hundredths;
    return static_cast<float>(total) / 100.0f;
}

float timeOfDay(Services& sv) {
    return static_cast<float>(sv.platform->timeOfDay());
}

} // namespace wormfall
