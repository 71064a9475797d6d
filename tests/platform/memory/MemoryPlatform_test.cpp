#include "platform/memory/MemoryPlatform.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/native/runStep.h"
#include "screen/Services.h"
#include "support/scriptedKeys.h"

namespace wormfall {
namespace {

constexpr Moment crawl(int n) {
    return {Phase::crawl, n};
}
constexpr Moment rise(int n) {
    return {Phase::rise, n};
}

// A frame presented as the driver does, unpaced.
void present(Services& sv, Moment moment) {
    presentFrame(sv, moment, 0.0);
}

// Services on the heap (the screen is large), wired to a memory platform made from `setup`.
struct Rig {
    explicit Rig(MemorySetup setup) : platform(std::move(setup)), sv(std::make_unique<Services>()) {
        useMemoryPlatform(*sv, platform);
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
    setup.keys = {keyAt(crawl(3), "a"), keyAt(rise(2), extended(72)), keyAt({Phase::fall, 4}, "f")};
    Rig rig(setup);
    EXPECT_EQ(rig.pollAt(crawl(1)), "");
    EXPECT_EQ(rig.pollAt(crawl(2)), "");
    // Showing frame 3 types nothing yet: its key comes just before the poll.
    present(*rig.sv, crawl(3));
    EXPECT_EQ(rig.sv->input.keys.count, 0);
    EXPECT_EQ(rig.pollAt(crawl(3)), "a");
    EXPECT_EQ(rig.pollAt(crawl(3)), "");
    EXPECT_EQ(rig.pollAt(rise(1)), "");
    EXPECT_EQ(rig.pollAt(rise(2)), extended(72));
    // A moment without a poll has its keys typed when it is shown; they wait in the buffer.
    EXPECT_EQ(rig.pollAt({Phase::fall, 4}), "");
    present(*rig.sv, {Phase::fall, 4});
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
    const auto noticed = runStep([&] { checkBreak(*rig.sv); });
    ASSERT_TRUE(noticed);
    EXPECT_EQ(noticed->reason, EndReason::breakKey);

    // A break typed as a frame is shown is noticed as the frame has been presented.
    rig.sv->input.breakPending = false;
    const auto shown = runStep([&] { present(*rig.sv, {Phase::hop, 0}); });
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->reason, EndReason::breakKey);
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
    const auto end = runStep([&] { waitKey(*rig.sv); });
    ASSERT_TRUE(end) << "a wait with no scripted key must end the run";
    EXPECT_EQ(end->status, 3);
    EXPECT_EQ(end->reason, EndReason::scriptEnded);
    EXPECT_EQ(end->detail, "no key for waitKey on the credit path");
    // The wait after a closing message has nobody to wait for: a key simply comes.
    rig.sv->input.scriptEnded.clear(); // the request stands until the run is over
    rig.sv->moment = {Phase::closingWords, 0};
    waitKey(*rig.sv);
    EXPECT_EQ(rig.pollAt(crawl(1)), "c"); // wait keys never leak into a poll, nor it into them
}

TEST(MemoryPlatform, theLastFramesPollWithoutAKeyEndsTheRun) {
    auto expectEnd = [](Rig& rig, Moment at) {
        const auto end = runStep([&] { rig.pollAt(at); });
        ASSERT_TRUE(end) << "the poll of " << momentName(at) << " is the last";
        EXPECT_EQ(end->status, 3);
        EXPECT_EQ(end->reason, EndReason::scriptEnded);
        EXPECT_EQ(end->detail, "no key in 2 crawl frames");
    };
    MemorySetup setup;
    setup.maxFrames = 2;
    Rig empty(setup);
    EXPECT_EQ(empty.pollAt(crawl(1)), "");
    present(*empty.sv, crawl(2)); // the last frame is still shown
    expectEnd(empty, crawl(2));

    // A key typed at the last poll, or one still waiting, is taken as usual.
    setup.keys = {keyAt(crawl(2), "k"), keyAt({Phase::primed, 0}, "p")};
    Rig keyed(setup);
    present(*keyed.sv, {Phase::primed, 0});
    EXPECT_EQ(keyed.pollAt(crawl(2)), "p");
    EXPECT_EQ(keyed.pollAt(crawl(2)), "k");
    expectEnd(keyed, crawl(2));
    const auto beyond = runStep([&] { present(*keyed.sv, crawl(3)); });
    ASSERT_TRUE(beyond);
    EXPECT_EQ(beyond->reason, EndReason::scriptEnded);
}

TEST(MemoryPlatform,
     snapshotsCopyTheScreenAtTheNamedMomentsAndTheObserverSeesEveryFrameWithItsPeriod) {
    MemorySetup setup;
    setup.snapshotsAt = {crawl(2), {Phase::credit, 0}};
    std::vector<std::string> seen;
    setup.observer = [&seen](Moment moment, double seconds, const Screen& screen) {
        seen.push_back(momentName(moment) + "=" + std::to_string(pixelAt(screen, 5, 7)) + "/" +
                       std::to_string(seconds));
    };
    Rig rig(setup);
    Screen& screen = rig.sv->screen;
    for (int n = 1; n <= 3; ++n) {
        screen.pixels[7 * screenWidth + 5] = static_cast<std::uint8_t>(n);
        presentFrame(*rig.sv, crawl(n), 0.25);
    }
    screen.pixels[7 * screenWidth + 5] = 9;
    present(*rig.sv, {Phase::credit, 0});
    screen.pixels[7 * screenWidth + 5] = 12; // after the snapshot: must not show in it

    ASSERT_EQ(rig.platform.snapshots().size(), 2u);
    const Snapshot* second = rig.platform.snapshotAt(crawl(2));
    const Snapshot* credit = rig.platform.snapshotAt({Phase::credit, 0});
    ASSERT_TRUE(second && credit);
    ASSERT_EQ(second->pixels.size(), screen.pixels.size());
    EXPECT_EQ(second->pixels[7 * screenWidth + 5], 2);
    EXPECT_EQ(credit->pixels[7 * screenWidth + 5], 9);
    EXPECT_EQ(rig.platform.snapshotAt(crawl(1)), nullptr);
    EXPECT_EQ(seen, (std::vector<std::string>{"crawl:1=1/0.250000", "crawl:2=2/0.250000",
                                              "crawl:3=3/0.250000", "credit=9/0.000000"}));
}

TEST(MemoryPlatform, clockDisplayAndTonesAreAsGiven) {
    MemorySetup setup;
    setup.timeOfDay = 43210.57;
    Rig rig(setup);
    EXPECT_EQ(timeOfDay(*rig.sv), 43210.57f);
    EXPECT_EQ(rig.platform.openDisplay(), "");
    EXPECT_TRUE(rig.platform.displayIsOpen());
    EXPECT_EQ(rig.platform.openDisplay(), ""); // an open display stays open: not opened again
    EXPECT_EQ(rig.platform.displayOpenings(), 1);
    rig.platform.closeDisplay();
    EXPECT_FALSE(rig.platform.displayIsOpen());
    EXPECT_EQ(rig.platform.openDisplay(), "");
    EXPECT_EQ(rig.platform.displayOpenings(), 2);
    playTone(*rig.sv, 100, 0.2f);
    playTone(*rig.sv, 440, 0.0f); // a zero duration only stops a tone
    ASSERT_EQ(rig.platform.tones().size(), 1u);
    EXPECT_EQ(rig.platform.tones()[0].frequency, 100);
    EXPECT_DOUBLE_EQ(rig.platform.tones()[0].seconds, double(0.2f) / 18.2);

    // Later reads take the later times in turn, and the last one stays.
    MemorySetup cycling;
    cycling.timeOfDay = 1.5;
    cycling.laterTimesOfDay = {2.25, 3.75};
    MemoryPlatform clock(cycling);
    for (double expected : {1.5, 2.25, 3.75, 3.75})
        EXPECT_EQ(clock.timeOfDay(), expected);

    MemorySetup failing;
    failing.displayFailure = "no display here";
    MemoryPlatform refused(failing);
    EXPECT_EQ(refused.openDisplay(), "no display here");
    EXPECT_FALSE(refused.displayIsOpen());
}

} // namespace
} // namespace wormfall
