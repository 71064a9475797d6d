/*
 * Turns the command line into RecordOptions, refusing bad values and contradictory combinations
 * before the run starts. parseOptions builds a CLI11 app whose option callbacks write straight
 * into the options it returns, each checking its own value as it arrives. Moments are read by
 * momentFromName against one table of prefixes and limits, which the refusal messages also search.
 * Checks that involve several options wait for the app's own callback, which CLI11 runs after
 * those of the options. A refusal travels as a CLI11 exception, and the outcome of the parse is
 * returned beside the options.
 */
#include "options.h"

#include <algorithm>
#include <map>

#include <CLI/CLI.hpp>

#include "driver/pacing.h"
#include "files.h"
#include "keyNames.h"
#include "platform/options/plainNumbers.h"

namespace wormfall {
namespace {

constexpr double secondsPerDay = 86400.0;

// Built from the same limits the parser checks, so a changed limit changes the messages and the
// help with it.
const std::string countRange = "from 1 to " + std::to_string(countLimit);
const std::string riseRange = "from 1 to " + std::to_string(risePlacements);

// The moments a key may be typed at: the polls of the crawl and the rise, and the shown moments
// without a poll (keys typed then wait in the buffer; a break there is noticed at once).
bool takesKeys(Phase phase) {
    // The credit and the end are left out, so "credit=x" is refused; a key for the credit's wait
    // is given as "wait=x".
    return phase == Phase::crawl || phase == Phase::rise || phase == Phase::hop ||
           phase == Phase::fall || phase == Phase::figure || phase == Phase::primed;
}

// Asked for --gif-until as well as --snap, so a GIF cannot be told to end at primed either.
bool takesSnapshots(Phase phase) {
    return phase != Phase::primed;
}

// A moment written as a prefix and a number from 1 to limit, both ends included. The prefix holds
// its colon, so a bare "crawl" does not match and is reported as no moment at all.
struct Numbered {
    std::string_view prefix;
    Phase phase;
    int limit;
};
// Shared by momentFromName and momentProblem. No prefix begins another, so the order of the rows
// does not matter. A row with a limit of its own also needs its range text in momentProblem, which
// tells only rise from the rest.
constexpr Numbered numberedMoments[] = {{"crawl:", Phase::crawl, countLimit},
                                        {"fall:", Phase::fall, countLimit},
                                        {"rise:", Phase::rise, risePlacements}};

// Why name is no moment, as the end of a message: the numbered moment's range when its number is
// wrong.
std::string momentProblem(std::string_view name) {
    // Asked only once momentFromName has failed, so a prefix that matches here means the number
    // was wrong: "rise:0" is answered with rise's range, while "hop:3" matches no prefix and falls
    // through to the last line.
    for (const Numbered& n : numberedMoments)
        if (name.starts_with(n.prefix))
            return "N of " + std::string(n.prefix) + "N is a whole number " +
                   (n.phase == Phase::rise ? riseRange : countRange);
    return "not a moment; see --help";
}

// A --snap or --gif-until moment, from that option's callback.
Moment snapMoment(const std::string& option, const std::string& value) {
    const auto moment = momentFromName(value);
    // The dereferences below rely on refuseValue never returning.
    if (!moment) refuseValue(option, value, momentProblem(value));
    if (!takesSnapshots(moment->phase))
        refuseValue(option, value, "the screen is not kept at " + value + "; see --help");
    return *moment;
}

ScriptedKey scriptedKey(const std::string& option, const std::string& value) {
    // Split at the first '=', so the key may itself be one: "crawl:5==" types '=' at crawl:5.
    const std::size_t eq = value.find('=');
    if (eq == std::string::npos) refuseValue(option, value, "WHEN=KEY; see --help");
    const std::string when = value.substr(0, eq);
    const auto key = keyFromName(std::string_view(value).substr(eq + 1));
    if (!key) refuseValue(option, value, "KEY is one character or a key name; see --help");
    // Filled by position, so this must follow the order of ScriptedKey's fields: moment, atWait,
    // text, break.
    ScriptedKey scripted{{}, false, key->text, key->isBreak};
    // Tested before momentFromName, which does not know "wait"; the moment keeps its default value
    // and atWait tells the two cases apart.
    if (when == "wait") {
        scripted.atWait = true;
        return scripted;
    }
    const auto moment = momentFromName(when);
    if (!moment) refuseValue(option, value, momentProblem(when));
    if (!takesKeys(moment->phase))
        refuseValue(option, value, "no key is typed at " + when + "; see --help");
    scripted.moment = *moment;
    return scripted;
}

// Each value option takes the next argument even when it is an option, so "--out --snap end"
// is a value forgotten, not a directory named "--snap".
const std::string& given(const std::string& option, const std::string& value) {
    // Two dashes are needed to be taken for an option, so a file whose name starts that way has to
    // be given as "./--name".
    if (value.starts_with("--"))
        throw CLI::ValidationError(option, "a value is missing (" + echoed(value) +
                                               " is taken for an option)");
    return value;
}

// An empty path is refused because the checks after parsing read an empty outDir, gifFile or
// wavFile as an option not given.
std::string path(const std::string& option, const std::string& value) {
    if (given(option, value).empty()) throw CLI::ValidationError(option, "the path is empty");
    return value;
}

const char* const description =
    "Runs the animation headless on an in-memory screen and records what it shows.";

const std::string footer = R"(Moments (WHEN):
  crawl:N   just before the poll of crawl frame N, N from 1 to )" +
                           std::to_string(countLimit) + R"(
  rise:N    before the poll of rise step N, N from 1 to )" +
                           std::to_string(risePlacements) + R"(
  fall:N    when fall sweep N is shown, N from 1 to )" +
                           std::to_string(countLimit) + R"(
  figure, primed, credit, hop, end   when that moment is shown
  wait      (keys only) when waitKey finds no key: the credit's wait, and after a break the
            wait of "Hit any key to return to system"; each wait key once, in order
