// The tone's way out for every desktop backend: one device of SDL's audio, opened once the first
// paced frame is on the screen and left running (an empty queue plays silence), to which a
// tone's square-wave samples are queued. Without a device the tone is skipped; the animation
// never fails for want of a speaker.
#pragma once

#include <string>

#include <SDL.h>

namespace wormfall {

inline constexpr int audioSampleRate = 48000;

struct SdlAudio {
    SDL_AudioDeviceID device = 0; // 0: no sound
    bool subsystemStarted = false;
};

// Starts SDL's audio and opens the default output for 48 kHz mono 16-bit samples, playing.
// Returns an empty string, or SDL's reason there is no sound.
std::string openAudio(SdlAudio& audio);
// Closes the device and SDL's audio; safe to call twice or unopened.
void closeAudio(SdlAudio& audio);

// Queues the square wave of the tone behind anything still queued; returns at once.
void queueTone(SdlAudio& audio, int frequency, double seconds);
// Sleeps until everything queued has gone to the device.
void waitForQueuedAudio(SdlAudio& audio);
// Drops what is still queued, which ends a sounding tone.
void clearQueuedAudio(SdlAudio& audio);

} // namespace wormfall
