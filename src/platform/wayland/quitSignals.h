// SIGINT and SIGTERM as a quit, as closing the window is: while heard, each one that comes
// writes a byte to a pipe that the event loop watches beside the display, so that no sleep
// misses it. A signal that was ignored when hearing began stays ignored.
#pragma once

namespace wormfall {

// The pipe's end to watch, or -1 when it could not be made.
int watchQuitSignals();
void stopWatchingQuitSignals();
// Whether one came since this was last asked (the pipe emptied).
bool takeQuitSignal();

} // namespace wormfall
