/*
 * Counts presented frames and, when enabled, redraws one status line from noteFrame, which
 * compares the steady clock with the start and the last redraw. startProgress comes first, since
 * it sets the stream and the starting time.
 */
#include "progress.h"

namespace wormfall {
namespace {

using Clock = std::chrono::steady_clock;

constexpr auto quietFor = std::chrono::seconds(1);
constexpr auto rewriteEvery = std::chrono::milliseconds(100);

} // namespace

Progress startProgress(bool enabled, std::ostream& out) {
    Progress progress;
    progress.enabled = enabled;
    progress.out = &out;
    progress.started = Clock::now();
    return progress;
}

void noteFrame(Progress& progress, Moment moment, int gifFrames) {
    ++progress.frames;
    if (!progress.enabled) return;
    const auto now = Clock::now();
    if (now - progress.started < quietFor) return;
    // With redraws 100 ms apart, a line drawn at 1.05 s skips a frame at 1.10 s and is drawn again
    // at 1.15 s. Skipped frames are still counted.
    if (progress.shown && now - progress.lastShown < rewriteEvery) return;
    progress.lastShown = now;
    progress.shown = true;
    // Padded, so a shorter line covers the longer one before it.
    std::ostream& out = *progress.out;
    out << "\rwormfall-record: " << progress.frames << " frames, at " << momentName(moment);
    if (gifFrames > 0) out << ", " << gifFrames << " GIF frames";
    out << "      " << std::flush;
}

void endProgress(Progress& progress) {
    if (progress.shown) *progress.out << '\n' << std::flush;
    progress.shown = false;
}

} // namespace wormfall
