// The keyboard buffer, as the PC keeps it: 15 keys, oldest first; a key that finds it full is
// dropped. A key is one character, or two (a zero character, then the scan code) for an
// extended key such as an arrow. The buffer never allocates.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace wormfall {

struct KeyBuffer {
    static constexpr int capacity = 15;
    struct Key {
        char code[2] = {0, 0};
        unsigned char length = 0; // 1 or 2
    };
    std::array<Key, capacity> keys{};
    int head = 0;  // index of the oldest key
    int count = 0; // keys waiting
};

// Returns false (and drops the key) when the buffer is full or the text is not 1 or 2 chars.
bool pushKey(KeyBuffer& buffer, std::string_view text);
// Removes and returns the oldest key; empty text when none waits.
std::string takeKey(KeyBuffer& buffer);
void clearKeys(KeyBuffer& buffer);

// Everything a platform hands in: typed keys and the requests that stop the run.
struct Input {
    KeyBuffer keys;
    bool breakPending = false; // Ctrl+Break seen
    bool quitPending = false;  // window closed, SIGTERM, SIGINT
    // The display went away, and why: the run fails (quitPending is set with it, so that every
    // wait ends).
    std::string displayLost;
    std::string scriptEnded; // the memory backend's key script or frame limit ran out: which
};

} // namespace wormfall
