// The driver's phases, in the order the program entry runs them. Each works on the services and
// the shared animation state only; tests call them one by one on a fresh state.
#pragma once

#include "driver/AnimationState.h"
#include "screen/Services.h"

namespace wormfall {

inline constexpr const char* creditText = "Sia programa parase Quorvintas";

void startUp(Services& sv, AnimationState& st);           // screen, seed, figure, clear
void fillWormTable(Services& sv, AnimationState& st);     // 300 draws, six per worm
void primingSweep(Services& sv, AnimationState& st);      // one black sweep that fills the ring
void crawlFrame(Services& sv, AnimationState& st);        // one frame, nudge and poll included
void crawlPhase(Services& sv, AnimationState& st);        // frames until a key
void showCreditIfAsked(Services& sv, AnimationState& st); // the credit line for "?"
[[noreturn]] void runFinale(Services& sv, AnimationState& st);

// The finale's stages, for tests; runFinale runs them in order and then ends the program.
void finaleStart(Services& sv, AnimationState& st);
void hop(Services& sv, AnimationState& st);
void fallStep(Services& sv, AnimationState& st, int worm);
void fall(Services& sv, AnimationState& st);
void rise(Services& sv, AnimationState& st); // ends the program at a key

// The whole story. Every end leaves through leaveRun, the finale's own end too; a host that sees
// it return reports EndReason::driverReturned.
void runDriver(Services& sv, AnimationState& st);

} // namespace wormfall
