#include "recorder.h"

#include <algorithm>
#include <memory>

#include "files.h"
#include "gif.h"
#include "platform/native/runProgram.h"
#include "platform/native/wallClock.h"
#include "png.h"
#include "progress.h"
#include "trace.h"
#include "wav.h"

namespace wormfall {
namespace {

struct Recording {
    Services sv;
    AnimationState st;
    PrimedCopy primed;
    GifRecording gif;
    bool gifEnded = false; // --gif-until's moment has been added
    Progress progress;
};

MemorySetup setupFor(const RecordOptions& options, double timeOfDay, Recording& rec) {
    MemorySetup setup;
    setup.timeOfDay = timeOfDay;
    setup.keys = options.keys;
    setup.snapshotsAt = options.snaps;
    setup.maxFrames = options.maxFrames;
    setup.observer = [&rec, &options](Moment moment, double seconds, const Screen& screen) {
        // The priming sweep leaves the table as filling made it, so this is the filled table.
        if (moment.phase == Phase::primed)
            rec.primed = {true, rec.st.wormCount, rec.st.worms, rec.st.turnAngle, rec.st.waveClock};
        if (rec.gif.file && !rec.gifEnded) {
            addGifFrame(rec.gif, screen, seconds);
            rec.gifEnded = options.gifUntil == moment;
        }
        noteFrame(rec.progress, moment, rec.gif.framesWritten);
    };
    return setup;
}

// What writing the outputs came to.
struct Written {
    bool failed = false;       // an output could not be written
    bool momentMissed = false; // a --snap or --gif-until moment never came
};

Written writeOutputs(const RecordOptions& options, float timeOfDay, Recording& rec,
                     const MemoryPlatform& platform, const RunResult& result,
                     std::ostream& errors) {
    Written written;
    auto check = [&](const std::string& path, const std::string& reason) {
        if (reason.empty()) return;
        errors << "wormfall-record: cannot write " << path << ": " << reason << '\n';
        written.failed = true;
    };
    if (!options.outDir.empty()) {
        const std::string madeReason = makeDirectory(options.outDir);
        check(options.outDir, madeReason);
        if (madeReason.empty()) {
            for (const Moment& wanted : options.snaps) {
                const Snapshot* shot = platform.snapshotAt(wanted);
                if (!shot) {
                    errors << "wormfall-record: no snapshot at " << momentName(wanted)
                           << ": the run did not get there\n";
                    written.momentMissed = true;
                    continue;
                }
                const std::string path = options.outDir + "/" + snapshotFileName(wanted) + ".png";
                check(path, writeIndexedPng(path, shot->pixels, screenWidth, screenHeight));
            }
            const std::string path = options.outDir + "/trace.json";
            check(path, writeFile(path, traceJson(timeOfDay, rec.primed, rec.st, platform.tones(),
                                                  result)));
        }
    }
    if (!options.gifFile.empty()) {
        if (options.gifUntil && !rec.gifEnded && rec.gif.file) {
            errors << "wormfall-record: the GIF holds the whole run: it did not get to "
                   << momentName(*options.gifUntil) << '\n';
            written.momentMissed = true;
        }
        check(options.gifFile, closeGif(rec.gif));
    }
    if (!options.wavFile.empty())
        check(options.wavFile,
              writeFile(options.wavFile,
                        wavBytes(toneSamples(platform.tones(), wavSampleRate), wavSampleRate)));
    return written;
}

// Key k of the script as the command line gave it, or its moment when it came from elsewhere.
std::string keyName(const RecordOptions& options, std::size_t k) {
    if (k < options.keysGiven.size()) return printable(options.keysGiven[k]);
    const ScriptedKey& key = options.keys[k];
    return key.atWait ? "wait" : momentName(key.moment);
}

// A key whose moment never came changes nothing in the run, but the script did not do what it
// says.
void warnOfUntypedKeys(const RecordOptions& options, const MemoryPlatform& platform,
                       std::ostream& errors) {
    const std::vector<bool>& typed = platform.typedKeys();
    for (std::size_t k = 0; k < typed.size(); ++k)
        if (!typed[k])
            errors << "wormfall-record: warning: --key " << keyName(options, k)
                   << " was never typed: the run did not get there\n";
}

} // namespace

std::string snapshotFileName(Moment moment) {
    std::string name = momentName(moment);
    std::replace(name.begin(), name.end(), ':', '-');
    return name;
}

int runRecorder(const RecordOptions& options, std::ostream& errors) {
    // The screen and the animation state are large; they live on the heap.
    auto rec = std::make_unique<Recording>();
    const double timeOfDay = options.timeOfDay ? *options.timeOfDay : systemTimeOfDay();
    // A GIF that cannot be started is told of with the other outputs, after the run.
    if (!options.gifFile.empty()) openGif(rec->gif, options.gifFile);
    rec->progress = startProgress(options.progress, errors);
    MemoryPlatform platform(setupFor(options, timeOfDay, *rec));
    useMemoryPlatform(rec->sv, platform);
    const RunResult result = runProgram(rec->sv, rec->st);
    endProgress(rec->progress);
    if (result.reason == EndReason::scriptEnded)
        errors << "wormfall-record: " << result.detail << '\n';
    warnOfUntypedKeys(options, platform, errors);
    // The run read the time of day as a single, as timeOfDay's result is.
    const Written written =
        writeOutputs(options, static_cast<float>(timeOfDay), *rec, platform, result, errors);
    if (written.failed) return outputFailedStatus;
    if (result.status != 0 || !written.momentMissed) return result.status;
    return momentMissedStatus;
}

} // namespace wormfall
