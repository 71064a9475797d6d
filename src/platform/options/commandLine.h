// How this project's programs read their command lines through CLI11: every malformed option
// is one line on standard error and status 2 (CLI11 alone writes two lines and exits 104, 109
// ...), a value echoed in that line is cut to a readable length, and help or version text that
// cannot be written is a failure, as in GNU tools.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <CLI/App.hpp>

namespace wormfall {

inline constexpr int malformedOptionStatus = 2;

enum class CommandLineOutcome { run, help, version, malformed };

struct CommandLine {
    CommandLineOutcome outcome = CommandLineOutcome::run;
    std::string text; // the help or the version for standard output, or the one-line complaint
};

// Gives app the programs' common parts: --help, --version (which prints `version`), the help's
// option column width and the text after the options.
void setUpCommandLine(CLI::App& app, const std::string& version, const std::string& footer,
                      std::size_t columnWidth);

// Parses args (those after the program's name) into what app's options are bound to. A flag
// takes no value: --root=0 is malformed, not --root turned off.
CommandLine parseCommandLine(CLI::App& app, std::vector<std::string> args);

// An option with one value, which may be given more than once: `take` gets every value in turn,
// so each one is checked (a malformed value is refused wherever it stands) and the last counts.
CLI::Option* addValueOption(CLI::App& app, const std::string& name,
                            std::function<void(const std::string&)> take,
                            const std::string& description);

// For any outcome but run: writes the text out and returns the exit status. Help and version go
// to standard output (status 0, or unwritableStatus with a line saying why they could not be
// written); a complaint goes to standard error as "program: complaint" (status 2).
int endCommandLine(const CommandLine& line, std::string_view program, int unwritableStatus);

// A value as a message shows it: control characters escaped, cut after a few dozen characters.
std::string printable(std::string_view value);
// The same in single quotes.
std::string echoed(std::string_view value);

// Refuses an option's value from its callback: "OPTION: malformed value 'VALUE' (expected)".
[[noreturn]] void refuseValue(const std::string& option, std::string_view value,
                              const std::string& expected);

} // namespace wormfall
