// The command line's saver options: where to play as a saver (--root, --window-id ID, or
// --saver in a window of the program's own), how long each cycle crawls and whether it sounds
// the tone.
#pragma once

#include <optional>

#include <CLI/App.hpp>

#include "driver/saver.h"

namespace wormfall {

struct SaverOptions {
    bool root = false;
    std::optional<unsigned long> windowId;
    bool ownWindow = false; // --saver
    int crawlSeconds = defaultCrawlSeconds;
    bool sound = false;

    bool saving() const { return root || windowId || ownWindow; }
};

// Adds the options to app, and a check that --crawl-seconds and --sound come with a saver.
// The app's own callback is taken for that check.
void addSaverOptions(CLI::App& app, SaverOptions& options);

} // namespace wormfall
