#include "commandLine.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <CLI/CLI.hpp>

namespace wormfall {
namespace {

constexpr std::size_t echoedLength = 40;
// A complaint from CLI11 itself may hold a value too; no line gets longer than this.
constexpr std::size_t complaintLength = 240;

// The first characters of value, control characters as \xNN.
std::string escapedStart(std::string_view value) {
    std::string out;
    for (std::size_t i = 0; i < value.size() && i < echoedLength; ++i) {
        const auto c = static_cast<unsigned char>(value[i]);
        if (c < 0x20 || c == 0x7f) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02x", c);
            out += escape;
        } else {
            out += value[i];
        }
    }
    return out;
}

std::string lengthNote(std::string_view value) {
    if (value.size() <= echoedLength) return {};
    return "... (" + std::to_string(value.size()) + " characters)";
}

// CLI11 lists every unexpected argument, last first; the first one is what went wrong.
std::string unexpectedArgument(const CLI::App& app) {
    const std::vector<std::string> left = app.remaining();
    if (left.empty()) return "an argument was not expected (see --help)";
    const std::string& first = left.front();
    if (first.starts_with("-")) return printable(first) + ": unknown option (see --help)";
    return printable(first) + ": not an option (see --help)";
}

// The first flag given a value (--root=0, --saver=false): CLI11 would take the value as the flag's
// setting, so that a flag "turned off" reads as not given.
std::string flagGivenAValue(const CLI::App& app, const std::vector<std::string>& args) {
    for (const std::string& arg : args) {
        if (arg == "--") break;
        const std::size_t equals = arg.find('=');
        if (!arg.starts_with("--") || equals == std::string::npos) continue;
        const CLI::Option* option = app.get_option_no_throw(arg.substr(0, equals));
        if (option && option->get_expected_max() == 0)
            return arg.substr(0, equals) + ": malformed value " + echoed(arg.substr(equals + 1)) +
                   " (the option takes no value; see --help)";
    }
    return {};
}

std::string oneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    if (text.size() > complaintLength) text = text.substr(0, complaintLength) + "...";
    return text;
}

// Returns an empty string, or why standard output could not take the text.
std::string writeOut(const std::string& text) {
    errno = 0;
    std::fwrite(text.data(), 1, text.size(), stdout);
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return {};
    return errno != 0 ? std::strerror(errno) : "write error";
}

} // namespace

std::string printable(std::string_view value) {
    return escapedStart(value) + lengthNote(value);
}

std::string echoed(std::string_view value) {
    return "'" + escapedStart(value) + "'" + lengthNote(value);
}

void refuseValue(const std::string& option, std::string_view value, const std::string& expected) {
    throw CLI::ValidationError(option, "malformed value " + echoed(value) + " (" + expected + ")");
}

namespace {

// An option's help line shows its value's name only: which options go together is said in the
// options' own words, and CLI11's "Excludes:" lists would push the descriptions out of line.
class PlainFormatter final : public CLI::Formatter {
    std::string make_option_opts(const CLI::Option* option) const override {
        if (!option->get_option_text().empty()) return " " + option->get_option_text();
        if (option->get_type_size() == 0 || option->get_type_name().empty()) return {};
        const bool repeatable = option->get_expected_max() == CLI::detail::expected_max_vector_size;
        return " " + get_label(option->get_type_name()) + (repeatable ? " ..." : "");
    }
};

} // namespace

void setUpCommandLine(CLI::App& app, const std::string& version, const std::string& footer,
                      std::size_t columnWidth) {
    app.formatter(std::make_shared<PlainFormatter>());
    app.set_help_flag("--help", "show this text and exit");
    app.set_version_flag("--version", version, "show the version and exit");
    app.get_formatter()->column_width(columnWidth);
    app.footer(footer);
}

CommandLine parseCommandLine(CLI::App& app, std::vector<std::string> args) {
    if (std::string complaint = flagGivenAValue(app, args); !complaint.empty())
        return {CommandLineOutcome::malformed, oneLine(std::move(complaint))};
    // CLI11 takes the arguments last first.
    std::reverse(args.begin(), args.end());
    try {
        app.parse(args);
    } catch (const CLI::CallForHelp&) {
        return {CommandLineOutcome::help, app.help()};
    } catch (const CLI::CallForVersion& version) {
        return {CommandLineOutcome::version, std::string(version.what()) + "\n"};
    } catch (const CLI::ExtrasError&) {
        return {CommandLineOutcome::malformed, unexpectedArgument(app)};
    } catch (const CLI::ParseError& error) {
        return {CommandLineOutcome::malformed, oneLine(error.what())};
    }
    return {};
}

CLI::Option* addValueOption(CLI::App& app, const std::string& name,
                            std::function<void(const std::string&)> take,
                            const std::string& description) {
    return app
        .add_option_function<std::vector<std::string>>(
            name,
            [take = std::move(take)](const std::vector<std::string>& values) {
                for (const std::string& value : values)
                    take(value);
            },
            description)
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->allow_extra_args(false);
}

int endCommandLine(const CommandLine& line, std::string_view program, int unwritableStatus) {
    if (line.outcome == CommandLineOutcome::malformed) {
        std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(program.size()), program.data(),
                     line.text.c_str());
        return malformedOptionStatus;
    }
    const std::string reason = writeOut(line.text);
    if (reason.empty()) return 0;
    std::fprintf(stderr, "%.*s: cannot write to standard output: %s\n",
                 static_cast<int>(program.size()), program.data(), reason.c_str());
    return unwritableStatus;
}

} // namespace wormfall
