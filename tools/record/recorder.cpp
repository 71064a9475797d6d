#include "recorder.h"

#include <map>
#include <memory>
#include <utility>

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

// A --snap moment: its PNG is written when the run gets there and put in place after the run.
struct SnapOutput {
    Moment moment;
    std::string path;
    bool taken = false;
    std::string reason; // why it could not be written
    std::unique_ptr<OutputFile> file;
};

struct Recording {
    std::vector<SnapOutput> snaps;                       // each moment once, in the order given
    std::map<std::pair<Phase, int>, std::size_t> snapAt; // a moment's place in snaps
    std::string outDirReason;                            // why --out's folder could not be made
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
    setup.maxFrames = options.maxFrames;
    setup.breakWaitScripted = true;
    setup.observer = [&rec, &options](Moment moment, double seconds, const Screen& screen) {
        // The priming sweep leaves the table as filling made it, so this is the filled table.
        if (moment.phase == Phase::primed)
            rec.primed = {true, rec.st.wormCount, rec.st.worms, rec.st.turnAngle, rec.st.waveClock};
        // Written now, so that a run keeps no more than one screen however many it snaps.
        if (const auto at = rec.snapAt.find({moment.phase, moment.number});
            at != rec.snapAt.end() && !rec.snaps[at->second].taken) {
            SnapOutput& snap = rec.snaps[at->second];
            snap.taken = true;
            snap.file = std::make_unique<OutputFile>();
            snap.reason =
                writeIndexedPng(*snap.file, snap.path, screen.pixels, screenWidth, screenHeight);
        }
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
        check(options.outDir, rec.outDirReason);
        if (rec.outDirReason.empty()) {
            for (SnapOutput& snap : rec.snaps) {
                if (!snap.taken) {
                    errors << "wormfall-record: no snapshot at " << momentName(snap.moment)
                           << ": the run did not get there\n";
                    written.momentMissed = true;
                    continue;
                }
                check(snap.path, snap.reason.empty() ? placeOutput(*snap.file) : snap.reason);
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

int runRecorder(const RecordOptions& options, std::ostream& errors) {
    // The screen and the animation state are large; they live on the heap.
    auto rec = std::make_unique<Recording>();
    const double timeOfDay = options.timeOfDay ? *options.timeOfDay : systemTimeOfDay();
    // The folder first, since the GIF may go into it. A folder or a GIF that cannot be made is
    // told of with the other outputs, after the run.
    if (!options.outDir.empty()) {
        rec->outDirReason = makeDirectory(options.outDir);
        for (const Moment& moment : options.snaps)
            if (rec->outDirReason.empty() &&
                rec->snapAt.emplace(std::pair(moment.phase, moment.number), rec->snaps.size())
                    .second)
                rec->snaps.push_back({moment,
                                      options.outDir + "/" + snapshotFileName(moment) + ".png",
                                      false,
                                      {},
                                      nullptr});
    }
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
