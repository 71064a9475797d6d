// The recorder's progress on a terminal: a one-line counter of the frames shown so far that
// rewrites itself, for a run that has taken longer than a second. Quiet otherwise, so runs in
// scripts and tests print nothing extra.
#pragma once

#include <chrono>
#include <ostream>

#include "screen/Moment.h"

namespace wormfall {

struct Progress {
    bool enabled = false;
    std::chrono::steady_clock::time_point started;
    std::chrono::steady_clock::time_point lastShown;
    bool shown = false; // the line is on the terminal and needs ending
    long frames = 0;
    std::ostream* out = nullptr;
};

Progress startProgress(bool enabled, std::ostream& out);
// One presented frame; the line is rewritten at most ten times a second.
void noteFrame(Progress& progress, Moment moment, int gifFrames);
// Ends the line, when one was shown, so later messages start on their own.
void endProgress(Progress& progress);

} // namespace wormfall
