// The tone's way out for every desktop backend: one device of SDL's audio, opened for a tone and
// closed again after a second of silence, to which a tone's square-wave samples are queued.
// Without a device the tone is skipped; the animation never fails for want of a speaker.
#pragma once

#include <optional>
#include <string>

#include <SDL.h>

namespace wormfall {

inline constexpr int audioSampleRate = 48000;

// How long the device stays open once everything queued has gone to it.
inline constexpr Uint64 audioIdleMilliseconds = 1000;

struct SdlAudio {
    SDL_AudioDeviceID device = 0; // 0: closed, or no sound
    bool subsystemStarted = false;
    std::optional<Uint64> silentSince; // SDL's ticks when the queue was last found empty
    bool refused = false; // no device could be opened: none is looked for again until closeAudio
};

// Starts SDL's audio and opens the default output for 48 kHz mono 16-bit samples, playing.
// Returns an empty string, or SDL's reason there is no sound.
std::string openAudio(SdlAudio& audio);
// Closes the device and SDL's audio, and forgets a refusal; safe to call twice or unopened.
void closeAudio(SdlAudio& audio);
// Closes them once nothing has been queued for audioIdleMilliseconds, `now` in SDL's ticks.
// Called as frames go by; costs nothing while the device is closed.
void closeAudioWhenIdle(SdlAudio& audio, Uint64 now);

// Queues the square wave of the tone behind anything still queued; returns at once. Opens the
// device first when it is closed: a device left open costs every frame and keeps the desktop's
// sound server and hardware awake. One that cannot be opened is said once on standard error and
// not looked for again.
void queueTone(SdlAudio& audio, int frequency, double seconds);
// Sleeps until everything queued has gone to the device.
void waitForQueuedAudio(SdlAudio& audio);
// Drops what is still queued, which ends a sounding tone.
void clearQueuedAudio(SdlAudio& audio);

} // namespace wormfall