Keys are typed at crawl:N, rise:N, wait, figure, primed, hop and fall:N; the screen is kept
at any moment but primed and wait.

KEY is one printable character or a name, in any letter case: up down left right home end
pgup pgdn ins del esc enter tab backspace f1..f12 alt-X (letter or digit) ctrl-X (letter)
break (Ctrl+Break).

Outputs: DIR is made first. A symbolic link is followed to the file it leads to, never
replaced; one that leads to nothing there, or to a closed standard output, is an output that
cannot be written. Two outputs naming one file are a malformed option. An option given twice
takes its last value; every value given must be well-formed.

Exit status: the run's own (0; 1 when a service failed), 2 for a malformed option, 3 when the
key script or the frame limit ran out (a wait with no wait key left, after a break too),
4 when an output could not be written (what was there before is left as it was),
5 when a --snap or --gif-until moment never came (everything else is written). Ended by
SIGINT, SIGTERM or SIGHUP, it leaves no file half-written and dies of the signal, so a shell
sees 128 + its number (130, 143, 129). When several apply, the first
of these wins: the signal, 4, the run's own 1 or 3, 5.)";

// Two outputs naming one file would leave only the last one written: refused before the run.
void refuseSharedFiles(const RecordOptions& o) {
    struct Output {
        std::string option, path;
    };
    std::vector<Output> outputs;
    if (!o.outDir.empty()) {
        // These names have to match the ones the recorder writes, or a clash would go unnoticed:
        // --snap crawl:5 with --out d gives d/crawl-5.png.
        for (const Moment& snap : o.snaps)
            outputs.push_back(
                {"--snap " + momentName(snap), o.outDir + "/" + snapshotFileName(snap) + ".png"});
        outputs.push_back({"--out", o.outDir + "/trace.json"});
    }
    if (!o.gifFile.empty()) outputs.push_back({"--gif", o.gifFile});
    if (!o.wavFile.empty()) outputs.push_back({"--wav", o.wavFile});
    // The map points into outputs, so nothing may be added to that vector from here on.
    std::map<std::string, const Output*> written; // by each identity of its file
    for (const Output& output : outputs)
        for (const std::string& identity : fileIdentities(output.path)) {
            // emplace keeps the first owner of an identity. With "--gif a --wav ./a" both resolve
            // to one absolute path, so --wav is refused and --gif named as the writer. Hard links
            // are caught by their shared inode, and two outputs to /dev/null are refused too.
            const auto [at, added] = written.emplace(identity, &output);
            // The same --snap twice is one snapshot.
            if (added || at->second->option == output.option) continue;
            throw CLI::ValidationError(output.option, echoed(output.path) + " is the file " +
                                                          at->second->option +
                                                          " writes (each output needs its own)");
        }
}

