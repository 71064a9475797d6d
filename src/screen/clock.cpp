#include <algorithm>
#include <chrono>
#include <ctime>

#include "Services.h"

namespace wormfall {

float timeOfDayFromParts(int hours, int minutes, int seconds, int hundredths) {
    const int total = ((hours * 60 + minutes) * 60 + seconds) * 100 + hundredths;
    return static_cast<float>(total) / 100.0f;
}

double systemTimeOfDay() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t whole = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&whole, &local);
    const auto sinceSecond = now - std::chrono::system_clock::from_time_t(whole);
    const int hundredths = std::clamp(
        static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(sinceSecond).count() / 10),
        0, 99);
    // A leap second counts as the last second of its minute.
    return timeOfDayFromParts(local.tm_hour, local.tm_min, std::min(local.tm_sec, 59), hundredths);
}

float timeOfDay(Services& sv) {
    return static_cast<float>(sv.platform->timeOfDay());
}

} // namespace wormfall
