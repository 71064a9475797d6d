// Where the story is, for a backend that scripts or records a run (the memory backend): told
// the moment of every frame, every poll and every wait for a key. The real program has none,
// so no window, sound or clock backend ever learns which phase of the animation is playing.
#pragma once

#include "Input.h"
#include "Moment.h"
#include "Screen.h"

namespace wormfall {

class StoryWatcher {
  public:
    virtual ~StoryWatcher() = default;
    // The screen stands as it is at `moment`, just before it is presented for `seconds` (or,
    // for the figure, in place of being presented, with 0). Keys typed here reach the next poll.
    virtual void presenting(Moment moment, double seconds, const Screen& screen, Input& input) = 0;
    // Just before the keyboard is polled at `moment`.
    virtual void polling(Moment moment, Input& input) = 0;
    // waitKey found the buffer empty at `moment`.
    virtual void waiting(Moment moment, Input& input) = 0;
};

} // namespace wormfall
