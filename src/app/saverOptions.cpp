/*
 * Registers the saver's options on a CLI11 app, so that parsing writes straight into one
 * SaverOptions. Each value is checked in its own lambda as it is read, while the rule that ties
 * options together waits for the app's callback, after all the arguments. The lambdas hold o by
 * reference, so it must outlive the parse.
 */
#include "saverOptions.h"

#include <string>

#include "platform/options/commandLine.h"
#include "platform/options/plainNumbers.h"
#include "platform/options/windowId.h"

namespace wormfall {

void addSaverOptions(CLI::App& app, SaverOptions& o) {
    auto* root = app.add_flag("--root", o.root,
                              "play as a screensaver on the root window, or on the window named\n"
                              "by XSCREENSAVER_WINDOW when a screensaver host sets it");
    auto* window =
        addValueOption(
            app, "--window-id",
            [&o](const std::string& v) {
                o.windowId = parseWindowId(v);
                if (!o.windowId)
                    refuseValue("--window-id", v,
                                "an X window id, decimal or 0x and hex digits; see --help");
            },
            "play as a screensaver in the X window ID (decimal or 0x hex)")
            ->type_name("ID");
    auto* own = app.add_flag("--saver", o.ownWindow,
                             "play as a screensaver in a window of its own (any key ends it)");
    // CLI11 makes an exclusion mutual, so these three pairs allow at most one place to play.
    root->excludes(window)->excludes(own);
    window->excludes(own);
    const std::string crawlRange = "from 1 to " + std::to_string(mostCrawlSeconds);
    // crawlRange is captured by copy because the lambda runs after this function has returned.
    addValueOption(
        app, "--crawl-seconds",
        [&o, crawlRange](const std::string& v) {
            const auto seconds = plainWholeNumber(v, 1, mostCrawlSeconds);
            if (!seconds)
                refuseValue("--crawl-seconds", v,
                            "a whole number of seconds " + crawlRange + "; see --help");
            // The limit keeps the later frame count in an int: 35791394 * 60 = 2147483640.
            o.crawlSeconds = static_cast<int>(*seconds);
        },
        "as a screensaver, crawl S seconds before each fall, S " + crawlRange + "\n(default 30)")
        ->type_name("S");
    app.add_flag("--sound", o.sound, "as a screensaver, sound the tone (default: silent)");
    app.callback([&app, &o] {
        if (o.saving()) return;
        // Counts what was typed, not the value: "--crawl-seconds 30" without a saver is refused
        // although 30 is the default.
        for (const char* name : {"--crawl-seconds", "--sound"})
            if (app.count(name) > 0)
                throw CLI::ValidationError(name, "needs --root, --window-id or --saver");
    });
}

} // namespace wormfall
