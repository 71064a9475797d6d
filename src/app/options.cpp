/*
 * Turns the command-line arguments into the settings for a desktop run or a screensaver run. The
 * options are first registered on a CLI11 parser, bound to fields of one result object, and
 * parsing then fills those fields. What the saver options imply for the desktop (target window,
 * keys, sound) is worked out only afterwards, from the parsed values. The outcome of the parse
 * travels in the same result, so the caller must look at it before using the settings.
 */
#include "options.h"

#include <CLI/CLI.hpp>

#include "platform/options/plainNumbers.h"

namespace wormfall {
namespace {

const char* const description =
    "Fifty worms crawl on a black 640 x 480 screen in a window of the desktop until a key is\n"
    "pressed; then they fall, a tone sounds and a small figure rises.";

const char* const footer =
    R"(Keys: any key ends the crawl, except Alt+Enter, which switches between the
window and the whole screen at any moment; ? ends it by showing the credit
line first, and one more key goes on. Ctrl+Break breaks off the run, and one
more key ends it.

An option given twice takes its last value, and every value given must be
well-formed: --scale 0 --scale 2 is refused. Flags take no value (--root=0 is
refused).

As a screensaver (--root, --window-id or --saver) it cycles with no key: the
crawl, the fall, the rise and a new crawl, until SIGTERM or SIGINT ends it or the
host destroys its window; with --saver any key or closing the window ends it too.

Exit status: 0 when the animation ends (by its end, a key, Ctrl+Break, a closed
window or, as a screensaver, a signal), 1 when the screen or a service failed, 2
for a malformed option.)";

const std::string scaleRange =
    "a whole number from 1 to " + std::to_string(largestScale) + "; see --help";

// The options keep references into o, so it must stay alive and in place until parsing is done.
void addOptions(CLI::App& app, DesktopOptions& o) {
    app.add_flag("--fullscreen", o.fullscreen,
                 "start on the whole screen (the largest whole scale, black around it)");
    addValueOption(
        app, "--scale",
        [&o](const std::string& v) {
            // Decimal digits only, as every program here reads them: 010 is ten.
            const auto scale = plainWholeNumber(v, 1, largestScale);
            // refuseValue must not return here, because the next line reads the number that is
            // absent. For example, 0 is below the range and ends here.
            if (!scale) refuseValue("--scale", v, scaleRange);
            o.scale = static_cast<int>(*scale);
        },
        "the window's size, N times 640 x 480, N from 1 to " + std::to_string(largestScale) +
            "\n(default: the largest that fits the desktop); a window larger than\nthe desktop "
            "is made all the same, and its title bar may be off the\nscreen (Alt+Enter shows "
            "the whole picture on the whole screen)")
        ->type_name("N");
}

} // namespace

ProgramOptions parseProgramOptions(const std::vector<std::string>& args) {
    ProgramOptions parsed;
    CLI::App app{description, "wormfall"};
    setUpCommandLine(app, std::string("wormfall ") + WORMFALL_VERSION, footer, 16);
    addOptions(app, parsed.desktop);
    // The saver options must be registered before the loop below, since CLI11's get_option throws
    // for a name it does not know.
    addSaverOptions(app, parsed.saver);
    // Another client's window is shown as it is: no scale of its own, no switch to the screen.
    for (const char* foreign : {"--root", "--window-id"})
        for (const char* own : {"--fullscreen", "--scale"})
            app.get_option(own)->excludes(app.get_option(foreign));
    parsed.line = parseCommandLine(app, args);
    const SaverOptions& saver = parsed.saver;
    if (saver.root) parsed.desktop.target = TargetWindow::root;
    if (saver.windowId) {
        // Tested after root, so a window id would win if both were set.
        parsed.desktop.target = TargetWindow::byId;
        parsed.desktop.windowId = *saver.windowId;
    }
    parsed.desktop.keysQuit = saver.ownWindow;
    // A plain run always has sound; a saver run has it only when saver.sound is set.
    parsed.desktop.sound = !saver.saving() || saver.sound;
    // Every complaint ends by pointing to the help, CLI11's own ones too.
    if (parsed.line.outcome == CommandLineOutcome::malformed &&
        parsed.line.text.find("--help") == std::string::npos)
        parsed.line.text += " (see --help)";
    return parsed;
}

} // namespace wormfall
