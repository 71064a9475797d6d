// The recorder's command line: what the run is given (time of day, key script, frame limit) and
// what it writes (snapshots and trace into --out, the tone into --wav, the run into --gif).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/memory/MemoryPlatform.h"

namespace wormfall {

inline constexpr int malformedOptionStatus = 2;
inline constexpr int outputFailedStatus = 4;

struct RecordOptions {
    std::optional<double> timeOfDay; // none: the clock
    std::vector<ScriptedKey> keys;   // in the order given
    std::vector<Moment> snaps;
    std::string outDir;             // empty: no snapshots, no trace
    std::string wavFile;            // empty: no WAV
    std::string gifFile;            // empty: no GIF
    std::optional<Moment> gifUntil; // the GIF's last moment; none: the whole run
    int maxFrames = 100000;
    bool help = false;
    bool progress = false; // a counter on standard error for long runs; main sets it on a terminal
};

struct ParsedOptions {
    RecordOptions options;
    std::string error; // one line naming the malformed option; empty when all is well
};

// The arguments after the program's name.
ParsedOptions parseOptions(const std::vector<std::string>& args);

// "crawl:12", "credit", "fall:3" ... as a moment; nothing for any other text.
std::optional<Moment> momentFromName(std::string_view name);

const char* usageText();

} // namespace wormfall
