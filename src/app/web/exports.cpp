// The program in the browser: the page (web/wormfall.js) calls these exports in turn, as the
// native runProgram runs its steps: startRun, runDriver, closingWords, shutDown. A step that
// leaves the run traps back to the page (platform/web/leftRun.h), which then calls the next.
#include <optional>

#include "driver/AnimationState.h"
#include "driver/phases.h"
#include "driver/program.h"
#include "platform/web/WebPlatform.h"
#include "platform/web/leftRun.h"
#include "platform/web/page.h"
#include "screen/Services.h"
#include "screen/StoryWatcher.h"

namespace {

using namespace wormfall;

// Tells the page's test hook the moment of each frame, so that it can name the frame it shows
// and hold there. The backend itself never learns it.
class PageWatcher final : public StoryWatcher {
  public:
    void presenting(Moment moment, double, const Screen&, Input&) override {
        const std::string name = momentName(moment);
        page::noteMoment(name.data(), static_cast<int>(name.size()));
    }
    void polling(Moment, Input&) override {}
    void waiting(Moment, Input&) override {}
};

// The run's state lives here, not on the module's small stack: the screen alone is 300 KB.
Services sv;
AnimationState st;
WebPlatform platform;
PageWatcher watcher;
RunEnd firstEnd;
RunResult result;

// Where asyncify keeps the unwound stack while a wait returns to the page: the free area's
// start and end, then the area.
struct AsyncifyData {
    std::uint32_t start, end;
    unsigned char stack[16384];
};
AsyncifyData asyncifyData;

} // namespace

extern "C" {

[[clang::export_name("asyncifyData")]] void* exportedAsyncifyData() {
    asyncifyData.start =
        static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(asyncifyData.stack));
    asyncifyData.end = asyncifyData.start + sizeof asyncifyData.stack;
    return &asyncifyData;
}

// A fresh run: the services and the animation state as a new program has them.
[[clang::export_name("startRun")]] void startRun() {
    sv.platform = &platform;
    sv.watcher = &watcher;
    startAfresh(sv, st);
    takeLeftRun();
}

[[clang::export_name("runDriver")]] void exportedRunDriver() {
    runDriver(sv, st);
}

[[clang::export_name("closingWords")]] void exportedClosingWords() {
    firstEnd = takeLeftRun().value_or(RunEnd{0, EndReason::driverReturned, {}, {}});
    closingWords(sv, firstEnd);
}

// Returns the run's exit status.
[[clang::export_name("shutDown")]] int exportedShutDown() {
    const std::optional<RunEnd> later = takeLeftRun();
    shutDown(sv);
    result = resultOf(firstEnd, later ? &*later : nullptr);
    return result.status;
}

[[clang::export_name("runHasLeft")]] int exportedRunHasLeft() {
    return runHasLeft() ? 1 : 0;
}

// How the run ended, as endReasonName says it.
[[clang::export_name("endReason")]] const char* exportedEndReason() {
    return endReasonName(result.reason);
}
}
