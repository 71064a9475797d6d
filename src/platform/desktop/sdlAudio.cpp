#include "sdlAudio.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/sdl/quietStderr.h"
#include "screen/squareWave.h"

namespace wormfall {

std::string openAudio(SdlAudio& audio) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return SDL_GetError();
    audio.subsystemStarted = true;
    SDL_AudioSpec wanted{};
    wanted.freq = audioSampleRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    // About 10 ms per device buffer: the tone starts soon after it is queued.
    wanted.samples = 512;
    wanted.callback = nullptr; // samples come from SDL_QueueAudio
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts to whatever the device needs, so the samples stay ours.
    audio.device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (audio.device == 0) {
        std::string reason = SDL_GetError();
        closeAudio(audio);
        return reason;
    }
    SDL_PauseAudioDevice(audio.device, 0);
    return {};
}

void closeAudio(SdlAudio& audio) {
    if (audio.device != 0) SDL_CloseAudioDevice(audio.device);
    audio.device = 0;
    audio.silentSince.reset();
    if (audio.subsystemStarted) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audio.subsystemStarted = false;
    audio.refused = false;
}

void closeAudioWhenIdle(SdlAudio& audio, Uint64 now) {
    if (audio.device == 0) return;
    if (SDL_GetQueuedAudioSize(audio.device) != 0) {
        audio.silentSince.reset();
        return;
    }
    if (!audio.silentSince) audio.silentSince = now;
    if (now - *audio.silentSince >= audioIdleMilliseconds) closeAudio(audio);
}

void queueTone(SdlAudio& audio, int frequency, double seconds) {
    if (audio.device == 0 && !audio.refused) {
        std::string why;
        {
            // The audio drivers tried on the way say why they failed; SDL's reason is the one.
            const QuietStderr quiet;
            why = openAudio(audio);
        }
        audio.refused = !why.empty();
        if (audio.refused) std::fprintf(stderr, "wormfall: no sound: %s\n", why.c_str());
    }
    if (audio.device == 0) return;
    const std::vector<std::int16_t> samples = squareWave(frequency, seconds, audioSampleRate);
    if (samples.empty()) return;
    SDL_QueueAudio(audio.device, samples.data(),
                   static_cast<Uint32>(samples.size() * sizeof(std::int16_t)));
}

void waitForQueuedAudio(SdlAudio& audio) {
    if (audio.device == 0) return;
    constexpr double bytesPerSecond = audioSampleRate * sizeof(std::int16_t);
    const auto secondsOf = [&](Uint32 bytes) {
        return static_cast<double>(bytes) / bytesPerSecond;
    };
    // A device that stopped taking samples must not hold the program: give up half a second
    // after the queue should have drained.
    const Uint64 giveUpAt =
        SDL_GetTicks64() +
        static_cast<Uint64>(secondsOf(SDL_GetQueuedAudioSize(audio.device)) * 1000.0) + 500;
    while (const Uint32 queued = SDL_GetQueuedAudioSize(audio.device)) {
        if (SDL_GetTicks64() >= giveUpAt) return;
        // Sleep about as long as the queue lasts, then look again.
        SDL_Delay(std::max<Uint32>(1, static_cast<Uint32>(secondsOf(queued) * 1000.0 + 0.5)));
    }
}

void clearQueuedAudio(SdlAudio& audio) {
    if (audio.device != 0) SDL_ClearQueuedAudio(audio.device);
}

} // namespace wormfall
