// wormfall-record: runs the animation headless and writes what it shows at chosen moments.
#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

#include "options.h"
#include "recorder.h"

int main(int argc, char** argv) {
    using namespace wormfall;
    const std::vector<std::string> args(argv + 1, argv + argc);
    const ParsedOptions parsed = parseOptions(args);
    if (!parsed.error.empty()) {
        std::cerr << "wormfall-record: " << parsed.error << '\n';
        return malformedOptionStatus;
    }
    if (parsed.options.help) {
        std::cout << usageText();
        return 0;
    }
    RecordOptions options = parsed.options;
    options.progress = isatty(STDERR_FILENO) == 1;
    return runRecorder(options, std::cerr);
}
