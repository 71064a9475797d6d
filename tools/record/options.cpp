#include "options.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "driver/pacing.h"
#include "keyNames.h"

namespace wormfall {
namespace {

constexpr double secondsPerDay = 86400.0;

// Decimal digits only, at least 1, at most `limit`.
std::optional<int> countFrom(std::string_view text, int limit) {
    if (text.empty()) return std::nullopt;
    for (char c : text)
        if (c < '0' || c > '9') return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value < 1 || value > limit)
        return std::nullopt;
    return value;
}

std::optional<double> secondsFrom(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(value) || value < 0.0 ||
        value >= secondsPerDay)
        return std::nullopt;
    return value;
}

// The moments a key may be typed at: the polls of the crawl and the rise, and the shown moments
// without a poll (keys typed then wait in the buffer; a break there is noticed at once).
bool takesKeys(Phase phase) {
    return phase == Phase::crawl || phase == Phase::rise || phase == Phase::hop ||
           phase == Phase::fall || phase == Phase::figure || phase == Phase::primed;
}

bool takesSnapshots(Phase phase) {
    return phase != Phase::primed;
}

std::optional<ScriptedKey> scriptedKeyFrom(std::string_view text) {
    const std::size_t eq = text.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    const std::string_view when = text.substr(0, eq);
    const auto key = keyFromName(text.substr(eq + 1));
    if (!key) return std::nullopt;
    ScriptedKey scripted{{}, false, key->text, key->isBreak};
    if (when == "wait") {
        scripted.atWait = true;
        return scripted;
    }
    const auto moment = momentFromName(when);
    if (!moment || !takesKeys(moment->phase)) return std::nullopt;
    scripted.moment = *moment;
    return scripted;
}

} // namespace

std::optional<Moment> momentFromName(std::string_view name) {
    struct Plain {
        std::string_view name;
        Phase phase;
    };
    constexpr Plain plain[] = {{"figure", Phase::figure},
                               {"primed", Phase::primed},
                               {"credit", Phase::credit},
                               {"hop", Phase::hop},
                               {"end", Phase::end}};
    for (const Plain& p : plain)
        if (name == p.name) return Moment{p.phase, 0};
    struct Numbered {
        std::string_view prefix;
        Phase phase;
        int limit;
    };
    constexpr Numbered numbered[] = {{"crawl:", Phase::crawl, 2000000000},
                                     {"fall:", Phase::fall, 2000000000},
                                     {"rise:", Phase::rise, risePlacements}};
    for (const Numbered& n : numbered) {
        if (!name.starts_with(n.prefix)) continue;
        if (const auto count = countFrom(name.substr(n.prefix.size()), n.limit))
            return Moment{n.phase, *count};
        return std::nullopt;
    }
    return std::nullopt;
}

ParsedOptions parseOptions(const std::vector<std::string>& args) {
    ParsedOptions parsed;
    RecordOptions& o = parsed.options;
    auto fail = [&](const std::string& message) {
        parsed.error = message;
        return parsed;
    };
    for (std::size_t a = 0; a < args.size(); ++a) {
        const std::string& option = args[a];
        if (option == "--help") {
            o.help = true;
            continue;
        }
        if (option != "--time-of-day" && option != "--key" && option != "--snap" &&
            option != "--out" && option != "--wav" && option != "--max-frames" &&
            option != "--gif" && option != "--gif-until")
            return fail(option + ": unknown option (see --help)");
        // "--out --snap end" is a value forgotten, not a directory named "--snap".
        if (a + 1 == args.size() || args[a + 1].starts_with("--"))
            return fail(option + ": a value is missing");
        const std::string& value = args[++a];
        const std::string bad = option + ": malformed value '" + value + "'";
        if (option == "--time-of-day") {
            const auto seconds = secondsFrom(value);
            if (!seconds) return fail(bad + " (seconds since midnight, 0 to below 86400)");
            o.timeOfDay = *seconds;
        } else if (option == "--key") {
            const auto key = scriptedKeyFrom(value);
            if (!key) return fail(bad + " (WHEN=KEY, see --help)");
            o.keys.push_back(*key);
        } else if (option == "--snap") {
            const auto moment = momentFromName(value);
            if (!moment || !takesSnapshots(moment->phase)) return fail(bad + " (see --help)");
            o.snaps.push_back(*moment);
        } else if (option == "--out" || option == "--wav" || option == "--gif") {
            if (value.empty()) return fail(option + ": the path is empty");
            (option == "--out" ? o.outDir : option == "--wav" ? o.wavFile : o.gifFile) = value;
        } else if (option == "--gif-until") {
            const auto moment = momentFromName(value);
            if (!moment || !takesSnapshots(moment->phase)) return fail(bad + " (see --help)");
            o.gifUntil = *moment;
        } else {
            const auto frames = countFrom(value, 2000000000);
            if (!frames) return fail(bad + " (a count of at least 1)");
            o.maxFrames = *frames;
        }
    }
    if (!o.snaps.empty() && o.outDir.empty() && !o.help)
        return fail("--snap: needs --out DIR to write to");
    if (o.gifUntil && o.gifFile.empty() && !o.help)
        return fail("--gif-until: needs --gif FILE to write to");
    return parsed;
}

const char* usageText() {
    return R"(Usage: wormfall-record [OPTION]...
Runs the animation headless on an in-memory screen and records what it shows.

  --time-of-day SECONDS  the time of day the run seeds from (seconds since midnight,
                         hundredths; rounded to single precision); default: the clock
  --key WHEN=KEY         type KEY (repeatable, in order). WHEN is crawl:N (just before the
                         poll of crawl frame N, from 1), rise:N (before the poll of rise
                         step N), wait (when waitKey on the credit path finds no key), or
                         figure, primed, hop, fall:N (when that moment is shown).
                         KEY is one character or a name: up down left right home end pgup
                         pgdn ins del esc enter tab backspace f1..f12 alt-X (letter or
                         digit) ctrl-X (letter) break (Ctrl+Break)
  --snap WHEN            keep the screen at WHEN (repeatable): crawl:N, credit, figure, hop,
                         fall:N, rise:N, end
  --out DIR              write DIR/WHEN.png (':' as '-') and DIR/trace.json; DIR is created
  --wav FILE             write the tone(s) played as a 48 kHz mono 16-bit WAV file
  --gif FILE             write the run as an animated GIF at the program's pacing
  --gif-until WHEN       end the GIF at WHEN (a --snap moment), not at the run's end
  --max-frames N         give up after N crawl frames without a key (default 100000)
  --help                 show this text

Exit status: the run's own (0; 1 when a service failed), 2 for a malformed option,
3 when the key script or the frame limit ran out, 4 when an output could not be written.
)";
}

} // namespace wormfall