// The callbacks keep a reference to o, so it must outlive the parsing of the app.
void addOptions(CLI::App& app, RecordOptions& o) {
    addValueOption(
        app, "--time-of-day",
        [&o](const std::string& v) {
            o.timeOfDay = plainDecimal(given("--time-of-day", v), 0.0, secondsPerDay);
            if (!o.timeOfDay)
                refuseValue("--time-of-day", v,
                            "seconds since midnight, a plain decimal from 0 to below 86400");
        },
        "the time of day the run seeds from (seconds since midnight, hundredths;\n"
        "rounded to single precision); default: the clock")
        ->type_name("SECONDS");
    // A vector option in CLI11 would go on taking the words after its first value;
    // allow_extra_args(false) holds each --key to one, and repeating the option adds to the list.
    app.add_option_function<std::vector<std::string>>(
           "--key",
           [&o](const std::vector<std::string>& values) {
               for (const std::string& v : values) {
                   o.keys.push_back(scriptedKey("--key", given("--key", v)));
                   // Pushed together with the parsed key, so both lists have the same length and
                   // order.
                   o.keysGiven.push_back(v);
               }
           },
           "type KEY at the moment WHEN (repeatable, typed in the order given)")
        ->type_name("WHEN=KEY")
        ->allow_extra_args(false);
    app.add_option_function<std::vector<std::string>>(
           "--snap",
           [&o](const std::vector<std::string>& values) {
               for (const std::string& v : values)
                   o.snaps.push_back(snapMoment("--snap", given("--snap", v)));
           },
           "keep the screen at WHEN (repeatable)")
        ->type_name("WHEN")
        ->allow_extra_args(false);
    addValueOption(
        app, "--out", [&o](const std::string& v) { o.outDir = path("--out", v); },
        "write DIR/WHEN.png (':' as '-') and DIR/trace.json; DIR is made,\nbefore any output")
        ->type_name("DIR");
    addValueOption(
        app, "--wav", [&o](const std::string& v) { o.wavFile = path("--wav", v); },
        "write the tone(s) played as a 48 kHz mono 16-bit WAV file")
        ->type_name("FILE");
    addValueOption(
        app, "--gif", [&o](const std::string& v) { o.gifFile = path("--gif", v); },
        "write the run as an animated GIF at the program's pacing")
        ->type_name("FILE");
    addValueOption(
        app, "--gif-until",
        [&o](const std::string& v) {
            o.gifUntil = snapMoment("--gif-until", given("--gif-until", v));
        },
        "end the GIF at WHEN (a --snap moment), not at the run's end")
        ->type_name("WHEN");
    addValueOption(
        app, "--max-frames",
        [&o](const std::string& v) {
            const auto frames = plainWholeNumber(given("--max-frames", v), 1, countLimit);
            if (!frames) refuseValue("--max-frames", v, "a whole number " + countRange);
            // The cast loses nothing: the value is at most countLimit, which fits an int as the
            // limits in numberedMoments do.
            o.maxFrames = static_cast<int>(*frames);
        },
        "give up after N crawl frames without a key (N from 1 to " + std::to_string(countLimit) +
            ";\ndefault 100000)")
        ->type_name("N");
    // Runs once the options have their values, so "--snap end --out d" is as good as the reverse
    // order. refuseSharedFiles comes last because it passes over snapshots without a directory,
    // which the first check has refused by then.
    app.callback([&o] {
        if (!o.snaps.empty() && o.outDir.empty())
            throw CLI::ValidationError("--snap", "needs --out DIR to write to");
        if (o.gifUntil && o.gifFile.empty())
            throw CLI::ValidationError("--gif-until", "needs --gif FILE to write to");
        refuseSharedFiles(o);
    });
}

} // namespace

// Names are matched in exact case, unlike key names. A plain moment gets the number 0, which no
// numbered one can have; "fall:7" gives Phase::fall with 7.
std::optional<Moment> momentFromName(std::string_view name) {
    struct Plain {
        std::string_view name;
        Phase phase;
    };
    constexpr Plain plain[] = {{"figure", Phase::figure},
                               {"primed", Phase::primed},
                               {"credit", Phase::credit},
                               {"hop", Phase::hop},
                               {"end", Phase::cleared}};
    for (const Plain& p : plain)
        if (name == p.name) return Moment{p.phase, 0};
    for (const Numbered& n : numberedMoments) {
        if (!name.starts_with(n.prefix)) continue;
        if (const auto count = plainWholeNumber(name.substr(n.prefix.size()), 1, n.limit))
            return Moment{n.phase, static_cast<int>(*count)};
        // No other prefix can match, so a bad number ends the search.
        return std::nullopt;
    }
    return std::nullopt;
}

// Returns the name without its ending; refuseSharedFiles adds ".png" itself.
std::string snapshotFileName(Moment moment) {
    std::string name = momentName(moment);
    std::replace(name.begin(), name.end(), ':', '-');
    return name;
}

// The options may be partly filled when parsing stops early, so the caller must look at
// line.outcome before using them, as main does.
ParsedOptions parseOptions(const std::vector<std::string>& args) {
    ParsedOptions parsed;
    // Declared after parsed, so the app and the callbacks that refer to parsed.options are
    // destroyed first.
    CLI::App app{description, "wormfall-record"};
    setUpCommandLine(app, std::string("wormfall-record ") + WORMFALL_VERSION, footer, 24);
    addOptions(app, parsed.options);
    parsed.line = parseCommandLine(app, args);
    return parsed;
}

} // namespace wormfall
