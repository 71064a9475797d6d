// wormfall-record: runs the animation headless and writes what it shows at chosen moments.
#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

#include "files.h"
#include "options.h"
#include "recorder.h"

int main(int argc, char** argv) {
    using namespace wormfall;
    holdClosedStandardDescriptors();
    ParsedOptions parsed = parseOptions({argv + 1, argv + argc});
    if (parsed.line.outcome != CommandLineOutcome::run)
        return endCommandLine(parsed.line, "wormfall-record", outputFailedStatus);
    parsed.options.progress = isatty(STDERR_FILENO) == 1;
    removeUnfinishedOnSignals();
    return runRecorder(parsed.options, std::cerr);
}
