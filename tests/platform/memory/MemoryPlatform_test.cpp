#include "platform/memory/MemoryPlatform.h"

#include <gtest/gtest.h>

#include <memory>

#include "screen/Services.h"

namespace wormfall {
namespace {

constexpr Moment crawl(int n) {
    return {Phase::crawl, n};
}
constexpr Moment rise(int n) {
    return {Phase::rise, n};
}

ScriptedKey keyAt(Moment moment, std::string text) {
    return {moment, false, std::move(text), false};
}
ScriptedKey breakAt(Moment moment) {
    return {moment, false, {}, true};
}
ScriptedKey waitKeyOf(std::string text) {
    return {{}, true, std::move(text), false};
}

// Services on the heap (the screen is large), wired to a memory platform made from `setup`.
struct Rig {
    explicit Rig(MemorySetup setup) : platform(std::move(setup)), sv(std::make_unique<Services>()) {
        sv->platform = &platform;
    }
    std::string pollAt(Moment moment) {
        sv->moment = moment;
        return pollKey(*sv);
    }
    MemoryPlatform platform;
    std::unique_ptr<Services> sv;
};

TEST(MemoryPlatform, scriptedKeysArriveAtExactlyTheirPollAndOnlyOnce) {
    MemorySetup setup;
    setup.keys = {keyAt(crawl(3), "a"), keyAt(rise(2), std::string("\0H", 2)),
                  keyAt({Phase::fall, 4}, "f")};
    Rig rig(setup);
    EXPECT_EQ(rig.pollAt(crawl(1)), "");
    EXPECT_EQ(rig.pollAt(crawl(2)), "");
    // Showing frame 3 types nothing yet: its key comes just before the poll.
    presentFrame(*rig.sv, crawl(3));
    EXPECT_EQ(rig.sv->input.keys.count, 0);
    EXPECT_EQ(rig.pollAt(crawl(3)), "a");
    EXPECT_EQ(rig.pollAt(crawl(3)), "");
    EXPECT_EQ(rig.pollAt(rise(1)), "");
    EXPECT_EQ(rig.pollAt(rise(2)), std::string("\0H", 2));
    // A moment without a poll has its keys typed when it is shown; they wait in the buffer.
    EXPECT_EQ(rig.pollAt({Phase::fall, 4}), "");
    presentFrame(*rig.sv, {Phase::fall, 4});
    EXPECT_EQ(rig.pollAt(rise(3)), "f");
}

TEST(MemoryPlatform, keysOfOnePollKeepTheirOrderAndTheBufferHoldsFifteen) {
    MemorySetup setup;
    for (char c = 'a'; c < 'a' + 20; ++c)
        setup.keys.push_back(keyAt(crawl(1), std::string(1, c)));
    Rig rig(setup);
    EXPECT_EQ(rig.pollAt(crawl(1)), "a");
    std::string rest;
    while (rig.sv->input.keys.count > 0)
        rest += takeKey(rig.sv->input.keys);
    EXPECT_EQ(rest, "bcdefghijklmno"); // 15 kept in all, the last five dropped
}

TEST(MemoryPlatform, breakSetsTheRequestInsteadOfTypingAKey) {
    MemorySetup setup;
    setup.keys = {breakAt(crawl(2)), breakAt({Phase::hop, 0})};
    Rig rig(setup);
    EXPECT_EQ(rig.pollAt(crawl(1)), "");
    EXPECT_FALSE(rig.sv->input.breakPending);
    EXPECT_EQ(rig.pollAt(crawl(2)), "");
    EXPECT_TRUE(rig.sv->input.breakPending);
    EXPECT_THROW(checkBreak(*rig.sv), BreakRequested);

    rig.sv->input.breakPending = false;
    showFrame(*rig.sv, {Phase::hop, 0}); // presentFrame would act on the break at once
    EXPECT_TRUE(rig.sv->input.breakPending);
}

TEST(MemoryPlatform, waitKeysAreTakenOnePerWaitOnTheCreditPathThenTheScriptEnds) {
    MemorySetup setup;
    setup.keys = {waitKeyOf("x"), keyAt(crawl(1), "c"), {{}, true, {}, true}, waitKeyOf("y")};
    Rig rig(setup);
    rig.sv->moment = {Phase::credit, 0};
    EXPECT_EQ(waitKey(*rig.sv), 'x');
    // The break leaves the buffer empty, so the same wait takes the next key as well.
    EXPECT_EQ(waitKey(*rig.sv), 'y');
    EXPECT_TRUE(rig.sv->input.breakPending);
    try {
        waitKey(*rig.sv);
        FAIL() << "a wait with no scripted key must end the run";
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.status, 3);
        EXPECT_EQ(end.reason, EndReason::scriptEnded);
        EXPECT_EQ(end.detail, "no key for waitKey on the credit path");
    }
    // The wait after a closing message has nobody to wait for: a key simply comes.
    rig.sv->moment = {Phase::ending, 0};
    waitKey(*rig.sv);
    EXPECT_EQ(rig.pollAt(crawl(1)), "c"); // wait keys never leak into a poll, nor it into them
}

TEST(MemoryPlatform, theLastFramesPollWithoutAKeyEndsTheRun) {
    auto expectEnd = [](Rig& rig, Moment at) {
        try {
            rig.pollAt(at);
            FAIL() << "the poll of " << momentName(at) << " is the last";
        } catch (const ProgramEnd& end) {
            EXPECT_EQ(end.status, 3);
            EXPECT_EQ(end.reason, EndReason::scriptEnded);
            EXPECT_EQ(end.detail, "no key in 2 crawl frames");
        }
    };
    MemorySetup setup;
    setup.maxFrames = 2;
    Rig empty(setup);
    EXPECT_EQ(empty.pollAt(crawl(1)), "");
    presentFrame(*empty.sv, crawl(2)); // the last frame is still shown
    expectEnd(empty, crawl(2));

    // A key typed at the last poll, or one still waiting, is taken as usual.
    setup.keys = {keyAt(crawl(2), "k"), keyAt({Phase::primed, 0}, "p")};
    Rig keyed(setup);
    presentFrame(*keyed.sv, {Phase::primed, 0});
    EXPECT_EQ(keyed.pollAt(crawl(2)), "p");
    EXPECT_EQ(keyed.pollAt(crawl(2)), "k");
    expectEnd(keyed, crawl(2));
    EXPECT_THROW(presentFrame(*keyed.sv, crawl(3)), ProgramEnd);
}

TEST(MemoryPlatform, snapshotsCopyTheScreenAtTheNamedMomentsAndTheObserverSeesEveryPresent) {
    MemorySetup setup;
    setup.snapshotsAt = {crawl(2), {Phase::credit, 0}};
    std::vector<std::string> seen;
    setup.observer = [&seen](Moment moment, const Screen& screen) {
        seen.push_back(momentName(moment) + "=" + std::to_string(pixelAt(screen, 5, 7)));
    };
    Rig rig(setup);
    Screen& screen = rig.sv->screen;
    for (int n = 1; n <= 3; ++n) {
        screen.pixels[7 * screenWidth + 5] = static_cast<std::uint8_t>(n);
        presentFrame(*rig.sv, crawl(n));
    }
    screen.pixels[7 * screenWidth + 5] = 9;
    presentFrame(*rig.sv, {Phase::credit, 0});
    screen.pixels[7 * screenWidth + 5] = 12; // after the snapshot: must not show in it

    ASSERT_EQ(rig.platform.snapshots().size(), 2u);
    const Snapshot* second = rig.platform.snapshotAt(crawl(2));
    const Snapshot* credit = rig.platform.snapshotAt({Phase::credit, 0});
    ASSERT_TRUE(second && credit);
    ASSERT_EQ(second->pixels.size(), screen.pixels.size());
    EXPECT_EQ(second->pixels[7 * screenWidth + 5], 2);
    EXPECT_EQ(credit->pixels[7 * screenWidth + 5], 9);
    EXPECT_EQ(rig.platform.snapshotAt(crawl(1)), nullptr);
    EXPECT_EQ(seen, (std::vector<std::string>{"crawl:1=1", "crawl:2=2", "crawl:3=3", "credit=9"}));
}

TEST(MemoryPlatform, clockDisplayAndTonesAreAsGiven) {
    MemorySetup setup;
    setup.timeOfDay = 43210.57;
    Rig rig(setup);
    EXPECT_EQ(timeOfDay(*rig.sv), 43210.57f);
    EXPECT_EQ(rig.platform.openDisplay(), "");
    EXPECT_TRUE(rig.platform.displayIsOpen());
    rig.platform.closeDisplay();
    EXPECT_FALSE(rig.platform.displayIsOpen());
    playTone(*rig.sv, 100, 0.2f);
    playTone(*rig.sv, 440, 0.0f); // a zero duration only stops a tone
    ASSERT_EQ(rig.platform.tones().size(), 1u);
    EXPECT_EQ(rig.platform.tones()[0].frequency, 100);
    EXPECT_DOUBLE_EQ(rig.platform.tones()[0].seconds, double(0.2f) / 18.2);

    MemorySetup failing;
    failing.displayFailure = "no display here";
    MemoryPlatform refused(failing);
    EXPECT_EQ(refused.openDisplay(), "no display here");
    EXPECT_FALSE(refused.displayIsOpen());
}

} // namespace
} // namespace wormfall
