/*
 * Turns the system clock's local time into seconds of the day.
 */
#include "wallClock.h"

#include <algorithm>
#include <chrono>
#include <ctime>

#include "screen/Services.h"

namespace wormfall {

double systemTimeOfDay() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t whole = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&whole, &local);
    // Whether to_time_t rounds or truncates is left to the library, so this can be negative; the
    // clamp keeps hundredths within 0 to 99. 378 ms gives 37.
    const auto sinceSecond = now - std::chrono::system_clock::from_time_t(whole);
    const int hundredths = std::clamp(
        static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(sinceSecond).count() / 10),
        0, 99);
    // A leap second counts as the last second of its minute.
    return timeOfDayFromParts(local.tm_hour, local.tm_min, std::min(local.tm_sec, 59), hundredths);
}

} // namespace wormfall
