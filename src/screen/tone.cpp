#include "Services.h"
#include "squareWave.h"

namespace wormfall {

void playTone(Services& sv, int frequency, float duration) {
    // Frequencies below 37 Hz (and so 0 and negative ones) are no tone the speaker can make.
    if (frequency < 37 || duration < 0.0f) failService("Illegal function call", "playTone");
    if (duration == 0.0f) {
        sv.platform->stopTone();
        return;
    }
    sv.platform->waitForTone(); // an earlier tone still sounding ends first
    sv.platform->startTone(frequency, static_cast<double>(duration) / clockTicksPerSecond);
}

} // namespace wormfall
