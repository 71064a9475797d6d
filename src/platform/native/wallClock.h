// The local wall clock, for the native backends' timeOfDay.
#pragma once

namespace wormfall {

// Seconds since local midnight, in whole hundredths.
double systemTimeOfDay();

} // namespace wormfall
