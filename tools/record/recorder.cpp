#include "recorder.h"

#include <algorithm>
#include <memory>

#include "driver/program.h"
#include "files.h"
#include "gif.h"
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

// Returns false (after saying why) when something could not be written.
bool writeOutputs(const RecordOptions& options, float timeOfDay, Recording& rec,
                  const MemoryPlatform& platform, const RunResult& result, std::ostream& errors) {
    bool written = true;
    auto check = [&](const std::string& path, const std::string& reason) {
        if (reason.empty()) return;
        errors << "wormfall-record: cannot write " << path << ": " << reason << '\n';
        written = false;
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
        if (options.gifUntil && !rec.gifEnded && rec.gif.file)
            errors << "wormfall-record: the GIF holds the whole run: it did not get to "
                   << momentName(*options.gifUntil) << '\n';
        check(options.gifFile, closeGif(rec.gif));
    }
    if (!options.wavFile.empty())
        check(options.wavFile,
              writeFile(options.wavFile,
                        wavBytes(toneSamples(platform.tones(), wavSampleRate), wavSampleRate)));
    return written;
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
    // The run read the time of day as a single, as timeOfDay's result is.
    if (!writeOutputs(options, static_cast<float>(timeOfDay), *rec, platform, result, errors))
        return outputFailedStatus;
    return result.status;
}

} // namespace wormfall
