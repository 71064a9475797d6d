// The recorder's command line: what the run is given (time of day, key script, frame limit) and
// what it writes (snapshots and trace into --out, the tone into --wav, the run into --gif).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/memory/MemoryPlatform.h"
#include "platform/options/commandLine.h"

namespace wormfall {

// The recorder's own statuses beside the run's (0, 1 and scriptEndedStatus) and
// malformedOptionStatus. Where several apply, a signal wins, then outputFailedStatus, then the
// run's own failure, then momentMissedStatus.
inline constexpr int outputFailedStatus = 4;
inline constexpr int momentMissedStatus = 5; // a --snap or --gif-until moment never came

inline constexpr int countLimit = 2000000000; // the most crawl frames or fall sweeps named

struct RecordOptions {
    std::optional<double> timeOfDay;    // none: the clock
    std::vector<ScriptedKey> keys;      // in the order given
    std::vector<std::string> keysGiven; // WHEN=KEY of each as given; may be left empty
    std::vector<Moment> snaps;
    std::string outDir;             // empty: no snapshots, no trace
    std::string wavFile;            // empty: no WAV
    std::string gifFile;            // empty: no GIF
    std::optional<Moment> gifUntil; // the GIF's last moment; none: the whole run
    int maxFrames = 100000;
    bool progress = false; // a counter on standard error for long runs; main sets it on a terminal
};

struct ParsedOptions {
    RecordOptions options;
    CommandLine line; // outcome run: go ahead with options
};

// The arguments after the program's name.
ParsedOptions parseOptions(const std::vector<std::string>& args);

// "crawl:12", "credit", "fall:3" ... as a moment; nothing for any other text.
std::optional<Moment> momentFromName(std::string_view name);

// "crawl:12" → "crawl-12": a moment's name as a file name.
std::string snapshotFileName(Moment moment);

} // namespace wormfall
