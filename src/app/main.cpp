// The program: the whole animation in a desktop window.
#include "driver/AnimationState.h"
#include "driver/program.h"
#include "platform/sdl/SdlPlatform.h"
#include "screen/Services.h"

int main() {
    wormfall::SdlPlatform platform;
    wormfall::Services sv;
    sv.platform = &platform;
    wormfall::AnimationState st;
    return wormfall::runProgram(sv, st).status;
}
