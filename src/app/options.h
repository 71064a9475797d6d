// The program's command line: how the window is shown (--fullscreen, --scale N), where and how
// it plays as a screensaver (saverOptions.h), --help and --version. Every option is read into
// the options the desktop is made with, and the saver's into its own.
#pragma once

#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/options/commandLine.h"
#include "saverOptions.h"

namespace wormfall {

inline constexpr int largestScale = 16; // 10240 x 7680, beyond any screen of today

struct ProgramOptions {
    DesktopOptions desktop;
    SaverOptions saver; // when saving(), the program cycles as a saver
    CommandLine line;   // outcome run: go ahead with desktop
};

// The arguments after the program's name.
ProgramOptions parseProgramOptions(const std::vector<std::string>& args);

} // namespace wormfall
