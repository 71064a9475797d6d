// The program: the whole animation in a desktop window, as its command line asks, or cycling as
// a screensaver.
#include "driver/AnimationState.h"
#include "options.h"
#include "platform/desktop/desktop.h"
#include "platform/native/runProgram.h"
#include "screen/Services.h"
#include "windowIcon.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

int main(int argc, char** argv) {
    using namespace wormfall;
#if defined(__GLIBC__)
    // The start-up's large scratch buffers (a fill's span stack and reached map, made again for
    // the icon and the figure) go back to the system when freed; glibc's threshold would
    // otherwise rise after the first and keep the later ones in the heap for the whole run.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
    ProgramOptions parsed = parseProgramOptions({argv + 1, argv + argc});
    // Help or version that cannot be written is a failure, as a failed run is.
    if (parsed.line.outcome != CommandLineOutcome::run)
        return endCommandLine(parsed.line, "wormfall", 1);
    parsed.desktop.icon = figureIcon();
    const auto platform = makeDesktopPlatform(parsed.desktop);
    Services sv;
    sv.platform = platform.get();
    AnimationState st;
    if (parsed.saver.saving()) return runSaver(sv, st, parsed.saver.crawlSeconds).status;
    return runProgram(sv, st).status;
}
