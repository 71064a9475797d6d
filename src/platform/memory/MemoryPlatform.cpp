#include "MemoryPlatform.h"

#include <algorithm>
#include <utility>

namespace wormfall {
namespace {

// The crawl's and the rise's moments are polled; their keys wait for the poll, not the frame.
bool isPolled(Phase phase) {
    return phase == Phase::crawl || phase == Phase::rise;
}

void typeKey(Input& input, const ScriptedKey& key) {
    if (key.isBreak)
        input.breakPending = true;
    else
        pushKey(input.keys, key.text); // a full buffer drops it, as the PC's does
}

} // namespace

MemoryPlatform::MemoryPlatform(MemorySetup setup)
    : setup_(std::move(setup)), typed_(setup_.keys.size(), false) {}

std::string MemoryPlatform::openDisplay() {
    if (!setup_.displayFailure.empty()) return setup_.displayFailure;
    if (!displayOpen_) ++openings_;
    displayOpen_ = true;
    return {};
}

void MemoryPlatform::closeDisplay() {
    displayOpen_ = false;
}

void MemoryPlatform::typeKeysFor(Input& input, Moment moment) {
    for (std::size_t k = 0; k < setup_.keys.size(); ++k) {
        const ScriptedKey& key = setup_.keys[k];
        if (typed_[k] || key.atWait || !(key.moment == moment)) continue;
        typeEntry(input, k);
    }
}

void MemoryPlatform::typeEntry(Input& input, std::size_t k) {
    typed_[k] = true;
    typeKey(input, setup_.keys[k]);
    if (setup_.keys[k].isBreak) breakTyped_ = true;
}

void MemoryPlatform::endCrawl(Input& input) const {
    input.scriptEnded = "no key in " + std::to_string(setup_.maxFrames) + " crawl frames";
}

void MemoryPlatform::presenting(Moment moment, double seconds, const Screen& screen, Input& input) {
    if (moment.phase == Phase::crawl && moment.number > setup_.maxFrames) {
        endCrawl(input);
        return;
    }
    for (const Moment& wanted : setup_.snapshotsAt) {
        if (!(wanted == moment)) continue;
        snapshots_.push_back({moment, {screen.pixels.begin(), screen.pixels.end()}});
        break;
    }
    if (setup_.observer) setup_.observer(moment, seconds, screen);
    if (!isPolled(moment.phase)) typeKeysFor(input, moment);
}

void MemoryPlatform::polling(Moment moment, Input& input) {
    if (isPolled(moment.phase)) typeKeysFor(input, moment);
    // The last frame's poll finding nothing ends the run, so exactly maxFrames frames are run.
    if (moment.phase == Phase::crawl && moment.number >= setup_.maxFrames &&
        input.keys.count == 0 && !input.breakPending)
        endCrawl(input);
}

void MemoryPlatform::waiting(Moment moment, Input& input) {
    const bool afterBreak =
        moment.phase == Phase::closingWords && setup_.breakWaitScripted && breakTyped_;
    if (moment.phase != Phase::credit && !afterBreak) {
        // Headless, a closing message has nobody to wait for.
        pushKey(input.keys, " ");
        return;
    }
    for (std::size_t k = 0; k < setup_.keys.size(); ++k) {
        if (typed_[k] || !setup_.keys[k].atWait) continue;
        typeEntry(input, k);
        return; // one per call: a break leaves the buffer empty, so waitKey asks again
    }
    input.scriptEnded =
        afterBreak ? "no key for waitKey after the break" : "no key for waitKey on the credit path";
}

double MemoryPlatform::timeOfDay() {
    const std::vector<double>& later = setup_.laterTimesOfDay;
    const std::size_t read = timeReads_++;
    if (read == 0 || later.empty()) return setup_.timeOfDay;
    return later[std::min(read, later.size()) - 1];
}

void MemoryPlatform::startTone(int frequency, double seconds) {
    tones_.push_back({frequency, seconds});
}

const Snapshot* MemoryPlatform::snapshotAt(Moment moment) const {
    for (const Snapshot& shot : snapshots_)
        if (shot.moment == moment) return &shot;
    return nullptr;
}

} // namespace wormfall
