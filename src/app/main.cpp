// The program: the whole animation in a desktop window.
#include "driver/AnimationState.h"
#include "driver/program.h"
#include "platform/sdl/desktop.h"
#include "screen/Services.h"

int main() {
    const auto platform = wormfall::makeDesktopPlatform();
    wormfall::Services sv;
    sv.platform = platform.get();
    wormfall::AnimationState st;
    return wormfall::runProgram(sv, st).status;
}
