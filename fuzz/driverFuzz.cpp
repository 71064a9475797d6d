// Fuzz target: the whole program on the memory backend with any key script. The input names a
// time of day, a crawl frame limit and up to 32 scripted keys (at crawl and rise polls, at the
// credit's wait, at shown moments, or Ctrl+Break), given as raw key texts or as the recorder's
// key names. Every run must end with one of the ways a headless run can end, with the status
// that goes with it, and within its bounds; scripts simple enough to foresee must end as
// foreseen.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "platform/memory/MemoryPlatform.h"
#include "platform/native/runProgram.h"
#include "tools/record/keyNames.h"

#include "fuzz/fuzzInput.h"

namespace wormfall {
namespace {

constexpr int risePlacementsInFull = 391;
constexpr int scriptedKeysAtMost = 32;

[[noreturn]] void fail(const char* what, const RunResult& result) {
    std::fprintf(stderr, "driver run ended '%s' (status %d, %s): %s\n",
                 endReasonName(result.reason), result.status, result.detail.c_str(), what);
    std::abort();
}

constexpr std::array<std::string_view, 28> keyNames{
    "up",    "down",  "left",  "right",  "home",   "end",   "pgup",  "pgdn", "ins",       "del",
    "f1",    "f5",    "f10",   "f11",    "f12",    "esc",   "enter", "tab",  "backspace", "alt-x",
    "alt-q", "alt-1", "alt-0", "ctrl-c", "ctrl-z", "BREAK", "Up",    "F12"};

// A key from one byte: printable characters and the named keys go through the recorder's key
// names; the other bytes are raw one-character keys or extended keys.
ScriptedKey keyFromByte(std::uint8_t k) {
    ScriptedKey key;
    if (k == 0xff) {
        key.isBreak = true;
    } else if (k >= 0x20 && k <= 0x7e) {
        const auto named = keyFromName(std::string(1, static_cast<char>(k)));
        if (!named || named->isBreak || named->text != std::string(1, static_cast<char>(k)))
            std::abort(); // a printable character must stand for itself
        key.text = named->text;
    } else if (k >= 0xc0 && k - 0xc0u < keyNames.size()) {
        const auto named = keyFromName(keyNames[k - 0xc0u]);
        if (!named || (!named->isBreak && (named->text.empty() || named->text.size() > 2)))
            std::abort(); // every listed name is a key
        key.text = named->text;
        key.isBreak = named->isBreak;
    } else if (k >= 0x80) {
        key.text = std::string{'\0', static_cast<char>(k & 0x7f)};
    } else {
        key.text = std::string(1, static_cast<char>(k == 0 ? 13 : k));
    }
    return key;
}

ScriptedKey scriptedKey(std::uint8_t kind, std::uint8_t n, std::uint8_t k, int maxFrames) {
    ScriptedKey key = keyFromByte(k);
    switch (kind % 8) {
    case 0:
    case 1:
    case 2:
        key.moment = {Phase::crawl, 1 + n % (maxFrames + 5)};
        break;
    case 3:
        key.moment = {Phase::rise, 1 + 2 * n};
        break;
    case 4:
        key.atWait = true;
        key.moment = {Phase::credit, 0};
        break;
    case 5:
        key.moment = {Phase::hop, 0};
        break;
    case 6:
        key.moment = {Phase::fall, 1 + n % 30};
        break;
    default:
        key.moment = {n & 1 ? Phase::primed : Phase::figure, 0};
        break;
    }
    return key;
}

bool screenIsBlack(const Screen& screen) {
    return std::all_of(screen.pixels.begin(), screen.pixels.end(),
                       [](std::uint8_t p) { return p == 0; });
}

// Scripts whose end is plain: no key at all; or only plain keys (not "?") at crawl polls.
void checkForeseen(const MemorySetup& setup, const RunResult& result, const AnimationState& st) {
    if (setup.keys.empty()) {
        if (result.reason != EndReason::scriptEnded || st.crawlFrames != setup.maxFrames)
            fail("a run without keys must crawl to the frame limit", result);
        return;
    }
    int first = setup.maxFrames + 1;
    int atFirst = 0;
    for (const ScriptedKey& key : setup.keys) {
        if (key.isBreak || key.atWait || key.moment.phase != Phase::crawl || key.text == "?")
            return;
        if (key.moment.number < first) {
            first = key.moment.number;
            atFirst = 0;
        }
        if (key.moment.number == first) ++atFirst;
    }
    if (first > setup.maxFrames) {
        if (result.reason != EndReason::scriptEnded) fail("every key came too late", result);
        return;
    }
    if (st.crawlFrames != first) fail("the crawl did not end at the first key", result);
    // A second key typed at the same poll waits in the buffer until the rise's first poll.
    const EndReason expected = atFirst == 1 ? EndReason::cleared : EndReason::keyDuringRise;
    if (result.reason != expected) fail("not the foreseen end", result);
    if (expected == EndReason::keyDuringRise && st.placements != 0)
        fail("the figure was placed despite a waiting key", result);
}

} // namespace
} // namespace wormfall

// Input: three bytes of time of day, one of frame limit, then three bytes per scripted key
// (kind, number, key).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace wormfall;
    FuzzInput in{data, size};
    MemorySetup setup;
    const unsigned hundredths = (unsigned{in.byte()} << 16 | unsigned{in.byte()} << 8 | in.byte());
    setup.timeOfDay = (hundredths % 8640000u) / 100.0;
    setup.maxFrames = 1 + in.byte() % 50;
    while (in.more() && setup.keys.size() < scriptedKeysAtMost) {
        const std::uint8_t kind = in.byte(), n = in.byte(), k = in.byte();
        setup.keys.push_back(scriptedKey(kind, n, k, setup.maxFrames));
    }

    MemoryPlatform platform(setup);
    auto sv = std::make_unique<Services>();
    auto st = std::make_unique<AnimationState>();
    useMemoryPlatform(*sv, platform);
    const RunResult result = runProgram(*sv, *st);

    switch (result.reason) {
    case EndReason::cleared:
        if (result.status != 0 || st->placements != risePlacementsInFull ||
            !screenIsBlack(sv->screen))
            fail("a cleared end without the whole rise and the clear", result);
        if (platform.tones().size() != 1 || platform.tones()[0].frequency != 100)
            fail("not exactly one 100 Hz tone", result);
        break;
    case EndReason::keyDuringRise:
        if (result.status != 0 || st->placements >= risePlacementsInFull)
            fail("a key in the rise after the last placement", result);
        break;
    case EndReason::breakKey:
        if (result.status != 0) fail("a break must end with status 0", result);
        break;
    case EndReason::scriptEnded:
        if (result.status != scriptEndedStatus) fail("a script's end must give status 3", result);
        break;
    default:
        fail("an end a headless run cannot have", result);
    }
    if (st->crawlFrames > setup.maxFrames) fail("crawled past the frame limit", result);
    if (platform.displayIsOpen()) fail("the display was left open", result);
    checkForeseen(setup, result, *st);
    return 0;
}
